/*
 * Checks that CanvasScaler maps an 800 x 560 canvas onto a target size by taking, for each target
 * pixel, the canvas pixel under its centre. It also checks that a later call redraws only the
 * target area it is given.
 */
#include "CanvasScaler.h"

#include <gtest/gtest.h>

namespace
{
    // A canvas whose every pixel tells where it is.
    juce::Image numberedCanvas()
    {
        juce::Image canvas (juce::Image::ARGB, 800, 560, false);
        for (int y = 0; y < 560; ++y)
            for (int x = 0; x < 800; ++x)
                canvas.setPixelAt (x, y, juce::Colour ((juce::uint8) (x & 0xff), (juce::uint8) (y & 0xff),
                                                       (juce::uint8) ((x >> 8) | ((y >> 8) << 4)), (juce::uint8) 255));
        return canvas;
    }
}

TEST (CanvasScaler, EachPixelTakesTheCanvasPixelUnderItsCentre)
{
    const auto canvas = numberedCanvas();
    CanvasScaler scaler;

    // The sizes cover 1x, exact 2x, and two ratios that are not whole numbers.
    for (auto size : { juce::Point<int> (800, 560), juce::Point<int> (1600, 1120), juce::Point<int> (1119, 783),
                       juce::Point<int> (2399, 1679) })
    {
        scaler.scale (canvas, { size.x, size.y }, size);
        const auto& scaled = scaler.getScaled();
        ASSERT_EQ (scaled.getWidth(), size.x);
        ASSERT_EQ (scaled.getHeight(), size.y);

        for (int y = 0; y < size.y; y += 7)
            for (int x = 0; x < size.x; x += 5)
            {
                // For example, x = 5 at width 1600 gives 5.5 * 800 / 1600 = 2.75, which truncates
                // to column 2.
                const int sx = (int) ((x + 0.5) * 800 / size.x), sy = (int) ((y + 0.5) * 560 / size.y);
                ASSERT_EQ (scaled.getPixelAt (x, y), canvas.getPixelAt (sx, sy))
                    << x << "," << y << " at " << size.x << "x" << size.y;
            }
    }
}

TEST (CanvasScaler, OnlyTheRepaintedAreaIsRedrawn)
{
    auto canvas = numberedCanvas();
    CanvasScaler scaler;
    scaler.scale (canvas, { 0, 0, 1600, 1120 }, { 1600, 1120 });

    canvas.clear (canvas.getBounds(), juce::Colours::red);
    // The area is in target coordinates, covering columns 64 to 163 and rows 512 to 561. The
    // checks below probe just inside and just outside each edge.
    scaler.scale (canvas, { 64, 512, 100, 50 }, { 1600, 1120 });

    const auto& scaled = scaler.getScaled();
    EXPECT_EQ (scaled.getPixelAt (64, 512), juce::Colours::red);
    EXPECT_EQ (scaled.getPixelAt (163, 561), juce::Colours::red);
    EXPECT_NE (scaled.getPixelAt (63, 512), juce::Colours::red);
    EXPECT_NE (scaled.getPixelAt (164, 561), juce::Colours::red);
    EXPECT_NE (scaled.getPixelAt (64, 562), juce::Colours::red);
}
