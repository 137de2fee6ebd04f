// The processor's output: voice B and voice A mixed by `type`, checked
// against the voices played on their own and against a kept render.

#include "ProcessorFixture.h"
#include "voice/ReferencePhrase.h"

#include "SynthVoiceA.h"
#include "SynthVoiceB.h"

#include <cstdlib>
#include <functional>

namespace
{
    // Fixture that renders MIDI through the whole processor in blocks, or through one voice class
    // alone sample by sample, so that the tests can compare the two.
    class VoiceMixTest : public ProcessorTest
    {
    protected:
        // Renders `total` samples in blocks, with `midi` placed on the whole
        // render's timeline and the knobs set before each block.
        std::vector<double> play (const juce::MidiBuffer& midi, int total,
                                  const std::function<void (int blockStart)>& beforeBlock = {})
        {
            std::vector<double> out;
            // The last block is shorter when `total` is not a multiple of `blockSize`, so every
            // requested sample is rendered and no more.
            for (int start = 0; start < total; start += blockSize)
            {
                const int n = std::min (blockSize, total - start);
                if (beforeBlock)
                    beforeBlock (start);
                juce::MidiBuffer block;
                // Copies only the events inside this block and shifts them by -start. For example,
                // an event at 3000 in a block starting at 2560 arrives at offset 440.
                block.addEvents (midi, start, n, -start);
                const auto buffer = runBlock (block, n);
                for (int i = 0; i < n; ++i)
                {
                    // The mix must come out the same on both channels, so only channel 0 is kept
                    // and compared.
                    EXPECT_EQ (buffer.getSample (1, i), buffer.getSample (0, i));
                    out.push_back (buffer.getSample (0, i));
                }
            }
            return out;
        }

        float raw (const char* id) const { return processor->parameters.getRawParameterValue (id)->load(); }

        // Drives a voice on its own as the processor drives it: the events at
        // their samples, then the knobs as the processor holds them.
        template <typename Voice>
        std::vector<double> playAlone (const std::vector<std::pair<int, std::function<void (Voice&)>>>& events, int total)
        {
            Voice v;
            v.prepare (sampleRate);
            std::vector<double> out;
            size_t next = 0;
            for (int i = 0; i < total; ++i)
            {
                // Events must be sorted by sample with at most one per sample. A second event at
                // the same sample never fires, because `i` has already moved on.
                if (next < events.size() && events[next].first == i)
                    events[next++].second (v);
                // The knobs are read back from the processor on every sample, so a lone voice sees
                // the same values the processor holds after `patch`.
                v.setParameters (raw ("osc"), raw ("tune"), raw ("detune"), raw ("cutoff"), raw ("resonance"),
                                 raw ("envMod"), raw ("decay"), raw ("release"), raw ("accent"), raw ("subAmount"),
                                 raw ("drive"), raw ("output"), raw ("diablo") != 0.0f, 0.1, 0.5f);
                double y = 0.0;
                v.renderSample (y);
                out.push_back (y);
            }
            return out;
        }
    };
}

TEST_F (VoiceMixTest, TypeCrossFadesFromVoiceBToVoiceA)
{
    // An accented note, a legato slide to a second key, then both released.
    const auto midi = events ({ { on (45, 120), 0 }, { on (52, 90), 3000 }, { off (45), 4000 }, { off (52), 9000 } });
    // The render runs 5000 samples past the last note-off at 9000, so the release tails are
    // compared too.
    constexpr int total = 14000;

    auto patch = [this] {
        setParameter ("cutoff", 0.4f);
        setParameter ("resonance", 0.7f);
        setParameter ("envMod", 0.6f);
        setParameter ("accent", 0.8f);
        setParameter ("subAmount", 0.3f);
        setParameter ("drive", 0.2f);
    };

    // `patch` must run before `playAlone`, because `playAlone` reads the knobs from the processor
    // through `raw`.
    patch();
    // These events mirror `midi`: a first note at 0, a slide to 52 at 3000, and the gate cleared
    // at 9000. The note-off for 45 at 4000 has no event of its own, because 52 is still held then.
    const auto a = playAlone<SynthVoiceA> ({ { 0, [] (auto& v) { v.noteOn (45, false, true); } },
                                             { 3000, [] (auto& v) { v.noteOn (52, true, false); } },
                                             { 9000, [] (auto& v) { v.clearGate(); } } },
                                           total);
    const auto b = playAlone<SynthVoiceB> ({ { 0, [] (auto& v) { v.noteOn (45, false, true); } },
                                             { 3000, [] (auto& v) { v.noteOn (52, true, false); } },
                                             { 9000, [] (auto& v) { v.clearGate(); } } },
                                           total);

    // The two voices must sound clearly apart for the mix to show which is which.
    double difference = 0.0, level = 0.0;
    for (int i = 0; i < total; ++i)
    {
        // This sums the squared difference between the voices, and the next line sums voice B's
        // energy. The check at 102 requires the difference to exceed a tenth of that energy.
        difference += (a[(size_t) i] - b[(size_t) i]) * (a[(size_t) i] - b[(size_t) i]);
        level += b[(size_t) i] * b[(size_t) i];
    }
    ASSERT_GT (level, 1.0);
    ASSERT_GT (difference, 0.1 * level);

    for (float t : { 0.0f, 0.25f, 0.7f, 1.0f })
    {
        // Each `type` value starts from a fresh fixture, so voice state from the previous render
        // cannot leak in. The knobs are then set again.
        SetUp();
        patch();
        setParameter ("type", t);
        const double type = raw ("type");
        // The stored `type` must equal `t` exactly, because the expected mix is built from the
        // value read back.
        ASSERT_EQ (type, (double) t);
        const auto mixed = play (midi, total);
        for (int i = 0; i < total; ++i)
            ASSERT_NEAR (mixed[(size_t) i], (1.0 - type) * b[(size_t) i] + type * a[(size_t) i], 1e-12)
                << "type " << t << " at sample " << i;
    }
}

