#pragma once

#include "VoiceMath.h"

#include <cmath>

namespace korvane::baseline
{

// Feed-forward compressor with a soft knee 2 * kneeDb wide around the
// threshold and attack/release ballistics on the gain change in dB.
class CompressorStage
{
public:
    CompressorStage (double attackMs, double releaseMs, double thresholdDb, double ratio, double kneeDb);

    // Ballistic coefficients for the rate; also clears the gain state.
    void prepare (double sampleRate);
    void reset() { gainChangeDb = 0.0; }

    // Returns x times the smoothed gain.
    double process (double x);

    // 0 or negative: the present gain reduction in dB.
    double currentGainChangeDb() const { return gainChangeDb; }

    void setExactMath (bool exact) { math.exact = exact; }

private:
    double attackMs, releaseMs, thresholdDb, ratio, kneeDb;
    double kneeSlope;  // 1 / ratio - 1
    double kneeSpan4;  // 4 * kneeDb
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double gainChangeDb = 0.0;
    double kneeStartMagnitude = 0.0; // at or below it the curve is the identity
    VoiceMath math;
};

inline double CompressorStage::process (double x)
{
    const double magnitude = std::fabs (x);

    // Gain change the static curve asks for. Below the knee it is 0, which
    // the fast path knows without taking the logarithm.
    double target = 0.0;
    if (math.exact || ! (magnitude <= kneeStartMagnitude))
    {
        const double level = magnitude < 1e-8 ? -160.0 : math.decibels (magnitude);

        double shaped;
        if (level <= thresholdDb - kneeDb)
        {
            shaped = level;
        }
        else if (level > thresholdDb + kneeDb)
        {
            shaped = thresholdDb + (level - thresholdDb) / ratio;
        }
        else
        {
            const double intoKnee = level - thresholdDb + kneeDb;
            shaped = level + kneeSlope * (intoKnee * intoKnee) / kneeSpan4;
        }
        target = shaped - level;
    }

    const double coefficient = gainChangeDb > target ? attackCoefficient : releaseCoefficient;
    gainChangeDb = (gainChangeDb - target) * coefficient + target;

    return gainChangeDb == 0.0 ? x : math.gainFromDecibels (gainChangeDb) * x;
}

} // namespace korvane::baseline
