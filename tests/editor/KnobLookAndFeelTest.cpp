/*
 * Tests knob drawing at four levels. KnobGeometry maps a slider position to an angle, a cache key
 * and light-layer opacities. KnobImageCache::compose turns and fades the picture layers. The large
 * knob's look-and-feel keeps composed pictures in a static map keyed by angle and tied to one
 * scale. The key knob places its note label. The centroid and maxAlpha helpers turn pictures into
 * numbers that rotation and opacity expectations can be checked against.
 */
#include "EditorFixture.h"
#include "EditorPictures.h"
#include "KnobImageCache.h"

#include <cmath>

namespace
{
    void expectOpacities (float angle, float highlight, float shade, float centreLine)
    {
        const auto o = KnobGeometry::layerOpacities (angle);
        EXPECT_NEAR (o.highlight, highlight, 1.0e-5f) << "angle " << angle;
        EXPECT_NEAR (o.shade, shade, 1.0e-5f) << "angle " << angle;
        EXPECT_NEAR (o.centreLine, centreLine, 1.0e-5f) << "angle " << angle;
    }

    // Alpha-weighted centre of a picture's visible pixels.
    juce::Point<float> centroid (const juce::Image& image)
    {
        // Each pixel counts at its centre (x + 0.5) weighted by its alpha; a fully transparent
        // picture gives (0, 0).
        double sx = 0, sy = 0, sum = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto a = image.getPixelAt (x, y).getAlpha();
                sx += a * (x + 0.5);
                sy += a * (y + 0.5);
                sum += a;
            }
        return sum > 0 ? juce::Point<float> ((float) (sx / sum), (float) (sy / sum)) : juce::Point<float>();
    }

    int maxAlpha (const juce::Image& image)
    {
        int m = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                m = juce::jmax (m, (int) image.getPixelAt (x, y).getAlpha());
        return m;
    }

    // The large knob's look-and-feel drawing one knob of the given size.
    class KnobCacheTest : public ::testing::Test
    {
    protected:
        void SetUp() override { reset(); }
        void TearDown() override { reset(); }

        // The cache and its scale are static and outlive any one look-and-feel, so each test
        // starts and ends with them cleared.
        static void reset()
        {
            CustomLookAndFeel_RotarySliderL::knobImageCache.clear();
            CustomLookAndFeel_RotarySliderL::knobCacheScale = 0.0f;
        }

        juce::Image draw (float pos, int width = 69, int height = 69)
        {
            juce::Image out (juce::Image::ARGB, width, height, true);
            juce::Graphics g (out);
            lookAndFeel.drawRotarySlider (g, 0, 0, width, height, pos, 0.0f, 1.0f, slider);
            return out;
        }

        static auto& cache() { return CustomLookAndFeel_RotarySliderL::knobImageCache; }

        CustomLookAndFeel_RotarySliderL lookAndFeel;
        juce::Slider slider;
    };
}

TEST (KnobGeometry, AngleKeyAndLightFollowThePosition)
{
    struct Case
    {
        float pos, angle;
        int key;
        float highlight, shade, centreLine;
    };
    // The angle is (pos - 0.5) × 300 degrees and the key is ten times the angle; for example pos
    // 0.25 gives -75 degrees and key -750.
    const Case cases[] {
        { 0.5f, 0.0f, 0, 1.0f, 0.0f, 1.0f },
        { 0.0f, -150.0f, -1500, 0.0f, 0.375f, 0.0f },
        { 1.0f, 150.0f, 1500, 0.0f, 0.375f, 0.0f },
        { 0.25f, -75.0f, -750, 0.0f, 0.0f, 0.375f },
    };
    for (const auto& c : cases)
    {
        const float angle = KnobGeometry::angleFor (c.pos);
        EXPECT_FLOAT_EQ (angle, c.angle);
        EXPECT_EQ (KnobGeometry::cacheKey (angle), c.key);
        expectOpacities (angle, c.highlight, c.shade, c.centreLine);
    }

    // The light is symmetric about 12 o'clock.
    for (float a : { 30.0f, -30.0f })   expectOpacities (a, 0.5f, 0.0f, 0.75f);
    // Together with the cases above, these cover each layer. The highlight falls from 1 to 0 by 60
    // degrees. The centre line falls by 0.25 every 30 degrees, reaching 0 at 120. The shade is 0
    // through 90 degrees, then 0.15 at 120 and 0.375 at 150.
    for (float a : { 60.0f, -60.0f })   expectOpacities (a, 0.0f, 0.0f, 0.5f);
    for (float a : { 90.0f, -90.0f })   expectOpacities (a, 0.0f, 0.0f, 0.25f);
    for (float a : { 120.0f, -120.0f }) expectOpacities (a, 0.0f, 0.15f, 0.0f);
}

