#include "DisplayRenderer.h"

#include "DisplayPictures.h"
#include "PixelRoutines.h"

#include <cmath>
#include <cstring>

namespace
{
    constexpr int ringQuarterSize = 800;
    constexpr int sheetWidth = 200;
    constexpr int sheetRows = 49456;
}

// The ring picture is one quarter; mirrored into four quadrants it gives
// whole circles about the centre of a map twice its size.
void DisplayRenderer::loadRingMaps()
{
    for (int i = 0; i < 256; ++i)
        sineTable[(size_t) i] = std::sin ((float) (i * 2.0 * 3.141592653589793 / 256.0));

    const auto quarter = pictureWords (decodePicture (assets.rings), ringQuarterSize, ringQuarterSize);
    const int w = quarter.empty() ? 0 : ringQuarterSize;
    const int h = w;

    ringMapWidth = 2 * w;
    ringMapHeight = 2 * h;
    ringMapA.assign ((size_t) ringMapWidth * (size_t) ringMapHeight, 0);
    ringMapB.assign (ringMapA.size(), 0);

    for (int y = 0; y < ringMapHeight; ++y)
    {
        const int sy = y < h ? y : 2 * h - 1 - y;

        for (int x = 0; x < ringMapWidth; ++x)
        {
            const int sx = x < w ? x : 2 * w - 1 - x;

            if (quarter[(size_t) sy * (size_t) w + (size_t) sx] == 0xff000000u)
            {
                const auto i = (size_t) y * (size_t) ringMapWidth + (size_t) x;
                ringMapA[i] = 1;
                ringMapB[i] = 2;
            }
        }
    }
}

void DisplayRenderer::loadSilhouetteFrames()
{
    // The sheet keeps its full size even when the stream falls short: what
    // did not inflate stays empty.
    silhouetteSheet.assign ((size_t) sheetWidth * (size_t) sheetRows, 0);
    inflateInto (assets.silhouettes, silhouetteSheet.data(), silhouetteSheet.size());

    silhouetteFrameIndex = 0;
    silhouetteFrameCount = sheetRows / silhouetteFrameHeight;

    const auto n = (size_t) pixelCount;
    silhouetteFrame.assign ((size_t) silhouetteFrameWidth * (size_t) silhouetteFrameHeight, 0);
    silhouetteMask.assign (n, 0);
    silhouetteCrop.assign (n * 10, 0);
    silhouetteScaled.assign (n * 10, 0);
    silhouetteScratch.assign (n * 10, 0);
}

void DisplayRenderer::nextPalette()
{
    if (palettes.empty())
        return;

    const auto& next = palettes[paletteIndex];
    std::copy_n (next.begin(), std::min<size_t> (next.size(), activePalette.size()), activePalette.begin());

    if (++paletteIndex >= palettes.size())
        paletteIndex = 0;
}

void DisplayRenderer::showSilhouetteFrame (int frame)
{
    copyMaskRect (silhouetteSheet.empty() ? nullptr : silhouetteSheet.data(), silhouetteFrame.data(),
                  0, silhouetteFrameHeight * frame, silhouetteFrameWidth, silhouetteFrameHeight,
                  silhouetteFrameWidth, silhouetteFrameHeight * silhouetteFrameCount);
}

float DisplayRenderer::unitSine (float x)
{
    return std::sin (2.0f * 3.14159265f * x) * 0.5f + 0.5f;
}

float DisplayRenderer::ringOffsetX() const { return unitSine (plasmaPhase) * 150.0f; }
float DisplayRenderer::ringOffsetY() const { return unitSine (plasmaPhase + 0.25f) * 200.0f; }

void DisplayRenderer::renderRingPlasma (int x1, int y1, int x2, int y2, std::uint32_t* P)
{
    const auto* mapA = ringMapA.empty() ? nullptr : ringMapA.data();
    const auto* mapB = ringMapB.empty() ? nullptr : ringMapB.data();
    copyMaskRect (mapA, ringWindowA.data(), x1, y1, imageWidth, imageHeight, ringMapWidth, ringMapHeight);
    copyMaskRect (mapB, ringWindowB.data(), x2, y2, imageWidth, imageHeight, ringMapWidth, ringMapHeight);

    const auto* a = ringWindowA.data();
    const auto* b = ringWindowB.data();
    const auto* m = silhouetteMask.data();

    for (int i = 0; i < pixelCount; ++i)
        P[i] = activePalette[(size_t) ((a[i] + b[i] + m[i]) & 7)];
}

void DisplayRenderer::renderPlasmaScene (std::uint32_t* P)
{
    const int W = imageWidth, H = imageHeight;

    showSilhouetteFrame (silhouetteFrameIndex);
    std::fill (silhouetteMask.begin(), silhouetteMask.end(), (std::uint8_t) 0);

    const float cutoff = state.cutoff;

    auto placeDancer = [&] (float& scale, float target, auto cropRowOf, auto xOffsetOf, bool turned)
    {
        scale = scale + (target - scale) * 0.5f;
        const int w = (int) (200.0f * scale);
        const int h = (int) ((float) H / scale);

        copyMaskRect (silhouetteFrame.data(), silhouetteCrop.data(), 0, cropRowOf (h), 200, h, 200, 281);
        scaleMaskNearest (silhouetteCrop.data(), silhouetteScaled.data(), 200, h, w, H);

        if (turned)
        {
            const int count = w * H;
            for (int i = 0; i < count; ++i)
                silhouetteScratch[(size_t) i] = silhouetteScaled[(size_t) (count - 1 - i)];
            std::memcpy (silhouetteScaled.data(), silhouetteScratch.data(), (size_t) count);
        }

        addMaskSprite (silhouetteMask.data(), W, H, silhouetteScaled.data(), w, H, xOffsetOf (w));
    };

    placeDancer (silhouetteScaleA, 0.5f + 0.5f * cutoff,
                 [] (int h) { return (281 - h) / 5; },
                 [] (int w) { return 100 - w / 2; }, false);
    placeDancer (silhouetteScaleB, 0.6f + 0.6f * cutoff,
                 [] (int h) { return (int) ((281 - h) / 1.2); },
                 [] (int w) { return 650 - w / 2; }, true);
    placeDancer (silhouetteScaleC, 2.0f + 0.5f * cutoff,
                 [] (int h) { return (281 - h) / 10; },
                 [W] (int w) { return (W - w) / 2; }, false);

    const float offsetX = ringOffsetX();
    const float offsetY = ringOffsetY();
    const int x1 = (int) ((float) (ringMapWidth / 2) - offsetX);
    const int y1 = ringMapHeight / 2 - (int) offsetY;
    const int x2 = (int) offsetX;
    const int y2 = ringMapHeight / 2 + (int) offsetY;
    renderRingPlasma (x1, y1, x2, y2, P);

    // The dance steps every second playing frame and turns at either end,
    // changing the palette each time.
    if (state.hostPlaying && frameCounter % 2 == 0)
    {
        if (silhouetteForward)
        {
            if (++silhouetteFrameIndex >= silhouetteFrameCount - 1)
            {
                nextPalette();
                silhouetteForward = false;
            }
        }
        else if (--silhouetteFrameIndex <= 0)
        {
            nextPalette();
            silhouetteForward = true;
        }
    }

    applyRowWave (P);
}
