// The two ladders in their linear range (small signals): DC gain set by the
// feedback and the make-up gain, and a four-pole roll-off above the cutoff.

#include "VoiceTestSupport.h"

#include "CascadeLadderFilter.h"
#include "DiodeLadderFilter.h"
#include "TimeCoefficient.h"

#include <cmath>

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
