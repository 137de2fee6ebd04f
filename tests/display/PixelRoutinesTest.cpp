/*
 * Pins down the pixel routines the renderer is built on: the alpha blend and colour mix, the
 * byte-mask copy, sum, scale and zoom helpers, the choice of trace colour, and the row-at-a-time
 * blends. The per-pixel blends are members of DisplayRenderer and use a product table filled by
 * initialise(), so blender() builds one renderer once and shares it. The free routines take raw
 * buffers. Most expected values are worked out by hand from truncating integer arithmetic, and the
 * bulk-blend test then checks the row routines against the per-pixel ones on random words.
 */
#include "DisplayTestSupport.h"
#include "PixelRoutines.h"

#include <numeric>
#include <vector>

using namespace displaytest;

namespace
{
    // The blends need the product table that initialise() fills; no other
    // picture is needed for them.
    DisplayRenderer& blender()
    {
        static juce::Image image (juce::Image::ARGB, W, H, true);
        static DisplayRenderer renderer;
        // These are function-local statics, so the renderer is initialised on the first call only
        // and then reused by every test.
        static bool loaded = false;

        if (! loaded)
        {
            auto assets = DisplayAssets::embedded();
            // The silhouette stream is dropped because no blend uses it.
            assets.silhouettes = {};
            renderer.initialise (image, nullptr, assets);
            loaded = true;
        }

        return renderer;
    }
}

