// The two ladders in their linear range (small signals): DC gain set by the
// feedback and the make-up gain, and a four-pole roll-off above the cutoff.

#include "VoiceTestSupport.h"

#include "CascadeLadderFilter.h"
#include "DiodeLadderFilter.h"
#include "TimeCoefficient.h"

#include <array>
#include <cmath>
#include <complex>

namespace korvane
{
// The tests' way into the diode ladder's closed form.
struct DiodeLadderFilterClosedForm
{
    using Coefficients = DiodeLadderFilter::Coefficients;

    static Coefficients at (double g)
    {
        Coefficients k;
        DiodeLadderFilter::setCoefficients (k, g);
        return k;
    }

    // One sample from the states s (updated) with the feedback k.
    static double solve (double x, double g, double feedback, double (&s)[4])
    {
        const DiodeLadderFilter filter {};
        const Coefficients k = at (g);
        return filter.solve (x, k, DiodeLadderFilter::feedbackFor (feedback, k.d), s);
    }
};
} // namespace korvane

namespace
{
constexpr double rate = 48000.0;
constexpr double pi = 3.14159265358979323846;
constexpr double amplitude = 0.01; // well inside the clippers' linear range

// Steady-state gain in dB for a sine of `hz` (0: a constant) through `process`.
template <typename Process>
double gainDb (Process&& process, double hz)
{
    const int n = static_cast<int> (rate);
    double largest = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double x = hz == 0.0 ? amplitude : amplitude * std::sin (2.0 * pi * hz * i / rate);
        const double y = process (x);
        if (i > n / 2)
            largest = std::max (largest, std::fabs (y));
    }
    return 20.0 * std::log10 (largest / amplitude);
}

// Steady-state magnitude (a ratio) at `hz`, an even number of hertz, by
// projecting the second half of one second of output onto the sine and
// cosine: a whole number of cycles, so the measure is exact for a pure tone.
template <typename Process>
double magnitudeAt (Process&& process, double hz)
{
    const int n = static_cast<int> (rate);
    double re = 0.0, im = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double phase = 2.0 * pi * hz * i / rate;
        const double y = process (amplitude * std::sin (phase));
        if (i >= n / 2)
        {
            re += y * std::sin (phase);
            im += y * std::cos (phase);
        }
    }
    return 2.0 * std::sqrt (re * re + im * im) / (n / 2) / amplitude;
}

using Complex = std::complex<double>;

double decibels (double ratio)
{
    return 20.0 * std::log10 (ratio);
}
} // namespace

TEST (DiodeLadderFilter, DcGainFollowsFeedbackAndMakeUpAndSlopeIsFourPole)
{
    for (double resonance : { 0.0, 0.2, 0.5, 0.8 })
    {
        auto run = [&] (double hz) {
            korvane::DiodeLadderFilter f;
            f.prepare (rate, korvane::timeCoefficient (6.0, rate), korvane::timeCoefficient (1.0, rate));
            const double cutoff = 250.0;
            return gainDb ([&] (double x) {
                double y;
                f.process (&x, &cutoff, &resonance, 0.5, true, false, &y, 1);
                return y;
            }, hz);
        };
        // Feedback k divides DC by 1 + k; the output make-up 1 + k/2 restores half.
        const double k = 20.0 * resonance;
        EXPECT_NEAR (run (0.0), 20.0 * std::log10 ((1.0 + k / 2.0) / (1.0 + k)), 0.01) << resonance;
        EXPECT_NEAR (run (4000.0) - run (2000.0), -24.0, 1.5) << resonance;
    }
}

TEST (CascadeLadderFilter, DcGainFollowsFeedbackAndMakeUpAndSlopeIsFourPole)
{
    for (double resonance : { 0.0, 0.5, 1.0 })
    {
        double feedback = 0.0;
        auto run = [&] (double hz) {
            korvane::CascadeLadderFilter f;
            f.prepare (rate, 23520.0);
            const double cutoff = 250.0;
            const double g = gainDb ([&] (double x) {
                double y;
                f.process (&x, &cutoff, &resonance, false, &y, 1);
                return y;
            }, hz);
            feedback = f.feedbackGainInUse();
            return g;
        };
        const double dc = run (0.0);
        EXPECT_NEAR (dc, 20.0 * std::log10 ((1.0 + 0.22 * feedback) / (1.0 + feedback)), 0.01) << resonance;
        EXPECT_NEAR (run (4000.0) - run (2000.0), -24.0, 1.5) << resonance;
    }
}

