#include "DiodeLadderFilter.h"

namespace korvane
{

void DiodeLadderFilter::prepare (double rate, double smoothCoefficient, double accentCoefficient)
{
    sampleRate = rate;
    inverseHalfRate = 1.0 / (0.5 * rate);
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

} // namespace korvane
