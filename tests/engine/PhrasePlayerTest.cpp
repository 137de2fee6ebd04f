/*
 * Tests the phrase player block by block and the processor's hand-over of phrases to its voices.
 * The player is rendered through renderBlock at 48 kHz with host positions built by hostAt, and
 * the checks cover the MIDI it writes, its tick position, its sync flags and the key releases it
 * returns. The expected values treat a beat as 960 ticks, so at 120 BPM a tick is 25 samples and
 * each 512-sample block advances 20.48 ticks. Loop cases copy a fresh player over the fixture's
 * player, so ticks, sync flags and sounding flags from one case cannot leak into the next. The
 * processor fixture attaches a scripted play head and reads the processor's held keys, voices and
 * legato and accent flags.
 */
#include "ProcessorFixture.h"

#include <limits>
#include <vector>

namespace
{
    using Position = juce::AudioPlayHead::PositionInfo;

    // Sets tempo, beat position, transport state and an x/4 time signature; the tests vary only
    // the numerator, so a bar is `numerator` quarter beats.
    Position hostAt (double ppq, bool playing, double bpm = 120.0, int numerator = 4)
    {
        Position info;
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        info.setTimeSignature (juce::AudioPlayHead::TimeSignature { numerator, 4 });
        return info;
    }

    // One MIDI message flattened so a whole block can be compared field by field; `on` is false
    // for anything isNoteOn rejects, which includes the note-offs written here.
    struct Event
    {
        bool on;
        int note;
        int velocity;
        int offset;
    };

    // Collects the buffer's messages in the order the buffer iterates them, which is by sample
    // position.
    std::vector<Event> eventsOf (const juce::MidiBuffer& midi)
    {
        std::vector<Event> list;
        for (const auto metadata : midi)
        {
            const auto m = metadata.getMessage();
            list.push_back ({ m.isNoteOn(), m.getNoteNumber(), m.getVelocity(), metadata.samplePosition });
        }
        return list;
    }

    // A player at 48 kHz (24000 samples per beat at 120 BPM) with a phrase
    // of short steps at the given starts, in bars.
    class PhrasePlayerTest : public ::testing::Test
    {
    protected:
        static constexpr double rate = 48000.0;

        // Each brace lists note, start in bars, length in bars and velocity, as the assertions
        // below read them back: { 40, 0.25, 0.05, 120 } is note 40 at beat 1.0 of a 4/4 bar,
        // lasting 0.2 beat.
        void setSteps (std::initializer_list<PhraseStep> steps)
        {
            player.setPhrase (PhrasePlayer::Phrase::from (steps));
        }

        // Clears the buffer first so each check sees only this block's messages; an empty position
        // stands for a host with no play head at all.
        PhrasePlayer::KeyRelease block (int numSamples, juce::Optional<Position> position = {})
        {
            midi.clear();
            return player.renderBlock (numSamples, rate, position, midi);
        }

        // Reassigned from a fresh instance in the loop tests, so the fixture's player always
        // starts each case with default state.
        PhrasePlayer player;
        juce::MidiBuffer midi;
    };
}

TEST_F (PhrasePlayerTest, ANoteOnLandsAtItsSampleInsideTheBlock)
{
    // The host plays from beat 0.7, between beats: the first block lines the
    // player up there, and a step at beat 1.0 is 0.3 beat into the block.
    setSteps ({ { 40, 0.25, 0.05, 120 } });
    // Without start the player renders nothing and ignores the host, as AnIdlePlayerDoesNothing
    // shows.
    player.start();
    block (8192, hostAt (0.7, true));

    const auto list = eventsOf (midi);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_TRUE (list[0].on);
    EXPECT_EQ (list[0].note, 40);
    EXPECT_EQ (list[0].velocity, 120);
    // 0.3 beat × 24000 samples per beat = 7200.
    EXPECT_EQ (list[0].offset, 7200);
    // The step is 0.2 beat (4800 samples) long, and its end lies past this block, so no note-off
    // has been written yet.
    EXPECT_TRUE (player.step (0).sounding);
    EXPECT_TRUE (player.startSyncDone);
}