TEST (PixelRoutines, BlendPixelDrawsTheSourceByItsAlpha)
{
    struct Case { std::uint32_t d, s, expected; const char* what; };
    // The rounding case uses alpha 0x40, which is 64. Red is (255 * 64 >> 8) + (128 * 191 >> 8) =
    // 63 + 95 = 158 = 0x9e. Green is 63 + (64 * 191 >> 8) = 63 + 47 = 110 = 0x6e. Blue is 63 + (32
    // * 191 >> 8) = 63 + 23 = 86 = 0x56.
    const Case cases[] = {
        { 0xff102030, 0x00ffffff, 0xff102030, "alpha 0 keeps the destination" },
        { 0xff102030, 0xffa0b0c0, 0xffa0b0c0, "alpha 255 is the source" },
        { 0x00000000, 0xffa0b0c0, 0xffa0b0c0, "alpha 255 over transparent too" },
        { 0xff000000, 0x80c86432, 0xff643219, "128 over black: (128 * c) >> 8" },
        { 0xff804020, 0x40ffffff, 0xff9e6e56, "both terms rounded down separately" },
        { 0x00804020, 0x40ffffff, 0xff9e6e56, "result is opaque whatever the destination alpha" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (blender().blendPixel (c.d, c.s), c.expected) << c.what;
}

TEST (PixelRoutines, MixColoursWeighsByTruncatedAmount)
{
    struct Case { std::uint32_t a, b; float amount; std::uint32_t expected; const char* what; };
    // The weight is w = (int) (amount * 255). Mixing 0 towards 255 with 0.5 gives w = 127 and 255
    // * 127 >> 8 = 126. With 0.9, w = 229, so 255 against 0 gives 255 * 26 >> 8 = 25 = 0x19. An
    // amount of 1.0 returns b unchanged, although 255 * 255 >> 8 would be 254.
    const Case cases[] = {
        { 0xff000000, 0xffffffff, 0.5f,   0xff7e7e7e, "w = 127 gives 126 per channel" },
        { 0xff000000, 0x12345678, 1.0f,   0x12345678, "1.0 returns b, alpha included" },
        { 0x00abcdef, 0xffffffff, 0.0f,   0x00abcdef, "0 returns a" },
        { 0x00abcdef, 0xffffffff, 0.003f, 0x00abcdef, "w truncates to 0" },
        { 0x00ffffff, 0x00000000, 0.9f,   0xff191919, "mixed results are opaque" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (blender().mixColours (c.a, c.b, c.amount), c.expected) << c.what;
}

TEST (PixelRoutines, CopyMaskRectStatusesInOrder)
{
    // Both buffers hold 12 bytes; only the status, and whether dst stays zero, matter here.
    std::vector<std::uint8_t> src (12, 1), dst (12, 0);

    struct Case { const std::uint8_t* s; std::uint8_t* d; int w, h, sw, sh; int expected; };
    // Statuses in checking order: -1 for no source, -2 for no destination, -3 for a source width
    // of 0 or a source height of -1, -4 for a window width of 0 or a window height of -5, and 0
    // when done.
    const Case cases[] = {
        { nullptr, nullptr, 2, 2, 4, 3, -1 },     // a missing source wins over a missing destination
        { src.data(), nullptr, 2, 2, 4, 3, -2 },
        { src.data(), dst.data(), 2, 2, 0, 3, -3 },
        { src.data(), dst.data(), 2, 2, 4, -1, -3 },
        { src.data(), dst.data(), 0, 2, 4, 3, -4 },
        { src.data(), dst.data(), 2, -5, 4, 3, -4 },
        { src.data(), dst.data(), 2, 2, 4, 3, 0 },
    };

    for (const auto& c : cases)
    {
        std::fill (dst.begin(), dst.end(), 0);
        EXPECT_EQ (copyMaskRect (c.s, c.d, 0, 0, c.w, c.h, c.sw, c.sh), c.expected);
        if (c.expected != 0)
        {
            EXPECT_EQ (std::accumulate (dst.begin(), dst.end(), 0), 0) << "nothing copied on failure";
        }
    }
}

TEST (PixelRoutines, CopyMaskRectClampsAndPacksByClampedWidth)
{
    // 4 x 3 source holding its own index.
    std::vector<std::uint8_t> src (12);
    std::iota (src.begin(), src.end(), (std::uint8_t) 0);

    // A window reaching past the right edge is packed 2 wide, not 3.
    std::vector<std::uint8_t> dst (12, 99);
    // Columns 2 and 3 of rows 1 and 2 hold 6, 7 and 10, 11. The window's width of 3 is cut to the
    // 2 columns left, and that clamped width sets the packing.
    ASSERT_EQ (copyMaskRect (src.data(), dst.data(), 2, 1, 3, 2, 4, 3), 0);
    EXPECT_EQ ((std::vector<std::uint8_t> (dst.begin(), dst.begin() + 5)),
               (std::vector<std::uint8_t> { 6, 7, 10, 11, 99 }));

    // A window below the last row copies only that row.
    std::fill (dst.begin(), dst.end(), 99);
    // Row 7 is past the source's 3 rows, so the window starts at the last row, 2, and copies only
    // its 8 to 11.
    ASSERT_EQ (copyMaskRect (src.data(), dst.data(), 0, 7, 4, 2, 4, 3), 0);
    EXPECT_EQ ((std::vector<std::uint8_t> (dst.begin(), dst.begin() + 5)),
               (std::vector<std::uint8_t> { 8, 9, 10, 11, 99 }));

    // Negative corners clamp to 0.
    std::fill (dst.begin(), dst.end(), 99);
    // The corner (-3, -3) clamps to (0, 0), so bytes 0 and 1 are copied and dst[2] keeps 99.
    ASSERT_EQ (copyMaskRect (src.data(), dst.data(), -3, -3, 2, 1, 4, 3), 0);
    EXPECT_EQ (dst[0], 0);
    EXPECT_EQ (dst[1], 1);
    EXPECT_EQ (dst[2], 99);
}

TEST (PixelRoutines, AddMaskSpriteCapsAtFourAndDropsOutsideColumns)
{
    const int dw = 6, dh = 2;
    std::vector<std::uint8_t> dst (dw * dh, 0);
    const std::vector<std::uint8_t> sprite { 4, 4, 4,
                                             4, 4, 4,
                                             4, 4, 4 };   // 3 x 3, taller than dst

    // At -1 the sprite covers columns 0 and 1. At 1 it covers 1 to 3, where 4 + 4 is capped at 4.
    // At 5 only column 5 lies inside. Column 4 is never covered and stays 0, and the sprite's
    // third row falls below the 2-row destination.
    addMaskSprite (dst.data(), dw, dh, sprite.data(), 3, 3, -1);   // column 0 of the sprite falls off
    addMaskSprite (dst.data(), dw, dh, sprite.data(), 3, 3, 1);    // overlaps: 4 + 4 stays 4
    addMaskSprite (dst.data(), dw, dh, sprite.data(), 3, 3, 5);    // only its first column lands

    const std::vector<std::uint8_t> expected { 4, 4, 4, 4, 0, 4,
                                               4, 4, 4, 4, 0, 4 };
    EXPECT_EQ (dst, expected);

    std::vector<std::uint8_t> small (4, 3);
    const std::vector<std::uint8_t> one { 1 };
    // 3 + 1 reaches exactly the cap of 4 at column 2.
    addMaskSprite (small.data(), 4, 1, one.data(), 1, 1, 2);
    EXPECT_EQ (small, (std::vector<std::uint8_t> { 3, 3, 4, 3 })) << "sums below the cap are kept";
}

TEST (PixelRoutines, ScaleMaskNearestPicksTruncatedSourcePixels)
{
    const std::vector<std::uint8_t> src { 1, 2,
                                          3, 4 };

    std::vector<std::uint8_t> up (3 * 4);
    scaleMaskNearest (src.data(), up.data(), 2, 2, 3, 4);
    // x / 1.5 -> 0, 0, 1; y / 2 -> 0, 0, 1, 1
    EXPECT_EQ (up, (std::vector<std::uint8_t> { 1, 1, 2,
                                                1, 1, 2,
                                                3, 3, 4,
                                                3, 3, 4 }));

    std::vector<std::uint8_t> down (1);
    // Shrinking 2 x 2 to 1 x 1 picks the source's top-left pixel.
    scaleMaskNearest (src.data(), down.data(), 2, 2, 1, 1);
    EXPECT_EQ (down[0], 1);
}

TEST (PixelRoutines, ZoomPixelsEnlargesAboutTheCentre)
{
    // Each source pixel holds its own coordinates.
    std::vector<std::uint32_t> src (W * H), dst (W * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            src[(size_t) (y * W + x)] = (std::uint32_t) (y << 16 | x);

    // Unpacks a destination pixel back into the source (x, y) it came from.
    auto at = [&] (int x, int y) { return std::make_pair ((int) (dst[(size_t) (y * W + x)] & 0xffff),
                                                          (int) (dst[(size_t) (y * W + x)] >> 16)); };

    // 1.03 on 736 x 144: the enlargement is 758 x 148, cropped at (11, 2).
    zoomPixels (src.data(), dst.data(), W, H, 1.03f);
    EXPECT_EQ (at (0, 0), std::make_pair ((int) (11 / 1.03f), (int) (2 / 1.03f)));
    EXPECT_EQ (at (W - 1, H - 1), std::make_pair ((int) ((W - 1 + 11) / 1.03f), (int) ((H - 1 + 2) / 1.03f)));
    EXPECT_EQ (at (368, 72), std::make_pair ((int) (379 / 1.03f), (int) (74 / 1.03f)));

    zoomPixels (src.data(), dst.data(), W, H, 1.0f);
    EXPECT_EQ (dst, src) << "factor 1 is the identity";
}

TEST (PixelRoutines, TraceColourContrastsWithTheMeanLuma)
{
    std::vector<std::uint32_t> picture (W * H, white);
    // A bright picture gets a black trace and a dark picture a white one.
    EXPECT_EQ (pickTraceColour (picture.data(), W, H), black);

    std::fill (picture.begin(), picture.end(), black);
    EXPECT_EQ (pickTraceColour (picture.data(), W, H), white);

    // Half of the 1000 sampled pixels white: a mean of exactly 127.5 is not
    // above 127.5, so the trace is white.
    const long long total = W * H;
    // Sample k is pixel total * k / 1000. With even samples white and odd samples black, the mean
    // luma is exactly 127.5.
    for (long long k = 0; k < 1000; ++k)
        picture[(size_t) ((total * k) / 1000)] = (k % 2 == 0) ? white : black;
    EXPECT_EQ (pickTraceColour (picture.data(), W, H), white);

    // Sample 1 was black, and raising it to grey 1 lifts the mean just above 127.5.
    picture[(size_t) ((total * 1) / 1000)] = grey (1);
    EXPECT_EQ (pickTraceColour (picture.data(), W, H), black) << "one step brighter tips it";

    // Only the sampled pixels count.
    std::fill (picture.begin(), picture.end(), white);
    // Every sampled pixel is black while the rest are white, so the mean is 0.
    for (long long k = 0; k < 1000; ++k)
        picture[(size_t) ((total * k) / 1000)] = black;
    EXPECT_EQ (pickTraceColour (picture.data(), W, H), white);
}

// The row-at-a-time blends must give exactly what the table-driven ones give.
TEST (PixelRoutines, BulkBlendsMatchThePerPixelBlends)
{
    const auto& r = blender();
    juce::Random random (3);
    const int n = 20003;   // not a multiple of the vector width
    std::vector<std::uint32_t> a ((size_t) n), b ((size_t) n), out ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        // The words come from a fixed seed, so a failing index repeats from run to run.
        a[(size_t) i] = (std::uint32_t) random.nextInt();
        b[(size_t) i] = (std::uint32_t) random.nextInt();
        // Plenty of the two alpha values that short-cut.
        if (i % 5 == 0) b[(size_t) i] &= 0x00ffffffu;
        if (i % 5 == 1) b[(size_t) i] |= 0xff000000u;
    }

    blendRun (a.data(), b.data(), out.data(), n);
    for (int i = 0; i < n; ++i)
        ASSERT_EQ (out[(size_t) i], r.blendPixel (a[(size_t) i], b[(size_t) i])) << i;

    for (float amount : { 0.0f, 0.003f, 0.1f, 0.5f, 0.7f, 0.9f, 0.999f, 1.0f })
    {
        // The run routines take the integer weight that the per-pixel mix truncates its amount to.
        const int w = (int) (amount * 255.0f);

        mixRun (a.data(), b.data(), out.data(), n, w);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (out[(size_t) i], r.mixColours (a[(size_t) i], b[(size_t) i], amount)) << amount << " " << i;

        // fadeRun must match a mix from black towards b.
        fadeRun (b.data(), out.data(), n, w);
        for (int i = 0; i < n; ++i)
            ASSERT_EQ (out[(size_t) i], r.mixColours (black, b[(size_t) i], amount)) << amount << " " << i;
    }

    // In place, as the renderer calls them.
    auto inPlace = a;
    // An output that is also the first input must give the same words as a separate output.
    mixRun (inPlace.data(), b.data(), inPlace.data(), n, 100);
    mixRun (a.data(), b.data(), out.data(), n, 100);
    EXPECT_EQ (inPlace, out);
}
