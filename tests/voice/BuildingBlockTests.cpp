/*
 * Tests the small voice building blocks one at a time: the time-to-coefficient mapping, the
 * one-pole smoother, the soft clipper and its single-precision form, the compressor's static curve
 * and ballistics, the high-pass biquad and its two flush modes, the DC blocker and the noise
 * source. Each test builds a fresh object, prepares it with a sample rate where it needs one,
 * drives it with synthetic input and checks the result against a closed-form value. The shared
 * `exact` VoiceMath selects the library maths wherever the expected value comes from the standard
 * functions.
 */
#include "VoiceTestSupport.h"

#include "CompressorStage.h"
#include "DcBlocker.h"
#include "HighPassBiquad.h"
#include "NoiseSource.h"
#include "OnePoleSmoother.h"
#include "SoftClip.h"
#include "TimeCoefficient.h"

#include <cmath>

using namespace korvane;
using voicetest::infinity;
using voicetest::notANumber;

namespace
{
// Library maths; a default VoiceMath takes the fast path, as the soft clip tolerance below shows.
const VoiceMath exact { true };
}

TEST (TimeCoefficient, SegmentCovers99PercentInItsTime)
{
    struct Case { double ms, rate; };
    for (const Case c : { Case { 1.0, 48000.0 }, Case { 6.0, 44100.0 }, Case { 260.0, 96000.0 }, Case { 6000.0, 192000.0 } })
    {
        const double k = timeCoefficient (c.ms, c.rate);
        // Steps is the segment's length in samples, e.g. 1 ms at 48 kHz is 48 steps, so k^48 =
        // 0.01 and k = 0.01^(1/48) ≈ 0.9085.
        const double steps = c.ms * 0.001 * c.rate;
        EXPECT_NEAR (std::pow (k, steps), 0.01, 1e-9) << c.ms << " ms at " << c.rate;
    }
}

TEST (OnePoleSmoother, UnusableTimesMeanNoSmoothing)
{
    for (double seconds : { 0.0, -1.0, notANumber, infinity, -infinity })
    {
        OnePoleSmoother s;
        s.setTime (seconds, 48000.0);
        // A coefficient of 1 makes the output jump straight to each target.
        EXPECT_EQ (s.coefficient, 1.0) << seconds;
    }

    // The aggregate order is state then coefficient, as the 1.75 = 2 * 1 - 0.25 check shows; the
    // output reaches the target in one sample.
    OnePoleSmoother jump { 0.25, 1.0 };
    EXPECT_EQ (jump.process (1.0), 1.0);
    EXPECT_EQ (jump.state, 1.75); // 2 * target - old state
}

TEST (OnePoleSmoother, CoefficientMatchesPrewarpedCutoffAndStaysInRange)
{
    OnePoleSmoother s;
    s.setTime (0.03, 48000.0); // fc 5.305 Hz
    // The expected value is g / (1 + g) with g = tan(pi * 5.305 / 48000) ≈ 3.47222e-4, giving ≈
    // 3.47102e-4.
    EXPECT_NEAR (s.coefficient, 3.4710e-4, 0.0001e-4);

    // Times so short the pre-warp passes Nyquist still give a coefficient in 0..1.
    for (double seconds : { 1e-6, 3.3e-6, 1e-9, 1e-300 })
    {
        // At 1e-6 s the cutoff would be about 159 kHz, far past the 24 kHz Nyquist, so the tangent
        // alone could leave the range.
        s.setTime (seconds, 48000.0);
        EXPECT_GE (s.coefficient, 0.0) << seconds;
        EXPECT_LE (s.coefficient, 1.0) << seconds;
    }
}

TEST (OnePoleSmoother, TimeIsAboutOneTimeConstant)
{
    const double rate = 48000.0;
    OnePoleSmoother s;
    s.setTime (0.01, rate);
    int n = 0;
    // Counts samples until the step response passes 1 - 1/e ≈ 0.632; 0.01 s at 48 kHz should be
    // about 480 samples, within ±9.6.
    while (s.process (1.0) < 1.0 - std::exp (-1.0))
        ++n;
    EXPECT_NEAR (n / rate, 0.01, 0.0002);
}

