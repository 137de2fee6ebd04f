/*
 * Steps the envelope one sample at a time. reset() clears the signal state and marks both kept
 * smoother times NaN, so the first process() sets their coefficients. process() follows the gate
 * edge, updates the charge, picks attack, decay or release, and moves the level smoother toward
 * its target.
 */
#include "AccentEnvelope.h"

#include <algorithm>
#include <cmath>

namespace korvane
{

namespace
{
double clampTo (double v, double lo, double hi)
{
    return v > hi ? hi : (v < lo ? lo : v);
}

double atLeastOneMillisecond (double seconds)
{
    return std::isnan (seconds) || seconds < 0.001 ? 0.001 : seconds;
}
} // namespace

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
    levelTimeInUse = std::numeric_limits<double>::quiet_NaN();
    slopeRateInUse = std::numeric_limits<double>::quiet_NaN();
}

void AccentEnvelope::setLevelTime (double seconds)
{
    // Exact comparison (NaN never matches): the cached coefficient is the
    // one setTime would give.
    if (! (seconds == levelTimeInUse))
    {
        levelSmoother.setTime (seconds, sampleRate);
        levelTimeInUse = seconds;
    }
}

double AccentEnvelope::process (bool gate, bool accent, double decaySeconds, double releaseSeconds, double accentAmount)
{
    if (gate && ! previousGate)
        attacking = true;
    if (! gate)
        attacking = false;

    const double slope = level - previousLevel;
    previousLevel = level;
    if (! (sampleRate == slopeRateInUse))
    {
        slopeSmoother.setTime (0.03, sampleRate);
        slopeRateInUse = sampleRate;
    }
    // Only rises count: a per-sample rise of 0.005 gives 1 before the 30 ms smoothing, and the
    // charge stays within 0..1.2.
    charge = clampTo (slopeSmoother.process (std::max (slope, 0.0) * 200.0), 0.0, 1.2);

    const double a = accent ? 1.0 : 0.0;
    // Unaccented, a is 0 and the peak is 1. Accented at amount 1 with no charge, it is 2.25.
    const double peak = clampTo (1.0 + a * (0.35 + 0.9 * accentAmount) + a * charge, 1.0, 2.5);

    double target = 0.0;
    double time;
    if (gate && attacking)
    {
        target = peak;
        time = 0.003;
        if (level >= peak - 1e-4)
            attacking = false; // this call still runs the attack
    }
    else if (gate)
    {
        time = atLeastOneMillisecond (decaySeconds);
        if (accent)
        {
            // Move the decay rate a share t of the way toward 20 per second.
            const double t = clampTo (0.35 + 0.05 * accentAmount, 0.0, 1.0);
            // For example, 0.5 s at amount 1 gives t = 0.4, a rate of 2 + 7.2, so about 0.109 s. A
            // decay already under 0.05 s stays as it is.
            time = 1.0 / (1.0 / time + std::max ((20.0 - 1.0 / time) * t, 0.0));
        }
    }
    else
    {
        time = atLeastOneMillisecond (releaseSeconds);
    }

    setLevelTime (time);
    double y = levelSmoother.process (target);

    // This expands levels above 1 and meets the line at 1: y = 2 gives 3, the clamp's top.
    if (y > 1.0)
        y = y * y - y + 1.0;

    level = clampTo (y, 0.0, 3.0);
    previousGate = gate;
    return level;
}

} // namespace korvane
