/*
 * Checks how the editor is built. This covers the typeface picked for a language, the key knob's
 * range and starting value, switches that open with the processor's state, knob skew, home values
 * and parameter attachments, and what closing an editor does to the shared knob caches and to a
 * learn that is still running.
 */
#include "EditorFixture.h"

TEST (EditorTypeface, ChosenByCaseSensitiveLanguagePrefix)
{
    struct Case
    {
        const char* language;
        const char* typeface;
    };
    // Only the lower-case prefixes ja and zh select a typeface. Upper-case variants and every
    // other language give an empty name.
    const Case cases[] {
        { "ja-JP", "Meiryo UI" },        { "ja", "Meiryo UI" },
        { "zh-CN", "Microsoft YaHei UI" }, { "zh-TW", "Microsoft YaHei UI" },
        { "zh-Hans-CN", "Microsoft YaHei UI" },
        { "en-US", "" }, { "de-DE", "" }, { "", "" }, { "JA-jp", "" }, { "ZH-cn", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (KorvaneAudioProcessorEditor::typefaceForLanguage (c.language), juce::String (c.typeface))
            << "'" << c.language << "'";
}

TEST_F (EditorTest, KeyKnobOpensAtTheRootKeyWithinItsRange)
{
    struct Case
    {
        int rootNote;
        double shown;
    };
    // A rootNote of -1 opens the knob at 48, the bottom of its 48 to 59 range.
    for (auto c : { Case { -1, 48.0 }, Case { 55, 55.0 }, Case { 59, 59.0 } })
    {
        processor->rootNote = c.rootNote;
        auto& key = Access::key (openEditor());
        EXPECT_EQ (key.getValue(), c.shown) << c.rootNote;
        EXPECT_EQ (key.getMinimum(), 48.0);
        EXPECT_EQ (key.getMaximum(), 59.0);
        EXPECT_EQ (key.getInterval(), 1.0);
        EXPECT_FALSE (key.isDoubleClickReturnEnabled());
    }
}

TEST_F (EditorTest, SwitchesOpenAsTheProcessorHoldsThem)
{
    auto& fresh = openEditor();
    EXPECT_FALSE (Access::diablo (fresh).getToggleState());
    EXPECT_TRUE (Access::accentOption (fresh).getToggleState());
    EXPECT_TRUE (Access::slideOption (fresh).getToggleState());
    EXPECT_FALSE (Access::restOption (fresh).getToggleState());
    EXPECT_FALSE (Access::notice (fresh).isVisible());
    EXPECT_FALSE (Access::runStop (fresh).getToggleState());

    // A value of 0.6, not exactly 1, is enough to open the switch as on.
    setParameter ("diablo", 0.6f);   // any value the switch counts as on
    processor->accentsEnabled = false;
    processor->restsEnabled = true;
    processor->updateAvailable = true;
    auto& reopened = openEditor();
    EXPECT_TRUE (Access::diablo (reopened).getToggleState());
    EXPECT_FALSE (Access::accentOption (reopened).getToggleState());
    EXPECT_TRUE (Access::restOption (reopened).getToggleState());
    // updateAvailable is set, yet the notice stays hidden until the editor's first tick.
    EXPECT_FALSE (Access::notice (reopened).isVisible());   // the first tick shows it
}

TEST_F (EditorTest, KnobsFollowTheirParametersAndDoubleClickToTheirHomeValue)
{
    auto& e = openEditor();

    struct Case
    {
        const char* id;
        double doubleClick;
        bool skewed;
    };
    const Case cases[] {
        { "cutoff", 0.4, true },  { "decay", 0.4, true },  { "accent", 0.3, true },
        { "resonance", 0.879, false }, { "envMod", 0.899, false }, { "output", 0.6, false },
        { "osc", 0.0, false },    { "type", 0.0, false },
    };
    for (const auto& c : cases)
    {
        auto& s = Access::control (e, c.id);
        const auto* parameter = processor->parameters.getParameter (c.id);
        EXPECT_TRUE (s.isDoubleClickReturnEnabled()) << c.id;
        // The expected value is passed through the parameter's 0..1 conversion in both directions,
        // so it matches whatever snapping the parameter applies.
        EXPECT_NEAR (s.getDoubleClickReturnValue(), parameter->convertFrom0to1 (parameter->convertTo0to1 ((float) c.doubleClick)), 1.0e-6)
            << c.id;
        EXPECT_NEAR (s.getValue(), parameter->convertFrom0to1 (parameter->getValue()), 1.0e-6) << c.id;

        if (c.skewed)
        {
            // 0.4 half-way round, in steps of 0.001.
            EXPECT_NEAR (s.valueToProportionOfLength (0.4), 0.5, 1.0e-6) << c.id;
            // The slider maps a value to proportion^skew. With a 0..1 range, 0.4^(log 0.5 / log
            // 0.4) = 0.5.
            EXPECT_NEAR (s.getSkewFactor(), std::log (0.5) / std::log (0.4), 1.0e-6) << c.id;
            EXPECT_EQ (s.getInterval(), 0.001) << c.id;
        }
        else
        {
            EXPECT_EQ (s.getSkewFactor(), 1.0) << c.id;
        }
    }

    // A host change reaches the knob through its attachment.
    setParameter ("drive", 0.5f);
    EXPECT_NEAR (Access::control (e, "drive").getValue(), 0.5, 1.0e-6);
    EXPECT_EQ (Access::control (e, "type").getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (Access::control (e, "tune").getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
}

TEST_F (EditorTest, TurningAKnobSetsItsParameter)
{
    auto& e = openEditor();
    Access::control (e, "cutoff").setValue (0.4, juce::sendNotificationSync);
    EXPECT_NEAR (parameterValue ("cutoff"), 0.4f, 1.0e-6f);
    Access::control (e, "type").setValue (1.0, juce::sendNotificationSync);
    EXPECT_EQ (parameterValue ("type"), 1.0f);
}

//==============================================================================
// Closing an editor: the knob caches are shared by every editor in the
// process and each closing editor clears them; a learn started in the
// editor keeps running in the processor, but its banner goes.
TEST_F (EditorTest, ClosingAnEditorClearsTheSharedKnobCachesForTheOthers)
{
    UpdateCheckTesting::ScopedThreadStartFailure noUpdateCheck;
    KorvaneAudioProcessor otherProcessor;
    std::unique_ptr<juce::AudioProcessorEditor> other (otherProcessor.createEditor());

    auto& e = openEditor();
    // Painting a snapshot fills both knob image caches.
    e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_FALSE (CustomLookAndFeel_RotarySliderL::knobImageCache.empty());
    EXPECT_FALSE (CustomLookAndFeel_RotarySliderS::knobImageCache.empty());

    // Closing the other editor clears the caches that this open editor was also using.
    other.reset();
    EXPECT_TRUE (CustomLookAndFeel_RotarySliderL::knobImageCache.empty());
    EXPECT_TRUE (CustomLookAndFeel_RotarySliderS::knobImageCache.empty());

    // The editor still open simply composes its knobs again.
    const auto again = e.createComponentSnapshot (e.getLocalBounds());
    EXPECT_FALSE (CustomLookAndFeel_RotarySliderL::knobImageCache.empty());
    const auto cutoff = Access::control (e, "cutoff").getBounds();
    // A pixel near the top of the cutoff knob is not transparent, which shows the knob was drawn
    // again after the caches were cleared.
    EXPECT_NE (again.getPixelAt (cutoff.getCentreX(), cutoff.getY() + 8), juce::Colour());
}

TEST_F (EditorTest, ClosingDuringALearnHidesTheBannerButLeavesTheLearnPending)
{
    auto& e = openEditor();
    e.buttonClicked (&Access::learn (e, "cutoff"));
    ASSERT_TRUE (Access::isLearning (e));
    ASSERT_TRUE (processor->displayRenderer.learningBannerVisible);
    EXPECT_TRUE (Access::learn (e, "cutoff").getToggleState());

    // This closes the fixture's editor while its learn is still running.
    editor.reset();
    EXPECT_FALSE (processor->displayRenderer.learningBannerVisible);
    EXPECT_EQ (processor->getLearnTarget(), "cutoff");   // the processor's own time-out ends it

    // A new editor starts idle.
    auto& next = openEditor();
    EXPECT_FALSE (Access::isLearning (next));
    EXPECT_FALSE (Access::learn (next, "cutoff").getToggleState());
    // This ends the pending learn so it does not carry over past this test.
    processor->cancelMidiLearn();
}

TEST_F (EditorTest, ClosingWithoutALearnLeavesTheBannerAlone)
{
    // Another editor's learn, or one whose editor is gone, is not this one's.
    processor->displayRenderer.showLearningBanner();
    openEditor();
    editor.reset();
    EXPECT_TRUE (processor->displayRenderer.learningBannerVisible);
}
