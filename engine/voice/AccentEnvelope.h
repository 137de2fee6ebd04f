#pragma once

#include "OnePoleSmoother.h"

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
    double process (bool gate, bool accent, double decaySeconds, double releaseSeconds, double accentAmount);

    double currentLevel() const { return level; }
    double currentCharge() const { return charge; }
    bool isAttacking() const { return attacking; }

private:
    void setLevelTime (double seconds);

    double sampleRate = 48000.0;
    bool previousGate = false;
    bool attacking = false;
    double level = 0.0;
    double previousLevel = 0.0;
    double charge = 0.0;
    OnePoleSmoother levelSmoother;
    OnePoleSmoother slopeSmoother;

    // The smoothers' times change rarely; their tangents are redone only on change.
    double levelTimeInUse = std::numeric_limits<double>::quiet_NaN();
    double slopeRateInUse = std::numeric_limits<double>::quiet_NaN();
};

} // namespace korvane
