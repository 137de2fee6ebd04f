/*
 * Paints sliders and buttons through the custom look-and-feel classes into blank images and checks
 * the result. It covers the type switch's thumb position, size and travel, lit toggles that show
 * their picture only when on, and the notice button's scaled disc and mark. paintComponent leaves
 * alpha 0 wherever nothing is drawn, so isTransparent and inkedRows can judge what was drawn from
 * alpha alone. Every test that attaches a look and feel detaches it with setLookAndFeel(nullptr)
 * before it ends.
 */
#include "EditorFixture.h"
#include "EditorPictures.h"

namespace
{
    juce::Image paintComponent (juce::Component& c)
    {
        // A cleared ARGB image, so every pixel that nothing paints keeps alpha 0.
        juce::Image out (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
        juce::Graphics g (out);
        c.paintEntireComponent (g, false);
        return out;
    }

    bool isTransparent (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    // Rows in which any pixel is drawn.
    juce::Range<int> inkedRows (const juce::Image& image)
    {
        // For example, ink on rows 3 to 5 only gives the range 3 to 6, with the end exclusive; an
        // image with no ink gives -1 to 0.
        int first = -1, last = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                {
                    if (first < 0)
                        first = y;
                    last = y;
                    // One inked pixel settles the row, so the scan moves on to the next row.
                    break;
                }
        return { first, last + 1 };
    }
}

TEST (TypeSwitch, ThumbPlacementScalesWithTheWidth)
{
    using T = CustomLookAndFeel_TypeSlider;
    // 5.5 goes to the even neighbour.
    EXPECT_EQ (T::thumbOrigin (0, 25, 40.0f, 14, 20), juce::Point<int> (6, 30));
    // With every size doubled, y doubles to 60, and x is 11, twice the 5.5 that the first case
    // rounded to 6.
    EXPECT_EQ (T::thumbOrigin (0, 50, 80.0f, 14, 20), juce::Point<int> (11, 60));
    EXPECT_EQ (T::thumbOrigin (3, 25, 12.0f, 14, 20).x, 8);   // 8.5
}

// The thumb must stay whole at both ends of its travel at every window
// size: the framework's fixed 12-pixel inset cuts the scaled thumb off.
TEST (TypeSwitch, ThumbStaysWholeAtTheEndsOfTravelAtEverySize)
{
    CustomLookAndFeel_TypeSlider lookAndFeel;
    ASSERT_TRUE (lookAndFeel.thumbImage.isValid());

    juce::Slider slider (juce::Slider::LinearVertical, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setRange (0.0, 1.0);

    for (float scale : { 1.0f, 1.2f, 1.5f, 2.0f, 3.0f, 4.0f })
    {
        // The slider size truncates while the thumb height rounds; for example, scale 1.2 gives a
        // 30x82 slider (82.8 truncated) and a 24-row thumb.
        slider.setSize ((int) (25 * scale), (int) (69 * scale));
        const int thumbHeight = juce::roundToInt (20 * scale);

        for (double value : { 0.0, 1.0 })
        {
            slider.setValue (value, juce::dontSendNotification);
            const auto rows = inkedRows (paintComponent (slider));
            EXPECT_GE (rows.getStart(), 0);
            // At both ends of travel, the inked rows must lie inside the slider and match the
            // thumb height within one row; a thumb cut off by the edge would come out shorter.
            EXPECT_NEAR (rows.getLength(), thumbHeight, 1) << "scale " << scale << " value " << value;
            EXPECT_LE (rows.getEnd(), slider.getHeight());
        }

        // The travel scales too: the thumb ends where the art's slot ends.
        EXPECT_EQ (lookAndFeel.getSliderThumbRadius (slider), juce::roundToInt (12 * scale));
    }
    slider.setLookAndFeel (nullptr);
}

TEST (TypeSwitch, OtherStylesGetTheFrameworkSlider)
{
    CustomLookAndFeel_TypeSlider lookAndFeel;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&lookAndFeel);
    slider.setSize (100, 25);
    // Horizontal sliders fall back to LookAndFeel_V4 for both the thumb radius and the drawing.
    EXPECT_EQ (lookAndFeel.getSliderThumbRadius (slider), juce::LookAndFeel_V4().getSliderThumbRadius (slider));
    EXPECT_FALSE (isTransparent (paintComponent (slider)));   // the framework's track and thumb
    slider.setLookAndFeel (nullptr);
}

TEST (LitToggles, OnShowsThePictureOverTheWholeToggleOffShowsNothing)
{
    CustomLookAndFeel_LearnBtn learn;
    CustomLookAndFeel_DiabloBtn diablo;
    CustomLookAndFeel_OptionBtn option;

    struct Case
    {
        juce::LookAndFeel* lookAndFeel;
        juce::Image picture;   // null: draws nothing when on either
        int w, h;
    };
    const Case cases[] {
        { &learn, EditorPictures::learnOn(), 52, 22 },
        { &learn, EditorPictures::learnOn(), 104, 44 },
        { &diablo, EditorPictures::diabloOn(), 62, 67 },
        { &option, {}, 48, 31 },
    };

    for (const auto& c : cases)
    {
        juce::ToggleButton toggle;
        toggle.setLookAndFeel (c.lookAndFeel);
        toggle.setSize (c.w, c.h);

        // When off, every toggle paints nothing.
        EXPECT_TRUE (isTransparent (paintComponent (toggle)));

        toggle.setToggleState (true, juce::dontSendNotification);
        const auto on = paintComponent (toggle);
        if (c.picture.isNull())
        {
            EXPECT_TRUE (isTransparent (on));
        }
        else
        {
            // Nearest-neighbour stretch of the picture onto the toggle.
            int mismatches = 0;
            for (int y = 0; y < c.h; ++y)
                for (int x = 0; x < c.w; ++x)
                    mismatches += on.getPixelAt (x, y)
                                      != c.picture.getPixelAt (x * c.picture.getWidth() / c.w,
                                                               y * c.picture.getHeight() / c.h);
            // Fewer than one pixel in 50 may differ; for example, at 52x22 that is under 22 of the
            // 1144 pixels.
            EXPECT_LT (mismatches, c.w * c.h / 50) << c.w << "x" << c.h;
        }
        toggle.setLookAndFeel (nullptr);
    }
}

TEST (NoticeButton, DiscAndMarkScaleWithTheWidth)
{
    using N = CustomLookAndFeel_NoticationBtn;
    using F = juce::Rectangle<float>;

    struct Case
    {
        float w, h;
        F disc, bar, dot;
    };
    // At width 24 the bar is 4 wide and 10 tall at 10,4, and the dot is 4x4 at 10,17. Width 48
    // doubles every figure. 24x30 keeps the width-24 marks while the disc takes the full height,
    // so only the width sets the marks' scale.
    const Case cases[] {
        { 24, 24, { 0, 0, 24, 24 }, { 10, 4, 4, 10 }, { 10, 17, 4, 4 } },
        { 48, 48, { 0, 0, 48, 48 }, { 20, 8, 8, 20 }, { 20, 34, 8, 8 } },
        { 24, 30, { 0, 0, 24, 30 }, { 10, 4, 4, 10 }, { 10, 17, 4, 4 } },
    };
    for (const auto& c : cases)
    {
        const auto m = N::marksFor (c.w, c.h);
        EXPECT_EQ (m.disc, c.disc);
        EXPECT_EQ (m.bar, c.bar);
        EXPECT_EQ (m.dot, c.dot);
    }
}

TEST (NoticeButton, DrawsRedDiscWithWhiteMark)
{
    CustomLookAndFeel_NoticationBtn lookAndFeel;
    juce::ImageButton button;
    button.setLookAndFeel (&lookAndFeel);
    button.setSize (24, 24);

    // Without a picture the framework draws nothing at all.
    EXPECT_TRUE (isTransparent (paintComponent (button)));

    const auto picture = EditorPictures::diabloOn();
    // With a picture set, the button is drawn as the look and feel's disc and mark.
    button.setImages (false, false, false, picture, 1.0f, {}, picture, 1.0f, {}, picture, 1.0f, {});
    const auto drawn = paintComponent (button);
    // 12,9 lies in the 24-pixel bar (rows 4 to 13) and 12,19 in the dot (rows 17 to 20). 12,15
    // falls in the gap between them and shows the disc's red, as does 5,12 beside the mark. The
    // corner 0,0 lies outside the disc and stays clear.
    EXPECT_EQ (drawn.getPixelAt (12, 9), juce::Colours::white);    // bar
    EXPECT_EQ (drawn.getPixelAt (12, 19), juce::Colours::white);   // dot
    EXPECT_EQ (drawn.getPixelAt (12, 15), juce::Colour (0xffff0000));
    EXPECT_EQ (drawn.getPixelAt (5, 12), juce::Colour (0xffff0000));
    EXPECT_EQ (drawn.getPixelAt (0, 0).getAlpha(), 0);
    button.setLookAndFeel (nullptr);
}
