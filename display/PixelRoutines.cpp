/*
 * Pixel helpers for 32-bit words with alpha in the top byte and for byte masks: a clipped mask
 * copy, a capped sprite add, nearest-neighbour scaling, a centred zoom, a brightness test and
 * three run blends. Each blend weighs a channel as (w * c) >> 8, the rule of the renderer's
 * blendTable. The SSE2 path applies that same integer rule to four pixels at a time, and a scalar
 * loop finishes the last count % 4 pixels, so both paths give identical results.
 */
#include "PixelRoutines.h"

#include <algorithm>
#include <cstring>

#if defined (__SSE2__) || defined (_M_X64) || defined (_M_AMD64)
 #include <emmintrin.h>
 // Set when the compiler targets SSE2, or 64-bit x86 under MSVC, where SSE2 is always available.
 #define KORVANE_DISPLAY_SSE2 1
#else
 #define KORVANE_DISPLAY_SSE2 0
#endif

int copyMaskRect (const std::uint8_t* src, std::uint8_t* dst, int x, int y, int w, int h,
                  int sourceWidth, int sourceHeight)
{
    if (src == nullptr)   return -1;
    if (dst == nullptr)   return -2;
    if (sourceWidth <= 0 || sourceHeight <= 0) return -3;
    if (w <= 0 || h <= 0) return -4;

    // A window that starts left of or above the source is moved inside it rather than clipped; for
    // example, x = -10 copies from column 0.
    x = std::clamp (x, 0, sourceWidth - 1);
    y = std::clamp (y, 0, sourceHeight - 1);
    // Rows land in dst packed at the clipped width, not at w: a 200-wide source with x = 150 and w
    // = 100 gives 50-byte rows.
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
    // The sprite's top row meets dst's top row and only the columns shift; for example, xOffset =
    // -20 skips the sprite's first 20 columns.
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

    // With width 736 and factor 1.03, the enlargement would be 758 wide and the window starts 11
    // columns in, so column 0 reads source column 10 and column 735 reads column 724.
    const int zoomedWidth = (int) ((float) width * factor);
    const int zoomedHeight = (int) ((float) height * factor);
    const int ox = (zoomedWidth - width) / 2;
    const int oy = (zoomedHeight - height) / 2;

    // Reads the enlarged picture straight at the cropped window, so the
    // enlargement itself is never built.
    std::vector<int> sourceColumn ((size_t) width);
    for (int x = 0; x < width; ++x)
        sourceColumn[(size_t) x] = std::min ((int) ((float) (x + ox) / factor), width - 1);

    // src and dst must be separate buffers, because later rows read source rows that earlier rows
    // of an in-place call would already have overwritten.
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
        // Takes up to 1000 evenly spaced pixels, for example every 100th pixel of 100000.
        const auto p = pixels[(total * k) / samples];
        sum += 0.299 * ((p >> 16) & 0xff) + 0.587 * ((p >> 8) & 0xff) + 0.114 * (p & 0xff);
    }

    // If the mean luma (Rec. 601 weights) is above half scale, a light picture gets a black trace;
    // otherwise, including an empty picture, the trace is white.
    return sum / (double) samples > 127.5 ? 0xff000000u : 0xffffffffu;
}

namespace
{
    inline std::uint32_t weighted (std::uint32_t weight, std::uint32_t pixel, int shift)
    {
        return (weight * ((pixel >> shift) & 0xffu)) >> 8;
    }

    inline std::uint32_t mixPixel (std::uint32_t a, std::uint32_t b, std::uint32_t keep, std::uint32_t take)
    {
        // Every caller passes keep + take = 255, so each channel sum is at most 254 and never
        // spills into its neighbour. For example, white mixed with white at w = 127 gives 127 +
        // 126 = 253.
        return 0xff000000u
             | ((weighted (keep, a, 16) + weighted (take, b, 16)) << 16)
             | ((weighted (keep, a, 8) + weighted (take, b, 8)) << 8)
             | (weighted (keep, a, 0) + weighted (take, b, 0));
    }

    inline std::uint32_t blendOne (std::uint32_t d, std::uint32_t s)
    {
        const auto a = s >> 24;
        return a == 0 ? d : (a == 255 ? s : mixPixel (d, s, 255u - a, a));
    }

   #if KORVANE_DISPLAY_SSE2
    // Four pixels at a time with each channel in a 16-bit lane: every product
    // of two bytes fits, so (w * c) >> 8 comes out exact, as in the table.
    inline __m128i weighLanes (__m128i pixels, __m128i weights, bool high)
    {
        const auto zero = _mm_setzero_si128();
        const auto lanes = high ? _mm_unpackhi_epi8 (pixels, zero) : _mm_unpacklo_epi8 (pixels, zero);
        return _mm_srli_epi16 (_mm_mullo_epi16 (lanes, weights), 8);
    }

