#include "VoiceTestSupport.h"

#include "VoiceMath.h"

#include <cmath>
#include <functional>

using korvane::VoiceMath;
using voicetest::infinity;
using voicetest::notANumber;

namespace
{
// Largest error over an even sweep of [lo, hi]: relative where the reference
// is above `floor` in size, absolute below it.
double worstError (const std::function<double (double)>& fast, const std::function<double (double)>& reference,
                   double lo, double hi, double floor = 0.0)
{
    double worst = 0.0;
    const int n = 100000;
    for (int i = 0; i <= n; ++i)
    {
        const double x = lo + (hi - lo) * i / n;
        const double want = reference (x);
        const double error = std::fabs (fast (x) - want) / std::max (std::fabs (want), floor);
        worst = std::max (worst, error);
    }
    return worst;
}

const VoiceMath fast {};
const VoiceMath exact { true };
} // namespace

TEST (VoiceMath, FastFormsAgreeWithTheLibraryOverTheVoicesRanges)
{
    struct Case
    {
        const char* name;
        double (VoiceMath::*function) (double) const;
        double lo, hi, floor, tolerance;
    };
    const Case cases[] = {
        { "tanh", &VoiceMath::tanh, -25.0, 25.0, 1.0, 3.5e-8 },       // absolute: a rational fit
        { "pow2", &VoiceMath::pow2, -20.0, 20.0, 0.0, 1e-14 },
        { "decibels", &VoiceMath::decibels, 1e-8, 100.0, 1.0, 1e-14 },
        { "gainFromDecibels", &VoiceMath::gainFromDecibels, -160.0, 40.0, 0.0, 1e-14 },
    };
    for (const Case& c : cases)
    {
        const auto f = c.function;
        EXPECT_LT (worstError ([&] (double x) { return (fast.*f) (x); }, [&] (double x) { return (exact.*f) (x); },
                               c.lo, c.hi, c.floor),
                   c.tolerance)
            << c.name;
    }
}

TEST (VoiceMath, FastFormsKeepTheValuesSilenceAndLimitsDependOn)
{
    EXPECT_EQ (fast.tanh (0.0), 0.0);
    EXPECT_EQ (fast.tanh (30.0), 1.0);
    EXPECT_EQ (fast.tanh (-30.0), -1.0);
    for (int i = 0; i <= 240000; ++i) // the soft clips rely on it never passing 1
        ASSERT_LE (std::fabs (fast.tanh (-12.0 + i * 1e-4)), 1.0) << -12.0 + i * 1e-4;
    EXPECT_EQ (fast.pow2 (0.0), 1.0);
    EXPECT_EQ (fast.gainFromDecibels (0.0), 1.0);
    EXPECT_EQ (fast.decibels (1.0), 0.0);

    EXPECT_TRUE (std::isnan (fast.tanh (notANumber)));
    EXPECT_EQ (fast.pow2 (-infinity), 0.0);
}

// The ladders' pre-warps take tan as this ratio (the diode ladder's angles up
// to pi/4, the cascade's up to 0.49 pi).
TEST (VoiceMath, TanRatioAgreesWithTheLibraryOverThePreWarpsRange)
{
    const auto ratio = [] (double x) {
        double p, q;
        korvane::fastmath::tanAsRatioInRange (x, p, q);
        return p / q;
    };
    EXPECT_LT (worstError (ratio, [] (double x) { return std::tan (x); }, 0.0, 0.49 * korvane::pi, 0.0), 3e-13);
    EXPECT_EQ (ratio (0.0), 0.0);
    EXPECT_TRUE (std::isnan (ratio (notANumber)));
}
