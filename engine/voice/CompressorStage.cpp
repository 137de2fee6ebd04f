#include "CompressorStage.h"

#include "TimeCoefficient.h"

#include <cmath>

namespace korvane
{

CompressorStage::CompressorStage (double attack, double release, double threshold, double ratioIn, double knee)
    : attackMs (attack), releaseMs (release), thresholdDb (threshold), ratio (ratioIn), kneeDb (knee)
{
}

void CompressorStage::prepare (double sampleRate)
{
    attackCoefficient = timeCoefficient (attackMs, sampleRate);
    releaseCoefficient = timeCoefficient (releaseMs, sampleRate);
    reset();
}

double CompressorStage::process (double x)
{
    const double magnitude = std::fabs (x);
    const double level = magnitude < 1e-8 ? -160.0 : 20.0 * std::log10 (magnitude);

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
        shaped = level + (1.0 / ratio - 1.0) * (intoKnee * intoKnee) / (4.0 * kneeDb);
    }

    const double target = shaped - level;
    const double coefficient = gainChangeDb > target ? attackCoefficient : releaseCoefficient;
    gainChangeDb = (gainChangeDb - target) * coefficient + target;

    return std::exp (std::log (10.0) * gainChangeDb / 20.0) * x;
}

} // namespace korvane