TEST_F (PhrasePlayerTest, AShortStepGetsBothMessagesInOneBlockAndItsBytesAreLimited)
{
    struct Case { int note; int velocity; int sentNote; int sentVelocity; };
    // The table lists each input with what must arrive: note 140 is sent as 12, velocity 200 as
    // 127 and velocity 300 as 44, while in-range bytes pass unchanged.
    for (const auto& c : { Case { 40, 90, 40, 90 }, Case { 140, 120, 12, 120 }, Case { 40, 200, 40, 127 },
                           Case { 40, 300, 40, 44 } })
    {
        PhrasePlayer fresh;
        // A fresh copy each round, so the previous case's sounding flag and tick count are gone.
        player = fresh;
        setSteps ({ { c.note, 0.0, 0.05, c.velocity } });
        player.start();
        block (12000); // 0.5 beat: the 0.2-beat step starts and ends

        const auto list = eventsOf (midi);
        ASSERT_EQ (list.size(), 2u) << c.note;
        EXPECT_TRUE (list[0].on);
        EXPECT_EQ (list[0].offset, 0);
        EXPECT_EQ (list[0].note, c.sentNote);
        EXPECT_EQ (list[0].velocity, c.sentVelocity) << c.velocity;
        EXPECT_FALSE (list[1].on);
        EXPECT_EQ (list[1].note, c.sentNote);
        EXPECT_EQ (list[1].velocity, 0);
        // The 0.05-bar step is 0.2 beat, 4800 samples after its start at sample 0, still inside
        // the 12000-sample block.
        EXPECT_EQ (list[1].offset, 4800);
        // The sounding flag is cleared once the step's note-off is written.
        EXPECT_FALSE (player.step (0).sounding);
    }
}

TEST_F (PhrasePlayerTest, HostBeatsAlignThePosition)
{
    struct Case
    {
        const char* what;
        double ppq;
        bool barSyncDone, startSyncDone;
        double expectedTicks; // before the block's own advance
        bool barSyncAfter, startSyncAfter;
    };

    const double unchanged = 100.0;
    // ppq 2.005 counts as on beat 2 while 2.02 does not; an on-beat position sets the beat within
    // its group of four, so 6.005 also gives 2 × 960 = 1920 ticks. A first between-beats position
    // is taken as it is, 2.02 × 960 = 1939.2, and the pre-roll position -0.5 is folded into the
    // group as beat 3.5, 3360 ticks.
    const Case cases[] {
        { "on beat 2", 2.005, false, false, 1920.0, true, false },
        { "on beat 2 of the next group", 6.005, false, true, 1920.0, true, true },
        { "on a beat after the bar sync", 2.005, true, false, unchanged, true, false },
        { "between beats, first time", 2.02, false, false, 2.02 * 960.0, false, true },
        { "between beats after the start sync", 2.02, false, true, unchanged, false, true },
        { "between beats after the bar sync", 2.02, true, false, unchanged, true, false },
        { "pre-roll between beats", -0.5, false, false, 3.5 * 960.0, false, true },
    };

    for (const auto& c : cases)
    {
        PhrasePlayer fresh;
        player = fresh;
        setSteps ({ { 40, 0.0, 0.05, 90 } });
        // Marks the host as already playing, so this block is not a change from stopped to
        // playing.
        player.hostWasPlaying = true;
        player.start();
        // A sentinel, so the cases where the host position is ignored show up as 100 ticks plus
        // one block.
        player.phraseTicks = unchanged;
        player.barSyncDone = c.barSyncDone;
        player.startSyncDone = c.startSyncDone;

        block (512, hostAt (c.ppq, true));

        // Every expectation adds the block's own 20.48-tick advance after any alignment.
        EXPECT_NEAR (player.phraseTicks, c.expectedTicks + 20.48, 1e-9) << c.what;
        EXPECT_EQ (player.barSyncDone, c.barSyncAfter) << c.what;
        EXPECT_EQ (player.startSyncDone, c.startSyncAfter) << c.what;
    }

    // A stopped host's position is not followed.
    PhrasePlayer fresh;
    // Without the host playing, the player only counts from 0, one block's worth.
    player = fresh;
    setSteps ({ { 40, 0.0, 0.05, 90 } });
    player.start();
    block (512, hostAt (2.005, false));
    EXPECT_NEAR (player.phraseTicks, 20.48, 1e-9);
    EXPECT_FALSE (player.barSyncDone);
}

