/*
 * Draws the plasma scene by cutting two windows from a mirrored ring map and summing them with a
 * mask of three scaled dancer silhouettes; the 0..7 sum picks a colour from the active palette.
 * loadRingMaps and loadSilhouetteFrames must run first, since they fix the map size and the
 * buffers that renderPlasmaScene fills each frame. The palette advances each time the dance turns.
 */
#include "DisplayRenderer.h"

#include "DisplayPictures.h"
#include "PixelRoutines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    constexpr int ringQuarterSize = 800;
}

void DisplayRenderer::loadRingMaps()
{
    for (int i = 0; i < 256; ++i)
        sineTable[(size_t) i] = std::sin ((float) (i * 2.0 * 3.141592653589793 / 256.0));

    // If the quarter failed to load, its size is 0 and so is the map, so cutRingWindow returns at
    // once and leaves the windows as they were.
    ringQuarter = sharedRingQuarter (assets.rings, ringQuarterSize);
    ringMapWidth = 2 * ringQuarter->size;
    ringMapHeight = 2 * ringQuarter->size;
}

void DisplayRenderer::loadSilhouetteFrames()
{
    silhouetteSheet = sharedSilhouetteSheet (assets.silhouettes);
    silhouetteFrameIndex = 0;
    // Integer division, so sheet rows after the last whole frame are never shown.
    silhouetteFrameCount = SilhouetteSheet::rows / silhouetteFrameHeight;

    const auto n = (size_t) pixelCount;
    silhouetteFrame.assign ((size_t) silhouetteFrameWidth * (size_t) silhouetteFrameHeight, 0);
    silhouetteMask.assign (n, 0);
    silhouetteCrop.allocate (n * 10);
    silhouetteScaled.allocate (n * 10);
    silhouetteScratch.allocate (n * 10);
}

void DisplayRenderer::nextPalette()
{
    if (palettes.empty())
        return;

    // Copies at most the active palette's length; a shorter entry leaves the rest of the old
    // colours in place.
    const auto& next = palettes[paletteIndex];
    std::copy_n (next.begin(), std::min<size_t> (next.size(), activePalette.size()), activePalette.begin());

    if (++paletteIndex >= palettes.size())
        paletteIndex = 0;
}

// The frame's rows of the sheet, clamped to the sheet as a rectangle copy is.
void DisplayRenderer::showSilhouetteFrame (int frame)
{
    if (silhouetteSheet == nullptr || silhouetteFrame.empty())
        return;

    const int sheetRows = silhouetteFrameHeight * silhouetteFrameCount;
    if (sheetRows <= 0 || sheetRows > SilhouetteSheet::rows)
        return;

    // A frame index past the end gives first = sheetRows - 1 and rows = 1, and a negative one
    // gives first = 0, so unpacked rows stay inside the sheet.
    const int first = std::clamp (silhouetteFrameHeight * frame, 0, sheetRows - 1);
    const int rows = std::min (silhouetteFrameHeight, sheetRows - first);
    silhouetteSheet->unpackRows (first, rows, silhouetteFrame.data());
}

float DisplayRenderer::unitSine (float x)
{
    return std::sin (2.0f * 3.14159265f * x) * 0.5f + 0.5f;
}

float DisplayRenderer::ringOffsetX() const { return unitSine (plasmaPhase) * 150.0f; }
float DisplayRenderer::ringOffsetY() const { return unitSine (plasmaPhase + 0.25f) * 200.0f; }

