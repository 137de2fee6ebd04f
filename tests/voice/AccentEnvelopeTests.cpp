#include "VoiceTestSupport.h"

#include "AccentEnvelope.h"

#include <cmath>
#include <random>

using korvane::AccentEnvelope;
using voicetest::notANumber;

namespace
{
constexpr double rate = 48000.0;

struct GateRun
{
    std::vector<double> levels;
    int attackEnd = -1; // first sample after which the attack has ended
};

// Gate held on for `samples`; records the output and where the attack ends.
GateRun holdGate (AccentEnvelope& env, int samples, bool accent, double decaySeconds, double accentAmount)
{
    GateRun run;
    for (int i = 0; i < samples; ++i)
    {
        run.levels.push_back (env.process (true, accent, decaySeconds, 0.1, accentAmount));
        if (run.attackEnd < 0 && ! env.isAttacking())
            run.attackEnd = i;
    }
    return run;
}

// Seconds for the level to fall from `from` to from / e, counted from the
// first sample at or below `from` (below 1, where no expansion applies).
double decayTimeConstant (const std::vector<double>& levels, size_t start, double from)
{
    size_t i = start;
    while (i < levels.size() && levels[i] > from)
        ++i;
    const size_t begin = i;
    while (i < levels.size() && levels[i] > from / std::exp (1.0))
        ++i;
    return i < levels.size() ? static_cast<double> (i - begin) / rate : -1.0;
}
} // namespace

TEST (AccentEnvelope, PlainNoteAttacksInAFewMillisecondsThenDecaysWithItsTime)
{
    AccentEnvelope env;
    env.reset (rate);
    const GateRun run = holdGate (env, static_cast<int> (3.0 * rate), false, 1.5, 0.0);

    // A 3 ms one-pole gets within 1e-4 of its peak after about ln(1e4) * 3 ms.
    ASSERT_GT (run.attackEnd, 0);
    EXPECT_NEAR (run.attackEnd / rate, std::log (1e4) * 0.003, 0.002);
    const double top = *std::max_element (run.levels.begin(), run.levels.end());
    EXPECT_NEAR (top, 1.0, 1e-3);

    EXPECT_NEAR (decayTimeConstant (run.levels, (size_t) run.attackEnd, 0.9), 1.5, 1.5 * 0.02);
}

TEST (AccentEnvelope, AccentShortensTheDecayTowardFiftyMilliseconds)
{
    struct Case { double decaySeconds, accentAmount, expectedSeconds; };
    // The rate 1/1.5 per second moves 0.35 (0.4 at full amount) of the way to 20.
    const Case cases[] = {
        { 1.5, 0.0, 0.13453 },
        { 1.5, 1.0, 0.11905 },
        { 0.25, 0.5, 0.1 },
        { 0.04, 1.0, 0.04 }, // already faster than 20 per second
    };

    for (const Case& c : cases)
    {
        AccentEnvelope env;
        env.reset (rate);
        const GateRun run = holdGate (env, static_cast<int> (1.5 * rate), true, c.decaySeconds, c.accentAmount);
        ASSERT_GT (run.attackEnd, 0);
        EXPECT_NEAR (decayTimeConstant (run.levels, (size_t) run.attackEnd, 0.9), c.expectedSeconds,
                     c.expectedSeconds * 0.03)
            << c.decaySeconds << " s, amount " << c.accentAmount;
    }
}

// The attack ends on the first sample that starts within 1e-4 of the peak:
// 1 plain, 1 + 0.35 + 0.9 * amount plus that sample's charge with accent, at
// most 2.5.
TEST (AccentEnvelope, AccentRaisesThePeakByAShareOfTheAmountPlusTheCharge)
{
    struct Case { bool accent; double amount; };
    for (const Case c : { Case { false, 1.0 }, Case { true, 0.0 }, Case { true, 0.3 }, Case { true, 1.0 } })
    {
        AccentEnvelope env;
        env.reset (rate);
        std::vector<double> level { 0.0 }, charge { 0.0 };
        while (level.size() < 4800 && (level.size() == 1 || env.isAttacking()))
        {
            level.push_back (env.process (true, c.accent, 1.5, 0.1, c.amount));
            charge.push_back (env.currentCharge());
        }
        const size_t k = level.size() - 1; // the call that ended the attack
        ASSERT_GT (k, 2u);
        ASSERT_LT (k, 4799u);
        auto peak = [&] (size_t call) { return c.accent ? std::min (2.5, 1.35 + 0.9 * c.amount + charge[call]) : 1.0; };
        SCOPED_TRACE (::testing::Message() << "accent " << c.accent << " amount " << c.amount);
        EXPECT_GE (level[k - 1], peak (k) - 1e-4);
        EXPECT_LT (level[k - 2], peak (k - 1) - 1e-4);
        if (c.accent)
        {
            EXPECT_GT (charge[k], 0.05); // the rise has charged it
        }
    }
}

