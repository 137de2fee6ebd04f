/*
 * Drives KorvaneAudioProcessor one block at a time through the fixture's runBlock. Each block
 * carries scripted MIDI events at chosen sample offsets, and the tests then inspect the held-key
 * count, the note set, the voice flags and the atomic flags shared with the editor. Events that
 * share a sample take successive samples and spill into the next block; events past the block's
 * end are dropped. BeatFlagTest attaches a ScriptedPlayHead so the eighth and sixteenth flags,
 * tempo and transport follow a set host position. Standalone tests compare float and double
 * rendering, a mono layout with an oversized block, and the display buffer's copy of the output.
 */
#include "ProcessorFixture.h"

#include <limits>

TEST_F (ProcessorTest, EventsSharingASampleTakeConsecutiveSamples)
{
    // In a one-sample block only the first of two simultaneous events fits;
    // the second takes effect at the start of the next block.
    runBlock (events ({ { on (40), 0 }, { on (43), 0 } }), 1);
    EXPECT_EQ (processor->heldKeyCount, 1);
    runBlock ({}, 1);
    EXPECT_EQ (processor->heldKeyCount, 2);
    EXPECT_TRUE (processor->legatoActive.load());
}

TEST_F (ProcessorTest, EventsLeftOverAtBlockEndAreNotLost)
{
    // In two samples the two events at sample 0 take samples 0 and 1, pushing on(45) and off(40)
    // into later blocks. Each one-sample block then takes one of them: 3 keys held, then 2.
    runBlock (events ({ { on (40), 0 }, { on (43), 0 }, { on (45), 1 }, { off (40), 1 } }), 2);
    EXPECT_EQ (processor->heldKeyCount, 2);

    runBlock ({}, 1);
    EXPECT_EQ (processor->heldKeyCount, 3);
    runBlock ({}, 1);
    EXPECT_EQ (processor->heldKeyCount, 2); // the note-off arrived too
    EXPECT_FALSE (processor->heldNotes.contains (40));
}

TEST_F (ProcessorTest, EventsBeyondTheBlockEndAreDropped)
{
    // Offset 64 lies past the last index, 63, of a 64-sample block, so note 43 is discarded rather
    // than carried over.
    runBlock (events ({ { on (40), 0 }, { on (43), 64 } }), 64);
    runBlock();
    EXPECT_EQ (processor->heldKeyCount, 1);
    EXPECT_FALSE (processor->heldNotes.contains (43));
}

TEST_F (ProcessorTest, VelocityDecidesAccentAndZeroMeansRelease)
{
    struct Case { int velocity; bool accent; };
    // 110 is the accent threshold: 110 and 127 accent, while 109 and 1 do not.
    for (const auto& c : { Case { 110, true }, Case { 127, true }, Case { 109, false }, Case { 1, false } })
    {
        runBlock (events ({ { on (40, c.velocity), 0 } }));
        EXPECT_EQ (processor->accentActive.load(), c.accent) << c.velocity;
        EXPECT_EQ (processor->voiceB.accentOn, c.accent) << c.velocity;
        // A note-on with velocity 0 acts as a release, so each case starts from no held key.
        runBlock (events ({ { on (40, 0), 0 } }));
        EXPECT_EQ (processor->heldKeyCount, 0) << c.velocity;
        EXPECT_FALSE (processor->voiceA.gateOn);
    }
}

TEST_F (ProcessorTest, ReleaseReturnsToTheLowestHeldKeyWithASlide)
{
    // 48 and 55 are played at velocity 120. Releasing the top key returns both voices to 48 with a
    // slide, and accent is off even though 48 was struck hard.
    runBlock (events ({ { on (48, 120), 0 }, { on (52), 1 }, { on (55, 120), 2 } }));
    runBlock (events ({ { off (55), 0 } }));

    for (auto* voiceFlags : { &processor->voiceA.gateOn, &processor->voiceB.gateOn })
        EXPECT_TRUE (*voiceFlags);
    EXPECT_NEAR (processor->voiceA.targetFrequency, keyFrequency (48), 1e-9);
    EXPECT_NEAR (processor->voiceB.targetFrequency, keyFrequency (48), 1e-9);
    EXPECT_TRUE (processor->voiceA.slideOn);
    EXPECT_TRUE (processor->voiceB.slideOn);
    EXPECT_FALSE (processor->voiceA.accentOn);
    EXPECT_FALSE (processor->voiceB.accentOn);
    EXPECT_FALSE (processor->accentActive.load());
    EXPECT_TRUE (processor->legatoActive.load());
    EXPECT_EQ (processor->heldKeyCount, 2);
}