TEST (SoftClip, IdentityInsideBoundedAndSmoothOutside)
{
    // Every check runs once with the library tanh and once with the fast one.
    for (const VoiceMath math : { exact, VoiceMath {} })
    {
        // Threshold 0.82 and knee 0.18: inputs up to the threshold in magnitude come back
        // unchanged.
        EXPECT_EQ (softClip (0.82, 0.82, 0.18, math), 0.82);
        EXPECT_EQ (softClip (-0.5, 0.82, 0.18, math), -0.5);
        // The fast tanh is good to 3.5e-8; the knee scales that by 0.18.
        const double tolerance = math.exact ? 1e-15 : 0.18 * 3.5e-8;
        EXPECT_NEAR (softClip (0.9, 0.82, 0.18, math), 0.82 + 0.18 * std::tanh (0.08 / 0.18), tolerance);
        // 0.08 / 0.18 ≈ 0.444, tanh of that ≈ 0.417, times 0.18 ≈ 0.0751, plus 0.82 gives 0.8951.
        EXPECT_NEAR (softClip (0.9, 0.82, 0.18, math), 0.8951, 1e-4);
        // The ceiling is threshold plus knee, 1.0, reached once tanh saturates.
        EXPECT_EQ (softClip (10.0, 0.82, 0.18, math), 1.0);
        EXPECT_EQ (softClip (-10.0, 0.82, 0.18, math), -1.0);
        EXPECT_LE (softClip (1e300, 0.82, 0.18, math), 1.0);

        // Slope 1 on both sides of the join.
        const double h = 1e-7;
        // A one-sided difference quotient just past the join; tanh has slope 1 at zero, matching
        // the identity below.
        EXPECT_NEAR ((softClip (0.82 + h, 0.82, 0.18, math) - 0.82) / h, 1.0, 1e-5);
        EXPECT_NEAR ((softClip (-0.82 - h, 0.82, 0.18, math) + 0.82) / -h, 1.0, 1e-5);
    }
}

TEST (SoftClip, SinglePrecisionFormRoundsInputAndResult)
{
    for (double x : { 0.1234567890123, 0.91234567890123, -3.3333333333333 })
    {
        const double y = softClipSinglePrecision (x, 0.82, 0.18, exact);
        // The result must already be exactly representable as a float.
        EXPECT_EQ (y, static_cast<double> (static_cast<float> (y))) << x;
        // Same as rounding the input to float, clipping, then rounding the result.
        EXPECT_EQ (y, static_cast<double> (static_cast<float> (softClip (static_cast<float> (x), 0.82, 0.18, exact)))) << x;
    }
}

TEST (CompressorStage, StaticCurveAndBallistics)
{
    const double rate = 48000.0;

    // Below the knee: a 0.5 input (about -6 dB) relaxes to unity gain.
    CompressorStage quiet (0.25, 1.0, 0.0, 1000.0, 1.0);
    quiet.prepare (rate);
    double out = 0.0;
    for (int i = 0; i < 1000; ++i)
        out = quiet.process (0.5);
    // 0.5 is about -6.02 dB, below the knee's lower edge at -1 dB (threshold 0, knee 1), so the
    // gain settles to 1.
    EXPECT_DOUBLE_EQ (out, 0.5);

    // Well above: 2.0 (about +6 dB) is brought down to about 0 dB.
    CompressorStage loud (0.25, 1.0, 0.0, 1000.0, 1.0);
    loud.prepare (rate);
    for (int i = 0; i < 1000; ++i)
        out = loud.process (2.0);
    // At +6.02 dB and ratio 1000 the static curve gives about 0.006 dB, an amplitude near 1.0007.
    EXPECT_NEAR (out, 1.0, 0.002);
    EXPECT_LT (loud.currentGainChangeDb(), 0.0);

    // Exact silence counts as -160 dB: no reduction, and zero stays zero.
    EXPECT_EQ (loud.process (0.0), 0.0);
}