// Against the analogue prototypes under the pre-warps the headers state, at
// cutoffs low and high (where the warp matters) and frequencies around them.
// The diode ladder's v3 / P = 2 / (r^4 + 8 r^3 + 20 r^2 + 16 r + 2), r the
// Laplace variable over w, with the feedback P = x - k v3 and the output
// (1 + k/2) v3; the bilinear map gives r = j tan(pi f / rate) / g with
// g = 2 tan(pi fc / (2 rate)).
TEST (DiodeLadderFilter, MagnitudeFollowsItsAnaloguePrototypeUnderThePreWarp)
{
    for (double cutoff : { 250.0, 8000.0, 16000.0 })
        for (double resonance : { 0.0, 0.4, 0.8 })
            for (double hz : { 100.0, 1000.0, 4000.0, 8000.0, 12000.0 })
            {
                korvane::DiodeLadderFilter f;
                f.prepare (rate, korvane::timeCoefficient (6.0, rate), korvane::timeCoefficient (1.0, rate));
                const double measured = magnitudeAt ([&] (double x) {
                    double y;
                    f.process (&x, &cutoff, &resonance, 0.5, true, false, &y, 1);
                    return y;
                }, hz);

                const double g = 2.0 * std::tan (pi * cutoff / (2.0 * rate));
                const Complex r (0.0, std::tan (pi * hz / rate) / g);
                const Complex ladder = 2.0 / ((((r + 8.0) * r + 20.0) * r + 16.0) * r + 2.0);
                const double k = 20.0 * resonance;
                const double expected = std::abs ((1.0 + k / 2.0) * ladder / (1.0 + k * ladder));
                if (decibels (expected) < -90.0)
                    continue; // under the flush at this level
                EXPECT_NEAR (decibels (measured), decibels (expected), 0.02)
                    << "cutoff " << cutoff << " resonance " << resonance << " at " << hz << " Hz";
            }
}

// The cascade: three stages at G = tan(pi fc / rate) and a fourth at 11/6 of
// the cutoff, each the bilinear image of 1 / (1 + s / w), the output fed back
// one sample late with the filter's own gain k, and (1 + 0.22 k) after.
TEST (CascadeLadderFilter, MagnitudeFollowsItsAnaloguePrototypeUnderThePreWarp)
{
    for (double cutoff : { 250.0, 8000.0, 12000.0 })
        for (double resonance : { 0.0, 0.5, 1.0 })
            for (double hz : { 100.0, 1000.0, 4000.0, 8000.0, 12000.0 })
            {
                korvane::CascadeLadderFilter f;
                f.prepare (rate, 23520.0);
                const double measured = magnitudeAt ([&] (double x) {
                    double y;
                    f.process (&x, &cutoff, &resonance, false, &y, 1);
                    return y;
                }, hz);

                const double t = std::tan (pi * hz / rate);
                auto stage = [t] (double stageCutoff) {
                    return 1.0 / Complex (1.0, t / std::tan (pi * stageCutoff / rate));
                };
                const Complex chain = std::pow (stage (cutoff), 3) * stage (std::min (cutoff * 11.0 / 6.0, 0.49 * rate));
                const Complex delay = std::polar (1.0, -2.0 * pi * hz / rate);
                const double k = f.feedbackGainInUse();
                const double expected = std::abs ((1.0 + 0.22 * k) * chain / (1.0 + k * delay * chain));
                if (decibels (expected) < -90.0)
                    continue;
                EXPECT_NEAR (decibels (measured), decibels (expected), 0.02)
                    << "cutoff " << cutoff << " resonance " << resonance << " at " << hz << " Hz";
            }
}

