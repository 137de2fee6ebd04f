/*
 * Tests the editor's timer callback with the timer stopped, so the test fires every tick itself.
 * The fixture sets the processor's beat flags and then calls timerCallback. It reads back what the
 * callback produced: the VisualState frames and scene changes that a RecordingDisplay collects,
 * and editor internals reached through Access. Other tests skip the timer and hand a VisualState
 * straight to the scene chooser. Together they cover scene mode and sequencing, carry-over of
 * position and quarter count between modes, and syncing of the diablo and run/stop buttons and the
 * update notice. They also cover the sparkle cycle's tick schedule.
 */
#include "EditorFixture.h"

namespace
{
    class EditorTimerTest : public EditorTest
    {
    protected:
        void SetUp() override
        {
            EditorTest::SetUp();
            // The editor must exist before its timer can be stopped and its display swapped for
            // the recorder.
            openEditor();
            editor->stopTimer();   // ticks come from the test alone
            display = &recordDisplay();
            // Frames then report a playing host; TickBuildsTheVisualState checks that
            // vs.hostPlaying is true.
            processor->hostPlaying = true;
        }

        // The flags stay on the processor until the next tick. A bare tick() therefore clears
        // both, which gives the falling edge that the next true needs to count as rising.
        void tick (bool eighth = false, bool pulse = false)
        {
            processor->eighthToggle = eighth;
            processor->sixteenthPulse = pulse;
            editor->timerCallback();
        }

        // Rising edges of the eighth-note flag, one per two ticks.
        void eighthEdges (int n)
        {
            for (int i = 0; i < n; ++i)
            {
                tick (true);
                tick (false);
            }
        }

        // Bypasses the processor, its parameters and the timer, so a test can set the eighth and
        // pulse flags separately on each call and watch only the scene choice.
        void choose (float cutoff, float resonance, float decay = 0.0f, bool eighth = false, bool pulse = false)
        {
            VisualState vs;
            vs.cutoff = cutoff;
            vs.resonance = resonance;
            vs.decay = decay;
            vs.eighthToggle = eighth;
            vs.sixteenthPulse = pulse;
            Access::chooseScene (*editor, vs);
        }

        // Points at the recorder installed by recordDisplay; tests read frames, scenesSet and
        // tempo from it and write currentScene to it.
        RecordingDisplay* display = nullptr;
    };
}

TEST_F (EditorTimerTest, SceneModeFollowsCutoffAndResonance)
{
    struct Case
    {
        float cutoff, resonance;
        int mode;
    };
    // Cutoff below 0.3 gives mode 0 whatever the resonance. From 0.3 up, mode 1 holds until both
    // values pass 0.7: {0.7, 0.9} stays 1, while {0.71, 0.71} gives 2.
    const Case cases[] {
        { 0.0f, 1.0f, 0 },  { 0.29f, 0.9f, 0 }, { 0.3f, 0.0f, 1 },  { 0.8f, 0.7f, 1 },
        { 0.7f, 0.9f, 1 },  { 0.71f, 0.71f, 2 }, { 1.0f, 1.0f, 2 },
    };
    for (const auto& c : cases)
    {
        choose (c.cutoff, c.resonance);
        EXPECT_EQ (Access::sceneMode (*editor), c.mode) << c.cutoff << " / " << c.resonance;
    }
}

TEST_F (EditorTimerTest, TickBuildsTheVisualStateFromFlagsAndParameters)
{
    processor->hostBpm = 133.0;
    processor->legatoActive = true;
    processor->sixteenthToggle = true;
    setParameter ("diablo", 1.0f);
    setParameter ("cutoff", 0.25f);
    setParameter ("resonance", 0.5f);
    setParameter ("decay", 0.75f);

    struct Case
    {
        float accent, amount;
    };
    // In these cases the amount never drops below 0.5. Accent 0 and 0.5 both give 0.5, and 0.8
    // passes through as 0.8.
    for (auto c : { Case { 0.0f, 0.5f }, Case { 0.5f, 0.5f }, Case { 0.8f, 0.8f } })
    {
        setParameter ("accent", c.accent);
        tick (true, true);
        const auto& vs = display->frames.back();
        EXPECT_FLOAT_EQ (vs.accentAmount, c.amount);
    }

    const auto& vs = display->frames.back();
    EXPECT_EQ (display->tempo, 133.0);
    EXPECT_TRUE (vs.hostPlaying && vs.eighthToggle && vs.sixteenthToggle && vs.sixteenthPulse && vs.legato);
    // Expected false even though the accent parameter ends at 0.8, so vs.accent does not come from
    // that parameter.
    EXPECT_FALSE (vs.accent);
    EXPECT_TRUE (vs.diablo);
    EXPECT_FLOAT_EQ (vs.cutoff, 0.25f);
    EXPECT_FLOAT_EQ (vs.resonance, 0.5f);
    EXPECT_FLOAT_EQ (vs.decay, 0.75f);
}

