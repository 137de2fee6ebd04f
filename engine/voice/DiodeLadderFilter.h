#pragma once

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

    // The values the last process() call ran with.
    double cutoffInUse() const { return lastCutoffHz; }
    double resonanceInUse() const { return resonanceState; }

private:
    void setWarpedCutoff (double g);

    double sampleRate = 48000.0;
    double coefSmooth = 0.0;
    double coefAccent = 0.0;

    double s0 = 0.0, s1 = 0.0, s2 = 0.0, s3 = 0.0;
    double resonanceState = 0.0;
    double lastCutoffHz = 0.0;

    // Everything that depends only on the pre-warped cutoff g.
    struct Coefficients
    {
        double g = std::numeric_limits<double>::quiet_NaN();
        double c = 0.0, d = 0.0;
        double j0 = 0.0, j1 = 0.0, j2 = 0.0, j3 = 0.0;
        double t1p = 0.0, t1s0 = 0.0, t1s1 = 0.0, t1s2 = 0.0, t1s3 = 0.0;
        double t2p = 0.0, t2s0 = 0.0, t2s1 = 0.0, t2s2 = 0.0, t2s3 = 0.0;
        double t3p = 0.0, t3s0 = 0.0, t3s1 = 0.0, t3s2 = 0.0, t3s3 = 0.0;
    } k;

    double lastNormalisedCutoff = std::numeric_limits<double>::quiet_NaN();
};

} // namespace korvane
