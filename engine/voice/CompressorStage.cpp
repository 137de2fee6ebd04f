#include "CompressorStage.h"

#include "TimeCoefficient.h"

namespace korvane
{

CompressorStage::CompressorStage (double attack, double release, double threshold, double ratioIn, double knee)
    : attackMs (attack),
      releaseMs (release),
      thresholdDb (threshold),
      ratio (ratioIn),
      kneeDb (knee),
      kneeSlope (1.0 / ratioIn - 1.0),
      kneeSpan4 (4.0 * knee),
      inverseRatio (1.0 / ratioIn),
      kneeCurvature (kneeSlope / kneeSpan4)
{
}

void CompressorStage::prepare (double sampleRate)
{
    attackCoefficient = timeCoefficient (attackMs, sampleRate);
    releaseCoefficient = timeCoefficient (releaseMs, sampleRate);
    kneeStartMagnitude = std::pow (10.0, (thresholdDb - kneeDb) / 20.0);
    reset();
}

} // namespace korvane