TEST_F (EditorTimerTest, LowCutoffChangesSceneEveryFourthEighthEdge)
{
    setParameter ("cutoff", 0.4f);   // mode 1, below 0.55: sequence 0 2 0 1 ...

    // Three edges leave the quarter count at 3, with no scene change yet.
    eighthEdges (3);
    EXPECT_TRUE (display->scenesSet.empty());
    EXPECT_EQ (Access::quarterCount (*editor), 3);

    // The fourth edge sets the sequence's first entry, 0, and wraps the count back to 0.
    eighthEdges (1);
    EXPECT_EQ (display->scenesSet, (std::vector<int> { 0 }));
    EXPECT_EQ (Access::quarterCount (*editor), 0);

    // Four more edges give the next entry, 2.
    eighthEdges (4);
    EXPECT_EQ (display->scenesSet, (std::vector<int> { 0, 2 }));
}

TEST_F (EditorTimerTest, EveryRisingEdgeOfTheTriggerChangesTheSceneOnce)
{
    setParameter ("cutoff", 0.1f);   // mode 0: 2 2 2 0 2 2 2 1, on the eighth flag

    // With the flag held true, only the first of these three ticks is a rising edge, so only one
    // scene is set.
    tick (true);
    tick (true);
    tick (true);
    EXPECT_EQ (display->scenesSet.size(), 1u);

    // Falling first, so each of the eight true ticks below is a new edge. That makes 9 changes in
    // all; the eight-entry sequence wraps and ends at position 9 mod 8 = 1.
    tick (false);
    for (int i = 0; i < 8; ++i)
    {
        tick (true);
        tick (false);
    }
    EXPECT_EQ (display->scenesSet, (std::vector<int> { 2, 2, 2, 0, 2, 2, 2, 1, 2 }));
    EXPECT_EQ (Access::sequencePosition (*editor), 1);
}

TEST_F (EditorTimerTest, PositionAndQuarterCountCarryOverBetweenModes)
{
    setParameter ("cutoff", 0.4f);
    eighthEdges (2);                 // quarterCount 2, no change yet
    setParameter ("cutoff", 0.1f);   // mode 0
    eighthEdges (3);                 // mode 0 entries 0..2: 2 2 2
    // Mode 0 edges advanced the position but left the quarter count at 2 from the mode 1 edges.
    EXPECT_EQ (Access::quarterCount (*editor), 2);
    EXPECT_EQ (Access::sequencePosition (*editor), 3);

    setParameter ("cutoff", 0.4f);   // mode 1 again: two more edges reach four
    // Edges 3 and 4 of the quarter count fire once, taking entry 3 of mode 1's sequence 0 2 0 1,
    // which is 1.
    eighthEdges (2);
    // Mode 1's entry at the carried-over position 3.
    EXPECT_EQ (display->scenesSet, (std::vector<int> { 2, 2, 2, 1 }));
}

TEST_F (EditorTimerTest, AnIdleDisplayIgnoresTriggers)
{
    setParameter ("cutoff", 0.1f);
    // A current scene of -1 marks the display as idle: no scene is set and the position stays put.
    display->currentScene = -1;
    eighthEdges (5);
    EXPECT_TRUE (display->scenesSet.empty());
    EXPECT_EQ (Access::sequencePosition (*editor), 0);
}