// Copies a display-sized window at (x, y) of the whole-circle map, clamped
// like a rectangle copy, with `value` on ring pixels.
void DisplayRenderer::cutRingWindow (int x, int y, std::uint8_t value, std::uint8_t* window) const
{
    const int q = ringQuarter != nullptr ? ringQuarter->size : 0;
    const int mapW = ringMapWidth, mapH = ringMapHeight;

    if (q <= 0 || mapW <= 0 || mapH <= 0 || imageWidth <= 0 || imageHeight <= 0)
        return;

    x = std::clamp (x, 0, mapW - 1);
    y = std::clamp (y, 0, mapH - 1);
    // Near the right or bottom edge the window is narrower or shorter than the picture, and its
    // rows are packed at that column count.
    const int columns = std::min (imageWidth, mapW - x);
    const int rows = std::min (imageHeight, mapH - y);
    const auto* quarter = ringQuarter->ring.data();

    for (int r = 0; r < rows; ++r)
    {
        const int mapRow = y + r;
        // Rows from q on mirror back: with q = 800 and mapH = 1600, map row 800 reads quarter row
        // 799 and row 1599 reads row 0.
        const auto* in = quarter + (size_t) (mapRow < q ? mapRow : mapH - 1 - mapRow) * (size_t) q;
        auto* out = window + (size_t) r * (size_t) columns;

        // Columns left of the centre read the quarter forwards, the rest backwards.
        const int split = std::clamp (q - x, 0, columns);
        for (int c = 0; c < split; ++c)
            out[c] = (std::uint8_t) (in[x + c] * value);
        for (int c = split; c < columns; ++c)
            out[c] = (std::uint8_t) (in[mapW - 1 - (x + c)] * value);
    }
}

void DisplayRenderer::renderRingPlasma (int x1, int y1, int x2, int y2, std::uint32_t* P)
{
    cutRingWindow (x1, y1, 1, ringWindowA.data());
    cutRingWindow (x2, y2, 2, ringWindowB.data());

    const auto* a = ringWindowA.data();
    const auto* b = ringWindowB.data();
    const auto* m = silhouetteMask.data();
    const auto palette = activePalette;   // a local copy: P could alias the member
    const int n = pixelCount;

    for (int i = 0; i < n; ++i)
        P[i] = palette[(size_t) ((a[i] + b[i] + m[i]) & 7)];
}

void DisplayRenderer::renderPlasmaScene (std::uint32_t* P)
{
    const int W = imageWidth, H = imageHeight;

    showSilhouetteFrame (silhouetteFrameIndex);
    std::fill (silhouetteMask.begin(), silhouetteMask.end(), (std::uint8_t) 0);

    const float cutoff = state.cutoff;

    auto placeDancer = [&] (float& scale, float target, auto cropRowOf, auto xOffsetOf, bool turned)
    {
        // Eases halfway to the target each frame: scale 0.5 aiming at 1.0 becomes 0.75, then
        // 0.875.
        scale = scale + (target - scale) * 0.5f;
        const int w = (int) (200.0f * scale);
        // A larger scale crops fewer rows (H / scale) and stretches them to height H at width 200
        // * scale; at scale 2 the dancer is 400 wide, cut from H / 2 rows.
        const int h = (int) ((float) H / scale);

        copyMaskRect (silhouetteFrame.data(), silhouetteCrop.data(), 0, cropRowOf (h), 200, h, 200, 281);
        scaleMaskNearest (silhouetteCrop.data(), silhouetteScaled.data(), 200, h, w, H);

        if (turned)
        {
            // Reversing the whole packed buffer turns the sprite half a turn, upside down and
            // mirrored.
            const int count = w * H;
            for (int i = 0; i < count; ++i)
                silhouetteScratch[(size_t) i] = silhouetteScaled[(size_t) (count - 1 - i)];
            std::memcpy (silhouetteScaled.data(), silhouetteScratch.data(), (size_t) count);
        }

        addMaskSprite (silhouetteMask.data(), W, H, silhouetteScaled.data(), w, H, xOffsetOf (w));
    };

    // Dancers centre on column 100, column 650 and the picture's middle; the cutoff sets their
    // target sizes.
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
    // At plasmaPhase 0 with a 1600 map, offsetX = 75 and offsetY = 200, so window A starts at
    // (725, 600) and window B at (75, 1000).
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
            // The frame read above used the old index, so a step shows next frame; the index
            // bounces between 0 and silhouetteFrameCount - 1.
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