namespace
{
using Vector = std::array<long double, 5>;
using Matrix = std::array<Vector, 5>;

// m x = rhs over the first n rows and columns, by Gaussian elimination with
// partial pivoting, in long double.
Vector solveLinear (Matrix m, Vector rhs, int n)
{
    for (int col = 0; col < n; ++col)
    {
        int pivot = col;
        for (int row = col + 1; row < n; ++row)
            if (std::fabs (m[(size_t) row][(size_t) col]) > std::fabs (m[(size_t) pivot][(size_t) col]))
                pivot = row;
        std::swap (m[(size_t) col], m[(size_t) pivot]);
        std::swap (rhs[(size_t) col], rhs[(size_t) pivot]);
        for (int row = col + 1; row < n; ++row)
        {
            const long double f = m[(size_t) row][(size_t) col] / m[(size_t) col][(size_t) col];
            for (int c = col; c < n; ++c)
                m[(size_t) row][(size_t) c] -= f * m[(size_t) col][(size_t) c];
            rhs[(size_t) row] -= f * rhs[(size_t) col];
        }
    }
    Vector x {};
    for (int row = n - 1; row >= 0; --row)
    {
        long double sum = rhs[(size_t) row];
        for (int c = row + 1; c < n; ++c)
            sum -= m[(size_t) row][(size_t) c] * x[(size_t) c];
        x[(size_t) row] = sum / m[(size_t) row][(size_t) row];
    }
    return x;
}

// The diode ladder as its header states it: v' = w (A v + b P), b = (2, 0, 0, 0).
constexpr int ladderA[4][4] = { { -2, 2, 0, 0 }, { 1, -2, 1, 0 }, { 0, 1, -2, 1 }, { 0, 0, 1, -2 } };
constexpr int ladderB[4] = { 2, 0, 0, 0 };

// I - g A, in the top left of a 5 x 5 matrix.
Matrix identityMinusGA (long double g)
{
    Matrix m {};
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c)
            m[r][c] = (r == c ? 1.0L : 0.0L) - g * ladderA[r][c];
    return m;
}

// The trapezoidal step v = s + g (A v + b P) for a given P.
Vector stageOutputs (long double g, const double (&s)[4], long double p)
{
    Vector rhs {};
    for (size_t i = 0; i < 4; ++i)
        rhs[i] = s[i] + g * ladderB[i] * p;
    return solveLinear (identityMinusGA (g), rhs, 4);
}

// g across the range the pre-warp g = 2 tan(pi/4 fc / (rate / 2)) allows.
std::vector<double> warpedGains()
{
    std::vector<double> g;
    for (double normalised : { 1e-4, 1e-3, 0.01, 0.05, 0.1, 0.2, 0.3, 0.45, 0.6, 0.75, 0.9, 1.0 })
        g.push_back (2.0 * std::tan (pi / 4.0 * normalised));
    return g;
}

::testing::AssertionResult closeTo (double actual, long double expected, long double scale, const char* what)
{
    if (std::fabs (actual - expected) <= 1e-12L * scale)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << what << ": " << actual << " against " << (double) expected
                                         << " (relative " << (double) ((actual - expected) / scale) << ")";
}
} // namespace

// Every value setCoefficients keeps against (I - g A)^-1 worked out by
// elimination: d = g (inverse b)_3, j = row 3 of the inverse, pShare = 2 g
// inverse b, and every entry of M = 2 inverse - I as solve reads it from the
// few values kept.
TEST (DiodeLadderFilter, ClosedFormMatchesTheMatrixItSolves)
{
    for (double g : warpedGains())
    {
        SCOPED_TRACE (::testing::Message() << "g " << g);
        Vector inverse[4]; // columns
        for (size_t c = 0; c < 4; ++c)
        {
            Vector unit {};
            unit[c] = 1.0L;
            inverse[c] = solveLinear (identityMinusGA (g), unit, 4);
        }
        auto inv = [&inverse] (size_t r, size_t c) { return inverse[c][r]; };

        const auto k = korvane::DiodeLadderFilterClosedForm::at (g);
        // (inverse b) = 2 (column 0), b being 2 e0.
        EXPECT_TRUE (closeTo (k.d, g * 2.0L * inv (3, 0), g * 2.0L * inv (3, 0), "d"));
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_TRUE (closeTo (k.j[i], inv (3, i), inv (3, i), "j")) << i;
            const long double share = 2.0L * g * 2.0L * inv (i, 0);
            EXPECT_TRUE (closeTo (k.pShare[i], share, share, "pShare")) << i;
        }

        const double kept[4][4] = {
            { k.m00, 4 * k.m10, 4 * k.j[1], 4 * k.j[0] },
            { 2 * k.m10, k.m11, 2 * k.m12, 2 * k.j[1] },
            { 2 * k.j[1], 2 * k.m12, k.m00, 2 * k.j[2] },
            { 2 * k.j[0], 2 * k.j[1], 2 * k.j[2], k.m33 },
        };
        for (size_t r = 0; r < 4; ++r)
            for (size_t c = 0; c < 4; ++c)
            {
                // The diagonal is a difference (2 inverse - 1): its scale is that of its terms.
                const long double m = 2.0L * inv (r, c) - (r == c ? 1.0L : 0.0L);
                const long double scale = 2.0L * inv (r, c) + (r == c ? 1.0L : 0.0L);
                EXPECT_TRUE (closeTo (kept[r][c], m, scale, "M")) << r << ", " << c;
            }
    }
}