TEST (AccentEnvelope, LevelsAboveOneAreExpanded)
{
    // Above 1 the output is y^2 - y + 1 of an exponentially decaying y, so it
    // falls from 2 to 1.5 faster, relative to 1.5 to 1, than a plain exponential would.
    AccentEnvelope env;
    env.reset (rate);
    const GateRun run = holdGate (env, static_cast<int> (0.5 * rate), true, 1.5, 1.0);
    auto firstAtOrBelow = [&] (double level) {
        size_t i = (size_t) run.attackEnd;
        while (i < run.levels.size() && run.levels[i] > level)
            ++i;
        return static_cast<double> (i);
    };
    const double upper = firstAtOrBelow (1.5) - firstAtOrBelow (2.0);
    const double lower = firstAtOrBelow (1.0) - firstAtOrBelow (1.5);
    const double golden = (1.0 + std::sqrt (5.0)) / 2.0; // y with y^2 - y + 1 = 2
    const double y15 = (1.0 + std::sqrt (3.0)) / 2.0;    // y with y^2 - y + 1 = 1.5
    EXPECT_NEAR (upper / lower, std::log (golden / y15) / std::log (y15), 0.02);
}

TEST (AccentEnvelope, UnusableReleaseTimesCountAsOneMillisecond)
{
    for (double releaseSeconds : { 0.0, notANumber, -1.0, 0.001 })
    {
        AccentEnvelope env;
        env.reset (rate);
        for (int i = 0; i < 2400; ++i)
            env.process (true, false, 1.5, releaseSeconds, 0.0);

        std::vector<double> levels;
        for (int i = 0; i < 2400; ++i)
            levels.push_back (env.process (false, false, 1.5, releaseSeconds, 0.0));
        EXPECT_NEAR (decayTimeConstant (levels, 0, 0.9), 0.001, 0.0001) << releaseSeconds;
    }

    // The same floor applies to the decay time.
    AccentEnvelope env;
    env.reset (rate);
    const GateRun run = holdGate (env, 4800, false, notANumber, 0.0);
    EXPECT_NEAR (decayTimeConstant (run.levels, (size_t) run.attackEnd, 0.9), 0.001, 0.0001);
}

TEST (AccentEnvelope, GateOffDuringAttackReleasesAndRetriggerStartsFromCurrentLevel)
{
    AccentEnvelope env;
    env.reset (rate);
    for (int i = 0; i < 48; ++i) // 1 ms into the 3 ms attack
        env.process (true, false, 1.5, 0.5, 0.0);
    ASSERT_TRUE (env.isAttacking());

    const double before = env.currentLevel();
    env.process (false, false, 1.5, 0.5, 0.0);
    EXPECT_FALSE (env.isAttacking());
    for (int i = 0; i < 480; ++i)
        env.process (false, false, 1.5, 0.5, 0.0);
    const double released = env.currentLevel();
    EXPECT_LT (released, before); // released instead of finishing the attack
    ASSERT_GT (released, 0.05);

    const double retriggered = env.process (true, false, 1.5, 0.5, 0.0);
    EXPECT_TRUE (env.isAttacking());
    EXPECT_GT (retriggered, released); // no drop to 0 first
}

TEST (AccentEnvelope, RandomGatesStayWithinRangeAndIdleReturnsToZero)
{
    for (double sampleRate : { 44100.0, 192000.0 })
    {
        AccentEnvelope env;
        env.reset (sampleRate);
        std::mt19937 rng (7);
        std::uniform_int_distribution<int> length (1, 2000);
        std::uniform_real_distribution<double> unit (0.0, 1.0);
        bool gate = false;
        for (int segment = 0; segment < 200; ++segment)
        {
            gate = ! gate;
            const bool accent = unit (rng) < 0.5;
            const double decay = 0.001 + unit (rng) * 1.5, release = unit (rng) * 1.2, amount = unit (rng);
            for (int i = length (rng); i > 0; --i)
            {
                const double level = env.process (gate, accent, decay, release, amount);
                ASSERT_GE (level, 0.0);
                ASSERT_LE (level, 3.0);
                ASSERT_GE (env.currentCharge(), 0.0);
                ASSERT_LE (env.currentCharge(), 1.2);
            }
        }

        double level = 1.0;
        for (int i = 0; i < static_cast<int> (sampleRate); ++i)
            level = env.process (false, false, 1.0, 0.02, 0.0);
        EXPECT_LT (level, 1e-12);
        EXPECT_GE (level, 0.0);
    }
}
