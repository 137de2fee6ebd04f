/*
 * Checks the editor's controls through the EditorTest fixture. Each test opens an editor, uses its
 * buttons or knobs through the Access helpers, and then reads the processor, its parameters or the
 * recorded display to see what changed.
 */
#include "EditorFixture.h"

// The controls' main paths; they act only through processor operations.
TEST_F (EditorTest, DiabloSwitchInvertsTheParameterNotItsPicture)
{
    auto& e = openEditor();
    auto& diablo = Access::diablo (e);

    // The test calls buttonClicked directly, the same way a real click reaches the editor.
    e.buttonClicked (&diablo);
    EXPECT_EQ (parameterValue ("diablo"), 1.0f);
    EXPECT_TRUE (diablo.getToggleState());

    // The host switched it off, and the switch has not caught up yet.
    setParameter ("diablo", 0.0f);
    // The switch still shows on while the parameter is already 0. The click still gives 1, because
    // it inverts the parameter and not the switch's own state.
    diablo.setToggleState (true, juce::dontSendNotification);
    e.buttonClicked (&diablo);
    EXPECT_EQ (parameterValue ("diablo"), 1.0f);
    EXPECT_TRUE (diablo.getToggleState());
}

TEST_F (EditorTest, OptionSwitchesSetTheGeneratorOptions)
{
    auto& e = openEditor();
    // sendNotificationSync runs the change handler before the checks. Slides are not touched here,
    // so they keep their default of on.
    Access::accentOption (e).setToggleState (false, juce::sendNotificationSync);
    Access::restOption (e).setToggleState (true, juce::sendNotificationSync);
    EXPECT_FALSE (processor->accentsEnabled);
    EXPECT_TRUE (processor->slidesEnabled);
    EXPECT_TRUE (processor->restsEnabled);
}

TEST_F (EditorTest, RunStopWithoutAPhraseGeneratesFromTheKeyKnob)
{
    processor->rootNote = 50;
    auto& e = openEditor();
    // Without a notification, only the knob's value changes. Starting run/stop reads that value,
    // so rootNote goes from 50 to 57.
    Access::key (e).setValue (57.0, juce::dontSendNotification);

    Access::runStop (e).setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (processor->phraseRunning);
    EXPECT_EQ (processor->rootNote, 57);
    EXPECT_FALSE (processor->phraseSteps.empty());

    // GENERATE while running replaces the phrase and keeps the player going.
    Access::key (e).setValue (49.0, juce::dontSendNotification);
    Access::generate (e).onClick();
    EXPECT_EQ (processor->rootNote, 49);
    EXPECT_TRUE (processor->phraseRunning);

    Access::runStop (e).setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (processor->phraseRunning);
}

TEST_F (EditorTest, DisplayClickSwitchesScenesOnlyWhileTheHostPlays)
{
    auto& e = openEditor();
    auto& display = recordDisplay();

    // The host is not playing, so the click leaves the display alone and no toggle is recorded.
    e.buttonClicked (&Access::displayButton (e));
    EXPECT_EQ (display.toggles, 0);
    processor->hostPlaying = true;
    e.buttonClicked (&Access::displayButton (e));
    EXPECT_EQ (display.toggles, 1);
}

TEST_F (EditorTest, ASecondLearnClickEndsTheLearnAndStartsNone)
{
    auto& e = openEditor();
    auto& display = recordDisplay();

    e.buttonClicked (&Access::learn (e, "cutoff"));
    EXPECT_EQ (processor->getLearnTarget(), "cutoff");
    EXPECT_TRUE (display.bannerVisible);

    // Clicking a different learn button while a learn is running only ends the current learn. The
    // decay learn never starts and the banner goes away.
    e.buttonClicked (&Access::learn (e, "decay"));
    EXPECT_EQ (processor->getLearnTarget(), "");
    EXPECT_FALSE (display.bannerVisible);
    EXPECT_FALSE (Access::isLearning (e));
    for (auto id : { "cutoff", "decay" })
        EXPECT_FALSE (Access::learn (e, id).getToggleState()) << id;
}
