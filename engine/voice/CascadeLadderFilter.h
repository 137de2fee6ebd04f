#pragma once

#include "SoftClip.h"
#include "VoiceMath.h"

#include <algorithm>
#include <cmath>

namespace korvane
{

// Voice B's four-pole low-pass: four trapezoidal one-pole stages with a soft
// clipper before each stage and in the feedback path, the fourth stage tuned
// 11/6 higher, and a resonance gain that falls as the cutoff rises. The
// feedback takes the previous sample's output (one sample of delay), so each
// stage is solved on its own, in order:
//   u  = clip(x - k clip(y[n-1]))
//   y0 = stage(u), y1 = stage(clip(y0)), y2 = stage(clip(y1)), y3 = stage4(clip(y2))
//   out = (1 + 0.22 k) y3
// A stage with state s and gain G = tan(pi fc / rate) (the bilinear pre-warp,
// exact at fc) gives y = (G target + s) / (1 + G) = a target + (1 - a) s with
// a = G / (1 + G), and leaves s <- 2 y - s.
class CascadeLadderFilter
{
public:
    // maximumCutoffHz: the highest cutoff the voice passes in, at most 0.49
    // of the rate.
    void prepare (double sampleRate, double maximumCutoffHz);
    void reset();

    // A run of samples, each with its own cutoff (5 Hz .. maximumCutoffHz)
    // and resonance (0..1.2), into y. One sample is a run of one.
    void process (const double* input, const double* cutoffHz, const double* resonance, bool diablo, double* y,
                  int numSamples);

    // The values the last sample ran with.
    double feedbackGainInUse() const { return feedbackGain; }
    double lastStageCutoffHz() const { return lastStageCutoff; }

    void setExactMath (bool exact) { math.exact = exact; }

private:
    static constexpr double lastStageRatio = 1.8333333333333333; // 11/6

    // The resonance gain's shape (resonanceGain below), plain and with diablo.
    struct ResonanceShape
    {
        double scale, share;
    };
    static constexpr ResonanceShape plainShape { 3.3, 0.24 };
    static constexpr ResonanceShape diabloShape { 3.35, 0.25 };

    // The signal state: the stages' integrators and the fed-back output. A
    // run keeps it in a local, out of memory a library call could touch, so
    // it stays in registers along the run.
    struct State
    {
        double stage[4];
        double feedbackSample;
    };

    // What one sample of filtering needs from its cutoff and resonance.
    struct Tuning
    {
        double stageCoefficient, stageKeep;         // a = G / (1 + G) and 1 - a
        double lastStageCoefficient, lastStageKeep; // the same for the fourth stage
        double feedbackGain;
    };

    // The tunings of up to runLength samples, one array per value: worked out
    // in a loop of their own with no branches, the compiler may work out
    // several samples at once.
    static constexpr int runLength = 32;
    struct RunTuning
    {
        double stageCoefficient[runLength], stageKeep[runLength];
        double lastStageCoefficient[runLength], lastStageKeep[runLength];
        double feedbackGain[runLength];
    };

    // `gain` gives a = G / (1 + G) for G = tan(angle), the angle in
    // [0, pi/2): the library's tan or the fast ratio.
    template <typename OnePoleGain>
    void tune (const double* cutoffHz, const double* resonance, bool diablo, RunTuning& tuning, int numSamples,
               OnePoleGain gain);
    static double resonanceGain (double relativeCutoff, double resonance, ResonanceShape shape,
                                 double inverseWarpProduct);
    double solve (double input, const Tuning& tuning, State& state) const;

