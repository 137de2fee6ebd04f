/*
 * Checks voice B's idle cutoff map, its soft cutoff ceiling and its feedback gain through the
 * values the filter reports in use. It also checks on its own that the cascade ladder filter rings
 * down at full resonance. Each voice case builds fresh Params and a fresh voice, and prepares it
 * at a rate before any render or noteOn. The filter case calls korvane::CascadeLadderFilter
 * directly, one sample per process call.
 */
#include "VoiceTestSupport.h"

#include "CascadeLadderFilter.h"
#include "SynthVoiceB.h"

#include <cmath>

using namespace voicetest;

// With no note, the cutoff after 4800 samples (100 ms at 48 kHz) is the mapped base, exponential
// from 145 to 1200 Hz, so knob 0.5 gives sqrt(145 * 1200), about 417 Hz. Env mod 1 scales the base
// by 0.45. Diablo spans 50 to 2500 Hz, so its midpoint is 353.55 Hz.
TEST (SynthVoiceB, IdleCutoffFollowsTheExponentialMap)
{
    struct Case { float cutoff, envMod; bool diablo; double expectedHz; };
    const double mid = 145.0 * std::sqrt (1200.0 / 145.0); // about 417 Hz
    const Case cases[] = {
        { 0.0f, 0.0f, false, 145.0 },   { 1.0f, 0.0f, false, 1200.0 }, { 0.5f, 0.0f, false, mid },
        { 0.0f, 1.0f, false, 145.0 * 0.45 }, { 0.5f, 1.0f, false, mid * 0.45 },
        { 0.0f, 0.0f, true, 50.0 },     { 1.0f, 0.0f, true, 2500.0 },  { 0.5f, 0.0f, true, 353.55 },
        { -1.0f, 0.0f, false, 145.0 },  { 2.0f, 0.0f, false, 1200.0 }, // clamped to the knob range
    };
    for (const Case& c : cases)
    {
        Params p;
        p.cutoff = c.cutoff;
        p.envMod = c.envMod;
        p.diablo = c.diablo;
        SynthVoiceB v;
        v.prepare (48000.0);
        render (v, p, 4800);
        EXPECT_NEAR (v.filterCutoffInUse(), c.expectedHz, c.expectedHz * 1e-3)
            << c.cutoff << " " << c.envMod << " " << c.diablo;
    }
}

// The maximum cutoff is 0.49 of the rate, capped at 24000 Hz. At 48 kHz that is 23520 Hz, the knee
// is 0.85 of it (19992 Hz), and the peak cutoff should land near 21756 Hz.
TEST (SynthVoiceB, CutoffCeilingIsSoftBelowTheTopOfTheRange)
{
    struct Case { double rate, fmax; };
    for (const Case c : { Case { 44100.0, 0.49 * 44100.0 }, Case { 48000.0, 23520.0 }, Case { 96000.0, 24000.0 },
                          Case { 192000.0, 24000.0 } })
    {
        Params p;
        p.cutoff = 1.0f;
        p.envMod = 1.0f;
        p.resonance = 0.0f;
        p.decay = 1.0f;
        p.diablo = true;
        SynthVoiceB v;
        v.prepare (c.rate);
        v.noteOn (40, false, false);
        double highest = 0.0, highestLastStage = 0.0;
        for (int i = 0; i < samplesFor (0.2, c.rate); ++i)
        {
            ASSERT_TRUE (std::isfinite (renderOne (v, p)));
            highest = std::max (highest, v.filterCutoffInUse());
            highestLastStage = std::max (highestLastStage, v.filterLastStageCutoffInUse());
        }
        const double knee = 0.85 * c.fmax;
        EXPECT_DOUBLE_EQ (v.maximumCutoff(), c.fmax);
        // A smoothed cutoff held at the maximum comes out halfway between knee and maximum.
        EXPECT_NEAR (highest, 0.5 * (knee + c.fmax), 1.0) << c.rate;
        // The last stage is held to 0.49 of the rate itself rather than to the capped maximum.
        EXPECT_LE (highestLastStage, 0.49 * c.rate) << c.rate;
    }
}

// Resonance 1 gives 3.1 with or without diablo, and so does 1.2. Half resonance gives 1.65, or
// 1.675 with diablo, and zero gives no feedback.
TEST (SynthVoiceB, FeedbackGainFallsWithResonanceAndIsCapped)
{
    struct Case { float resonance; bool diablo; double expected; };
    const Case cases[] = {
        { 1.0f, false, 3.1 }, // about 3.3 before the cap
        { 1.0f, true, 3.1 },
        { 1.2f, true, 3.1 },
        { 0.5f, false, 1.65 },
        { 0.5f, true, 1.675 },
        { 0.0f, false, 0.0 },
    };
    for (const Case& c : cases)
    {
        Params p;
        p.cutoff = 0.0f;
        p.envMod = 1.0f; // lowest idle cutoff: the stage gain barely lowers k
        p.resonance = c.resonance;
        p.diablo = c.diablo;
        SynthVoiceB v;
        v.prepare (48000.0);
        render (v, p, 4800);
        EXPECT_NEAR (v.filterFeedbackGainInUse(), c.expected, 0.02) << c.resonance << " " << c.diablo;
    }
}

// An impulse of 0.5 at full resonance must fall by a factor of a million. The peak over the last
// tenth of half a second is compared with the peak over the first tenth, for cutoffs from 3000 to
// 5500 Hz in 100 Hz steps.
TEST (CascadeLadderFilter, RingsDownAtItsTightestStabilityMargin)
{
    // Full resonance and a cutoff around 4 kHz put the loop gain closest to 1.
    for (double rate : { 44100.0, 48000.0 })
    {
        // This uses the same maximum as the voice's ceiling, so it comes to 21609 Hz at 44.1 kHz.
        const double fmax = std::min (0.49 * rate, 24000.0);
        for (double fc = 3000.0; fc <= 5500.0; fc += 100.0)
        {
            for (bool diablo : { false, true })
            {
                korvane::CascadeLadderFilter filter;
                filter.prepare (rate, fmax);
                double early = 0.0, late = 0.0;
                const int n = static_cast<int> (0.5 * rate);
                for (int i = 0; i < n; ++i)
                {
                    const double x = i == 0 ? 0.5 : 0.0, resonance = 1.0;
                    double y;
                    // Input, cutoff and resonance go in by pointer with a count of 1, so each call
                    // renders a single sample.
                    filter.process (&x, &fc, &resonance, diablo, &y, 1);
                    ASSERT_TRUE (std::isfinite (y));
                    if (i < n / 10)
                        early = std::max (early, std::fabs (y));
                    else if (i > n - n / 10)
                        late = std::max (late, std::fabs (y));
                }
                // A silent filter would pass the ring-down check trivially, so the early peak must
                // be nonzero.
                ASSERT_GT (early, 0.0);
                EXPECT_LT (late, early * 1e-6) << rate << " Hz rate, cutoff " << fc << " diablo " << diablo;
            }
        }
    }
}
