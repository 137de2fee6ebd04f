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
class DiodeLadderFilter
{
public:
    // smoothCoefficient and accentCoefficient: per-sample coefficients of the
    // resonance smoother for plain and accented notes.
    void prepare (double sampleRate, double smoothCoefficient, double accentCoefficient);
    void reset();

    double process (double x, double cutoffHz, double resonance, double envMod, bool diablo, bool accentOn);

    // Everything that depends only on the pre-warped cutoff g. (No default
    // values: a run's worth of them is made per call and filled by tune().)
    struct Coefficients
    {
        double g;
        double c, d;
        double j0, j1, j2, j3;
        double t1p, t1s0, t1s1, t1s2, t1s3;
        double t2p, t2s0, t2s1, t2s2, t2s3;
        double t3p, t3s0, t3s1, t3s2, t3s3;
    };

    // What one sample of filtering needs from the cutoff and resonance. The
    // resonance smoothing advances in tune(), so a caller may tune several
    // samples ahead and then process them in order.
    struct Tuning
    {
        Coefficients k;
        double feedback, makeUp;
        double feedbackShare; // feedback / (D x feedback + 1)
    };
    void tune (Tuning& tuning, double cutoffHz, double resonance, double envMod, bool diablo, bool accentOn);
    double process (double x, const Tuning& tuning);

    // The values the last process() call ran with.
    double cutoffInUse() const { return lastCutoffHz; }
    double resonanceInUse() const { return resonanceState; }

    void setExactMath (bool exact) { math.exact = exact; }

private:
    void setWarpedCutoff (double g);

    double sampleRate = 48000.0;
    double inverseHalfRate = 1.0 / 24000.0;
    double coefSmooth = 0.0;
    double coefAccent = 0.0;

    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    double resonanceState = 0.0;
    double lastCutoffHz = 0.0;

    // For the last cutoff tuned to; a NaN g matches no cutoff.
    static Coefficients noCutoffYet()
    {
        Coefficients c {};
        c.g = std::numeric_limits<double>::quiet_NaN();
        return c;
    }
    Coefficients current = noCutoffYet();

    double lastNormalisedCutoff = std::numeric_limits<double>::quiet_NaN();
    VoiceMath math;
};

inline void DiodeLadderFilter::setWarpedCutoff (double g)
{
    Coefficients& k = current;
    if (g == k.g)
        return;

    const double g2 = g * g;
    const double g3 = g2 * g;
    const double g4 = g3 * g;

    k.g = g;
    k.c = 1.0 / (1.0 + 8.0 * g + 20.0 * g2 + 16.0 * g3 + 2.0 * g4);
    k.d = 2.0 * g4 * k.c;

    k.j0 = g3;
    k.j1 = g2 + 2.0 * g3;
    k.j2 = g + 4.0 * g2 + 2.0 * g3;
    k.j3 = 1.0 + 6.0 * g + 9.0 * g2 + 2.0 * g3;

    const double s = 1.0 + 6.0 * g + 10.0 * g2 + 4.0 * g3;

    k.t1p = 2.0 * g + 12.0 * g2 + 20.0 * g3 + 8.0 * g4;
    k.t1s0 = s;
    k.t1s1 = 2.0 * g + 8.0 * g2 + 6.0 * g3;
    k.t1s2 = 2.0 * g2 + 4.0 * g3;
    k.t1s3 = 2.0 * g3;

    k.t2p = 2.0 * g2 + 8.0 * g3 + 6.0 * g4;
    k.t2s0 = g + 4.0 * g2 + 3.0 * g3;
    k.t2s1 = 1.0 + 6.0 * g + 11.0 * g2 + 6.0 * g3;
    k.t2s2 = g + 4.0 * g2 + 4.0 * g3;
    k.t2s3 = g2 + 2.0 * g3;

    k.t3p = 2.0 * g3 + 4.0 * g4;
    k.t3s0 = g2 + 2.0 * g3;
    k.t3s1 = g + 4.0 * g2 + 4.0 * g3;
    k.t3s2 = s;
    k.t3s3 = g + 4.0 * g2 + 2.0 * g3;
}

inline void DiodeLadderFilter::tune (Tuning& t, double cutoffHz, double resonance, double envMod, bool diablo,
                                     bool accentOn)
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
    t.feedback = 20.0 * resonanceState;
    t.makeUp = 1.0 + t.feedback / 2.0;

    const double fc = std::max (floorHz, cutoffHz);
    lastCutoffHz = fc;

    const double normalised = std::clamp (fc * inverseHalfRate, 0.0, 1.0);
    if (normalised != lastNormalisedCutoff)
    {
        lastNormalisedCutoff = normalised;
        setWarpedCutoff (2.0 * math.tan (0.5 * 1.57079632679 * normalised));
    }
    t.k = current;
    t.feedbackShare = t.feedback / (current.d * t.feedback + 1.0);
}

inline double DiodeLadderFilter::process (double x, const Tuning& t)
{
    const Coefficients& k = t.k;

    // Only the clipped input P waits for the solve; the parts of T1..T3 that
    // come from the states are summed alongside it.
    const double j = k.c * ((k.j0 * s0 + k.j1 * s1) + (k.j2 * s2 + k.j3 * s3));
    const double states1 = (k.t1s0 * s0 + k.t1s1 * s1) + (k.t1s2 * s2 + k.t1s3 * s3);
    const double states2 = (k.t2s0 * s0 + k.t2s1 * s1) + (k.t2s2 * s2 + k.t2s3 * s3);
    const double states3 = (k.t3s0 * s0 + k.t3s1 * s1) + (k.t3s2 * s2 + k.t3s3 * s3);

    // u = x - (D x + J) / (D k + 1) x k, rounded to single precision.
    const float u = static_cast<float> (x - (k.d * x + j) * t.feedbackShare);
    const double p = softClipSinglePrecision (u, 0.82, 0.18, math);

    const double t1 = k.c * (k.t1p * p + states1);
    const double t2 = k.c * (k.t2p * p + states2);
    const double t3 = k.c * (k.t3p * p + states3);
    const double y4 = k.d * p + j;

    const double g = k.g;
    const double n0 = s0 + 4.0 * g * (p - t1 + t2);
    const double n1 = s1 + 2.0 * g * (t1 - 2.0 * t2 + t3);
    const double n2 = s2 + 2.0 * g * (t2 - 2.0 * t3 + y4);
    const double n3 = s3 + 2.0 * g * (t3 - 2.0 * y4);
    s0 = n0;
    s1 = n1;
    s2 = n2;
    s3 = n3;

    const double out = t.makeUp * y4;
    return std::fabs (out) < 1e-8 ? 0.0 : out;
}

inline double DiodeLadderFilter::process (double x, double cutoffHz, double resonance, double envMod, bool diablo,
                                          bool accentOn)
{
    Tuning t;
    tune (t, cutoffHz, resonance, envMod, diablo, accentOn);
    return process (x, t);
}

} // namespace korvane
