/*
 * Stores the diode ladder's rate and two coefficients, then clears its four stages, resonance
 * state and last cutoff.
 */
#include "DiodeLadderFilter.h"

namespace korvane::baseline
{

void DiodeLadderFilter::prepare (double rate, double smoothCoefficient, double accentCoefficient)
{
    sampleRate = rate;
    coefSmooth = smoothCoefficient;
    coefAccent = accentCoefficient;
    reset();
}

void DiodeLadderFilter::reset()
{
    s0 = s1 = s2 = s3 = 0.0;
    resonanceState = 0.0;
    lastCutoffHz = 0.0;
}

} // namespace korvane::baseline
