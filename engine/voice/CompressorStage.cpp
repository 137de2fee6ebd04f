/*
 * The knee and ratio constants are built once. prepare() turns the millisecond times into
 * per-sample coefficients for the rate.
 */
#include "CompressorStage.h"

#include "TimeCoefficient.h"

namespace korvane
{

CompressorStage::CompressorStage (double attack, double release, double threshold, double ratio, double knee)
    : attackMs (attack),
      releaseMs (release),
      thresholdDb (threshold),
      kneeDb (knee),
      kneeSlope (1.0 / ratio - 1.0),
      kneeSpan4 (4.0 * knee),
      inverseRatio (1.0 / ratio),
      kneeCurvature (kneeSlope / kneeSpan4)
{
}

void CompressorStage::prepare (double sampleRate)
{
    attackCoefficient = timeCoefficient (attackMs, sampleRate);
    releaseCoefficient = timeCoefficient (releaseMs, sampleRate);
    // This is the linear magnitude where the knee starts: a -6 dB threshold with a 6 dB knee gives
    // 10^(-12/20), about 0.251.
    kneeStartMagnitude = std::pow (10.0, (thresholdDb - kneeDb) / 20.0);
    reset();
}

} // namespace korvane
