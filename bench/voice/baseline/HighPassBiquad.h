#pragma once

#include <cmath>

namespace korvane::baseline
{

// RBJ-cookbook high-pass, direct form I, one channel. Results whose size is
// below the flush threshold come out as exact zeros so decaying tails end.
class HighPassBiquad
{
public:
    enum class Flush
    {
        outputAndHistory, // the flushed zero is also what the recursion remembers
        outputOnly        // the recursion keeps the unflushed value
    };

    HighPassBiquad (double flushThreshold, Flush flushMode);

    void setHighPass (double sampleRate, double frequency, double q);
    void reset() { x1 = x2 = y1 = y2 = 0.0; }
    double process (double x);

    double w0 = 0.0, alpha = 0.0;
    double a0 = 0.0, a1 = 0.0, a2 = 0.0, b0 = 0.0, b1 = 0.0, b2 = 0.0;

private:
    double flushThreshold;
    Flush flushMode;
    double nb0 = 0.0, nb1 = 0.0, nb2 = 0.0, na1 = 0.0, na2 = 0.0; // divided by a0
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
};

inline double HighPassBiquad::process (double x)
{
    const double y = nb0 * x + nb1 * x1 + nb2 * x2 - na1 * y1 - na2 * y2;
    const double flushed = std::fabs (y) < flushThreshold ? 0.0 : y;

    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = flushMode == Flush::outputAndHistory ? flushed : y;
    return flushed;
}

} // namespace korvane::baseline
