#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace korvane
{

inline constexpr double pi = 3.14159265358979323846;

// Cheaper forms of the functions on the voices' per-sample path. exp is
// evaluated inline from a table of 2^(j/64) and a short polynomial, 2^x
// through it; tan is a rational approximation. These agree with the library
// to about 1e-13. tanh is a rational fit good to 3.5e-8, far below what the
// ear or the stored reference renders notice.
namespace fastmath
{

// 2^(j/64), j = 0..63, each correctly rounded.
inline constexpr double exp2Sixtyfourths[64] = {
    0x1.0000000000000p+0, 0x1.02c9a3e778061p+0, 0x1.059b0d3158574p+0, 0x1.0874518759bc8p+0,
    0x1.0b5586cf9890fp+0, 0x1.0e3ec32d3d1a2p+0, 0x1.11301d0125b51p+0, 0x1.1429aaea92de0p+0,
    0x1.172b83c7d517bp+0, 0x1.1a35beb6fcb75p+0, 0x1.1d4873168b9aap+0, 0x1.2063b88628cd6p+0,
    0x1.2387a6e756238p+0, 0x1.26b4565e27cddp+0, 0x1.29e9df51fdee1p+0, 0x1.2d285a6e4030bp+0,
    0x1.306fe0a31b715p+0, 0x1.33c08b26416ffp+0, 0x1.371a7373aa9cbp+0, 0x1.3a7db34e59ff7p+0,
    0x1.3dea64c123422p+0, 0x1.4160a21f72e2ap+0, 0x1.44e086061892dp+0, 0x1.486a2b5c13cd0p+0,
    0x1.4bfdad5362a27p+0, 0x1.4f9b2769d2ca7p+0, 0x1.5342b569d4f82p+0, 0x1.56f4736b527dap+0,
    0x1.5ab07dd485429p+0, 0x1.5e76f15ad2148p+0, 0x1.6247eb03a5585p+0, 0x1.6623882552225p+0,
    0x1.6a09e667f3bcdp+0, 0x1.6dfb23c651a2fp+0, 0x1.71f75e8ec5f74p+0, 0x1.75feb564267c9p+0,
    0x1.7a11473eb0187p+0, 0x1.7e2f336cf4e62p+0, 0x1.82589994cce13p+0, 0x1.868d99b4492edp+0,
    0x1.8ace5422aa0dbp+0, 0x1.8f1ae99157736p+0, 0x1.93737b0cdc5e5p+0, 0x1.97d829fde4e50p+0,
    0x1.9c49182a3f090p+0, 0x1.a0c667b5de565p+0, 0x1.a5503b23e255dp+0, 0x1.a9e6b5579fdbfp+0,
    0x1.ae89f995ad3adp+0, 0x1.b33a2b84f15fbp+0, 0x1.b7f76f2fb5e47p+0, 0x1.bcc1e904bc1d2p+0,
    0x1.c199bdd85529cp+0, 0x1.c67f12e57d14bp+0, 0x1.cb720dcef9069p+0, 0x1.d072d4a07897cp+0,
    0x1.d5818dcfba487p+0, 0x1.da9e603db3285p+0, 0x1.dfc97337b9b5fp+0, 0x1.e502ee78b3ff6p+0,
    0x1.ea4afa2a490dap+0, 0x1.efa1bee615a27p+0, 0x1.f50765b6e4540p+0, 0x1.fa7c1819e90d8p+0,
};

// e^x = 2^(k/64) * e^r with k the nearest integer to x * 64/ln2, so that
// |r| <= ln2/128 and a fifth-degree Taylor polynomial is exact to about one
// unit in the last place. Inputs beyond +-708 (overflow, subnormal results),
// infinities and NaN go to the library.
inline double exp (double x)
{
    if (! (std::fabs (x) < 708.0))
        return std::exp (x);

    constexpr double sixtyfourOverLn2 = 92.332482616893656;
    constexpr double ln2OverSixtyfourHigh = 0x1.62e42fee00000p-7; // trailing zeros: k * this is exact
    constexpr double ln2OverSixtyfourLow = 0x1.a39ef35793c76p-39;
    constexpr double roundingShift = 0x1.8p52; // adding it rounds to an integer

    const double kd = (x * sixtyfourOverLn2 + roundingShift) - roundingShift;
    const auto k = static_cast<std::int64_t> (kd);
    const double r = (x - kd * ln2OverSixtyfourHigh) - kd * ln2OverSixtyfourLow;

    // 2^(k/64): the table's entry for k mod 64, its exponent raised by k div 64.
    std::uint64_t bits;
    std::memcpy (&bits, &exp2Sixtyfourths[k & 63], sizeof bits);
    bits += static_cast<std::uint64_t> (k >> 6) << 52;
    double scale;
    std::memcpy (&scale, &bits, sizeof scale);

    const double r2 = r * r;
    const double expm1r = r + r2 * (0.5 + r * (1.0 / 6.0)) + (r2 * r2) * (1.0 / 24.0 + r * (1.0 / 120.0));
    return scale + scale * expm1r;
}

// tanh as x P(x^2) / Q(x^2), both of degree 4 in x^2, fitted to tanh on
// [0, 9] (weighted least squares on Chebyshev nodes, P(0) = Q(0) = 1 so the
// slope at 0 is exactly 1); +-1 beyond 9. Largest error 2.2e-8 below 9 and
// 1 - tanh(9) = 3.1e-8 above: within 3.5e-8 everywhere. Exact 0 at 0, and
// never above 1 in size. The two polynomials go in halves (x^4 splits them)
// so the chain before the division stays short: a soft clip in a filter's
// feedback loop waits on it every sample.
inline double tanh (double x)
{
    constexpr double p1 = 0.133819725137798920, p2 = 0.00349666477213142211, p3 = 0.000020624985493594496,
                     p4 = 1.33734222410737115e-8;
    constexpr double q1 = 0.467152916649297100, q2 = 0.0258811998939370546, q3 = 0.000328731635309915577,
                     q4 = 7.78492239211928086e-7;

    const double u = x * x;
    const double u2 = u * u;
    const double num = x * ((1.0 + p1 * u) + u2 * ((p2 + p3 * u) + u2 * p4));
    const double den = (1.0 + q1 * u) + u2 * ((q2 + q3 * u) + u2 * q4);
    const double r = num / den;
    return ! (std::fabs (x) >= 9.0) ? r : std::copysign (1.0, x); // NaN stays NaN
}

// tan as a ratio p / q for x in [0, pi/2): on [0, pi/4] t num(t^2) / den(t^2)
// from Lambert's continued fraction cut after six terms (about 2e-13), above
// pi/4 through tan(pi/2 - t). No branches, so that a loop over many x may run
// several at once.
inline void tanAsRatioInRange (double x, double& p, double& q)
{
    constexpr double quarterPi = 0.78539816339744830962;
    constexpr double halfPi = 1.5707963267948966192;

    const bool upper = x > quarterPi;
    const double t = upper ? halfPi - x : x;
    const double u = t * t;
    const double u2 = u * u;
    const double num = t * ((135135.0 - 17325.0 * u) + u2 * (378.0 - u));
    const double den = (135135.0 - 62370.0 * u) + u2 * (3150.0 - 28.0 * u);
    p = upper ? den : num;
    q = upper ? num : den;
}

} // namespace fastmath

// The functions a voice uses per sample: the cheaper forms by default, the
// library's own when `exact` is set (to compare renders against).
struct VoiceMath
{
    bool exact = false;

    double exp (double x) const { return exact ? std::exp (x) : fastmath::exp (x); }
    double pow2 (double x) const { return exact ? std::pow (2.0, x) : fastmath::exp (x * 0.69314718055994530942); }
    double tanh (double x) const { return exact ? std::tanh (x) : fastmath::tanh (x); }

    // 20 log10(magnitude) and its inverse, 10^(dB / 20).
    double decibels (double magnitude) const
    {
        return exact ? 20.0 * std::log10 (magnitude) : 8.6858896380650365530 * std::log (magnitude);
    }
    double gainFromDecibels (double db) const
    {
        return exact ? std::exp (std::log (10.0) * db / 20.0) : fastmath::exp (db * 0.11512925464970228420);
    }
};

} // namespace korvane