TEST_F (PhrasePlayerTest, TicksAdvanceWithTempoAndWrapAtTheTimeSignaturesBar)
{
    struct Case { double bpm; int numerator; int blocks; double ticks; };
    // At 90 BPM a beat is 32000 samples and a tick 33.33 samples, so 512 samples are 15.36 ticks.
    // A 3/4 bar is 2880 ticks, and 140 blocks reach 2867.2. A 4/4 bar is 3840 ticks: 187 blocks
    // reach 3829.76, and the 188th would reach 3850.24, so it wraps to 0.
    const Case cases[] {
        { 120.0, 4, 1, 20.48 },       // 25 samples per tick
        { 90.0, 4, 1, 15.36 },
        { 120.0, 3, 140, 140 * 20.48 },
        { 120.0, 3, 141, 0.0 },       // 2887.68 would pass 2880: the overshoot is dropped
        { 120.0, 4, 141, 141 * 20.48 },
        { 120.0, 4, 188, 0.0 },
    };

    for (const auto& c : cases)
    {
        PhrasePlayer fresh;
        player = fresh;
        setSteps ({ { 40, 0.0, 0.05, 90 } });
        player.start();
        for (int i = 0; i < c.blocks; ++i)
            block (512, hostAt (0.0, false, c.bpm, c.numerator));
        EXPECT_NEAR (player.phraseTicks, c.ticks, 1e-6) << c.bpm << " " << c.numerator << " " << c.blocks;
    }
}

TEST_F (PhrasePlayerTest, UnusableTempoOrBarLengthKeepsThePlayerCounting)
{
    struct Case { double bpm; int numerator; double ticks; };
    const Case cases[] {
        { 0.0, 4, 20.48 },            // counts as 120 BPM
        { -90.0, 4, 20.48 },
        { std::numeric_limits<double>::quiet_NaN(), 4, 20.48 },
        { 120.0, 0, 20.48 },          // keeps four beats a bar
    };

    for (const auto& c : cases)
    {
        PhrasePlayer fresh;
        player = fresh;
        setSteps ({ { 40, 0.0, 0.05, 90 } });
        player.start();
        // Each case must still advance by the 120 BPM amount and leave beatsPerBar at 4, whichever
        // field is unusable.
        block (512, hostAt (0.0, false, c.bpm, c.numerator));
        EXPECT_NEAR (player.phraseTicks, c.ticks, 1e-9) << c.bpm << " " << c.numerator;
        EXPECT_EQ (player.beatsPerBar, 4);
    }
}

TEST_F (PhrasePlayerTest, APositionThatIsNotFiniteCountsAsNone)
{
    // Playing at beat 0.5 (a block between beats), then one block at a broken
    // position, then the host stops: the phrase must go on and come round.
    const double inf = std::numeric_limits<double>::infinity();
    for (double broken : { std::numeric_limits<double>::quiet_NaN(), inf, -inf })
    {
        PhrasePlayer fresh;
        player = fresh;
        setSteps ({ { 40, 0.0, 0.05, 90 } });
        player.start();
        // Beat 0.5 lies between beats, so this first block takes the position as it is: 480 +
        // 20.48 ticks.
        block (512, hostAt (0.5, true));
        const double before = player.phraseTicks;
        // hostBeatInFour must keep the value the last finite position gave it.
        const double beatInFour = player.hostBeatInFour;

        block (512, hostAt (broken, true));
        EXPECT_NEAR (player.phraseTicks, before + 20.48, 1e-9) << broken;
        EXPECT_EQ (player.hostBeatInFour, beatInFour) << broken;

        int noteOns = 0;
        // Counting from 520.96 ticks, 200 more blocks add 4096 and pass the 3840-tick bar line
        // once; step 0 at tick 0 was already passed at the start.
        for (int i = 0; i < 200; ++i)
        {
            block (512, hostAt (0.0, false));
            for (const auto& e : eventsOf (midi))
                noteOns += e.on ? 1 : 0;
        }
        EXPECT_EQ (noteOns, 1) << broken; // 200 blocks of 20.48 ticks pass the bar line once
    }
}

