#include "DisplayRenderer.h"

#include "DisplayPictures.h"
#include "PixelRoutines.h"

#include <algorithm>
#include <cstring>

namespace
{
    // Where the editor paints the display on its 800x560 canvas.
    constexpr int displayLeft = 32;
    constexpr int displayTop = 256;
    constexpr int expectedBackgroundWidth = 800, expectedBackgroundHeight = 560;
    constexpr int zoomFrames = 10;
}

void DisplayRenderer::loadBackgroundImage (const juce::Image& picture)
{
    auto words = pictureWords (picture, expectedBackgroundWidth, expectedBackgroundHeight);
    backgroundWidth = words.empty() ? 0 : expectedBackgroundWidth;
    backgroundHeight = words.empty() ? 0 : expectedBackgroundHeight;

    const auto n = (size_t) backgroundWidth * (size_t) backgroundHeight;
    backgroundPixels = std::move (words);
    zoomCrop.allocate (n);
    zoomScaled.allocate (n);
    zoomSnapshot.clear();   // display-sized, made by initialise
}

// An accent at (nearly) full resonance starts the zoom; it keeps going for
// ten playing frames after the last trigger.
void DisplayRenderer::triggerZoom (const std::uint32_t* P)
{
    bool active = false;

    if (scene >= 0 && (double) state.resonance >= 0.95 && state.accent)
    {
        zoomStartFrame = frameCounter;
        active = true;
    }
    else if (state.hostPlaying && zoomStartFrame >= 1 && frameCounter - zoomStartFrame < zoomFrames)
    {
        active = true;
    }

    if (! active)
    {
        zoomActive = false;
        return;
    }

    zoomActive = true;
    zoomScale -= zoomStep;

    // The previous frame's picture becomes the one nested from now on.
    if (zoomScale < zoomMinimum)
        std::memcpy (zoomSnapshot.data(), P, (size_t) pixelCount * sizeof (std::uint32_t));
}

// Pastes the display into the background copy, cuts a window around it
// larger by 1/scale and shrinks that back into the display.
void DisplayRenderer::composeZoom (std::uint32_t* P)
{
    const int W = imageWidth, H = imageHeight;
    const int BW = backgroundWidth, BH = backgroundHeight;

    if (zoomScale < zoomMinimum)
    {
        zoomScale = 1.0f;
        zoomFirstCycle = false;
    }

    const float s = zoomScale;
    const int cw = std::min ((int) ((float) W / s), BW);
    const int ch = std::min ((int) ((float) H / s), BH);
    const int sw = (int) ((float) cw * s) + 1;
    const int sh = (int) ((float) ch * s);

    const auto* source = zoomFirstCycle ? P : zoomSnapshot.data();
    const long long backgroundSize = (long long) BW * BH;

    // Paste, only where the index falls inside the background.
    for (int y = 0; y < H; ++y)
    {
        const long long rowStart = (long long) (y + displayTop) * BW + displayLeft;
        const long long first = std::max (rowStart, 0LL);
        const long long end = std::min (rowStart + W, backgroundSize);
        if (first >= end)
            continue;

        auto* out = backgroundPixels.data() + first;
        blendRun (out, source + (size_t) y * (size_t) W + (first - rowStart), out, (int) (end - first));
    }

    // Cut the window centred on the display area.
    const int x0 = displayLeft - (cw - W) / 2;
    const int y0 = displayTop - (ch - H) / 2;
    const int firstX = std::max (0, -x0), endX = std::min (cw, BW - x0);

    for (int y = 0; y < ch && firstX < endX; ++y)
    {
        const int by = y + y0;
        if (by >= 0 && by < BH)
            std::memcpy (zoomCrop.data() + (size_t) (y * cw + firstX),
                         backgroundPixels.data() + (size_t) by * (size_t) BW + (size_t) (x0 + firstX),
                         (size_t) (endX - firstX) * sizeof (std::uint32_t));
    }

    if (sw <= 0 || sh <= 0)
        return;

    // Shrink it to sw x sh.
    const float fx = (float) cw / (float) sw;
    const float fy = (float) ch / (float) sh;

    zoomColumns.resize ((size_t) sw);
    for (int x = 0; x < sw; ++x)
        zoomColumns[(size_t) x] = (int) ((float) x * fx);

    for (int y = 0; y < sh; ++y)
    {
        const auto* in = zoomCrop.data() + (size_t) ((int) ((float) y * fy) * cw);
        auto* out = zoomScaled.data() + (size_t) (y * sw);

        for (int x = 0; x < sw; ++x)
            out[x] = in[zoomColumns[(size_t) x]];
    }

    // Place it centred; what it does not cover keeps the earlier stages.
    const int ox = (W - sw) / 2;
    const int oy = (H - sh) / 2;
    const int firstColumn = std::max (0, -ox), endColumn = std::min (sw, W - ox);

    for (int y = 0; y < sh && firstColumn < endColumn; ++y)
    {
        const int py = y + oy;
        if (py >= 0 && py < H)
            std::memcpy (P + (size_t) py * (size_t) W + (size_t) (ox + firstColumn),
                         zoomScaled.data() + (size_t) (y * sw + firstColumn),
                         (size_t) (endColumn - firstColumn) * sizeof (std::uint32_t));
    }
}