    double piOverRate = pi / 48000.0;
    double lastStageLimit = 0.49 * 48000.0; // Hz, the fourth stage's highest cutoff
    double inverseMaximumCutoff = 0.0;
    State state {};
    double feedbackGain = 0.0;
    double lastStageCutoff = 0.0;
    VoiceMath math;
};

// The resonance gain falls as the cutoff nears the maximum:
// k = (1 - 0.65 (fc / fmax)^2) r scale / (((1 + G4) (1 + G) - 1) share + 1)
// (scale, share: 3.3, 0.24, or 3.35, 0.25 with diablo), its fraction
// multiplied through by w = 1 / ((1 + G4) (1 + G)) = (1 - a4) (1 - a) so
// that it takes a single division.
inline double CascadeLadderFilter::resonanceGain (double relativeCutoff, double resonance, ResonanceShape shape,
                                                  double w)
{
    const double k = (1.0 - 0.65 * (relativeCutoff * relativeCutoff)) * resonance * shape.scale * w
                     / ((1.0 - w) * shape.share + w);
    return std::min (3.1, k);
}

template <typename OnePoleGain>
inline void CascadeLadderFilter::tune (const double* fc, const double* resonance, bool diablo, RunTuning& t, int n,
                                       OnePoleGain gain)
{
    // (The members the loop reads, in locals: stores into `t` cannot change them.)
    const double toAngle = piOverRate, stage4Limit = lastStageLimit, toRelative = inverseMaximumCutoff;
    const ResonanceShape shape = diablo ? diabloShape : plainShape;
    for (int i = 0; i < n; ++i)
    {
        const double a = gain (fc[i] * toAngle);
        const double a4 = gain (std::min (stage4Limit, lastStageRatio * fc[i]) * toAngle);
        t.stageCoefficient[i] = a;
        t.lastStageCoefficient[i] = a4;
        t.stageKeep[i] = 1.0 - a;
        t.lastStageKeep[i] = 1.0 - a4;
        t.feedbackGain[i] = resonanceGain (fc[i] * toRelative, resonance[i], shape, (1.0 - a4) * (1.0 - a));
    }

    lastStageCutoff = std::min (lastStageLimit, lastStageRatio * fc[n - 1]);
    feedbackGain = t.feedbackGain[n - 1];
}

inline double CascadeLadderFilter::solve (double input, const Tuning& t, State& s) const
{
    // A trapezoidal one-pole stage, OnePoleSmoother::process rearranged:
    // y = a target + (1 - a) integrator, so that the integrator's part is
    // ready before the target arrives and one multiply-add waits for it.
    auto stage = [] (double target, double& integrator, double coefficient, double keep) {
        const double y = coefficient * target + keep * integrator;
        integrator = 2.0 * y - integrator;
        return y;
    };

    const double u = softClip (input - softClip (s.feedbackSample, 0.82, 0.18, math) * t.feedbackGain, 0.82, 0.18,
                               math);
    double y = stage (u, s.stage[0], t.stageCoefficient, t.stageKeep);
    y = stage (softClip (y, 0.82, 0.18, math), s.stage[1], t.stageCoefficient, t.stageKeep);
    y = stage (softClip (y, 0.82, 0.18, math), s.stage[2], t.stageCoefficient, t.stageKeep);
    y = stage (softClip (y, 0.82, 0.18, math), s.stage[3], t.lastStageCoefficient, t.lastStageKeep);
    s.feedbackSample = y;

    const double out = (1.0 + 0.22 * t.feedbackGain) * y;
    return std::fabs (out) < 1e-12 ? 0.0 : out;
}

inline void CascadeLadderFilter::process (const double* input, const double* fc, const double* resonance,
                                          bool diablo, double* y, int n)
{
    State s = state;
    for (int start = 0; start < n; start += runLength)
    {
        const int m = std::min (n - start, runLength);
        RunTuning run;
        if (math.exact)
            tune (fc + start, resonance + start, diablo, run, m, [] (double angle) {
                const double g = std::tan (angle);
                return g / (1.0 + g);
            });
        else
            // Both angles are below pi/2 (the cutoffs at most 0.49 of the
            // rate), inside the fast ratio's range: a = p / (q + p).
            tune (fc + start, resonance + start, diablo, run, m, [] (double angle) {
                double p, q;
                fastmath::tanAsRatioInRange (angle, p, q);
                return p / (q + p);
            });
        for (int i = 0; i < m; ++i)
        {
            const Tuning t { run.stageCoefficient[i], run.stageKeep[i], run.lastStageCoefficient[i],
                             run.lastStageKeep[i], run.feedbackGain[i] };
            y[start + i] = solve (input[start + i], t, s);
        }
    }
    state = s;
}

} // namespace korvane
