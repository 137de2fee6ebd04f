/*
 * Checks that All Notes Off (controller 123) and All Sound Off (controller 120), on any channel,
 * end notes exactly as a note-off would. The output must match sample for sample, every held key,
 * gate, slide and accent flag must be cleared, and the next note must be attacked, not slid into.
 * play runs a list of MIDI buffers as consecutive blocks and joins the channel-0 output, and rms
 * measures level over a sample range. Tests that loop over the panic cases call SetUp again each
 * time so every case starts from the fixture's initial state.
 */
#include "ProcessorFixture.h"

#include <vector>

namespace
{
    class PanicControllerTest : public ProcessorTest
    {
    protected:
        // Channel 0 of `numBlocks` blocks, each carrying its own events.
        std::vector<double> play (const std::vector<juce::MidiBuffer>& blocks)
        {
            std::vector<double> out;
            for (const auto& midi : blocks)
            {
                const auto buffer = runBlock (midi);
                // Appends exactly blockSize samples of channel 0, so sample i of the result is
                // block i / blockSize.
                out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            }
            return out;
        }

        static double rms (const std::vector<double>& x, size_t from, size_t to)
        {
            double sum = 0.0;
            for (size_t i = from; i < to; ++i)
                sum += x[i] * x[i];
            // The range must be non-empty: with from equal to to the division is zero by zero.
            return std::sqrt (sum / (double) (to - from));
        }

        // Lists every piece of note state a release has to clear, held keys and both voices' gate,
        // slide and accent flags included.
        void expectEverythingReleased()
        {
            EXPECT_EQ (processor->heldKeyCount, 0);
            EXPECT_TRUE (processor->heldNotes.empty());
            EXPECT_FALSE (processor->voiceA.gateOn);
            EXPECT_FALSE (processor->voiceA.slideOn);
            EXPECT_FALSE (processor->voiceB.gateOn);
            EXPECT_FALSE (processor->voiceB.accentOn);
            EXPECT_FALSE (processor->voiceB.slideOn);
            EXPECT_FALSE (processor->legatoActive.load());
            EXPECT_FALSE (processor->accentActive.load());
        }
    };

    struct Panic { int controller; int channel; };
    // Both panic controllers, each on a low and a high channel, since the channel must not matter.
    const Panic panics[] { { 123, 1 }, { 123, 16 }, { 120, 1 }, { 120, 9 } };
}

// All Notes Off and All Sound Off, on any channel, end the note exactly as
// its note-off would, at the controller's own sample, and the next note is
// attacked rather than slid into.
TEST_F (PanicControllerTest, ReleaseTheNoteAsItsNoteOffWould)
{
    constexpr int blocks = 400; // a little over two seconds
    // The release lands at sample 77 inside block 90, not on a block boundary, so the panic must
    // act at its own sample offset.
    constexpr int releaseBlock = 90, releaseAt = 77, nextNoteBlock = 300;

    auto script = [&] (juce::MidiMessage release)
    {
        std::vector<juce::MidiBuffer> midi ((size_t) blocks);
        midi[0].addEvent (on (40, 120), 3);
        midi[releaseBlock].addEvent (release, releaseAt);
        midi[nextNoteBlock].addEvent (on (45), 0);
        return midi;
    };

    // The reference render ends the note with a plain note-off, and each panic render must
    // reproduce it.
    const auto reference = play (script (off (40)));
    // Guards against a trivial pass: the note must actually be audible before the release.
    ASSERT_GT (rms (reference, 0, releaseBlock * blockSize), 0.01);

    for (const auto& panic : panics)
    {
        SCOPED_TRACE (testing::Message() << "CC " << panic.controller << " on channel " << panic.channel);
        SetUp();
        const auto out = play (script (juce::MidiMessage::controllerEvent (panic.channel, panic.controller, 0)));

        double worst = 0.0;
        for (size_t i = 0; i < out.size(); ++i)
            worst = std::max (worst, std::abs (out[i] - reference[i]));
        // The tolerance allows only rounding differences between the two renders.
        EXPECT_LT (worst, 1.0e-12);

        // Before the next note the release has run out.
        const size_t silentFrom = (size_t) (nextNoteBlock - 20) * blockSize;
        // The last 20 blocks before note 45 must be near silent.
        EXPECT_LT (rms (out, silentFrom, (size_t) nextNoteBlock * blockSize), 1.0e-5);
        EXPECT_FALSE (processor->legatoActive.load());
        // The one key still held is note 45, which is never released.
        EXPECT_EQ (processor->heldKeyCount, 1);
    }
}

TEST_F (PanicControllerTest, ReleaseEveryHeldKeyAndEveryCount)
{
    for (const auto& panic : panics)
    {
        SCOPED_TRACE (testing::Message() << "CC " << panic.controller << " on channel " << panic.channel);
        SetUp();
        // Note 40 is pressed twice, so heldKeyCount counts presses, not distinct keys: 4.
        runBlock (events ({ { on (40), 0 }, { on (40), 1 }, { on (43, 127), 2 }, { on (47), 3 } }));
        ASSERT_EQ (processor->heldKeyCount, 4);

        runBlock (events ({ { juce::MidiMessage::controllerEvent (panic.channel, panic.controller, 0), 10 } }));
        expectEverythingReleased();

        // After the panic a new note must gate without legato or slide, as if nothing had been
        // held.
        runBlock (events ({ { on (50), 0 } }));
        EXPECT_FALSE (processor->legatoActive.load());
        EXPECT_FALSE (processor->voiceA.slideOn);
        EXPECT_TRUE (processor->voiceA.gateOn);
        // The later note-off must then bring every flag back to released.
        runBlock (events ({ { off (50), 0 } }));
        expectEverythingReleased();
    }
}

TEST_F (PanicControllerTest, OtherControllersLeaveTheNoteSounding)
{
    runBlock (events ({ { on (40), 0 } }));
    // Neighbours of the panic numbers (119, 121, 122, 124) and other common controllers must leave
    // the note sounding.
    for (int controller : { 0, 1, 64, 119, 121, 122, 124, 127 })
        runBlock (events ({ { juce::MidiMessage::controllerEvent (1, controller, 0), 0 } }));
    EXPECT_EQ (processor->heldKeyCount, 1);
    EXPECT_TRUE (processor->voiceA.gateOn);
    EXPECT_TRUE (processor->voiceB.gateOn);
}

TEST_F (PanicControllerTest, CanStillBeLearned)
{
    runBlock (events ({ { on (40), 0 } }));
    processor->startMidiLearn ("cutoff");
    // During a learn, 123 both becomes cutoff's controller and still releases the held note.
    runBlock (events ({ { juce::MidiMessage::controllerEvent (1, 123, 0), 0 } }));
    EXPECT_EQ (processor->getMidiBinding ("cutoff"), 123);
    expectEverythingReleased();
}
