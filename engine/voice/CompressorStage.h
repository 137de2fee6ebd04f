#pragma once

#include "VoiceMath.h"

#include <cmath>

namespace korvane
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
    double process (double x) { return step (x, gainChangeDb); }

    // process() over a run of samples, in place.
    void process (double* samples, int numSamples);

    // 0 or negative: the present gain reduction in dB.
    double currentGainChangeDb() const { return gainChangeDb; }

    void setExactMath (bool exact) { math.exact = exact; }

private:
    // One sample with the gain state in `gain`: a run keeps it in a local,
    // out of memory the logarithm's call could touch, so it stays in a
    // register along the run.
    double step (double x, double& gain) const;

    double attackMs, releaseMs, thresholdDb, kneeDb;
    double kneeSlope;  // 1 / ratio - 1
    double kneeSpan4;  // 4 * kneeDb
    double inverseRatio;     // 1 / ratio
    double kneeCurvature;    // kneeSlope / kneeSpan4
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double gainChangeDb = 0.0;
    double kneeStartMagnitude = 0.0; // at or below it the curve is the identity
    VoiceMath math;
};

inline double CompressorStage::step (double x, double& gain) const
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
            shaped = thresholdDb + (level - thresholdDb) * inverseRatio;
        }
        else
        {
            const double intoKnee = level - thresholdDb + kneeDb;
            shaped = level + kneeCurvature * (intoKnee * intoKnee); // kneeSlope intoKnee^2 / kneeSpan4
        }
        target = shaped - level;
    }

    // Attack while more reduction is needed. Both ballistics are worked out
    // and one kept: the comparison then runs beside the arithmetic instead of
    // ahead of it, and a branch would often guess wrong (the choice follows
    // the waveform).
    const double distance = gain - target;
    const double attacked = distance * attackCoefficient + target;
    const double released = distance * releaseCoefficient + target;
    gain = gain > target ? attacked : released;

    return gain == 0.0 ? x : math.gainFromDecibels (gain) * x;
}

inline void CompressorStage::process (double* samples, int numSamples)
{
    double gain = gainChangeDb;
    for (int i = 0; i < numSamples; ++i)
        samples[i] = step (samples[i], gain);
    gainChangeDb = gain;
}

} // namespace korvane