TEST_F (EditorTimerTest, HighCutoffResonanceAndDecayFollowTheSixteenthPulse)
{
    // Decay above one half follows the pulse alone; exactly one half keeps
    // the eighth flag.
    for (float decay : { 0.8f, 0.5f })
    {
        // Cleared each round, so the final check sees only the 0.5 round. Its trigger takes mode
        // 2's second entry because the position carries over from the 0.8 round. Pulse-only is on
        // the second call and eighth-only on the fourth, so each decay must react to exactly one
        // of them.
        display->scenesSet.clear();
        choose (0.95f, 0.95f, decay, false, false);
        choose (0.95f, 0.95f, decay, false, true);
        choose (0.95f, 0.95f, decay, false, false);
        choose (0.95f, 0.95f, decay, true, false);
        choose (0.95f, 0.95f, decay, false, false);
        EXPECT_EQ (display->scenesSet.size(), 1u) << decay;
    }
    EXPECT_EQ (display->scenesSet, (std::vector<int> { 1 }));   // mode 2's second entry, from the eighth flag
}

TEST_F (EditorTimerTest, HostChangesOfDiabloShowOnTheSwitchWithoutItsListener)
{
    struct Counter : juce::Button::Listener
    {
        void buttonClicked (juce::Button*) override { ++clicks; }
        void buttonStateChanged (juce::Button*) override { ++changes; }
        int clicks = 0, changes = 0;
    } counter;
    Access::diablo (*editor).addListener (&counter);

    // The parameter alone does not move the switch; the next tick does.
    setParameter ("diablo", 1.0f);
    EXPECT_FALSE (Access::diablo (*editor).getToggleState());
    tick();
    EXPECT_TRUE (Access::diablo (*editor).getToggleState());
    setParameter ("diablo", 0.0f);
    tick();
    EXPECT_FALSE (Access::diablo (*editor).getToggleState());

    // The tick set the toggle without notifying its listeners, so no click reaches the parameter.
    EXPECT_EQ (counter.clicks, 0);
    EXPECT_EQ (counter.changes, 0);
    Access::diablo (*editor).removeListener (&counter);
}

TEST_F (EditorTimerTest, UpdateNoticeShowsFromTheFirstTick)
{
    processor->updateAvailable = true;
    // Rebuilt after setting the flag, so the check below covers an editor that was constructed
    // with an update already available.
    editor.reset();
    openEditor();
    editor->stopTimer();
    EXPECT_FALSE (Access::notice (*editor).isVisible());
    editor->timerCallback();
    EXPECT_TRUE (Access::notice (*editor).isVisible());
    processor->updateAvailable = false;
    editor->timerCallback();
    EXPECT_FALSE (Access::notice (*editor).isVisible());
}

TEST_F (EditorTimerTest, RunStopFollowsTheRunningPhraseFromTheFirstTick)
{
    processor->startPhrase();
    // Rebuilt with the phrase already running, so the button starts out of step until the first
    // tick.
    editor.reset();
    openEditor();
    editor->stopTimer();
    auto& button = Access::runStop (*editor);
    EXPECT_FALSE (button.getToggleState());

    editor->timerCallback();
    EXPECT_TRUE (button.getToggleState());
    EXPECT_EQ (button.getButtonText(), "Stop");
    EXPECT_TRUE (processor->phraseRunning);   // syncing the button is not a click

    processor->stopPhrase();
    editor->timerCallback();
    EXPECT_FALSE (button.getToggleState());
    EXPECT_EQ (button.getButtonText(), "Play");
}

// Step 0 is held from the first tick to tick 101. After that each step lasts three ticks (102
// gives 1, 105 gives 2, 126 gives 9) until -1 at tick 129. At tick 600, and again at 1200, the
// cycle restarts with 0 for three ticks, reaching 9 at 627 and -1 at 630.
TEST_F (EditorTimerTest, SparkleRunsItsCycleAtFixedTicks)
{
    // Tick number -> sparkle step after that tick.
    std::map<int, int> expected { { 1, 0 },    { 100, 0 },  { 101, 0 },  { 102, 1 },  { 104, 1 },
                                  { 105, 2 },  { 126, 9 },  { 128, 9 },  { 129, -1 }, { 599, -1 },
                                  { 600, 0 },  { 602, 0 },  { 603, 1 },  { 627, 9 },  { 630, -1 },
                                  { 1199, -1 }, { 1200, 0 } };

    for (int t = 1; t <= 1200; ++t)
    {
        tick();
        if (const auto e = expected.find (t); e != expected.end())
        {
            EXPECT_EQ (Access::sparkleStep (*editor), e->second) << "tick " << t;
        }
    }
}
