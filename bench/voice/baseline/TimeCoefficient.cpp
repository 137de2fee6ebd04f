/*
 * Turns milliseconds into a per-sample multiplier: 1 ms at 48 kHz gives about 0.9085.
 */
#include "TimeCoefficient.h"

#include <cmath>

namespace korvane::baseline
{

double timeCoefficient (double milliseconds, double sampleRate)
{
    return std::exp (std::log (0.01) / (sampleRate * milliseconds * 0.001));
}

} // namespace korvane::baseline