// One sample of solve against the five equations it solves at once: the four
// stages v = s + g (A v + b P) and the feedback P = x - k v3, with P rounded
// to single precision as the voice rounds the clipper's input (the clipper is
// the identity below 0.82). The output is (1 + k/2) v3, the next states 2 v - s.
TEST (DiodeLadderFilter, OneSampleSolvesTheLadderWithItsFeedback)
{
    const double x = 0.2;
    const double states[4] = { 0.021, -0.013, 0.017, -0.011 };
    for (double g : warpedGains())
        for (double feedback : { 0.0, 3.0, 9.0, 16.0 })
        {
            SCOPED_TRACE (::testing::Message() << "g " << g << " feedback " << feedback);
            Matrix system = identityMinusGA (g);
            Vector rhs {};
            for (size_t i = 0; i < 4; ++i)
            {
                system[i][4] = -g * ladderB[i];
                rhs[i] = states[i];
            }
            system[4][3] = feedback;
            system[4][4] = 1.0L;
            rhs[4] = x;
            const long double p = solveLinear (system, rhs, 5)[4];
            ASSERT_LT (std::fabs (p), 0.8L);

            const Vector v = stageOutputs (g, states, static_cast<float> (p));
            double s[4] = { states[0], states[1], states[2], states[3] };
            const double out = korvane::DiodeLadderFilterClosedForm::solve (x, g, feedback, s);

            const long double expected = (1.0L + feedback / 2.0L) * v[3];
            EXPECT_TRUE (closeTo (out, expected, std::fabs (expected), "output"));
            for (size_t i = 0; i < 4; ++i)
                EXPECT_TRUE (closeTo (s[i], 2.0L * v[i] - states[i], 2.0L * std::fabs (v[i]) + std::fabs (states[i]),
                                      "state"))
                    << i;
        }
}

// The tuning kept for a steady cutoff belongs to the maths it was worked out
// with: a filter switched to the library's maths after a silent stretch of
// fast maths (its states still zero) gives the very samples of one exact
// from the start. (At this cutoff the fast tan differs from the library's.)
TEST (DiodeLadderFilter, SwitchToExactMathForgetsTheFastTuning)
{
    const double cutoff = 1234.5, resonance = 0.5;
    auto run = [&] (korvane::DiodeLadderFilter& f, double level, int n) {
        std::vector<double> y ((size_t) n);
        for (int i = 0; i < n; ++i)
        {
            const double x = level * std::sin (0.05 * i);
            f.process (&x, &cutoff, &resonance, 0.5, true, false, &y[(size_t) i], 1);
        }
        return y;
    };
    korvane::DiodeLadderFilter switched, exact;
    for (auto* f : { &switched, &exact })
        f->prepare (rate, korvane::timeCoefficient (6.0, rate), korvane::timeCoefficient (1.0, rate));
    exact.setExactMath (true);
    run (switched, 0.0, 64);
    run (exact, 0.0, 64);
    switched.setExactMath (true);
    EXPECT_EQ (run (switched, 0.1, 256), run (exact, 0.1, 256));
}