TEST_F (PhrasePlayerTest, InThreeFourAOneBarPhraseSpansThreeBeats)
{
    // Half a bar is beat 1.5, which falls 6.4 ticks (160 samples) into block 70.
    setSteps ({ { 40, 0.0, 0.05, 90 }, { 43, 0.5, 0.05, 90 } });
    player.start();

    std::vector<std::pair<int, Event>> seen;
    // 141 blocks reach 2887.68 ticks and pass the 2880-tick bar once; the wrapping block plays
    // nothing, so step 0 is heard only in block 0.
    for (int i = 0; i < 141; ++i)
    {
        block (512, hostAt (0.0, false, 120.0, 3));
        for (const auto& e : eventsOf (midi))
            if (e.on)
                seen.push_back ({ i, e });
    }

    ASSERT_EQ (seen.size(), 2u);
    EXPECT_EQ (seen[0].first, 0);
    EXPECT_EQ (seen[1].first, 70);
    EXPECT_EQ (seen[1].second.note, 43);
    EXPECT_NEAR (seen[1].second.offset, 160, 1); // the summed ticks may truncate to 159
    EXPECT_EQ (player.phraseTicks, 0.0);
}

TEST_F (PhrasePlayerTest, AfterAWrapTheFirstStepStartsTheNextBlock)
{
    setSteps ({ { 40, 0.0, 0.05, 90 } });
    player.start();
    player.barSyncDone = true;
    // 3830 ticks, 10 before the 4/4 bar line, so this block's 20.48 ticks cross it.
    player.phraseTicks = 4 * 960.0 - 10.0;

    block (512); // crosses the bar line, but its overshoot is not played
    EXPECT_TRUE (eventsOf (midi).empty());
    EXPECT_EQ (player.phraseTicks, 0.0);
    // The wrap clears the bar sync, so the next on-beat host position can align the player again.
    EXPECT_FALSE (player.barSyncDone);

    block (512);
    const auto list = eventsOf (midi);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_TRUE (list[0].on);
    EXPECT_EQ (list[0].offset, 0);
}

TEST_F (PhrasePlayerTest, AStoppedHostLeavesThePlayerRunningAtTheLastTempo)
{
    setSteps ({ { 40, 0.0, 0.05, 90 } });
    player.start();

    // No play head at all: 120 BPM and four beats.
    block (512);
    EXPECT_NEAR (player.phraseTicks, 20.48, 1e-9);

    // The host reported 90 BPM in 3/4 once, then vanished.
    block (512, hostAt (1.0, false, 90.0, 3));
    // The stopped host's tempo and signature are taken but its position is not, so the six blocks
    // each add 15.36 ticks at 90 BPM.
    for (int i = 0; i < 5; ++i)
        block (512);
    EXPECT_EQ (player.phraseBpm, 90.0);
    EXPECT_EQ (player.beatsPerBar, 3);
    EXPECT_NEAR (player.phraseTicks, 20.48 + 6 * 15.36, 1e-9);

    // It wraps its bar by itself and plays the first step again.
    int noteOns = 0;
    // From 112.64 ticks, 200 × 15.36 = 3072 more ticks reach 3184.64 and pass the 2880-tick 3/4
    // bar exactly once.
    for (int i = 0; i < 200; ++i)
    {
        block (512);
        for (const auto& e : eventsOf (midi))
            noteOns += e.on ? 1 : 0;
    }
    EXPECT_EQ (noteOns, 1); // 200 blocks of 15.36 ticks pass the bar line once
}

TEST_F (PhrasePlayerTest, TheLastTenthOfAFourBeatGroupIsSilentOnlyWhileTheHostPlays)
{
    // Steps at beat 3.95 and 3.995 of a 4/4 bar.
    setSteps ({ { 40, 3.95 / 4.0, 0.001, 90 }, { 43, 3.995 / 4.0, 0.001, 90 } });
    player.start();

    // The first block aligns to 3.95 × 960 = 3792 ticks plus 20.48. The second ignores the
    // repeated position because the start sync is done and adds another 20.48, giving 3832.96
    // ticks, the beat 3.9927 quoted below.
    for (int i = 0; i < 2; ++i)
    {
        const auto release = block (512, hostAt (3.95, true));
        EXPECT_TRUE (eventsOf (midi).empty()) << i;
        // Each block inside the silent part returns all three release flags, not just the first
        // one.
        EXPECT_TRUE (release.heldKeys && release.gates && release.legatoAndAccent) << i;
        EXPECT_FALSE (player.step (0).sounding);
    }

    // The host stops right there: the player runs on (from beat 3.9927) and
    // plays its next step.
    const auto release = block (512, hostAt (3.95, false));
    EXPECT_FALSE (release.heldKeys || release.gates || release.legatoAndAccent);
    const auto list = eventsOf (midi);
    ASSERT_FALSE (list.empty());
    EXPECT_EQ (list[0].note, 43);
    EXPECT_TRUE (list[0].on);
}

