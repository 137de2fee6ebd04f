// render(n) against n calls of renderSample: the processor renders the runs
// between its events in one go, and the steps of a run must give the very
// samples of one sample at a time. Runs of random length (up to 300, past the
// voices' inner run of 32 and the processor's 256) with note events, slides,
// releases, knob moves and diablo flips between them.

#include "VoiceTestSupport.h"

#include "SynthVoiceA.h"
#include "SynthVoiceB.h"

#include <cstring>
#include <random>

using namespace voicetest;

namespace
{
// One voice rendered in runs and its twin one sample at a time, driven by
// the same events; returns the first sample where they differ, or -1.
template <typename Voice>
long firstDifference (double rate, bool exactMath, std::uint32_t seed, double seconds)
{
    Voice inRuns, perSample;
    for (Voice* v : { &inRuns, &perSample })
    {
        v->prepare (rate);
        v->setNoiseSeed (seed);
        v->setExactMath (exactMath);
    }

    std::mt19937 random (seed);
    auto uniform = [&random] (float lo, float hi) { return std::uniform_real_distribution<float> (lo, hi) (random); };
    auto chance = [&random] (double p) { return std::bernoulli_distribution (p) (random); };
    auto between = [&random] (int lo, int hi) { return std::uniform_int_distribution<int> (lo, hi) (random); };

    Params p;
    double runOut[300], sampleOut[300];
    const long total = static_cast<long> (seconds * rate);
    for (long done = 0; done < total;)
    {
        // The events the processor applies between runs.
        const int event = between (0, 5);
        const int note = between (24, 60);
        const bool legato = chance (0.3), accent = chance (0.4);
        for (Voice* v : { &inRuns, &perSample })
        {
            if (event == 0 || event == 1)
                v->noteOn (note, legato, accent);
            else if (event == 2)
                v->clearGate();
            else if (event == 3)
                v->returnToKey (note);
        }

        // New knob values, diablo, tempo or bend (the processor's blocks).
        if (chance (0.5))
        {
            float* knobs[] = { &p.osc, &p.tune, &p.detune, &p.cutoff, &p.resonance, &p.envMod,
                               &p.decay, &p.release, &p.accent, &p.subAmount, &p.drive, &p.output };
            for (float* k : knobs)
                if (chance (0.3))
                    *k = uniform (0.0f, 1.0f);
            if (chance (0.2))
                p.diablo = ! p.diablo;
            if (chance (0.1))
                p.sixteenthSeconds = uniform (0.05f, 0.3f);
            if (chance (0.2))
                p.pitchBend = uniform (0.0f, 1.0f);
        }
        p.applyTo (inRuns);
        p.applyTo (perSample);

        const int n = static_cast<int> (std::min<long> (between (1, 300), total - done));
        inRuns.render (runOut, n);
        for (int i = 0; i < n; ++i)
            perSample.renderSample (sampleOut[i]);

        for (int i = 0; i < n; ++i)
            if (std::memcmp (&runOut[i], &sampleOut[i], sizeof (double)) != 0)
                return done + i;
        done += n;
    }
    return -1;
}
} // namespace

TEST (RenderInRuns, GivesTheSamplesOfOneSampleAtATimeBitForBit)
{
    struct Case
    {
        double rate;
        bool exactMath;
        std::uint32_t seed;
    };
    const Case cases[] = {
        { 44100.0, false, 1u }, { 48000.0, false, 2u }, { 96000.0, false, 3u },
        { 48000.0, true, 4u },  { 96000.0, true, 5u },
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ (firstDifference<SynthVoiceA> (c.rate, c.exactMath, c.seed, 2.0), -1)
            << "voice A at " << c.rate << " Hz, exact maths " << c.exactMath;
        EXPECT_EQ (firstDifference<SynthVoiceB> (c.rate, c.exactMath, c.seed, 2.0), -1)
            << "voice B at " << c.rate << " Hz, exact maths " << c.exactMath;
    }
}
