/*
 * Turns a time in seconds into a one-pole coefficient clamped to 0..1; a time that is zero,
 * negative or not finite gives 1.
 */
#include "OnePoleSmoother.h"

#include "VoiceMath.h"

#include <cmath>

namespace korvane
{

void OnePoleSmoother::setTime (double seconds, double sampleRate)
{
    if (seconds > 0.0 && std::isfinite (seconds))
    {
        // The corner frequency is 1/(2π seconds); for example, 1 s gives about 0.159 Hz.
        const double fc = 1.0 / (seconds * 2.0 * pi);
        const double g = std::tan (fc * pi / sampleRate);
        const double c = g / (1.0 + g);

        if (! std::isfinite (c) || c < 0.0)
            coefficient = 0.0;
        else if (c > 1.0)
            coefficient = 1.0;
        else
            coefficient = c;
    }
    else
    {
        coefficient = 1.0;
    }
}

} // namespace korvane
