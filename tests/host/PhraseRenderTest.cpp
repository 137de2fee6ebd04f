/*
 * Checks generated phrases against the built VST3 plug-in. One test renders laid-out phrases
 * through the plug-in and finds note onsets from jumps in short-term level, matching each onset to
 * its beat. The other writes the laid-out notes to a MIDI file, then reads the header bytes and
 * the events back. findOnsets keeps a running sum of squared samples, so the RMS of any window
 * costs two lookups.
 */
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace korvane::host;

namespace
{
    constexpr double rate = 48000.0;

    // Where the level jumps: the 10 ms after a point is at least four times
    // louder than the 20 ms before it. One onset per 60 ms at most.
    std::vector<int> findOnsets (const juce::AudioBuffer<float>& audio)
    {
        // One millisecond in samples, 48 at this rate; the scan steps by it, so onsets come out on
        // a 1 ms grid.
        const int ms = (int) (rate / 1000.0);
        const int n = audio.getNumSamples();
        const float* x = audio.getReadPointer (0);

        // energy[i] is the sum of squares of the first i samples, so the energy of [from, to) is
        // energy[to] - energy[from].
        std::vector<double> energy ((size_t) n + 1, 0.0);
        for (int i = 0; i < n; ++i)
            energy[(size_t) i + 1] = energy[(size_t) i] + (double) x[i] * x[i];
        auto rms = [&] (int from, int to)
        {
            // Windows are clamped to the buffer, so near the start the 20 ms window before a point
            // is short or empty and reads 0.
            from = juce::jlimit (0, n, from);
            to = juce::jlimit (0, n, to);
            return to > from ? std::sqrt ((energy[(size_t) to] - energy[(size_t) from]) / (to - from)) : 0.0;
        };

        std::vector<double> ratio;
        for (int i = 0; i < n; i += ms)
            ratio.push_back (rms (i, i + 10 * ms) / (rms (i - 20 * ms, i) + 1.0e-3));

        std::vector<int> onsets;
        int last = -1000;
        // The first and last steps are skipped because a peak is compared with both neighbours; k
        // counts milliseconds, so the 60-step gap is 60 ms.
        for (size_t k = 1; k + 1 < ratio.size(); ++k)
            if (ratio[k] > 4.0 && ratio[k] >= ratio[k - 1] && ratio[k] >= ratio[k + 1] && (int) k - last >= 60)
            {
                // k is in milliseconds, so k * ms is the onset's position in samples.
                onsets.push_back ((int) k * ms);
                last = (int) k;
            }
        return onsets;
    }

    LoadedPlugin loadVst3()
    {
        PluginHost host;
        juce::String error;
        auto loaded = host.load (juce::File (KORVANE_VST3_PATH), rate, 512, error);
        if (! loaded)
            throw std::runtime_error (error.toStdString());
        return std::move (*loaded);
    }
}

// A generated phrase played through the built plug-in starts a note exactly
// where the tempo puts each step, and nowhere else. Without slides every
// note is attacked; a short release leaves a dip before each one.
TEST (PhraseRender, EveryStepSoundsOnItsBeat)
{
    auto plugin = loadVst3();
    // Release at 0 lets the level drop between notes, so every attack shows as a fresh jump.
    for (auto* p : plugin.instance->getParameters())
        if (p->getName (64) == "Release")
            p->setValueNotifyingHost (0.0f);

    RenderSettings settings;
    settings.sampleRate = rate;
    settings.transport.bpm = 60.0;
    // At 60 BPM a beat lasts one second, that is 48000 samples.
    const double samplesPerBeat = rate;

    for (juce::int64 seed : { 7, 11, 23 })
    {
        PhraseRequest request;
        request.root = 50;
        request.seed = seed;
        request.options = { true, false, true };
        // Two bars of four beats span 8 beats; rendering 8.5 beats leaves room after the last
        // note.
        const auto notes = layOutPhrase (generatePhrase (request), 2, 4);
        const auto audio = render (*plugin.instance, phraseSequence (notes, rate, 60.0),
                                   (int) (8.5 * samplesPerBeat), settings);

        const auto onsets = findOnsets (audio);
        ASSERT_EQ (onsets.size(), notes.size()) << "seed " << seed;
        for (size_t i = 0; i < notes.size(); ++i)
        {
            // Lateness in ms: an onset at sample 48480 for a note on beat 1 gives (48480 - 48000)
            // / 48000 * 1000 = 10, inside the allowed -3..12.
            const double late = (onsets[i] - notes[i].onBeat * samplesPerBeat) / rate * 1000.0;
            EXPECT_GE (late, -3.0) << "seed " << seed << " note " << i;
            EXPECT_LE (late, 12.0) << "seed " << seed << " note " << i;
        }
    }
}

