/*
 * Sets up the conditions the voice tests render under and the helpers they measure with. A global
 * gtest environment turns on flush-to-zero and denormals-are-zero before any test runs, and a
 * scoped guard turns them off again and restores the saved control word when it leaves scope.
 * Params holds one set of arguments for setParameters. The render helpers apply those arguments
 * before every sample. rms, peak, estimatePitch and isSubnormal then read the rendered vectors.
 */
#pragma once

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace voicetest
{

// The processor renders with flush-to-zero and denormals-are-zero set; every
// test here runs the same way.
class FlushToZeroEnvironment : public ::testing::Environment
{
public:
    // 0x8040 ORs in the MXCSR flush-to-zero bit (0x8000) and denormals-are-zero bit (0x0040),
    // leaving the rounding mode and exception masks unchanged.
    void SetUp() override { _mm_setcsr (_mm_getcsr() | 0x8040); }
};

// Registering during static initialisation puts the environment in place before RUN_ALL_TESTS;
// gtest takes ownership of the pointer, and being an inline variable it is registered once however
// many files include this header.
inline const auto* const flushToZeroEnvironment = ::testing::AddGlobalTestEnvironment (new FlushToZeroEnvironment);

// Lets subnormal numbers through for a scope, so a check for them can trip.
class ScopedSubnormalsAllowed
{
public:
    // Saves the whole control word and clears only the two bits; the destructor writes the saved
    // word back, so whatever mode was in force before returns.
    ScopedSubnormalsAllowed() : saved (_mm_getcsr()) { _mm_setcsr (saved & ~0x8040u); }
    ~ScopedSubnormalsAllowed() { _mm_setcsr (saved); }

private:
    unsigned int saved;
};

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// One set of knob values, in the order setParameters takes them.
struct Params
{
    float osc = 0.0f, tune = 0.5f, detune = 0.0f, cutoff = 0.5f, resonance = 0.3f, envMod = 0.5f;
    float decay = 0.5f, release = 0.3f, accent = 0.5f, subAmount = 0.0f, drive = 0.0f, output = 0.6f;
    bool diablo = false;
    double sixteenthSeconds = 0.125;
    float pitchBend = 0.5f;

    // Field order matches setParameters' argument order, so the tests' positional initialisers
    // such as Params { a, b, ... } fill osc first and output twelfth.
    template <typename Voice>
    void applyTo (Voice& v) const
    {
        v.setParameters (osc, tune, detune, cutoff, resonance, envMod, decay, release, accent, subAmount, drive,
                         output, diablo, sixteenthSeconds, pitchBend);
    }
};

template <typename Voice>
double renderOne (Voice& v, const Params& p)
{
    // setParameters runs before every single sample, so a value in Params, including a non-finite
    // one, reaches the voice on each step.
    p.applyTo (v);
    double out = 0.0;
    v.renderSample (out);
    return out;
}

template <typename Voice>
std::vector<double> render (Voice& v, const Params& p, int samples)
{
    // samples is a count: zero gives an empty vector and renders nothing.
    std::vector<double> out (static_cast<size_t> (samples));
    for (auto& s : out)
        s = renderOne (v, p);
    return out;
}

inline int samplesFor (double seconds, double sampleRate)
{
    // Rounds to the nearest sample: 0.125 s at 44100 Hz is 5512.5, which lround rounds away from
    // zero to 5513.
    return static_cast<int> (std::lround (seconds * sampleRate));
}

inline double rms (const std::vector<double>& x, size_t begin = 0, size_t end = std::numeric_limits<size_t>::max())
{
    // end defaults to the largest size_t and is clamped to the size, so rms(x) covers everything;
    // an empty or reversed range returns 0 instead of dividing by zero.
    end = std::min (end, x.size());
    double sum = 0.0;
    for (size_t i = begin; i < end; ++i)
        sum += x[i] * x[i];
    return end > begin ? std::sqrt (sum / static_cast<double> (end - begin)) : 0.0;
}

inline double peak (const std::vector<double>& x)
{
    double m = 0.0;
    for (double s : x)
        m = std::max (m, std::fabs (s));
    return m;
}

// Fundamental frequency from the first strong peak of the normalised
// autocorrelation, refined by a parabola through its neighbours.
inline double estimatePitch (const std::vector<double>& x, double sampleRate, double lowestHz = 50.0,
                             double highestHz = 1500.0)
{
    // Lags come from the frequency limits: at 48000 Hz, 1500 Hz gives minLag 32 and 50 Hz gives
    // maxLag 960; minLag - 1 must not go below 0.
    const int minLag = static_cast<int> (sampleRate / highestHz);
    const int maxLag = static_cast<int> (sampleRate / lowestHz);
    // One window length for every lag, leaving room for the largest lag tried, maxLag + 1: the
    // last index read is size - 1. Too short an input returns 0.
    const int window = static_cast<int> (x.size()) - maxLag - 1;
    if (window <= 0)
        return 0.0;

    std::vector<double> r (static_cast<size_t> (maxLag + 2), 0.0);
    double best = 0.0;
    for (int lag = minLag - 1; lag <= maxLag + 1; ++lag)
    {
        double xy = 0.0, xx = 0.0, yy = 0.0;
        for (int i = 0; i < window; ++i)
        {
            xy += x[(size_t) i] * x[(size_t) (i + lag)];
            xx += x[(size_t) i] * x[(size_t) i];
            yy += x[(size_t) (i + lag)] * x[(size_t) (i + lag)];
        }
        // A silent stretch gives 0 rather than a division by zero.
        r[(size_t) lag] = xx > 0.0 && yy > 0.0 ? xy / std::sqrt (xx * yy) : 0.0;
        if (lag >= minLag && lag <= maxLag)
            best = std::max (best, r[(size_t) lag]);
    }

    for (int lag = minLag; lag <= maxLag; ++lag)
    {
        const double here = r[(size_t) lag];
        // The smallest lag that is a local peak within 90% of the best wins, so a peak at twice
        // the period cannot win over the fundamental.
        if (here >= 0.9 * best && here >= r[(size_t) lag - 1] && here >= r[(size_t) lag + 1])
        {
            const double a = r[(size_t) lag - 1], c = r[(size_t) lag + 1];
            const double denom = a - 2.0 * here + c;
            // Vertex of the parabola through the three points: a = 0.8, here = 1.0, c = 0.9 gives
            // denom -0.3 and shift ≈ +0.167 samples, toward the larger neighbour.
            const double shift = denom != 0.0 ? 0.5 * (a - c) / denom : 0.0;
            return sampleRate / (lag + shift);
        }
    }
    return 0.0;
}

inline bool isSubnormal (double x)
{
    // Zero classifies as FP_ZERO, so exact zeros are not counted.
    return std::fpclassify (x) == FP_SUBNORMAL;
}

} // namespace voicetest
