/*
 * Drives each format with timed MIDI sequences and compares RMS levels over windows given in
 * seconds. A note must sound while held and fall below 1e-4 once released. The panic test first
 * renders a reference with a proper note-off to learn how loud an attacked second note is. It then
 * expects controllers 123 and 120 to silence the held note and leave the next one at that level.
 * at() turns seconds into samples at 48 kHz, for both event times and measurement windows.
 */
#include "BuiltPluginFiles.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korvane::host;

// No note outlives its keys in the built plug-ins: a host's panic
// controllers, a re-prepare with a key down, and a key pressed twice.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int block = 512;

    // Truncates toward zero: 0.5 s is sample 24000.
    int at (double seconds) { return (int) (seconds * sampleRate); }

    float rms (const juce::AudioBuffer<float>& audio, double fromSeconds, double toSeconds)
    {
        // Measures channel 0 only, over the sample range from fromSeconds up to toSeconds.
        return audio.getRMSLevel (0, at (fromSeconds), at (toSeconds) - at (fromSeconds));
    }

    class StuckNoteTest : public ::testing::TestWithParam<PluginFormat>
    {
    protected:
        LoadedPlugin load()
        {
            juce::String error;
            auto loaded = host.load (juce::File (GetParam().path), sampleRate, block, error);
            if (! loaded)
                throw std::runtime_error (error.toStdString());
            return std::move (*loaded);
        }

        juce::AudioBuffer<float> play (juce::AudioPluginInstance& plugin, const juce::MidiMessageSequence& midi,
                                       double seconds)
        {
            RenderSettings settings;
            settings.sampleRate = sampleRate;
            settings.blockSize = block;
            settings.transport.bpm = 120.0;
            // Each call renders from the start of the sequence for the given length; the prepare
            // test relies on a second call preparing the instance again.
            return render (plugin, midi, at (seconds), settings);
        }

        static juce::MidiMessageSequence sequence (std::initializer_list<std::pair<juce::MidiMessage, double>> events)
        {
            juce::MidiMessageSequence midi;
            // Times become sample positions, and note-ons are not matched to note-offs, so a
            // sequence may leave a key down or press it twice.
            for (const auto& [message, seconds] : events)
                midi.addEvent (message, (double) at (seconds));
            return midi; // unpaired on purpose: a key may be pressed twice
        }

        static juce::MidiMessage on (int note) { return juce::MidiMessage::noteOn (1, note, (juce::uint8) 100); }
        static juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

        PluginHost host;
    };
}

TEST_P (StuckNoteTest, PanicControllersEndTheNoteAndTheNextOneIsAttacked)
{
    // A note released by its note-off, then a second note: what a panic
    // must sound like.
    auto reference = load();
    const auto released = play (*reference.instance,
                                sequence ({ { on (40), 0.0 }, { off (40), 0.5 }, { on (45), 1.5 }, { off (45), 2.0 } }),
                                3.0);
    ASSERT_GT (rms (released, 0.0, 0.5), 0.01f);
    // Half a second after the note-off the release must have died away, which sets the silence the
    // panic cases must reach.
    ASSERT_LT (rms (released, 1.0, 1.5), 1.0e-4f);
    const float secondNote = rms (released, 1.5, 2.0);
    ASSERT_GT (secondNote, 0.01f);

    // Each controller gets a fresh instance, so one cannot hide a failure of the other.
    for (int controller : { 123, 120 })
    {
        SCOPED_TRACE (testing::Message() << "CC " << controller);
        auto plugin = load();
        const auto out = play (*plugin.instance,
                               sequence ({ { on (40), 0.0 },
                                           { juce::MidiMessage::controllerEvent (1, controller, 0), 0.5 },
                                           { on (45), 1.5 },
                                           { off (45), 2.0 } }),
                               3.0);
        EXPECT_LT (rms (out, 1.0, 1.5), 1.0e-4f);
        // 2.5..3.0 s is half a second after the second note's off, so neither note may still be
        // sounding.
        EXPECT_LT (rms (out, 2.5, 3.0), 1.0e-4f);
        // Attacked like the reference's second note; a legato note would
        // creep in without its attack.
        EXPECT_NEAR (rms (out, 1.5, 2.0), secondNote, 0.02f * secondNote);
    }
}

TEST_P (StuckNoteTest, AKeyHeldAcrossAPrepareLeavesNoHangingNote)
{
    const auto midi = sequence ({ { on (45), 0.1 }, { off (45), 0.6 } });
    auto fresh = load();
    // The expected level comes from a fresh instance playing the same sequence.
    const auto expected = play (*fresh.instance, midi, 1.5);
    const float noteLevel = rms (expected, 0.1, 0.6);
    ASSERT_GT (noteLevel, 0.01f);

    // The first render ends with a key down; the next render prepares again.
    auto plugin = load();
    // This note-on has no note-off, so the render ends with key 40 still down.
    play (*plugin.instance, sequence ({ { on (40), 0.0 } }), 0.5);
    const auto out = play (*plugin.instance, midi, 1.5);
    EXPECT_NEAR (rms (out, 0.1, 0.6), noteLevel, 0.02f * noteLevel);
    // A key 40 that survived the second prepare would still sound here, half a second after key 45
    // is released.
    EXPECT_LT (rms (out, 1.1, 1.5), 1.0e-4f);
}

TEST_P (StuckNoteTest, AKeyPressedTwiceIsReleasedByOneNoteOff)
{
    auto plugin = load();
    // Two note-ons for key 40 and one note-off; a voice left over from the first press would keep
    // sounding after 1.0 s.
    const auto out = play (*plugin.instance, sequence ({ { on (40), 0.0 }, { on (40), 0.2 }, { off (40), 0.5 } }), 1.5);
    ASSERT_GT (rms (out, 0.0, 0.5), 0.01f);
    EXPECT_LT (rms (out, 1.0, 1.5), 1.0e-4f);
}

INSTANTIATE_TEST_SUITE_P (Formats, StuckNoteTest, ::testing::ValuesIn (builtPluginFiles),
                          [] (const auto& info) { return std::string (info.param.label); });