TEST (PhraseRender, TheMidiFileHoldsTheLaidOutNotes)
{
    PhraseRequest request;
    request.root = 57;
    request.seed = 3;
    const auto steps = generatePhrase (request);
    const auto notes = layOutPhrase (steps, 2, 3);
    // Laying out two bars repeats the phrase, so there are twice as many notes as steps, and the
    // second copy starts at index steps.size().
    ASSERT_EQ (notes.size(), 2 * steps.size());
    EXPECT_DOUBLE_EQ (notes[steps.size()].onBeat, 3.0); // the second bar starts three beats in

    const auto file = juce::File::createTempFile (".mid");
    ASSERT_TRUE (writePhraseMidiFile (file, notes, 90.0, 3, 4));

    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    const auto* b = static_cast<const juce::uint8*> (bytes.getData());
    ASSERT_GT (bytes.getSize(), 14u);
    EXPECT_EQ (juce::String::fromUTF8 ((const char*) b, 4), "MThd");
    // After the 4-byte tag and 4-byte length, the header's 16-bit fields are big-endian at offsets
    // 8, 10 and 12.
    EXPECT_EQ (b[8] * 256 + b[9], 1);     // format 1
    EXPECT_EQ (b[10] * 256 + b[11], 1);   // one track
    EXPECT_EQ (b[12] * 256 + b[13], 960); // ticks per quarter note

    juce::MidiFile midi;
    juce::FileInputStream in (file);
    ASSERT_TRUE (midi.readFrom (in));
    // The file is deleted once parsed; the checks below use only the copy in memory.
    file.deleteFile();

    const auto& track = *midi.getTrack (0);
    std::vector<const juce::MidiMessage*> noteOns;
    bool sawTempo = false, sawSignature = false;
    for (const auto* holder : track)
    {
        const auto& m = holder->message;
        if (m.isTempoMetaEvent())
            sawTempo = std::abs (m.getTempoSecondsPerQuarterNote() - 60.0 / 90.0) < 1e-6;
        if (m.isTimeSignatureMetaEvent())
        {
            int num = 0, den = 0;
            m.getTimeSignatureInfo (num, den);
            sawSignature = num == 3 && den == 4;
        }
        if (m.isNoteOn())
            noteOns.push_back (&m);
    }
    EXPECT_TRUE (sawTempo);
    EXPECT_TRUE (sawSignature);

    ASSERT_EQ (noteOns.size(), notes.size());
    for (size_t i = 0; i < notes.size(); ++i)
    {
        EXPECT_EQ (noteOns[i]->getChannel(), 1);
        EXPECT_EQ (noteOns[i]->getNoteNumber(), notes[i].note);
        EXPECT_EQ (noteOns[i]->getVelocity(), notes[i].velocity);
        // readFrom leaves timestamps in ticks, so a note on beat 1.5 must sit at tick 1440.
        EXPECT_DOUBLE_EQ (noteOns[i]->getTimeStamp(), std::round (notes[i].onBeat * 960.0));
    }
}
