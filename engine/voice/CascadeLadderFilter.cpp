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
    state = State {};
    feedbackGain = 0.0;
}

} // namespace korvane