TEST (CompressorStage, KneeJoinsBothBranches)
{
    // With instant ballistics the output level shows the static curve.
    struct Case { double ratio, kneeDb; };
    for (const Case c : { Case { 1000.0, 1.0 }, Case { 100.0, 5.5 } })
    {
        auto outputDb = [&] (double inputDb) {
            // The first two arguments are the ballistics times, set tiny so one sample shows the
            // static curve.
            CompressorStage s (1e-9, 1e-9, 0.0, c.ratio, c.kneeDb);
            s.prepare (48000.0);
            const double x = std::pow (10.0, inputDb / 20.0);
            return 20.0 * std::log10 (s.process (x));
        };
        const double w = c.kneeDb;
        EXPECT_NEAR (outputDb (-w - 1e-9), -w, 1e-6);        // lower join: O = L
        EXPECT_NEAR (outputDb (-w + 1e-9), -w, 1e-6);
        // E.g. ratio 100 and knee 5.5: the upper join at +5.5 dB comes out at 0.055 dB.
        EXPECT_NEAR (outputDb (w - 1e-9), w / c.ratio, 1e-6); // upper join: O = T + W / R
        EXPECT_NEAR (outputDb (w + 1e-9), w / c.ratio, 1e-6);
        EXPECT_NEAR (outputDb (20.0), 20.0 / c.ratio, 1e-6);
    }
}

TEST (HighPassBiquad, CoefficientsAt48k)
{
    HighPassBiquad hp (1e-8, HighPassBiquad::Flush::outputAndHistory);
    hp.setHighPass (48000.0, 100.0, 0.8);
    // w0 = 2 pi 100 / 48000 ≈ 0.0130900 and alpha = sin(w0) / (2 * 0.8) ≈ 0.0081810.
    EXPECT_NEAR (hp.w0, 0.0130900, 1e-7);
    EXPECT_NEAR (hp.alpha, 0.0081810, 1e-7);
    EXPECT_DOUBLE_EQ (hp.w0, 628.3185307179587 / 48000.0);
}

TEST (HighPassBiquad, PassesTrebleStopsBassAndDecaysToExactZero)
{
    struct Case { double threshold; HighPassBiquad::Flush mode; };
    for (const Case c : { Case { 1e-8, HighPassBiquad::Flush::outputAndHistory },
                          Case { 1e-12, HighPassBiquad::Flush::outputOnly } })
    {
        for (double rate : { 44100.0, 192000.0 })
        {
            auto gainAt = [&] (double hz) {
                HighPassBiquad hp (c.threshold, c.mode);
                hp.setHighPass (rate, 100.0, 0.8);
                double peakOut = 0.0;
                // One second of samples; only the second half counts, so the start-up transient is
                // past.
                const int n = static_cast<int> (rate);
                for (int i = 0; i < n; ++i)
                {
                    const double y = hp.process (std::sin (2.0 * pi * hz * i / rate));
                    if (i > n / 2)
                        peakOut = std::max (peakOut, std::fabs (y));
                }
                return peakOut;
            };
            EXPECT_NEAR (gainAt (2000.0), 1.0, 0.01) << rate;
            // At the corner a second-order high-pass has gain equal to its q.
            EXPECT_NEAR (gainAt (100.0), 0.8, 0.004) << rate; // q at the corner
            // One octave below: 0.25 / sqrt((1 - 0.25)^2 + (0.5 / 0.8)^2) ≈ 0.25 / 0.9763 ≈
            // 0.2561.
            EXPECT_NEAR (gainAt (50.0), 0.2561, 0.002) << rate;

            HighPassBiquad hp (c.threshold, c.mode);
            hp.setHighPass (rate, 100.0, 0.8);
            // The step response rings through zero once, then dies out for good.
            for (int i = 0; i < static_cast<int> (rate); ++i)
                hp.process (1.0);
            // After a second of constant input, each mode must give exactly 0.0, not merely a tiny
            // value.
            for (int i = 0; i < 1000; ++i)
                ASSERT_EQ (hp.process (1.0), 0.0) << rate;
        }
    }
}