TEST_F (PhrasePlayerTest, HostStartFreesTheStepsToSoundAgain)
{
    setSteps ({ { 40, 0.0, 0.5, 90 } });
    player.start();
    // A half-bar step started while the host is stopped still sounds after 512 samples.
    block (512, hostAt (0.0, false));
    ASSERT_TRUE (player.step (0).sounding);

    // The change from stopped to playing releases held keys but not gates, and clears the sounding
    // flags so step 0 can play again.
    const auto release = block (512, hostAt (0.0, true));
    EXPECT_TRUE (release.heldKeys);
    EXPECT_FALSE (release.gates);
    const auto list = eventsOf (midi);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_TRUE (list[0].on); // only possible because its sounding flag was cleared

    // Still playing: no further release.
    EXPECT_FALSE (block (512, hostAt (0.02, true)).heldKeys);
}

TEST_F (PhrasePlayerTest, StopReleasesOnceWithoutNoteOffs)
{
    setSteps ({ { 40, 0.0, 0.5, 90 } });
    player.start();
    block (512, hostAt (0.0, true));
    ASSERT_TRUE (player.step (0).sounding);

    // Stop resets the position at once, but the key release only comes with the next rendered
    // block.
    player.stop();
    EXPECT_EQ (player.phraseTicks, 0.0);

    // Step 0 was sounding, yet the release is reported through the returned flags and no note-off
    // is written.
    const auto release = block (512, hostAt (0.2, true));
    EXPECT_TRUE (release.heldKeys && release.gates);
    EXPECT_FALSE (release.legatoAndAccent);
    EXPECT_TRUE (eventsOf (midi).empty());
    EXPECT_FALSE (player.step (0).sounding);
    EXPECT_FALSE (player.hostWasPlaying);
    EXPECT_TRUE (player.phraseStopHandled);

    // phraseStopHandled keeps the stop's release to a single block.
    const auto again = block (512, hostAt (0.3, true));
    EXPECT_FALSE (again.heldKeys || again.gates);
    EXPECT_TRUE (eventsOf (midi).empty());
}

TEST_F (PhrasePlayerTest, RestartKeepsThePositionOnlyWhileTheHostPlays)
{
    setSteps ({ { 40, 0.0, 0.05, 90 } });
    player.start();
    block (512, hostAt (1.5, true));
    const double ticks = player.phraseTicks;
    ASSERT_GT (ticks, 0.0);

    // A start on a running player keeps the position but clears barSyncDone, so the next on-beat
    // host position aligns again.
    player.start();
    EXPECT_EQ (player.phraseTicks, ticks);
    EXPECT_FALSE (player.barSyncDone);

    player.stop();
    block (512, hostAt (1.6, true)); // the release forgets that the host played
    player.start();
    // With hostWasPlaying cleared by the stop's release, the next start counts from 0.
    EXPECT_EQ (player.phraseTicks, 0.0);
}

TEST_F (PhrasePlayerTest, AnOffsetThatRoundsToTheBlockLengthLandsOnTheLastSample)
{
    // At this tempo and position the step's beat lies inside the block, but
    // its computed offset rounds up to the block length.
    setSteps ({ { 40, 1.0 / 16.0, 0.05, 90 } });
    player.start();
    // Tempo and ticks are set directly, and the block is rendered without a position so that
    // nothing overwrites them; it runs at 44.1 kHz, which the fixture's block cannot do.
    player.phraseBpm = 161.56;
    player.phraseTicks = 119.95469206349209;

    midi.clear();
    player.renderBlock (2048, 44100.0, {}, midi);
    const auto list = eventsOf (midi);
    ASSERT_EQ (list.size(), 1u);
    EXPECT_EQ (list[0].offset, 2047);
}

TEST_F (PhrasePlayerTest, AnIdlePlayerDoesNothing)
{
    setSteps ({ { 40, 0.0, 0.05, 90 } });
    // start was never called.
    const auto release = block (512, hostAt (0.0, true));
    EXPECT_FALSE (release.heldKeys || release.gates);
    EXPECT_TRUE (eventsOf (midi).empty());
    EXPECT_FALSE (player.hostWasPlaying); // the play head is not followed while off
}

// The processor side: the hand-over, the release of keys and the voices.
class ProcessorPhraseTest : public ProcessorTest
{
protected:
    // Attaches the scripted play head after the base fixture has created the processor.
    void SetUp() override
    {
        ProcessorTest::SetUp();
        processor->setPlayHead (&playHead);
    }

