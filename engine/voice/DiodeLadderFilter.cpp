/*
 * prepare() keeps the rate and the two resonance smoothing coefficients, then resets. reset()
 * clears the ladder and resonance state and forgets the tuning, so the next run retunes.
 */
#include "DiodeLadderFilter.h"

namespace korvane
{

void DiodeLadderFilter::prepare (double rate, double smoothCoefficient, double accentCoefficient)
{
    inverseHalfRate = 1.0 / (0.5 * rate);
    coefSmooth = smoothCoefficient;
    coefAccent = accentCoefficient;
    reset();
}

void DiodeLadderFilter::reset()
{
    states[0] = states[1] = states[2] = states[3] = 0.0;
    resonanceState = 0.0;
    lastCutoffHz = 0.0;
    forgetTuning();
}

} // namespace korvane
