/*
 * prepare() keeps the rate-derived factors the inline process reads and then resets. reset()
 * zeroes the integrators, the fed-back sample and the reported feedback gain.
 */
#include "CascadeLadderFilter.h"

namespace korvane
{

void CascadeLadderFilter::prepare (double rate, double maximumCutoffHz)
{
    piOverRate = pi / rate;
    lastStageLimit = 0.49 * rate;
    inverseMaximumCutoff = 1.0 / maximumCutoffHz;
    reset();
}

void CascadeLadderFilter::reset()
{
    state = State {};
    feedbackGain = 0.0;
}

} // namespace korvane