    // Detaches the play head so the processor holds no pointer to this fixture's member once the
    // test ends.
    void TearDown() override { processor->setPlayHead (nullptr); }

    ScriptedPlayHead playHead;
};

TEST_F (ProcessorPhraseTest, StartingWithoutAPhraseGeneratesOneFromTheLowestKey)
{
    processor->startPhrase();
    // With no keys held the root is 48, and the first step is either the root or an octave above
    // it.
    EXPECT_EQ (processor->rootNote, 48);
    ASSERT_FALSE (processor->phraseSteps.empty());
    EXPECT_TRUE (processor->phraseSteps.front().note == 48 || processor->phraseSteps.front().note == 60);
    EXPECT_TRUE (processor->phraseRunning.load());

    processor->stopPhrase();
    EXPECT_FALSE (processor->phraseRunning.load());
}

TEST_F (ProcessorPhraseTest, GeneratingClampsTheRootAndReleasesTheKeys)
{
    // Two user keys, 43 and then 40 at velocity 120.
    runBlock (events ({ { on (43), 0 }, { on (40, 120), 1 } }));
    ASSERT_EQ (processor->heldKeyCount, 2);

    // A root of 1000 is clamped to 127, and every generated step must still be a valid MIDI note.
    processor->generatePhrase (1000);
    EXPECT_EQ (processor->rootNote, 127);
    EXPECT_EQ (processor->getHeldKeyCount(), 0); // at once, before any audio
    for (const auto& step : processor->phraseSteps)
    {
        EXPECT_GE (step.note, 0);
        EXPECT_LE (step.note, 127);
    }

    // After the next block the held notes are gone and both voices' gates are off.
    runBlock();
    EXPECT_EQ (processor->heldKeyCount, 0);
    EXPECT_TRUE (processor->heldNotes.empty());
    EXPECT_FALSE (processor->voiceA.gateOn);
    EXPECT_FALSE (processor->voiceB.gateOn);
    EXPECT_TRUE (processor->legatoActive.load()); // left as they were
    EXPECT_TRUE (processor->accentActive.load());
    // The generated steps reach the player, one per entry in phraseSteps.
    EXPECT_EQ (processor->phrasePlayer.numSteps(), (int) processor->phraseSteps.size());
}

TEST_F (ProcessorPhraseTest, ThePhrasePlaysIntoTheVoicesAndStopReleasesThem)
{
    processor->generatePhrase (50);
    processor->startPhrase();
    const auto& first = processor->phraseSteps.front();

    runBlock(); // no play head position: free-running from 0
    // The first step holds one key, and both voices head for its frequency.
    EXPECT_EQ (processor->heldKeyCount, 1);
    EXPECT_TRUE (processor->voiceA.gateOn);
    EXPECT_NEAR (processor->voiceA.targetFrequency, keyFrequency (first.note), 1e-9);
    EXPECT_NEAR (processor->voiceB.targetFrequency, keyFrequency (first.note), 1e-9);

    processor->stopPhrase();
    runBlock();
    EXPECT_EQ (processor->heldKeyCount, 0);
    EXPECT_FALSE (processor->voiceA.gateOn);
    EXPECT_FALSE (processor->voiceB.gateOn);
    EXPECT_FALSE (processor->phrasePlayer.isRunning());
}

TEST_F (ProcessorPhraseTest, TheSilentTenthCutsTheUsersKeysOnlyWhileTheHostPlays)
{
    processor->generatePhrase (50);
    processor->startPhrase();
    // The user's keys are held while the phrase runs.
    runBlock (events ({ { on (40, 120), 0 }, { on (43), 1 } }));

    // Beat 3.95 with the host playing lies in the silent last tenth, so the user's keys, gates,
    // legato and accent are all released.
    playHead.set (120.0, 3.95, true);
    runBlock();
    EXPECT_EQ (processor->heldKeyCount, 0);
    EXPECT_FALSE (processor->voiceA.gateOn);
    EXPECT_FALSE (processor->legatoActive.load());
    EXPECT_FALSE (processor->accentActive.load());

    // With the host stopped at the same beat, a newly pressed key is kept.
    playHead.set (120.0, 3.95, false);
    runBlock (events ({ { on (45), 0 } }));
    runBlock();
    EXPECT_TRUE (processor->heldNotes.contains (45));
}
