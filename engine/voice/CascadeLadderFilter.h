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

    // What one sample of filtering needs from its cutoff and resonance. A
    // caller may tune several samples ahead and then process them in order.
    struct Tuning
    {
        double resonance; // set by the caller
        double stageCoefficient, lastStageCoefficient;
        double lastStageCutoff;
        double feedbackGain;
    };
    void tune (Tuning& tuning, double cutoffHz, bool diablo);
    double process (double input, const Tuning& tuning);

    // The values the last process() call ran with.
    double feedbackGainInUse() const { return feedbackGain; }
    double lastStageCutoffHz() const { return lastStageCutoff; }

    void setExactMath (bool exact) { math.exact = exact; }

private:
    static constexpr double pi = 3.14159265358979323846;
    static constexpr double lastStageRatio = 1.8333333333333333; // 11/6

    void setCutoff (double cutoffHz);

    double sampleRate = 48000.0;
    double piOverRate = pi / 48000.0;
    double maximumCutoff = 0.0;
    double inverseMaximumCutoff = 0.0;
    OnePoleSmoother stages[4];
    double feedbackSample = 0.0;
    double feedbackGain = 0.0;

    // Depend only on the cutoff; redone when it changes.
    double cutoffInUse = std::numeric_limits<double>::quiet_NaN();
    double stageCoefficient = 0.0, lastStageCoefficient = 0.0; // a = G / (1 + G) of each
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
    inverseWarpProduct = (1.0 - lastStageCoefficient) * (1.0 - stageCoefficient);
}

inline void CascadeLadderFilter::tune (Tuning& t, double fc, bool diablo)
{
    setCutoff (fc);
    t.stageCoefficient = stageCoefficient;
    t.lastStageCoefficient = lastStageCoefficient;
    t.lastStageCutoff = lastStageCutoffForCutoff;

    // The resonance gain falls as the cutoff nears the maximum:
    // k = (1 - 0.65 (fc / fmax)^2) r x 3.3 / (((1 + G4) (1 + G) - 1) x 0.24 + 1)
    // (3.35 and 0.25 with diablo), its fraction multiplied through by
    // 1 / ((1 + G4) (1 + G)) so that it takes a single division.
    const double relative = fc * inverseMaximumCutoff;
    const double w = inverseWarpProduct;
    const double k = (1.0 - 0.65 * (relative * relative)) * t.resonance * (diablo ? 3.35 : 3.3) * w
                   / ((1.0 - w) * (diablo ? 0.25 : 0.24) + w);
    t.feedbackGain = std::min (3.1, k);
}

inline double CascadeLadderFilter::process (double input, const Tuning& t)
{
    stages[0].coefficient = stages[1].coefficient = stages[2].coefficient = t.stageCoefficient;
    stages[3].coefficient = t.lastStageCoefficient;
    lastStageCutoff = t.lastStageCutoff;
    feedbackGain = t.feedbackGain;

    const double u = softClip (input - softClip (feedbackSample, 0.82, 0.18, math) * feedbackGain, 0.82, 0.18, math);
    double y = stages[0].process (u);
    y = stages[1].process (softClip (y, 0.82, 0.18, math));
    y = stages[2].process (softClip (y, 0.82, 0.18, math));
    y = stages[3].process (softClip (y, 0.82, 0.18, math));
    feedbackSample = y;

    const double out = (1.0 + 0.22 * feedbackGain) * y;
    return std::fabs (out) < 1e-12 ? 0.0 : out;
}

inline double CascadeLadderFilter::process (double input, double fc, double resonance, bool diablo)
{
    Tuning t;
    t.resonance = resonance;
    tune (t, fc, diablo);
    return process (input, t);
}

} // namespace korvane
