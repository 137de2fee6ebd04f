#pragma once

#include "OnePoleSmoother.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane
{

// Attack-decay-release envelope on a trapezoidal one-pole: 3 ms attack toward
// a peak that accent raises (by a share of the accent amount plus a charge
// fed by the envelope's own recent rise), an accent-shortened decay, and an
// expansion of levels above 1. Output 0..3.
class AccentEnvelope
{
public:
    // Clears the signal state for a new rate; smoother coefficients are set
    // by process() itself.
    void reset (double newSampleRate);

    // decaySeconds and releaseSeconds under 0.001 s, or NaN, count as 0.001 s.
    // accentAmount (0..1) is used only when accent is true.
    double process (bool gate, bool accent, double decaySeconds, double releaseSeconds, double accentAmount)
    {
        return step<true> (gate, accent, decaySeconds, releaseSeconds, accentAmount);
    }

    // The same for an envelope that is never accented: the charge only ever
    // raises an accented peak, so it is not kept (it stays 0).
    double processUnaccented (bool gate, double decaySeconds, double releaseSeconds)
    {
        return step<false> (gate, false, decaySeconds, releaseSeconds, 0.0);
    }

    double currentLevel() const { return level; }
    double currentCharge() const { return charge; }
    bool isAttacking() const { return attacking; }

private:
    // NaN passes through. std::max and std::min keep their first argument
    // when the comparison fails, so this compiles without branches.
    static double clampTo (double v, double lo, double hi) { return std::min (std::max (v, lo), hi); }
    static double atLeastOneMillisecond (double seconds)
    {
        return std::isnan (seconds) || seconds < 0.001 ? 0.001 : seconds;
    }

    template <bool keepsCharge>
    double step (bool gate, bool accent, double decaySeconds, double releaseSeconds, double accentAmount);
    double accentedDecayTime (double decaySeconds, double accentAmount);
    void setLevelTime (double seconds);

    double sampleRate = 48000.0;
    bool previousGate = false;
    bool attacking = false;
    double level = 0.0;
    double previousLevel = 0.0;
    double charge = 0.0;
    OnePoleSmoother levelSmoother;
    OnePoleSmoother slopeSmoother;

    // Values that depend only on seldom-changing inputs, with those inputs
    // (NaN: not worked out yet).
    double levelTimeInUse = std::numeric_limits<double>::quiet_NaN();
    double slopeRateInUse = std::numeric_limits<double>::quiet_NaN();
    double shortenedDecayFor = std::numeric_limits<double>::quiet_NaN();
    double shortenedAmountFor = std::numeric_limits<double>::quiet_NaN();
    double shortenedDecay = 0.0;
};

inline double AccentEnvelope::accentedDecayTime (double decaySeconds, double accentAmount)
{
    if (! (decaySeconds == shortenedDecayFor && accentAmount == shortenedAmountFor))
    {
        // Move the decay rate a share t of the way toward 20 per second.
        const double t = clampTo (0.35 + 0.05 * accentAmount, 0.0, 1.0);
        shortenedDecay = 1.0 / (1.0 / decaySeconds + std::max ((20.0 - 1.0 / decaySeconds) * t, 0.0));
        shortenedDecayFor = decaySeconds;
        shortenedAmountFor = accentAmount;
    }
    return shortenedDecay;
}

inline void AccentEnvelope::setLevelTime (double seconds)
{
    // Exact comparison (NaN never matches): the kept coefficient is the one
    // setTime would give.
    if (! (seconds == levelTimeInUse))
    {
        levelSmoother.setTime (seconds, sampleRate);
        levelTimeInUse = seconds;
    }
}

template <bool keepsCharge>
inline double AccentEnvelope::step (bool gate, bool accent, double decaySeconds, double releaseSeconds,
                                    double accentAmount)
{
    // At rest with the gate off, a step changes nothing.
    if (! gate && ! previousGate && level == 0.0 && previousLevel == 0.0 && charge == 0.0
        && levelSmoother.state == 0.0 && slopeSmoother.state == 0.0)
    {
        attacking = false;
        return 0.0;
    }

    if (gate && ! previousGate)
        attacking = true;
    if (! gate)
        attacking = false;

    if constexpr (keepsCharge)
    {
        const double slope = level - previousLevel;
        previousLevel = level;
        if (! (sampleRate == slopeRateInUse))
        {
            slopeSmoother.setTime (0.03, sampleRate);
            slopeRateInUse = sampleRate;
        }
        charge = clampTo (slopeSmoother.process (std::max (slope, 0.0) * 200.0), 0.0, 1.2);
    }

    const double a = accent ? 1.0 : 0.0;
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
            time = accentedDecayTime (time, accentAmount);
    }
    else
    {
        time = atLeastOneMillisecond (releaseSeconds);
    }

    setLevelTime (time);
    double y = levelSmoother.process (target);

    if (y > 1.0)
        y = y * y - y + 1.0;

    level = clampTo (y, 0.0, 3.0);
    previousGate = gate;
    return level;
}

} // namespace korvane