// Voice A's high-pass remembers the flushed zero, voice B's the value it
// flushed. Against the same recursion run without any flush, B's output is
// that recursion wherever it is not zero; A's drifts from it after its first
// flush.
TEST (HighPassBiquad, FlushModesDifferInWhatTheRecursionRemembers)
{
    struct Case { double threshold; HighPassBiquad::Flush mode; bool followsUnflushed; };
    for (const Case c : { Case { 1e-8, HighPassBiquad::Flush::outputAndHistory, false },
                          Case { 1e-12, HighPassBiquad::Flush::outputOnly, true },
                          Case { 1e-8, HighPassBiquad::Flush::outputOnly, true },
                          Case { 1e-12, HighPassBiquad::Flush::outputAndHistory, false } })
    {
        HighPassBiquad hp (c.threshold, c.mode);
        hp.setHighPass (48000.0, 100.0, 0.8);
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        int zeros = 0, departures = 0;
        for (int i = 0; i < 48000; ++i)
        {
            // A 100-sample burst, then silence, so the tail decays into the flush range.
            const double x = i < 100 ? std::sin (i * 0.3) : 0.0;
            // The direct-form recursion normalised by a0, run alongside with no flushing as the
            // reference.
            const double ideal = (hp.b0 / hp.a0) * x + (hp.b1 / hp.a0) * x1 + (hp.b2 / hp.a0) * x2
                                 - (hp.a1 / hp.a0) * y1 - (hp.a2 / hp.a0) * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = ideal;

            const double y = hp.process (x);
            if (y == 0.0)
            {
                ++zeros;
                if (c.followsUnflushed)
                    ASSERT_LT (std::fabs (ideal), c.threshold) << i;
            }
            else if (std::fabs (y - ideal) > 1e-15 + 1e-12 * std::fabs (ideal))
            {
                ++departures;
            }
        }
        EXPECT_GT (zeros, 100);
        if (c.followsUnflushed)
            EXPECT_EQ (departures, 0) << c.threshold;
        else
            EXPECT_GT (departures, 0) << c.threshold;
    }
}

// Voice B's DC blocker: pole 0.995, so a step decays as 0.995^n.
TEST (DcBlocker, StepDecaysWithItsPole)
{
    DcBlocker dc;
    for (int n = 0; n < 2000; ++n)
        ASSERT_NEAR (dc.process (1.0), std::pow (0.995, n), 1e-12) << n;
}

TEST (NoiseSource, UniformOverFifteenBitsAndReproducible)
{
    NoiseSource a (1234), b (1234);
    // Eight bins of 4096 values span 0 to 32767.
    std::vector<int> bins (8, 0);
    int lowest = 32767, highest = 0;
    const int n = 80000;
    for (int i = 0; i < n; ++i)
    {
        const int r = a.next();
        ASSERT_EQ (r, b.next());
        ASSERT_GE (r, 0);
        ASSERT_LE (r, NoiseSource::maxValue);
        lowest = std::min (lowest, r);
        highest = std::max (highest, r);
        ++bins[(size_t) (r / 4096)];
    }
    EXPECT_LT (lowest, 50);
    EXPECT_GT (highest, 32717);
    for (int count : bins)
        EXPECT_NEAR (count, n / 8, n / 80);

    NoiseSource zero (0); // would stick at 0 if taken as is
    int distinct = 0, last = -1;
    for (int i = 0; i < 10; ++i)
    {
        const int r = zero.next();
        // Counts changes between successive outputs; a sequence stuck at one value would count
        // only once.
        distinct += r != last;
        last = r;
    }
    EXPECT_GT (distinct, 5);
}
