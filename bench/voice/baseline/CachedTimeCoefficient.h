#pragma once

#include "TimeCoefficient.h"

#include <cmath>
#include <limits>

namespace korvane::baseline
{

// timeCoefficient() for a time that rarely changes: the exponential is
// evaluated again only when the time or the rate differs from the last call,
// so the value is always the one a fresh evaluation gives.
class CachedTimeCoefficient
{
public:
    double get (double milliseconds, double sampleRate)
    {
        // Compare signs too: -0 and +0 ms give coefficients of inf and 0.
        if (! (milliseconds == lastMilliseconds && sampleRate == lastSampleRate
               && std::signbit (milliseconds) == std::signbit (lastMilliseconds)))
        {
            lastMilliseconds = milliseconds;
            lastSampleRate = sampleRate;
            value = timeCoefficient (milliseconds, sampleRate);
        }
        return value;
    }

private:
    double lastMilliseconds = std::numeric_limits<double>::quiet_NaN();
    double lastSampleRate = std::numeric_limits<double>::quiet_NaN();
    double value = 0.0;
};

} // namespace korvane::baseline
