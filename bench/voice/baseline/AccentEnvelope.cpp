/*
 * Returns the accent envelope to rest at a new sample rate.
 */
#include "AccentEnvelope.h"

namespace korvane::baseline
{

void AccentEnvelope::reset (double newSampleRate)
{
    sampleRate = newSampleRate;
    previousGate = false;
    attacking = false;
    level = 0.0;
    previousLevel = 0.0;
    charge = 0.0;
    levelSmoother.state = 0.0;
    slopeSmoother.state = 0.0;
    // NaN equals no value, so no later time or rate matches these.
    levelTimeInUse = std::numeric_limits<double>::quiet_NaN();
    slopeRateInUse = std::numeric_limits<double>::quiet_NaN();
}

} // namespace korvane::baseline