// Set KORVANE_REGENERATE_REFERENCES=1 (tools/reference/regenerate.sh does)
// to write the render instead of comparing with it.
TEST_F (VoiceMixTest, MixedOutputMatchesItsKeptRender)
{
    const double rate = sampleRate;
    const int perStep = reference::samplesPerStep (rate);
    const int total = perStep * reference::stepCount;

    juce::MidiBuffer midi;
    for (int s = 0; s < reference::stepCount; ++s)
    {
        const auto& step = reference::steps[s];
        // A negative note is a rest; it adds no events.
        if (step.note < 0)
            continue;
        // Accented steps get velocity 120, and the others get 90.
        midi.addEvent (on (step.note, step.accent ? 120 : 90), s * perStep);
        // A slid note is let go just after the next one starts, so they overlap.
        midi.addEvent (off (step.note), step.slide ? (s + 1) * perStep + 10 : s * perStep + reference::gateSamples (rate));
    }

    // Only the variable's presence is tested, so any value, even "0", switches to writing.
    const bool regenerate = std::getenv ("KORVANE_REGENERATE_REFERENCES") != nullptr;
    if (regenerate)
    {
        processor->voiceA.setExactMath (true);
        processor->voiceB.setExactMath (true);
    }

    setParameter ("type", 0.4f);
    const auto rendered = play (midi, total, [&] (int start) {
        // Knobs are looked up at each block's start time in seconds and stay fixed for the block.
        // The render therefore depends on `blockSize`.
        const auto k = reference::knobsAt (start / rate);
        setParameter ("osc", k.osc);
        setParameter ("tune", k.tune);
        setParameter ("detune", k.detune);
        setParameter ("cutoff", k.cutoff);
        setParameter ("resonance", k.resonance);
        setParameter ("envMod", k.envMod);
        setParameter ("decay", k.decay);
        setParameter ("release", k.release);
        setParameter ("accent", k.accent);
        setParameter ("subAmount", k.subAmount);
        setParameter ("drive", k.drive);
        setParameter ("output", k.output);
        setParameter ("diablo", k.diablo ? 1.0f : 0.0f);
    });

    const std::string path = std::string (KORVANE_VOICE_REFERENCE_DIR) + "/mix-48000.ref";
    if (regenerate)
    {
        ASSERT_TRUE (reference::write (path, rendered, rate)) << path;
        // Skipping after writing keeps a regeneration run from counting as a comparison that
        // passed.
        GTEST_SKIP() << "wrote " << path;
    }

    std::vector<double> kept;
    double keptRate = 0.0;
    ASSERT_TRUE (reference::read (path, kept, keptRate)) << "cannot read " << path;
    // The file name implies 48000 Hz, and this check stops a fixture running at another rate from
    // being compared with it.
    ASSERT_EQ (keptRate, rate);
    ASSERT_EQ (rendered.size(), kept.size());

    // The comparison is a level of difference against a budget, not sample equality, so small
    // numeric drift still passes.
    const double db = reference::differenceDb (rendered, kept);
    EXPECT_LE (db, reference::budgetDb)
        << "the mixed output no longer sounds like " << path << ": the difference is " << db << " dB (budget "
        << reference::budgetDb << " dB). If the change to the sound is intended, run tools/reference/regenerate.sh "
        << "and commit the new renders.";
}
