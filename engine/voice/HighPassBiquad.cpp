/*
 * Computes a second-order high-pass filter's coefficients from the sample rate, corner frequency
 * and Q; the constructor only stores the flushing threshold and mode.
 */
#include "HighPassBiquad.h"

#include "VoiceMath.h"

#include <cmath>

namespace korvane
{

HighPassBiquad::HighPassBiquad (double threshold, Flush mode)
    : flushThreshold (threshold), flushMode (mode)
{
}

void HighPassBiquad::setHighPass (double sampleRate, double frequency, double q)
{
    w0 = 2.0 * pi * frequency / sampleRate;
    alpha = std::sin (w0) / (2.0 * q);

    const double cosW0 = std::cos (w0);
    a0 = 1.0 + alpha;
    a1 = -2.0 * cosW0;
    a2 = 1.0 - alpha;
    b0 = (1.0 + cosW0) / 2.0;
    b1 = -(1.0 + cosW0);
    b2 = (1.0 + cosW0) / 2.0;

    // Dividing by a0 here makes the leading coefficient 1 for the stored set.
    nb0 = b0 / a0;
    nb1 = b1 / a0;
    nb2 = b2 / a0;
    na1 = a1 / a0;
    na2 = a2 / a0;
}

} // namespace korvane
