#include "CascadeLadderFilter.h"

#include <limits>

namespace korvane
{

void CascadeLadderFilter::prepare (double rate, double maximumCutoffHz)
{
    sampleRate = rate;
    piOverRate = pi / rate;
    maximumCutoff = maximumCutoffHz;
    inverseMaximumCutoff = 1.0 / maximumCutoffHz;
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

} // namespace korvane
