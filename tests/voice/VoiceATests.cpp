#include "VoiceTestSupport.h"

#include "SynthVoiceA.h"

#include <cmath>

using namespace voicetest;

TEST (SynthVoiceA, FilterCutoffFloorAndResonanceCapFollowDiabloAndAccent)
{
    struct Case { bool diablo, accent; float envMod; double floorHz, resonanceCap; };
    const auto e = [] (float knob) { return static_cast<double> (static_cast<float> (knob * 0.777 + 0.223)); };
    const Case cases[] = {
        { false, false, 0.0f, (1.0 - e (0.0f)) * 50.0 + 150.0, 0.76 }, // 188.85 Hz
        { false, false, 1.0f, 150.0, 0.76 },
        { false, true, 0.0f, e (0.0f) * 90.37 + 200.0, 0.8 },          // 220.15 Hz
        { false, true, 1.0f, 290.37, 0.8 },
        { true, false, 0.5f, 50.0, 0.8 },
        { true, true, 0.5f, 50.0, 0.8 },
    };

    for (const Case& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "diablo " << c.diablo << " accent " << c.accent << " envMod " << c.envMod);
        Params p;
        p.cutoff = 0.0f; // the swept cutoff then dips below every floor
        p.resonance = 1.0f;
        p.accent = 1.0f;
        p.decay = 0.0f;
        p.release = 0.0f;
        p.envMod = c.envMod;
        p.diablo = c.diablo;

        SynthVoiceA v;
        v.prepare (48000.0);

        // An accent first leaves a carry, so that plain notes too push the
        // resonance past their cap; the smoothed resonance then settles for 20 ms.
        v.noteOn (36, false, true);
        render (v, p, 9600);
        v.clearGate();
        render (v, p, 2400);

        double lowest = 1e9, highestResonance = 0.0;
        auto run = [&] (int samples, int settle) {
            for (int i = 0; i < samples; ++i)
            {
                renderOne (v, p);
                lowest = std::min (lowest, v.filterCutoffInUse());
                if (i >= settle)
                    highestResonance = std::max (highestResonance, v.filterResonanceInUse());
            }
        };
        for (int note = 0; note < 3; ++note) // accents close together build up
        {
            v.noteOn (36, false, c.accent);
            run (9600, note == 0 ? 960 : 0);
            v.clearGate();
            run (24000, 0);
        }

        EXPECT_NEAR (lowest, c.floorHz, 1e-3);
        EXPECT_LE (highestResonance, c.resonanceCap + 1e-6);
        EXPECT_GT (highestResonance, c.resonanceCap - 0.01); // the cap is reached
        EXPECT_LE (20.0 * highestResonance, 16.0 + 1e-5);   // feedback gain
    }
}

TEST (SynthVoiceA, CloseAccentsBuildUpTheCutoff)
{
    Params p;
    p.cutoff = 0.3f;
    p.resonance = 0.3f;
    p.envMod = 0.6f;
    p.accent = 1.0f;
    p.sixteenthSeconds = 0.125; // accent segment 1 releases over 3 s

    SynthVoiceA v;
    v.prepare (48000.0);
    auto highestCutoff = [&] (bool accent) {
        v.noteOn (40, false, accent);
        double highest = 0.0;
        for (int i = 0; i < 6000; ++i)
        {
            renderOne (v, p);
            highest = std::max (highest, v.filterCutoffInUse());
        }
        v.clearGate();
        render (v, p, 1200);
        return highest;
    };

    const double first = highestCutoff (true);
    const double second = highestCutoff (true);
    const double third = highestCutoff (true);
    EXPECT_GT (second, first * 1.05);
    EXPECT_GT (third, second);

    // A plain note held through its decay (200 ms) takes the carry down with
    // it, so the next accent starts from scratch again.
    Params plain = p;
    plain.decay = 0.0f;
    v.noteOn (40, false, false);
    render (v, plain, 24000);
    v.clearGate();
    render (v, p, 1200);
    const double afterPlain = highestCutoff (true);
    EXPECT_NEAR (afterPlain, first, first * 0.01);
    EXPECT_LT (afterPlain, second);
}
