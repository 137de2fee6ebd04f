#include "PixelRoutines.h"

#include <algorithm>
#include <cstring>

int copyMaskRect (const std::uint8_t* src, std::uint8_t* dst, int x, int y, int w, int h,
                  int sourceWidth, int sourceHeight)
{
    if (src == nullptr)   return -1;
    if (dst == nullptr)   return -2;
    if (sourceWidth <= 0 || sourceHeight <= 0) return -3;
    if (w <= 0 || h <= 0) return -4;

    x = std::clamp (x, 0, sourceWidth - 1);
    y = std::clamp (y, 0, sourceHeight - 1);
    const int columns = std::max (0, std::min (w, sourceWidth - x));
    const int rows = std::max (0, std::min (h, sourceHeight - y));

    for (int r = 0; r < rows; ++r)
        std::memcpy (dst + (size_t) r * (size_t) columns,
                     src + (size_t) (y + r) * (size_t) sourceWidth + (size_t) x,
                     (size_t) columns);

    return 0;
}

void addMaskSprite (std::uint8_t* dst, int dstWidth, int dstHeight,
                    const std::uint8_t* sprite, int spriteWidth, int spriteHeight, int xOffset)
{
    const int firstColumn = std::max (0, -xOffset);
    const int endColumn = std::min (spriteWidth, dstWidth - xOffset);
    const int rows = std::min (spriteHeight, dstHeight);

    for (int r = 0; r < rows; ++r)
    {
        auto* out = dst + (size_t) r * (size_t) dstWidth;
        const auto* in = sprite + (size_t) r * (size_t) spriteWidth;

        for (int c = firstColumn; c < endColumn; ++c)
        {
            const auto v = (std::uint8_t) (out[xOffset + c] + in[c]);
            out[xOffset + c] = v > 4 ? (std::uint8_t) 4 : v;
        }
    }
}

void scaleMaskNearest (const std::uint8_t* src, std::uint8_t* dst,
                       int srcWidth, int srcHeight, int dstWidth, int dstHeight)
{
    if (dstWidth <= 0 || dstHeight <= 0)
        return;

    const double scaleX = (double) dstWidth / srcWidth;
    const double scaleY = (double) dstHeight / srcHeight;

    std::vector<int> sourceColumn ((size_t) dstWidth);
    for (int x = 0; x < dstWidth; ++x)
        sourceColumn[(size_t) x] = (int) (x / scaleX);

    for (int y = 0; y < dstHeight; ++y)
    {
        const auto* in = src + (size_t) (int) (y / scaleY) * (size_t) srcWidth;
        auto* out = dst + (size_t) y * (size_t) dstWidth;

        for (int x = 0; x < dstWidth; ++x)
            out[x] = in[sourceColumn[(size_t) x]];
    }
}

void zoomPixels (const std::uint32_t* src, std::uint32_t* dst, int width, int height, float factor)
{
    if (width <= 0 || height <= 0)
        return;

    const int zoomedWidth = (int) ((float) width * factor);
    const int zoomedHeight = (int) ((float) height * factor);
    const int ox = (zoomedWidth - width) / 2;
    const int oy = (zoomedHeight - height) / 2;

    // Reads the enlarged picture straight at the cropped window, so the
    // enlargement itself is never built.
    std::vector<int> sourceColumn ((size_t) width);
    for (int x = 0; x < width; ++x)
        sourceColumn[(size_t) x] = std::min ((int) ((float) (x + ox) / factor), width - 1);

    for (int y = 0; y < height; ++y)
    {
        const int sy = std::min ((int) ((float) (y + oy) / factor), height - 1);
        const auto* in = src + (size_t) sy * (size_t) width;
        auto* out = dst + (size_t) y * (size_t) width;

        for (int x = 0; x < width; ++x)
            out[x] = in[sourceColumn[(size_t) x]];
    }
}

std::uint32_t pickTraceColour (const std::uint32_t* pixels, int width, int height)
{
    const long long total = (long long) width * height;
    const long long samples = std::min (total, 1000LL);

    if (samples <= 0)
        return 0xffffffffu;

    double sum = 0.0;
    for (long long k = 0; k < samples; ++k)
    {
        const auto p = pixels[(total * k) / samples];
        sum += 0.299 * ((p >> 16) & 0xff) + 0.587 * ((p >> 8) & 0xff) + 0.114 * (p & 0xff);
    }

    return sum / (double) samples > 127.5 ? 0xff000000u : 0xffffffffu;
}
