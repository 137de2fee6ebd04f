#pragma once

#include "OnePoleSmoother.h"
#include "SoftClip.h"
#include "VoiceMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane
{

// Voice B's four-pole low-pass: four trapezoidal one-pole stages with a soft
// clipper before each stage and in the feedback path, the fourth stage tuned
// 11/6 higher, and a resonance gain that falls as the cutoff rises. The
// feedback takes the previous sample's output (one sample of delay).
class CascadeLadderFilter
{
public:
    // maximumCutoffHz: the highest cutoff the voice passes in.
    void prepare (double sampleRate, double maximumCutoffHz);
    void reset();

    // cutoffHz within 5 Hz .. maximumCutoffHz; resonance 0..1.2.
    double process (double input, double cutoffHz, double resonance, bool diablo);

    // process() for a run of samples, each with its own cutoff and
    // resonance, into y.
    void process (const double* input, const double* cutoffHz, const double* resonance, bool diablo, double* y,
                  int numSamples);

    // The values the last process() call ran with.
    double feedbackGainInUse() const { return feedbackGain; }
    double lastStageCutoffHz() const { return lastStageCutoff; }

    void setExactMath (bool exact) { math.exact = exact; }

private:
    static constexpr double pi = 3.14159265358979323846;
    static constexpr double lastStageRatio = 1.8333333333333333; // 11/6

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

    // Tunes the stages to the cutoff and works out the feedback gain.
    void tune (double cutoffHz, double resonance, bool diablo);
    void tune (const double* cutoffHz, const double* resonance, bool diablo, RunTuning& tuning, int numSamples);
    static double resonanceGain (double relativeCutoff, double resonance, bool diablo, double inverseWarpProduct);
    static double resonanceGain (double relativeCutoff, double resonance, double scale, double share,
                                 double inverseWarpProduct);
    double solve (double input, const Tuning& tuning, State& state) const;
    void setCutoff (double cutoffHz);

    double sampleRate = 48000.0;
    double piOverRate = pi / 48000.0;
    double maximumCutoff = 0.0;
    double inverseMaximumCutoff = 0.0;
    State state {};
    double feedbackGain = 0.0;

    // Depend only on the cutoff; redone when it changes.
    double cutoffInUse = std::numeric_limits<double>::quiet_NaN();
    double stageCoefficient = 0.0, lastStageCoefficient = 0.0; // a = G / (1 + G) of each
    double stageKeep = 1.0, lastStageKeep = 1.0; // 1 - a of each
    double inverseWarpProduct = 0.0; // 1 / ((1 + G4) (1 + G)) = (1 - a4) (1 - a)
    double lastStageCutoffForCutoff = 0.0;
    double lastStageCutoff = 0.0;
    VoiceMath math;
};

inline void CascadeLadderFilter::setCutoff (double fc)
{
    if (fc == cutoffInUse)
        return;
    cutoffInUse = fc;

    // G = tan(pi fc / rate) and a = G / (1 + G), for the first three stages
    // and for the fourth, tuned 11/6 higher.
    stageCoefficient = math.onePoleGain (fc * piOverRate);
    lastStageCutoffForCutoff = std::min (0.49 * sampleRate, lastStageRatio * fc);
    lastStageCoefficient = math.onePoleGain (lastStageCutoffForCutoff * piOverRate);
    stageKeep = 1.0 - stageCoefficient;
    lastStageKeep = 1.0 - lastStageCoefficient;
    inverseWarpProduct = lastStageKeep * stageKeep;
}

// The resonance gain falls as the cutoff nears the maximum:
// k = (1 - 0.65 (fc / fmax)^2) r x 3.3 / (((1 + G4) (1 + G) - 1) x 0.24 + 1)
// (3.35 and 0.25 with diablo), its fraction multiplied through by
// w = 1 / ((1 + G4) (1 + G)) so that it takes a single division.
inline double CascadeLadderFilter::resonanceGain (double relativeCutoff, double resonance, double scale,
                                                  double share, double w)
{
    const double k = (1.0 - 0.65 * (relativeCutoff * relativeCutoff)) * resonance * scale * w / ((1.0 - w) * share + w);
    return std::min (3.1, k);
}

inline double CascadeLadderFilter::resonanceGain (double relativeCutoff, double resonance, bool diablo, double w)
{
    return resonanceGain (relativeCutoff, resonance, diablo ? 3.35 : 3.3, diablo ? 0.25 : 0.24, w);
}

inline void CascadeLadderFilter::tune (double fc, double resonance, bool diablo)
{
    setCutoff (fc);
    lastStageCutoff = lastStageCutoffForCutoff;
    feedbackGain = resonanceGain (fc * inverseMaximumCutoff, resonance, diablo, inverseWarpProduct);
}

inline void CascadeLadderFilter::tune (const double* fc, const double* resonance, bool diablo, RunTuning& t, int n)
{
    // The fast forms of setCutoff's one-pole gains, p / (q + p) from tan's
    // ratio, for every sample; a cutoff outside their range (not met in
    // use) sends the run to setCutoff.
    // (The members the loops read, in locals: stores into `t` cannot change them.)
    const double toAngle = piOverRate, lastStageLimit = 0.49 * sampleRate, toRelative = inverseMaximumCutoff;
    const double scale = diablo ? 3.35 : 3.3, share = diablo ? 0.25 : 0.24;
    bool inRange = ! math.exact;
    for (int i = 0; i < n; ++i)
        inRange = inRange && fastmath::isInTanRatioRange (fc[i] * toAngle)
               && fastmath::isInTanRatioRange (std::min (lastStageLimit, lastStageRatio * fc[i]) * toAngle);

    for (int i = 0; i < n; ++i)
    {
        const double x = fc[i] * toAngle;
        const double x4 = std::min (lastStageLimit, lastStageRatio * fc[i]) * toAngle;
        double p, q, p4, q4;
        fastmath::tanAsRatioInRange (x, p, q);
        fastmath::tanAsRatioInRange (x4, p4, q4);
        const double a = p / (q + p);
        const double a4 = p4 / (q4 + p4);
        t.stageCoefficient[i] = a;
        t.lastStageCoefficient[i] = a4;
        t.stageKeep[i] = 1.0 - a;
        t.lastStageKeep[i] = 1.0 - a4;
        t.feedbackGain[i] = resonanceGain (fc[i] * toRelative, resonance[i], scale, share, (1.0 - a4) * (1.0 - a));
    }

    if (! inRange)
    {
        for (int i = 0; i < n; ++i)
        {
            tune (fc[i], resonance[i], diablo);
            t.stageCoefficient[i] = stageCoefficient;
            t.stageKeep[i] = stageKeep;
            t.lastStageCoefficient[i] = lastStageCoefficient;
            t.lastStageKeep[i] = lastStageKeep;
            t.feedbackGain[i] = feedbackGain;
        }
    }

    lastStageCutoff = std::min (0.49 * sampleRate, lastStageRatio * fc[n - 1]);
    feedbackGain = t.feedbackGain[n - 1];
}

inline double CascadeLadderFilter::solve (double input, const Tuning& t, State& s) const
{
    // A trapezoidal one-pole stage, OnePoleSmoother::process rearranged:
    // y = a x target + (1 - a) x integrator, so that the integrator's part
    // is ready before the target arrives and one multiply-add waits for it.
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

inline double CascadeLadderFilter::process (double input, double fc, double resonance, bool diablo)
{
    tune (fc, resonance, diablo);
    const Tuning t { stageCoefficient, stageKeep, lastStageCoefficient, lastStageKeep, feedbackGain };
    return solve (input, t, state);
}

inline void CascadeLadderFilter::process (const double* input, const double* fc, const double* resonance,
                                          bool diablo, double* y, int n)
{
    State s = state;
    for (int start = 0; start < n; start += runLength)
    {
        const int m = std::min (n - start, runLength);
        RunTuning run;
        tune (fc + start, resonance + start, diablo, run, m);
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
