/*
 * Prepares the ladder for a rate and clears its stages and feedback.
 */
#include "CascadeLadderFilter.h"

#include <limits>

namespace korvane::baseline
{

void CascadeLadderFilter::prepare (double rate, double maximumCutoffHz)
{
    sampleRate = rate;
    maximumCutoff = maximumCutoffHz;
    // NaN equals no cutoff, so setCutoff() redoes the coefficients on the next process().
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

} // namespace korvane::baseline