TEST_F (ProcessorTest, AKeyPressedTwiceIsReleasedByItsNoteOff)
{
    // Pressing the same key twice counts two presses but keeps one note, and the second press
    // counts as legato.
    runBlock (events ({ { on (40), 0 }, { on (40), 5 } }));
    EXPECT_EQ (processor->heldKeyCount, 2);
    EXPECT_EQ (processor->heldNotes.size(), 1);
    EXPECT_TRUE (processor->legatoActive.load());

    // No key is held any more, whatever the count said.
    runBlock (events ({ { off (40), 0 } }));
    EXPECT_EQ (processor->heldKeyCount, 0);
    EXPECT_TRUE (processor->heldNotes.empty());
    EXPECT_FALSE (processor->voiceA.gateOn);
    EXPECT_FALSE (processor->voiceB.gateOn);
    EXPECT_FALSE (processor->legatoActive.load());

    // A second note-off changes nothing, and the next key attacks.
    runBlock (events ({ { off (40), 0 }, { on (43), 1 } }));
    EXPECT_EQ (processor->heldKeyCount, 1);
    EXPECT_FALSE (processor->legatoActive.load());
    EXPECT_FALSE (processor->voiceA.slideOn);
}

TEST_F (ProcessorTest, ReleasingAKeyNeverPressedClosesTheGates)
{
    // Releasing 50, which was never pressed, clears everything, including the still-held 40.
    runBlock (events ({ { on (40), 0 } }));
    runBlock (events ({ { off (50), 0 } }));
    EXPECT_EQ (processor->heldKeyCount, 0);
    EXPECT_FALSE (processor->voiceA.gateOn);
    EXPECT_FALSE (processor->voiceB.gateOn);
    EXPECT_TRUE (processor->heldNotes.empty());
}

TEST_F (ProcessorTest, PitchBendRoundsToThousandths)
{
    struct Case { int value; float expected; };
    // Each expected value is the 14-bit wheel value scaled to 0..1 and rounded to three decimals,
    // so 8193 still lands on 0.5 and 16383 on 1.0.
    for (const auto& c : { Case { 0, 0.0f }, Case { 8192, 0.5f }, Case { 8193, 0.5f }, Case { 16383, 1.0f },
                           Case { 4096, 0.25f } })
    {
        runBlock (events ({ { juce::MidiMessage::pitchWheel (3, c.value), 0 } }));
        EXPECT_FLOAT_EQ (processor->pitchBend, c.expected) << c.value;
    }
}

TEST_F (ProcessorTest, ChannelIsIgnored)
{
    // Note-on on channel 16 and note-off on channel 9 still pair up.
    runBlock (events ({ { juce::MidiMessage::noteOn (16, 40, (juce::uint8) 120), 0 } }));
    EXPECT_EQ (processor->heldKeyCount, 1);
    runBlock (events ({ { juce::MidiMessage::noteOff (9, 40), 0 } }));
    EXPECT_EQ (processor->heldKeyCount, 0);
}

class BeatFlagTest : public ProcessorTest
{
protected:
    void SetUp() override
    {
        ProcessorTest::SetUp();
        // Attached before any block, so every runBlock reads the scripted position.
        processor->setPlayHead (&playHead);
    }

    ScriptedPlayHead playHead;
};

TEST_F (BeatFlagTest, FlagsStayOffWithoutAPlayingHost)
{
    // With no position set yet, the tempo stays at its default of 120.
    runBlock();
    EXPECT_FALSE (processor->eighthToggle.load() || processor->sixteenthToggle.load() || processor->sixteenthPulse.load());
    EXPECT_EQ (processor->hostBpm.load(), 120.0);

    for (double p : { 0.0, 0.02, 1.0, -0.5 })
    {
        // The transport is stopped, so no position, not even 0 or a negative one, raises a flag;
        // the tempo of 90 is still taken.
        playHead.set (90.0, p, false);
        runBlock();
        EXPECT_FALSE (processor->eighthToggle.load() || processor->sixteenthToggle.load()
                      || processor->sixteenthPulse.load()) << p;
        EXPECT_FALSE (processor->hostPlaying.load());
    }
    EXPECT_EQ (processor->hostBpm.load(), 90.0);
}

TEST_F (BeatFlagTest, WindowsFollowTheBeatPosition)
{
    struct Case { double ppq; bool eighthFlips; bool sixteenthFlips; bool pulse; };
    // The eighth window is judged on 2 × ppq and the sixteenth on 4 × ppq. The toggles invert on
    // each hit, so the cases check for a change rather than a value.
    const Case cases[] {
        { 0.02, true, false, true },   // 2p = 0.04, 4p = 0.08
        { 0.0, true, true, true },
        { 0.3, false, false, true },   // 4p = 1.2: second sixteenth, early
        { 0.2, false, false, false },  // 4p = 0.8
        { -0.1, true, true, true },    // negative remainders open every window
    };

    for (const auto& c : cases)
    {
        playHead.set (120.0, c.ppq, true);
        const bool eighthBefore = processor->eighthToggle.load();
        const bool sixteenthBefore = processor->sixteenthToggle.load();
        runBlock();
        EXPECT_EQ (processor->eighthToggle.load() != eighthBefore, c.eighthFlips) << c.ppq;
        EXPECT_EQ (processor->sixteenthToggle.load() != sixteenthBefore, c.sixteenthFlips) << c.ppq;
        EXPECT_EQ (processor->sixteenthPulse.load(), c.pulse) << c.ppq;
    }
}

