#pragma once

#include "OnePoleSmoother.h"
#include "SoftClip.h"
#include "VoiceMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane::baseline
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

    // The values the last process() call ran with.
    double feedbackGainInUse() const { return feedbackGain; }
    double lastStageCutoffHz() const { return lastStageCutoff; }

    void setExactMath (bool exact) { math.exact = exact; }

private:
    static constexpr double pi = 3.14159265358979323846;
    static constexpr double lastStageRatio = 1.8333333333333333; // 11/6

    void setCutoff (double cutoffHz);

    double sampleRate = 48000.0;
    double maximumCutoff = 0.0;
    OnePoleSmoother stages[4];
    double feedbackSample = 0.0;
    double feedbackGain = 0.0;

    // Depend only on the cutoff; redone when it changes.
    double cutoffInUse = std::numeric_limits<double>::quiet_NaN();
    double warped = 0.0;          // G of the first three stages
    double warpedLast = 0.0;      // G of the fourth
    double lastStageCutoff = 0.0;
    VoiceMath math;
};

inline void CascadeLadderFilter::setCutoff (double fc)
{
    if (fc == cutoffInUse)
        return;
    cutoffInUse = fc;

    double a, aLast;
    math.prewarp (pi * fc / sampleRate, warped, a);
    lastStageCutoff = std::min (0.49 * sampleRate, lastStageRatio * fc);
    math.prewarp (pi * lastStageCutoff / sampleRate, warpedLast, aLast);

    stages[0].coefficient = a;
    stages[1].coefficient = a;
    stages[2].coefficient = a;
    stages[3].coefficient = aLast;
}

inline double CascadeLadderFilter::process (double input, double fc, double resonance, bool diablo)
{
    setCutoff (fc);

    const double relative = fc / maximumCutoff;
    const double k = (1.0 - 0.65 * (relative * relative)) * resonance * (diablo ? 3.35 : 3.3)
                   / (((1.0 + warpedLast) * (1.0 + warped) - 1.0) * (diablo ? 0.25 : 0.24) + 1.0);
    feedbackGain = std::min (3.1, k);

    const double u = softClip (input - softClip (feedbackSample, 0.82, 0.18, math) * feedbackGain, 0.82, 0.18, math);
    double y = stages[0].process (u);
    y = stages[1].process (softClip (y, 0.82, 0.18, math));
    y = stages[2].process (softClip (y, 0.82, 0.18, math));
    y = stages[3].process (softClip (y, 0.82, 0.18, math));
    feedbackSample = y;

    const double out = (1.0 + 0.22 * feedbackGain) * y;
    return std::fabs (out) < 1e-12 ? 0.0 : out;
}

} // namespace korvane::baseline
