#pragma once

namespace korvane::baseline
{

// Trapezoidal (topology-preserving) one-pole low-pass. `coefficient` is
// G / (1 + G); owners may also set it directly.
struct OnePoleSmoother
{
    double state = 0.0;
    double coefficient = 0.0;

    // A time of t seconds is a one-pole time constant of about t seconds.
    // Zero, negative and non-finite times mean "no smoothing" (coefficient 1).
    void setTime (double seconds, double sampleRate);

    double process (double target)
    {
        const double v = (target - state) * coefficient;
        const double y = v + state;
        state = y + v;
        return y;
    }
};

} // namespace korvane::baseline