TEST_F (BeatFlagTest, AMissingPositionKeepsTheLastTempoAndTransport)
{
    playHead.set (140.0, 0.0, true);
    runBlock();
    // With no position, the last tempo and transport state remain as they were.
    playHead.hasPosition = false;
    runBlock();
    EXPECT_EQ (processor->hostBpm.load(), 140.0);
    EXPECT_TRUE (processor->hostPlaying.load());
}

TEST_F (BeatFlagTest, UnusableTempoCountsAs120AndKeepsTheOutputFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Zero, negative, NaN and infinite tempi all fall back to 120. A held note then renders a full
    // block that must stay finite, and the note-off resets the keys for the next case.
    for (double bpm : { 0.0, -60.0, nan, inf })
    {
        playHead.set (bpm, 0.0, true);
        auto out = runBlock (events ({ { on (40, 120), 0 } }));
        EXPECT_EQ (processor->hostBpm.load(), 120.0) << bpm;
        out = runBlock();
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (0, i))) << bpm;
        runBlock (events ({ { off (40), 0 } }));
    }
}

TEST_F (ProcessorTest, EveryChannelCarriesTheSameSignal)
{
    // The note starts in the first block, so the second block must have sound on both channels,
    // sample for sample.
    runBlock (events ({ { on (40, 120), 0 } }));
    const auto out = runBlock();
    double energy = 0.0;
    for (int i = 0; i < out.getNumSamples(); ++i)
    {
        EXPECT_EQ (out.getSample (0, i), out.getSample (1, i));
        energy += out.getSample (0, i) * out.getSample (0, i);
    }
    EXPECT_GT (energy, 0.0);
}

TEST_F (ProcessorTest, DisplayBufferHoldsTheLastCompleteCycle)
{
    // The display cycle is 736 samples. 700 samples complete none, and the next block adds the
    // missing 36. Each stored value is 0.5 - 0.5 × the output sample, which flips the signal and
    // maps -1..1 to 1..0.
    juce::AudioBuffer<double> all (1, 736 * 2);
    auto first = runBlock (events ({ { on (40, 120), 0 } }), 700);
    for (double v : processor->displayBuffer.read())
        ASSERT_EQ (v, 0.0); // no cycle complete yet

    auto second = runBlock ({}, 100);
    all.copyFrom (0, 0, first, 0, 0, 700);
    all.copyFrom (0, 700, second, 0, 0, 36);

    const auto& waveform = processor->displayBuffer.read();
    for (int k = 0; k < 736; ++k)
        ASSERT_DOUBLE_EQ (waveform[(size_t) k], 0.5 - 0.5 * all.getSample (0, k)) << k;
}

TEST (ProcessorPrecision, FloatHostGetsTheDoubleResultRounded)
{
    // Two processors are set up identically; the float one must match the double one's output cast
    // to float, sample for sample.
    KorvaneAudioProcessor single, twin;
    for (auto* p : { &single, &twin })
    {
        p->setPlayConfigDetails (0, 2, 44100.0, 300);
        p->prepareToPlay (44100.0, 300);
    }

    for (int block = 0; block < 8; ++block)
    {
        juce::MidiBuffer midiA, midiB;
        if (block == 1)
        {
            midiA.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 17);
            // The events are copied because processBlock empties the buffer it is given, as the
            // mono test shows.
            midiB = midiA;
        }
        juce::AudioBuffer<float> f (2, 300);
        juce::AudioBuffer<double> d (2, 300);
        f.clear();
        d.clear();
        single.processBlock (f, midiA);
        twin.processBlock (d, midiB);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 300; ++i)
                ASSERT_EQ (f.getSample (ch, i), (float) d.getSample (ch, i));
    }
}

TEST (ProcessorLayouts, MonoOutputAndOversizedBlocksWork)
{
    KorvaneAudioProcessor p;
    juce::AudioProcessor::BusesLayout mono;
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (p.setBusesLayout (mono));
    // Prepared for 64 samples, yet the block below holds 1000.
    p.prepareToPlay (48000.0, 64);

    // A host that sends more than it announced still gets sound.
    juce::AudioBuffer<float> buffer (1, 1000);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 40, (juce::uint8) 120), 0);
    p.processBlock (buffer, midi);
    // The processor consumes the MIDI it is given and leaves the buffer empty.
    EXPECT_TRUE (midi.isEmpty());
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE (std::isfinite (buffer.getSample (0, i)));
    EXPECT_GT (buffer.getMagnitude (0, 0, 1000), 0.0f);
}
