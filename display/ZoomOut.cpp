#include "DisplayRenderer.h"

#include "DisplayPictures.h"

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
    zoomCrop.assign (n, 0);
    zoomScaled.assign (n, 0);
    zoomSnapshot.assign (n, 0);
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

    for (int y = 0; y < H; ++y)
    {
        for (int x = 0; x < W; ++x)
        {
            const long long j = (long long) (y + displayTop) * BW + x + displayLeft;
            if (j >= 0 && j < backgroundSize)
                backgroundPixels[(size_t) j] = blendPixel (backgroundPixels[(size_t) j], source[(size_t) y * (size_t) W + (size_t) x]);
        }
    }

    const int x0 = displayLeft - (cw - W) / 2;
    const int y0 = displayTop - (ch - H) / 2;

    for (int y = 0; y < ch; ++y)
    {
        const int by = y + y0;
        if (by < 0 || by >= BH)
            continue;

        for (int x = 0; x < cw; ++x)
        {
            const int bx = x + x0;
            if (bx >= 0 && bx < BW)
                zoomCrop[(size_t) (y * cw + x)] = backgroundPixels[(size_t) by * (size_t) BW + (size_t) bx];
        }
    }

    if (sw <= 0 || sh <= 0)
        return;

    const float fx = (float) cw / (float) sw;
    const float fy = (float) ch / (float) sh;

    for (int y = 0; y < sh; ++y)
    {
        const auto* in = zoomCrop.data() + (size_t) ((int) ((float) y * fy) * cw);
        auto* out = zoomScaled.data() + (size_t) (y * sw);

        for (int x = 0; x < sw; ++x)
            out[x] = in[(int) ((float) x * fx)];
    }

    const int ox = (W - sw) / 2;
    const int oy = (H - sh) / 2;

    for (int y = 0; y < sh; ++y)
    {
        const int py = y + oy;
        if (py < 0 || py >= H)
            continue;

        for (int x = 0; x < sw; ++x)
        {
            const int px = x + ox;
            if (px >= 0 && px < W)
                P[(size_t) py * (size_t) W + (size_t) px] = zoomScaled[(size_t) (y * sw + x)];
        }
    }
}
