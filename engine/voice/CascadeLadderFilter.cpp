#include "CascadeLadderFilter.h"

#include "SoftClip.h"

#include <algorithm>
#include <cmath>

namespace korvane
{

namespace
{
constexpr double pi = 3.14159265358979323846;
constexpr double lastStageRatio = 1.8333333333333333;
} // namespace

void CascadeLadderFilter::prepare (double rate, double maximumCutoffHz)
{
    sampleRate = rate;
    maximumCutoff = maximumCutoffHz;
    cutoffInUse = std::numeric_limits<double>::quiet_NaN();
    reset();
}

void CascadeLadderFilter::reset()
{
    for (auto& stage : stages)
        stage.state = 0.0;
    feedbackSample = 0.0;
    feedbackGain = 0.0;
}

void CascadeLadderFilter::setCutoff (double fc)
{
    if (fc == cutoffInUse)
        return;
    cutoffInUse = fc;

    warped = std::tan (pi * fc / sampleRate);
    lastStageCutoff = std::min (0.49 * sampleRate, lastStageRatio * fc);
    warpedLast = std::tan (pi * lastStageCutoff / sampleRate);

    const double a = warped / (1.0 + warped);
    stages[0].coefficient = a;
    stages[1].coefficient = a;
    stages[2].coefficient = a;
    stages[3].coefficient = warpedLast / (1.0 + warpedLast);
}

double CascadeLadderFilter::process (double input, double fc, double resonance, bool diablo)
{
    setCutoff (fc);

    const double relative = fc / maximumCutoff;
    const double k = (1.0 - 0.65 * (relative * relative)) * resonance * (diablo ? 3.35 : 3.3)
                   / (((1.0 + warpedLast) * (1.0 + warped) - 1.0) * (diablo ? 0.25 : 0.24) + 1.0);
    feedbackGain = std::min (3.1, k);

    double u = softClip (input - softClip (feedbackSample, 0.82, 0.18) * feedbackGain, 0.82, 0.18);
    double y = stages[0].process (u);
    y = stages[1].process (softClip (y, 0.82, 0.18));
    y = stages[2].process (softClip (y, 0.82, 0.18));
    y = stages[3].process (softClip (y, 0.82, 0.18));
    feedbackSample = y;

    const double out = (1.0 + 0.22 * feedbackGain) * y;
    return std::fabs (out) < 1e-12 ? 0.0 : out;
}

} // namespace korvane
