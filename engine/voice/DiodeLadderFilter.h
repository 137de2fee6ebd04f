#pragma once

#include "SoftClip.h"
#include "VoiceMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvane
{

// Voice A's four-pole low-pass: zero-delay-feedback integrators coupled as in
// a diode ladder, solved in closed form each sample, with a single-precision
// soft clipper in the feedback path. It also owns the resonance smoothing and
// the cutoff floor / resonance cap that depend on diablo and accent.
//
// The model. With the clipped ladder input P, the stage outputs v0..v3 and
// each stage's angular cutoff w (d/dt written '):
//   v0' = 2w (P - v0 + v1)
//   v1' =  w (v0 - 2 v1 + v2)
//   v2' =  w (v1 - 2 v2 + v3)
//   v3' =  w (v2 - 2 v3)
// or v' = w (A v + b P) with b = (2, 0, 0, 0). At rest v0..v3 = 4, 3, 2, 1
// times P: unity gain at DC; v3 / P = 2 / (r^4 + 8 r^3 + 20 r^2 + 16 r + 2)
// for the Laplace variable r in units of w.
//
// Each stage is a trapezoidal integrator: s0..s3 are their states (twice the
// output minus the state before, s_i <- 2 v_i - s_i), and within a sample
//   v = s + g (A v + b P),   g = w T / 2,
// four equations that hold together (no delay between the stages), so
//   v = (I - g A)^-1 (s + g b P).
// D(g) = det (I - g A) = 1 + 8g + 20g^2 + 16g^3 + 2g^4 is the denominator of
// every entry of the inverse (it is g^4 times the polynomial above at r =
// 1/g). Hence the linear forms the code keeps, all over D:
//   output       v3 = d P + j . s      d = 2 g^4 / D, j = row 3 of the inverse
//   next states  n = 2 v - s = pShare P + M s
//                pShare = 2 g (I - g A)^-1 b,  M = 2 (I - g A)^-1 - I
//
// The pre-warp g = 2 tan(pi fc / (2 rate)) is about pi fc / rate = w T / 2
// for w = 2 pi fc at low cutoffs; the bilinear map is exact at fc / 2, whose
// angle is at most pi/4 up to half the rate, so g stays finite (at most 2)
// for every cutoff the floor and clamp let through.
//
// The feedback: u = x - k v3, P = clip(u) and the output is (1 + k/2) v3.
// Solved with the clipper taken as the identity (P = u),
//   u = (x - k j . s) / (1 + k d) = x (1 - d share) - (j . s) share,
//   share = k / (1 + d k),
// and only then clipped, so one sample needs no iteration.
class DiodeLadderFilter
{
public:
    // smoothCoefficient and accentCoefficient: per-sample coefficients of the
    // resonance smoother for plain and accented notes.
    void prepare (double sampleRate, double smoothCoefficient, double accentCoefficient);
    void reset();

    // A run of samples x, each with its own cutoff (Hz) and resonance (0..1),
    // into y. One sample is a run of one.
    void process (const double* x, const double* cutoffHz, const double* resonance, double envMod, bool diablo,
                  bool accentOn, double* y, int numSamples);

    // The values the last sample ran with.
    double cutoffInUse() const { return lastCutoffHz; }
    double resonanceInUse() const { return resonanceState; }

    void setExactMath (bool exact)
    {
        math.exact = exact;
        forgetTuning();
    }

private:
    // Lets the tests reach the closed form (setCoefficients, solve).
    friend struct DiodeLadderFilterClosedForm;

    // g = 2 tan(this * normalised cutoff), the cutoff as a share of half the
    // rate. Half of pi/2 cut to 11 decimals, not the shared pi: the kept
    // renders were made with this very value.
    static constexpr double warpAngleAtHalfRate = 0.5 * 1.57079632679;

    // Everything that depends only on g. M (above) repeats the j's and a few
    // more values, times 2 or 4:
    //   M = | m00     4 m10   4 j1    4 j0 |
    //       | 2 m10   m11     2 m12   2 j1 |
    //       | 2 j1    2 m12   m00     2 j2 |
    //       | 2 j0    2 j1    2 j2    m33  |
    // (A is symmetric but for the factor 2 on its first row, so M is too
    // but for its first row, twice its first column; its last row is 2 j
    // off the diagonal.) Only the distinct values are kept, and the factors
    // fall on the states instead (twice[] in solve): scaling by 2 is exact,
    // so m * (2 s) rounds as (2 m) * s.
    struct Coefficients
    {
        double d;
        double j[4];
        double pShare[4];
        double m00, m10, m11, m12, m33;
    };

    // What the resonance sets for one sample.
    struct Feedback
    {
        double makeUp; // 1 + k/2
        double share; // k / (d k + 1) for the feedback k
        double inputShare; // 1 - d * share
    };

    // The cutoff after its floor, as a share of half the rate (0..1), and the
    // feedback k after the resonance smoothing, which this advances.
    struct Target
    {
        double normalisedCutoff;
        double feedback;
    };
    Target advance (double cutoffHz, double resonance, double envMod, bool diablo, bool accentOn);

    static void setCoefficients (Coefficients& k, double g);
    static Feedback feedbackFor (double k, double d);

    // One sample with the states in `state`: a run keeps them in locals, out
    // of memory a library call could touch, so they stay in registers.
    double solve (double x, const Coefficients& k, const Feedback& feedback, double (&state)[4]) const;

    // The tunings for a run of up to runLength samples: worked out in a loop
    // of their own with no branches, the compiler may work out several
    // samples at once. (One array per value, so that it stores each in one
    // piece.)
    static constexpr int runLength = 32;
    struct RunTuning
    {
        double d[runLength], j[4][runLength], pShare[4][runLength];
        double m00[runLength], m10[runLength], m11[runLength], m12[runLength], m33[runLength];
        double makeUp[runLength], share[runLength], inputShare[runLength];

        void set (int i, const Coefficients& k, const Feedback& f)
        {
            d[i] = k.d;
            for (int n = 0; n < 4; ++n)
            {
                j[n][i] = k.j[n];
                pShare[n][i] = k.pShare[n];
            }
            m00[i] = k.m00;
            m10[i] = k.m10;
            m11[i] = k.m11;
            m12[i] = k.m12;
            m33[i] = k.m33;
            makeUp[i] = f.makeUp;
            share[i] = f.share;
            inputShare[i] = f.inputShare;
        }
        Coefficients coefficients (int i) const
        {
            return { d[i], { j[0][i], j[1][i], j[2][i], j[3][i] },
                     { pShare[0][i], pShare[1][i], pShare[2][i], pShare[3][i] },
                     m00[i], m10[i], m11[i], m12[i], m33[i] };
        }
        Feedback feedback (int i) const { return { makeUp[i], share[i], inputShare[i] }; }
    };
    // `tan` gives tan of an angle in [0, pi/4]: the library's or the fast one.
    template <typename Tan>
    void tune (const double* normalisedCutoff, const double* feedback, RunTuning& tuning, int numSamples, Tan tan);

    double inverseHalfRate = 1.0 / 24000.0;
    double coefSmooth = 0.0;
    double coefAccent = 0.0;

    double states[4] = { 0.0, 0.0, 0.0, 0.0 };
    double resonanceState = 0.0;
    double lastCutoffHz = 0.0;

    // For the last cutoff tuned to; a NaN normalised cutoff matches none.
    Coefficients current {};
    double lastNormalisedCutoff = std::numeric_limits<double>::quiet_NaN();
    void forgetTuning()
    {
        current = {};
        lastNormalisedCutoff = std::numeric_limits<double>::quiet_NaN();
    }
    VoiceMath math;
};

inline void DiodeLadderFilter::setCoefficients (Coefficients& k, double g)
{
    // Each coefficient is a polynomial in g over the common denominator
    // D = 1 + 8g + 20g^2 + 16g^3 + 2g^4, in factored form where that avoids
    // differences of near-equal terms at high cutoffs. They come from
    // (I - gA)^-1 = adj (I - gA) / D, each entry of the adjugate being a 3x3
    // cofactor of I - gA (a polynomial of degree 3 at most): j is row 3 of
    // adj / D, pShare 4g times its column 0 (b = 2 e0), and M = (2 adj - D I) / D,
    // so m00 = (2 C00 - D) / D for the cofactor C00. After a change to A, expand
    // the new cofactors (by hand or with a computer-algebra system) and re-check
    // the layout of M in solve; DiodeLadderFilter.ClosedFormMatchesTheMatrixItSolves
    // (tests/voice/LadderFilterTests.cpp) checks every value here against
    // I - gA solved by elimination.
    const double g2 = g * g;
    const double g3 = g2 * g;
    const double g4 = g3 * g;
    const double c = 1.0 / (1.0 + 8.0 * g + 20.0 * g2 + 16.0 * g3 + 2.0 * g4);

    const double a = 2.0 * g + 1.0;          // 1 + 2g
    const double b = (g + 1.0) * (3.0 * g + 1.0); // 1 + 4g + 3g^2
    const double e = 2.0 * g2 + 4.0 * g + 1.0;    // 1 + 4g + 2g^2
    const double diagonal = 1.0 + 4.0 * g - 8.0 * g3 - 2.0 * g4;

    k.d = 2.0 * g4 * c;

    k.j[0] = g3 * c;
    k.j[1] = g2 * a * c; // (g^2 + 2g^3) c
    k.j[2] = g * e * c;
    k.j[3] = (1.0 + 6.0 * g + 9.0 * g2 + 2.0 * g3) * c;

    k.pShare[0] = 4.0 * g * a * e * c;
    k.pShare[1] = 4.0 * g2 * b * c;
    k.pShare[2] = 4.0 * g3 * a * c;
    k.pShare[3] = 4.0 * g4 * c;

    k.m00 = diagonal * c;
    k.m10 = g * b * c;
    k.m11 = (1.0 + 4.0 * g + 2.0 * g2 - 4.0 * g3 - 2.0 * g4) * c;
    k.m12 = g * a * a * c;
    k.m33 = (1.0 + 4.0 * g - 2.0 * g2 - 12.0 * g3 - 2.0 * g4) * c;
}

inline DiodeLadderFilter::Target DiodeLadderFilter::advance (double cutoffHz, double resonance, double envMod,
                                                              bool diablo, bool accentOn)
{
    if (std::isnan (cutoffHz))
        cutoffHz = 0.5;
    if (std::isnan (resonance))
        resonance = 0.5;

    double floorHz;
    if (diablo)
    {
        resonance = std::min (resonance, 0.8);
        floorHz = 50.0;
    }
    else if (accentOn)
    {
        resonance = std::min (resonance, 0.8);
        floorHz = envMod * 90.37 + 200.0;
    }
    else
    {
        resonance = std::min (resonance, 0.76);
        floorHz = (1.0 - envMod) * 50.0 + 150.0;
    }

    const double coefficient = accentOn ? coefAccent : coefSmooth;
    resonanceState = (resonanceState - resonance) * coefficient + resonance;

    const double fc = std::max (floorHz, cutoffHz);
    lastCutoffHz = fc;

    return { std::clamp (fc * inverseHalfRate, 0.0, 1.0), 20.0 * resonanceState };
}

inline DiodeLadderFilter::Feedback DiodeLadderFilter::feedbackFor (double k, double d)
{
    Feedback f;
    f.makeUp = 1.0 + k / 2.0;
    f.share = k / (d * k + 1.0);
    f.inputShare = 1.0 - d * f.share;
    return f;
}

template <typename Tan>
inline void DiodeLadderFilter::tune (const double* normalised, const double* feedback, RunTuning& tuning, int n,
                                     Tan tan)
{
    for (int i = 0; i < n; ++i)
    {
        Coefficients k;
        setCoefficients (k, 2.0 * tan (warpAngleAtHalfRate * normalised[i]));
        tuning.set (i, k, feedbackFor (feedback[i], k.d));
    }

    lastNormalisedCutoff = normalised[n - 1];
    current = tuning.coefficients (n - 1);
}

inline double DiodeLadderFilter::solve (double x, const Coefficients& k, const Feedback& f, double (&s)[4]) const
{
    // v3's part from the states (j . s), and the states' parts of the next
    // states (M s): none of it waits for the clipped input P.
    const double j = (k.j[0] * s[0] + k.j[1] * s[1]) + (k.j[2] * s[2] + k.j[3] * s[3]);
    const double twice[4] = { 2.0 * s[0], 2.0 * s[1], 2.0 * s[2], 2.0 * s[3] };
    const double fromStates[4] = {
        (k.m00 * s[0] + k.m10 * (2.0 * twice[1])) + (k.j[1] * (2.0 * twice[2]) + k.j[0] * (2.0 * twice[3])),
        (k.m10 * twice[0] + k.m11 * s[1]) + (k.m12 * twice[2] + k.j[1] * twice[3]),
        (k.j[1] * twice[0] + k.m12 * twice[1]) + (k.m00 * s[2] + k.j[2] * twice[3]),
        (k.j[0] * twice[0] + k.j[1] * twice[1]) + (k.j[2] * twice[2] + k.m33 * s[3]),
    };

    // u = x (1 - d share) - (j . s) share, rounded to single precision.
    const float u = static_cast<float> (x * f.inputShare - j * f.share);
    const double p = softClipSinglePrecision (u, 0.82, 0.18, math);

    for (int i = 0; i < 4; ++i)
        s[i] = k.pShare[i] * p + fromStates[i];

    const double out = f.makeUp * (k.d * p + j);
    return std::fabs (out) < 1e-8 ? 0.0 : out;
}

inline void DiodeLadderFilter::process (const double* x, const double* cutoffHz, const double* resonance,
                                        double envMod, bool diablo, bool accentOn, double* y, int n)
{
    double s[4] = { states[0], states[1], states[2], states[3] };
    for (int start = 0; start < n; start += runLength)
    {
        const int m = std::min (n - start, runLength);
        double normalised[runLength], feedback[runLength];
        // A run at the cutoff `current` is tuned to (a note's cutoff often
        // rests on its floor) needs no tuning.
        bool steady = true;
        for (int i = 0; i < m; ++i)
        {
            const Target t = advance (cutoffHz[start + i], resonance[start + i], envMod, diablo, accentOn);
            normalised[i] = t.normalisedCutoff;
            feedback[i] = t.feedback;
            steady = steady && t.normalisedCutoff == lastNormalisedCutoff;
        }

        if (steady)
        {
            for (int i = 0; i < m; ++i)
                y[start + i] = solve (x[start + i], current, feedbackFor (feedback[i], current.d), s);
            continue;
        }

        RunTuning run;
        if (math.exact)
            tune (normalised, feedback, run, m, [] (double angle) { return std::tan (angle); });
        else
            // The angle is at most pi/4, inside the fast ratio's range.
            tune (normalised, feedback, run, m, [] (double angle) {
                double p, q;
                fastmath::tanAsRatioInRange (angle, p, q);
                return p / q;
            });
        for (int i = 0; i < m; ++i)
            y[start + i] = solve (x[start + i], run.coefficients (i), run.feedback (i), s);
    }
    for (int i = 0; i < 4; ++i)
        states[i] = s[i];
}

} // namespace korvane
