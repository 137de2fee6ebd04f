#pragma once

#include <cmath>

namespace korvane::baseline
{

// Cheaper forms of the functions on the voices' per-sample path. tanh, the
// dB conversions and 2^x are rewritten in terms of the library's exp and log,
// which are several times faster than its tanh, log10 and pow; tan is a
// rational approximation. All agree with the library to about 1e-13.
namespace fastmath
{

// tanh through e^(2|x|): exact 0 at 0, +-1 once the result rounds there.
inline double tanh (double x)
{
    const double a = std::fabs (x);
    if (a > 19.0)
        return std::copysign (1.0, x);
    return std::copysign (1.0 - 2.0 / (std::exp (2.0 * a) + 1.0), x);
}

// tan as a ratio p / q: on [0, pi/4] t num(t^2) / den(t^2) from Lambert's
// continued fraction cut after six terms (about 2e-13), above pi/4 through
// tan(pi/2 - t). False outside [0, pi/2).
inline bool tanAsRatio (double x, double& p, double& q)
{
    constexpr double quarterPi = 0.78539816339744830962;
    constexpr double halfPi = 1.5707963267948966192;

    const bool upper = x > quarterPi && x < halfPi;
    if (! ((x >= 0.0 && x <= quarterPi) || upper))
        return false;

    const double t = upper ? halfPi - x : x;
    const double u = t * t;
    const double u2 = u * u;
    const double num = t * ((135135.0 - 17325.0 * u) + u2 * (378.0 - u));
    const double den = (135135.0 - 62370.0 * u) + u2 * (3150.0 - 28.0 * u);
    p = upper ? den : num;
    q = upper ? num : den;
    return true;
}

inline double tan (double x)
{
    double p, q;
    return tanAsRatio (x, p, q) ? p / q : std::tan (x);
}

} // namespace fastmath

// The functions a voice uses per sample: the cheaper forms by default, the
// library's own when `exact` is set (to compare renders against).
struct VoiceMath
{
    bool exact = false;

    double pow2 (double x) const { return exact ? std::pow (2.0, x) : std::exp (x * 0.69314718055994530942); }
    double tanh (double x) const { return exact ? std::tanh (x) : fastmath::tanh (x); }
    double tan (double x) const { return exact ? std::tan (x) : fastmath::tan (x); }

    // g = tan(x) and the trapezoidal one-pole gain g / (1 + g); the fast form
    // takes both from one ratio, so the two divisions run side by side.
    void prewarp (double x, double& g, double& onePoleGain) const
    {
        double p, q;
        if (! exact && fastmath::tanAsRatio (x, p, q))
        {
            g = p / q;
            onePoleGain = p / (q + p);
            return;
        }
        g = exact ? std::tan (x) : fastmath::tan (x);
        onePoleGain = g / (1.0 + g);
    }

    // 20 log10(magnitude) and its inverse, 10^(dB / 20).
    double decibels (double magnitude) const
    {
        return exact ? 20.0 * std::log10 (magnitude) : 8.6858896380650365530 * std::log (magnitude);
    }
    double gainFromDecibels (double db) const
    {
        return exact ? std::exp (std::log (10.0) * db / 20.0) : std::exp (db * 0.11512925464970228420);
    }
};

} // namespace korvane::baseline
