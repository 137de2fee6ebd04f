/*
 * Draws the tile scene. The wordmark tile's alpha is resampled at a sub-pixel scroll and tiled
 * across the picture through a 256-entry colour table, then the character is blended over it with
 * its own vertical scroll. loadTileImages must run first, and a picture that fails to load gets
 * size 0, so its layer is skipped. The scroll and the last resampled position persist between
 * frames.
 */
#include "DisplayRenderer.h"

#include "DisplayPictures.h"
#include "PixelRoutines.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int expectedTileWidth = 86, expectedTileHeight = 30;
    constexpr int expectedCharacterSize = 736;
    constexpr int expectedFaceSheetWidth = 76, expectedFaceSheetHeight = 228;
}

void DisplayRenderer::loadTileImages()
{
    const auto tile = pictureWords (decodePicture (assets.wordmarkTile), expectedTileWidth, expectedTileHeight);
    // An empty result gives width and height 0, and renderTileScene then fills rows with the
    // background instead.
    tileWidth = tile.empty() ? 0 : expectedTileWidth;
    tileHeight = tile.empty() ? 0 : expectedTileHeight;
    tileAlpha.assign (tile.size(), 0);
    for (size_t i = 0; i < tile.size(); ++i)
        tileAlpha[i] = (std::uint8_t) (tile[i] >> 24);
    // Starts as the unscrolled alpha, which is shown until the first resample.
    scrolledTileAlpha = tileAlpha;

    characterPixels = pictureWords (decodePicture (assets.character), expectedCharacterSize, expectedCharacterSize);
    characterWidth = characterPixels.empty() ? 0 : expectedCharacterSize;
    characterHeight = characterWidth;

    faceSheet = pictureWords (decodePicture (assets.faceSheet), expectedFaceSheetWidth, expectedFaceSheetHeight);
}

// Scene 1: the wordmark tiled over black, scrolling up and left at a fifth of
// a pixel per playing frame, with the character scrolling up over it.
void DisplayRenderer::renderTileScene (std::uint32_t* P)
{
    if (state.hostPlaying)
    {
        tileScrollX -= 0.2f;
        tileScrollY -= 0.2f;

        // After one tile width either way the offset returns to 0; at 0.2 a frame that is about
        // 430 playing frames for an 86-wide tile.
        if (tileScrollX < (float) -tileWidth)  tileScrollX = 0.0f;
        if (tileScrollY < (float) -tileHeight) tileScrollY = 0.0f;
        if (tileScrollX > (float) tileWidth)   tileScrollX = 0.0f;
        if (tileScrollY > (float) tileHeight)  tileScrollY = 0.0f;
    }

    tintColour = state.sixteenthToggle ? 0xffffa500u : 0xff0000ffu;

    const int W = imageWidth, H = imageHeight;
    const int tw = tileWidth, th = tileHeight;
    bool resampled = false;

    // While the scroll stays put, as when the transport is stopped, the resample is skipped and
    // the last scrolledTileAlpha is reused.
    if (std::abs (lastTileScrollX - tileScrollX) > 0.001f || std::abs (lastTileScrollY - tileScrollY) > 0.001f)
    {
        // Bilinear resampling at the sub-pixel offset keeps the slow scroll smooth.
        for (int y = 0; y < th; ++y)
        {
            for (int x = 0; x < tw; ++x)
            {
                const float fx = (float) x - tileScrollX;
                const float fy = (float) y - tileScrollY;
                const int ix = (int) std::floor (fx);
                const int iy = (int) std::floor (fy);
                const float tx = fx - (float) ix;
                const float ty = fy - (float) iy;

                // The double modulo wraps negative indices: with tw = 86 and ix = -3, x0 = 83.
                const int x0 = ((tw + ix) % tw + tw) % tw;
                const int x1 = (x0 + 1) % tw;
                const int y0 = ((iy + th) % th + th) % th;
                const int y1 = (y0 + 1) % th;

                auto a = [this, tw] (int px, int py) { return (float) tileAlpha[(size_t) (py * tw + px)]; };

                const float v = a (x0, y0) * (1.0f - tx) * (1.0f - ty)
                              + a (x1, y0) * tx * (1.0f - ty)
                              + a (x0, y1) * (1.0f - tx) * ty
                              + a (x1, y1) * tx * ty;

                scrolledTileAlpha[(size_t) (y * tw + x)] = (std::uint8_t) std::lround (v);
            }
        }

        lastTileScrollX = tileScrollX;
        lastTileScrollY = tileScrollY;
        resampled = true;
    }

    // Over black the tinted tile depends only on its alpha.
    std::array<std::uint32_t, 256> tinted {};
    const auto tint = tintColour & 0xffffffu;
    for (std::uint32_t a = 0; a < 256; ++a)
        tinted[a] = a == 0 ? backgroundColour : blendPixel (backgroundColour, (a << 24) | tint);

    const int cw = characterWidth, ch = characterHeight;

    for (int y = 0; y < H; ++y)
    {
        auto* row = P + (size_t) y * (size_t) W;

        if (tw > 0 && th > 0)
        {
            const auto* tileRow = scrolledTileAlpha.data() + (size_t) ((y % th) * tw);
            for (int x = 0, tx = 0; x < W; ++x)
            {
                row[x] = tinted[tileRow[tx]];
                if (++tx == tw)
                    tx = 0;
            }
        }
        else
        {
            std::fill (row, row + W, backgroundColour);
        }

        if (cw > 0 && ch > 0)
        {
            // Picture row y shows character row y + ch - scroll, wrapped: with ch = 736 and scroll
            // 700, row 0 shows row 36, so a falling scroll moves the character up.
            const int r = ((ch - (int) characterScroll + y) % ch + ch) % ch;
            const auto* characterRow = characterPixels.data() + (size_t) r * (size_t) cw;

            // The character repeats across when it is narrower than the picture.
            for (int x = 0; x < W; x += cw)
                blendRun (row + x, characterRow, row + x, std::min (cw, W - x));
        }
    }

    applyRowWave (P);

    if (resampled)
    {
        // The character moves only on frames whose tile was resampled, so it stops with the tile;
        // the new offset shows from the next frame.
        characterScroll = (float) ((double) characterScroll - 0.5);
        if (characterScroll <= 0.0f)
            characterScroll = (float) characterHeight;
    }
}