    inline __m128i mixFour (__m128i a, __m128i b, __m128i keep, __m128i take)
    {
        const auto lo = _mm_add_epi16 (weighLanes (a, keep, false), weighLanes (b, take, false));
        const auto hi = _mm_add_epi16 (weighLanes (a, keep, true), weighLanes (b, take, true));
        // packus saturates each 16-bit lane back to a byte. The alpha byte is weighted like the
        // other channels and then forced to 0xff.
        return _mm_or_si128 (_mm_packus_epi16 (lo, hi), _mm_set1_epi32 ((int) 0xff000000u));
    }

    inline __m128i alphaLanes (__m128i pixels, bool high)
    {
        const auto zero = _mm_setzero_si128();
        const auto lanes = high ? _mm_unpackhi_epi8 (pixels, zero) : _mm_unpacklo_epi8 (pixels, zero);
        // Pixels sit in memory as B, G, R, A, so lane 3 of each pixel holds alpha. The shuffles
        // copy it into all four lanes, so every channel is weighted by its own pixel's alpha.
        return _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (lanes, 0xff), 0xff);
    }

    inline __m128i blendFour (__m128i d, __m128i s)
    {
        const auto full = _mm_set1_epi16 (255);
        const auto alphaLo = alphaLanes (s, false), alphaHi = alphaLanes (s, true);
        const auto lo = _mm_add_epi16 (weighLanes (d, _mm_sub_epi16 (full, alphaLo), false), weighLanes (s, alphaLo, false));
        const auto hi = _mm_add_epi16 (weighLanes (d, _mm_sub_epi16 (full, alphaHi), true), weighLanes (s, alphaHi, true));
        const auto opaque = _mm_set1_epi32 ((int) 0xff000000u);
        const auto mixed = _mm_or_si128 (_mm_packus_epi16 (lo, hi), opaque);

        // The compare masks pick d where alpha is 0 and s where it is 255, as blendOne does, and
        // the mix everywhere else.
        const auto alpha = _mm_and_si128 (s, opaque);
        const auto clear = _mm_cmpeq_epi32 (alpha, _mm_setzero_si128());
        const auto solid = _mm_cmpeq_epi32 (alpha, opaque);
        return _mm_or_si128 (_mm_or_si128 (_mm_and_si128 (clear, d), _mm_and_si128 (solid, s)),
                             _mm_andnot_si128 (_mm_or_si128 (clear, solid), mixed));
    }

    inline __m128i load4 (const std::uint32_t* p)          { return _mm_loadu_si128 (reinterpret_cast<const __m128i*> (p)); }
    inline void store4 (std::uint32_t* p, __m128i v)       { _mm_storeu_si128 (reinterpret_cast<__m128i*> (p), v); }
   #endif
}

void mixRun (const std::uint32_t* a, const std::uint32_t* b, std::uint32_t* out, int count, int w)
{
    if (count <= 0)
        return;

    // At these two weights the mix is a plain copy. memmove lets out be a or b, as when the
    // particle layer is mixed in place.
    if (w == 0 || w == 255)
    {
        const auto* from = w == 0 ? a : b;
        if (from != out)
            std::memmove (out, from, (size_t) count * sizeof (std::uint32_t));
        return;
    }

    const auto keep = (std::uint32_t) (255 - w), take = (std::uint32_t) w;
    int i = 0;

   #if KORVANE_DISPLAY_SSE2
    const auto keepLanes = _mm_set1_epi16 ((short) keep), takeLanes = _mm_set1_epi16 ((short) take);
    // For a count of 10, this loop handles two four-pixel steps and the scalar loop handles the
    // last two pixels.
    for (; i + 4 <= count; i += 4)
        store4 (out + i, mixFour (load4 (a + i), load4 (b + i), keepLanes, takeLanes));
   #endif

    for (; i < count; ++i)
        out[i] = mixPixel (a[i], b[i], keep, take);
}

void fadeRun (const std::uint32_t* source, std::uint32_t* out, int count, int w)
{
    if (count <= 0)
        return;

    if (w == 0)
    {
        std::fill (out, out + count, 0xff000000u);
        return;
    }

    if (w == 255)
    {
        if (source != out)
            std::memmove (out, source, (size_t) count * sizeof (std::uint32_t));
        return;
    }

    const auto take = (std::uint32_t) w;
    int i = 0;

   #if KORVANE_DISPLAY_SSE2
    const auto zero = _mm_setzero_si128();
    const auto takeLanes = _mm_set1_epi16 ((short) take);
    // Mixing with an all-zero a makes that term zero, which leaves source weighted by w over
    // black, the same as the scalar loop.
    for (; i + 4 <= count; i += 4)
        store4 (out + i, mixFour (zero, load4 (source + i), zero, takeLanes));
   #endif

    for (; i < count; ++i)
        out[i] = mixPixel (0xff000000u, source[i], 255u - take, take);
}

void blendRun (const std::uint32_t* d, const std::uint32_t* s, std::uint32_t* out, int count)
{
    int i = 0;

   #if KORVANE_DISPLAY_SSE2
    // out may be d, because each group of four is loaded before it is stored; a count of zero or
    // less writes nothing.
    for (; i + 4 <= count; i += 4)
        store4 (out + i, blendFour (load4 (d + i), load4 (s + i)));
   #endif

    for (; i < count; ++i)
        out[i] = blendOne (d[i], s[i]);
}