TEST (KnobGeometry, KeysCoverATenthOfADegreeTruncatedTowardZero)
{
    // Truncation, not rounding: 12.39 gives 123, and -12.39 gives -123 rather than -124, so 0.05
    // and -0.05 share key 0.
    EXPECT_EQ (KnobGeometry::cacheKey (12.34f), 123);
    EXPECT_EQ (KnobGeometry::cacheKey (12.39f), 123);
    EXPECT_EQ (KnobGeometry::cacheKey (-0.05f), 0);
    EXPECT_EQ (KnobGeometry::cacheKey (0.05f), 0);
    EXPECT_EQ (KnobGeometry::cacheKey (-12.39f), -123);
}

TEST (KnobGeometry, PointerTurnsClockwiseAboutTheKnobCentre)
{
    KnobPictures pointerOnly;
    // Only the pointer layer is filled, so the centroid follows the pointer alone.
    pointerOnly.pointer = CustomLookAndFeel_RotarySliderL::pictures().pointer;
    ASSERT_TRUE (pointerOnly.pointer.isValid());

    const auto upright = centroid (KnobImageCache::compose (pointerOnly, 69, 69, 1.0f, 0.0f));
    const juce::Point<float> centre (34.5f, 34.5f);
    ASSERT_LT (upright.y, centre.y - 10.0f);   // points to 12 o'clock

    // On screen (y down) a clockwise turn by a maps (dx, dy) to
    // (dx cos a - dy sin a, dx sin a + dy cos a).
    for (float angle : { -150.0f, -75.0f, 90.0f, 150.0f })
    {
        const auto turned = centroid (KnobImageCache::compose (pointerOnly, 69, 69, 1.0f, angle));
        const float r = juce::degreesToRadians (angle);
        const auto d = upright - centre;
        const juce::Point<float> expected (centre.x + d.x * std::cos (r) - d.y * std::sin (r),
                                           centre.y + d.x * std::sin (r) + d.y * std::cos (r));
        EXPECT_NEAR (turned.x, expected.x, 1.0f) << angle;
        EXPECT_NEAR (turned.y, expected.y, 1.0f) << angle;
    }

    // Twice the size: the pointer scales with the knob.
    const auto big = centroid (KnobImageCache::compose (pointerOnly, 138, 138, 2.0f, 0.0f));
    EXPECT_NEAR (big.x, upright.x * 2.0f, 1.0f);
    EXPECT_NEAR (big.y, upright.y * 2.0f, 1.0f);
}

TEST (KnobGeometry, LightLayersCarryTheirOpacity)
{
    KnobPictures highlightOnly;
    highlightOnly.highlight = CustomLookAndFeel_RotarySliderL::pictures().highlight;
    const int full = maxAlpha (highlightOnly.highlight);
    ASSERT_GT (full, 100);

    EXPECT_NEAR (maxAlpha (KnobImageCache::compose (highlightOnly, 69, 69, 1.0f, 0.0f)), full, 2);
    // At 30 degrees the highlight opacity is 0.5, so the brightest pixel drops to about half.
    EXPECT_NEAR (maxAlpha (KnobImageCache::compose (highlightOnly, 69, 69, 1.0f, 30.0f)), full / 2, 3);
    EXPECT_EQ (maxAlpha (KnobImageCache::compose (highlightOnly, 69, 69, 1.0f, 90.0f)), 0);
}

TEST_F (KnobCacheTest, OnePicturePerKeyComposedOnFirstUse)
{
    // pos = 0.5 + 12.34 / 300 turns the knob to 12.34 degrees, which is key 123; the 12.39-degree
    // draw below lands on the same key.
    const auto first = draw (0.5f + 12.34f / 300.0f);
    ASSERT_EQ (cache().size(), 1u);
    EXPECT_EQ (CustomLookAndFeel_RotarySliderL::knobCacheScale, 1.0f);
    const auto stored = cache().begin()->second;

    // Same key: the stored picture again, not a new one.
    const auto second = draw (0.5f + 12.39f / 300.0f);
    ASSERT_EQ (cache().size(), 1u);
    // juce::Image equality means sharing the same pixel data, so a newly composed picture would
    // not compare equal.
    EXPECT_TRUE (cache().begin()->second == stored);
    for (int y = 0; y < 69; y += 3)
        for (int x = 0; x < 69; x += 3)
            ASSERT_EQ (first.getPixelAt (x, y).getARGB(), second.getPixelAt (x, y).getARGB());

    draw (0.0f);
    draw (1.0f);
    EXPECT_EQ (cache().size(), 3u);
    EXPECT_EQ (cache().count (-1500), 1u);
    EXPECT_EQ (cache().count (1500), 1u);
}

TEST_F (KnobCacheTest, AScaleChangeClearsAndAHeightChangeDoesNot)
{
    draw (0.0f);
    draw (0.5f);
    ASSERT_EQ (cache().size(), 2u);

    draw (0.5f, 69, 90);   // height alone: the stored 69x69 picture is reused
    EXPECT_EQ (cache().size(), 2u);
    EXPECT_EQ (cache().at (0).getHeight(), 69);

    draw (0.5f, 70, 70);   // one pixel wider changes the scale by ~0.0145
    // 70 / 69 ≈ 1.0145 differs from the stored scale, so every entry is dropped before the new
    // picture is composed at width 70, leaving only this one.
    EXPECT_EQ (cache().size(), 1u);
    EXPECT_NEAR (CustomLookAndFeel_RotarySliderL::knobCacheScale, 70.0f / 69.0f, 1.0e-6f);
    EXPECT_EQ (cache().at (0).getWidth(), 70);
}

TEST_F (KnobCacheTest, GrowsTo101EntriesThenClearsForTheNext)
{
    // The angle is (i / 1000 - 0.5) × 300 = -150 + 0.3 i, so the keys are -1500 + 3 i, all
    // different.
    for (int i = 0; i < 101; ++i)
        draw ((float) i / 1000.0f);   // keys 0.3 degrees apart
    ASSERT_EQ (cache().size(), 101u);

    // pos 0.9 gives 120 degrees, key 1200, which is a new key while the map already holds 101
    // entries, so the map is emptied and then holds only this one.
    draw (0.9f);
    EXPECT_EQ (cache().size(), 1u);
    EXPECT_EQ (cache().count (KnobGeometry::cacheKey (KnobGeometry::angleFor (0.9f))), 1u);
}

TEST_F (KnobCacheTest, RotaryAnglesOfTheSliderChangeNothing)
{
    const auto a = draw (0.3f);
    // Clearing the cache makes the second draw compose afresh rather than reuse the first picture.
    reset();
    juce::Image b (juce::Image::ARGB, 69, 69, true);
    {
        juce::Graphics g (b);
        // The position (5, 7) and rotary angles 2 to 3 differ from draw's (0, 0) and 0 to 1, yet
        // every pixel must match.
        lookAndFeel.drawRotarySlider (g, 5, 7, 69, 69, 0.3f, 2.0f, 3.0f, slider);
    }
    for (int y = 0; y < 69; ++y)
        for (int x = 0; x < 69; ++x)
            ASSERT_EQ (a.getPixelAt (x, y).getARGB(), b.getPixelAt (x, y).getARGB()) << x << "," << y;
}

//==============================================================================
TEST (KeyKnob, LabelSitsCentredJustAboveTheMiddle)
{
    using K = CustomLookAndFeel_RotarySliderKEY;
    // The label is centred across, since (69 - 32) / 2 = 18.5 truncates to 18 and (138 - 64) / 2 =
    // 37. Its top sits a little above the vertical centre.
    EXPECT_EQ (K::labelArea (69, 69), juce::Rectangle<int> (18, 17, 32, 32));
    EXPECT_EQ (K::labelArea (138, 138), juce::Rectangle<int> (37, 35, 64, 64));

    struct Case
    {
        double value;
        int index;
    };
    // The cases fit truncating to int and taking the remainder by 12 with the sign C++ keeps: 52.9
    // gives 52 and so 4, 60 gives 0, and -1 stays -1.
    for (auto c : { Case { 48.0, 0 }, Case { 52.9, 4 }, Case { 59.0, 11 }, Case { 60.0, 0 }, Case { -1.0, -1 } })
        EXPECT_EQ (K::noteIndex (c.value), c.index) << c.value;
}

TEST (KeyKnob, DrawsTheChosenNoteUpright)
{
    CustomLookAndFeel_RotarySliderKEY lookAndFeel;
    juce::Slider slider;
    slider.setRange (48.0, 59.0, 1.0);

    // Two values whose labels differ: the label area differs, the rest of
    // the knob is where the pointer is.
    auto drawAt = [&] (double value)
    {
        slider.setValue (value, juce::dontSendNotification);
        juce::Image out (juce::Image::ARGB, 69, 69, true);
        juce::Graphics g (out);
        lookAndFeel.drawRotarySlider (g, 0, 0, 69, 69, (float) slider.valueToProportionOfLength (value), 0, 1, slider);
        return out;
    };

    // The label is the note's picture at (18, 17), unturned, whatever the pointer does.
    for (auto [value, index] : { std::pair { 48.0, 0 }, std::pair { 52.0, 4 }, std::pair { 59.0, 11 } })
    {
        const auto drawn = drawAt (value);
        const auto label = EditorPictures::noteLabel (index);
        ASSERT_TRUE (label.isValid());

        // Only fully opaque label pixels are counted, since pixels with partial alpha blend with
        // the knob beneath them.
        int inked = 0, matching = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                if (label.getPixelAt (x, y).getAlpha() == 255)
                {
                    ++inked;
                    matching += drawn.getPixelAt (18 + x, 17 + y) == label.getPixelAt (x, y) ? 1 : 0;
                }
        EXPECT_GT (inked, 20);
        // At least 95 percent of them, in integer arithmetic, must equal the label exactly, which
        // a turned or misplaced label would fail.
        EXPECT_GE (matching, inked * 95 / 100) << value;
    }
}
