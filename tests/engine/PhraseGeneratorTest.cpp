/*
 * Checks what every generated one-bar bass phrase guarantees, across all option combinations, many
 * seeds and both accent states. It covers steps on sixteenth positions inside the bar, notes in
 * 36..71, velocities of 90 or 120, first and last notes on the base or its octave, gate lengths
 * that reveal spacing and rests, slides that overlap the next note, half-bar repeats, base-note
 * choice and the clamping of extreme roots. generate calls generatePhraseSteps with a seeded
 * juce::Random and returns the steps together with the memory the call left behind. gapAfter,
 * overlapsNext and closesAPhrase recover timing from the steps alone.
 */
#include "PhraseTiming.h"
#include "phrase/PhraseGenerator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace
{
    constexpr int numSeeds = 400;

    // True when x is a whole number of sixteenths, within the tolerance of near.
    bool isSixteenthMultiple (double x) { return near (x / sixteenth, std::round (x / sixteenth)); }

    struct Generated
    {
        std::vector<PhraseStep> steps;
        PhraseMemory memory;
    };

    // The memory is taken by value, so the caller's copy is never changed and the returned memory
    // is what the generator left.
    Generated generate (int root, PhraseOptions options, juce::int64 seed, bool accentActive = false,
                        PhraseMemory memory = {})
    {
        // Scattered: neighbouring seeds of the framework's generator draw
        // alike at first (seeds 1 to 400 as they are all choose scale B).
        juce::Random random ((juce::int64) ((juce::uint64) seed * 0x9E3779B97F4A7C15ull));
        const std::atomic<bool> accent { accentActive };
        auto steps = generatePhraseSteps (root, options, memory, accent, random);
        return { std::move (steps), memory };
    }

    // Distance from a step's start to the next step's start, or to the bar end.
    double gapAfter (const std::vector<PhraseStep>& steps, size_t i)
    {
        // The last step measures to the bar end at 1.0.
        return (i + 1 < steps.size() ? steps[i + 1].start : 1.0) - steps[i].start;
    }

    bool overlapsNext (const std::vector<PhraseStep>& steps, size_t i)
    {
        // A step overlaps when its end passes the next step's start; the 1e-12 margin keeps an
        // exact touch from counting.
        return steps[i].start + steps[i].length > gapAfter (steps, i) + steps[i].start + 1e-12;
    }

    // The last step of a phrase (or of a half bar) is 0.8 of what is left.
    bool closesAPhrase (const std::vector<PhraseStep>& steps, size_t i)
    {
        const double gap = gapAfter (steps, i);
        const double end = steps[i].start + gap;
        // For example, a last step at 0.875 has a gap of 0.125, so its length is 0.1 and it ends
        // at 1.0.
        return near (steps[i].length, 0.8 * gap) && (near (end, 1.0) || near (end, 0.5));
    }

    // Bit 0 enables accents, bit 1 slides and bit 2 rests, so bits 0..7 cover every combination.
    PhraseOptions optionsFrom (int bits) { return { (bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0 }; }

    std::string describe (int bits, juce::int64 seed, bool accentActive)
    {
        const auto o = optionsFrom (bits);
        return "accents " + std::to_string (o.accentsEnabled) + " slides " + std::to_string (o.slidesEnabled)
               + " rests " + std::to_string (o.restsEnabled) + " accentActive " + std::to_string (accentActive)
               + " seed " + std::to_string (seed);
    }
}

// What every phrase promises, whatever the options and the random draws.
TEST (PhraseGenerator, EveryPhraseFillsOneBarWithPlayableSteps)
{
    // 8 option sets × 2 accent states × 400 seeds give 6400 phrases.
    for (int bits = 0; bits < 8; ++bits)
        for (bool accentActive : { false, true })
            for (juce::int64 seed = 1; seed <= numSeeds; ++seed)
            {
                const auto options = optionsFrom (bits);
                const int root = 48 + (int) (seed % 12);
                // Roots up to 54 are the base itself; higher ones drop an octave, so 55 gives 43.
                const int base = root <= 54 ? root : root - 12;
                const auto steps = generate (root, options, seed, accentActive).steps;
                SCOPED_TRACE (describe (bits, seed, accentActive));

                ASSERT_FALSE (steps.empty());
                // At most one step per sixteenth of the bar.
                ASSERT_LE (steps.size(), 16u);
                EXPECT_EQ (steps.front().start, 0.0);
                EXPECT_TRUE (steps.front().note == base || steps.front().note == base + 12);
                EXPECT_TRUE (steps.back().note == base || steps.back().note == base + 12);

                for (size_t i = 0; i < steps.size(); ++i)
                {
                    const auto& s = steps[i];
                    const double gap = gapAfter (steps, i);
                    ASSERT_TRUE (isSixteenthMultiple (s.start));
                    ASSERT_GE (s.start, 0.0);
                    ASSERT_LT (s.start, 1.0);
                    // A positive gap means starts strictly increase.
                    ASSERT_GT (gap, 0.0) << "steps out of order at " << i;
                    EXPECT_FALSE (s.sounding);
                    EXPECT_GE (s.note, 36);
                    EXPECT_LE (s.note, 71);
                    EXPECT_TRUE (s.velocity == 90 || s.velocity == 120);
                    EXPECT_LT (s.start + s.length, 1.0) << "note crosses the bar line";

                    if (! options.accentsEnabled)
                    {
                        EXPECT_EQ (s.velocity, 90);
                    }

                    // A sixteenth-and-a-half gate (drawn 3/16) never accents,
                    // and neither does a step that slides into the next.
                    if (s.velocity == 120)
                    {
                        // 0.15 is 0.8 × 3/16, the unaccented 3/16 gate, and 0.186 is 0.992 × 3/16,
                        // the same gate with accentActive.
                        EXPECT_FALSE (near (s.length, 0.15) || near (s.length, 0.186)) << i;
                        EXPECT_FALSE (overlapsNext (steps, i)) << i;
                    }

                    if (! options.slidesEnabled)
                    {
                        // Without slides, no gate reaches past the next step's start.
                        EXPECT_FALSE (overlapsNext (steps, i)) << i;
                    }
                    else if (overlapsNext (steps, i) && ! closesAPhrase (steps, i + 1))
                    {
                        // A closing step always lands on the root or its
                        // octave, so only it may repeat a slid note (a tie).
                        EXPECT_NE (steps[i + 1].note, s.note) << "slide into the same note at " << i;
                    }
                }
            }
}

// Without slides each step's gate tells its spacing, so the gaps show
// exactly where rests fell; with accentActive every gate but the closing one
// grows by 1.24.
TEST (PhraseGenerator, GapsFollowTheGatesAndRestsLeaveOneSixteenth)
{
    for (bool rests : { false, true })
        for (bool accentActive : { false, true })
        {
            int restsSeen = 0;
            for (juce::int64 seed = 1; seed <= numSeeds; ++seed)
            {
                const auto steps = generate (50, { true, false, rests }, seed, accentActive).steps;
                SCOPED_TRACE ("rests " + std::to_string (rests) + " accentActive " + std::to_string (accentActive)
                              + " seed " + std::to_string (seed));

                for (size_t i = 0; i < steps.size(); ++i)
                {
                    const double gap = gapAfter (steps, i);
                    const bool closing = closesAPhrase (steps, i);
                    // 0.992 is 0.8 × 1.24, the gate factor when accentActive lengthens the gates.
                    const double factor = accentActive ? 0.992 : 0.8;

                    // The last step's spacing is clipped at the bar end, so it must read as a
                    // closing step.
                    if (i + 1 == steps.size())
                    {
                        EXPECT_TRUE (closing) << "last step must be 0.8 of its clipped spacing";
                        continue;
                    }

                    if (closing)
                        continue; // the end of a half-bar phrase's first half

                    // The spacing is recovered from the gate: a length of 0.1 at factor 0.8 gives
                    // 0.125, two sixteenths.
                    const double spacing = steps[i].length / factor;
                    const bool known = near (spacing, sixteenth) || near (spacing, 2 * sixteenth)
                                       || near (spacing, 3 * sixteenth);
                    ASSERT_TRUE (known) << "length " << steps[i].length << " at " << i;

                    // Any gap left after the spacing is a rest, which is either none or one
                    // sixteenth.
                    const double rest = gap - spacing;
                    if (rests)
                    {
                        EXPECT_TRUE (near (rest, 0.0) || near (rest, sixteenth)) << "gap " << gap << " at " << i;
                    }
                    else
                    {
                        EXPECT_TRUE (near (rest, 0.0)) << "gap " << gap << " at " << i;
                    }
                    restsSeen += near (rest, sixteenth) ? 1 : 0;
                }
            }
            if (rests)
            {
                // With rests on, at least one rest must appear, or the check above proves nothing.
                EXPECT_GT (restsSeen, 0);
            }
        }
}

TEST (PhraseGenerator, HalfBarPhrasesRepeatAndShowUpAboutOneTimeInFive)
{
    int halves = 0;
    for (juce::int64 seed = 1; seed <= 2000; ++seed)
    {
        // Default options, with only the half-bar repeat under test.
        const auto steps = generate (52, {}, seed).steps;
        size_t firstHalf = 0;
        while (firstHalf < steps.size() && steps[firstHalf].start < 0.5)
            ++firstHalf;

        bool repeats = firstHalf * 2 == steps.size();
        for (size_t i = 0; repeats && i < firstHalf; ++i)
        {
            const auto& a = steps[i];
            const auto& b = steps[firstHalf + i];
            // Exact equality holds because starts on the sixteenth grid are exact binary
            // fractions.
            repeats = b.start == a.start + 0.5 && b.note == a.note && b.length == a.length
                      && b.velocity == a.velocity;
        }
        halves += repeats ? 1 : 0;
    }
    // About one phrase in five of 2000 is a half-bar repeat, so the count should be near 400,
    // inside 300..500.
    EXPECT_GT (halves, 300);
    EXPECT_LT (halves, 500);
}

// A drawn 1/8 or 3/16 step slides with 1/3 when slides are on, and a slid
// one overlaps the next note and never accents; with slides off nothing
// overlaps.
TEST (PhraseGenerator, SlidesAppearOnlyWhenEnabledAndOverlapTheNextNote)
{
    for (bool slides : { false, true })
    {
        int longSteps = 0, overlaps = 0;
        for (juce::int64 seed = 1; seed <= 3000; ++seed)
        {
            const auto steps = generate (55, { true, slides, false }, seed).steps;
            for (size_t i = 1; i + 1 < steps.size(); ++i)
            {
                // Skips closing steps and 1/16 steps (length 0.05), which never slide.
                if (closesAPhrase (steps, i) || near (steps[i].length, 0.05))
                    continue;
                ++longSteps;
                if (overlapsNext (steps, i))
                {
                    ++overlaps;
                    EXPECT_EQ (steps[i].velocity, 90) << "a slid step never accents";
                }
            }
        }
        // Enough long steps that a share within ±0.03 is a meaningful test.
        ASSERT_GT (longSteps, 5000);
        if (slides)
            EXPECT_NEAR (overlaps / (double) longSteps, 1.0 / 3.0, 0.03);
        else
            EXPECT_EQ (overlaps, 0);
    }
}

TEST (PhraseGenerator, RootPicksTheBaseNote)
{
    struct Case { int root; int base; };
    for (const auto& c : { Case { 48, 48 }, Case { 54, 54 }, Case { 55, 43 }, Case { 59, 47 } })
    {
        // 54 is the last root used as it is; 55 and 59 drop an octave.
        EXPECT_EQ (phraseBaseNote (c.root), c.base) << c.root;
        for (juce::int64 seed = 1; seed <= 50; ++seed)
        {
            const int first = generate (c.root, {}, seed).steps.front().note;
            EXPECT_TRUE (first == c.base || first == c.base + 12) << c.root << " seed " << seed;
        }
    }
}

TEST (PhraseGenerator, AnyRootCompletesWithMidiNotes)
{
    // Roots far outside the MIDI range, down to INT_MIN and up to INT_MAX, must still produce
    // notes in 0..127.
    for (int root : { INT_MIN, -1000, -1, 0, 127, 128, 5000, INT_MAX })
        for (juce::int64 seed = 1; seed <= 50; ++seed)
            for (const auto& step : generate (root, { true, true, true }, seed).steps)
            {
                ASSERT_GE (step.note, 0) << root;
                ASSERT_LE (step.note, 127) << root;
            }

    // clampPhraseRoot pins roots to the MIDI note range 0..127.
    EXPECT_EQ (clampPhraseRoot (-1), 0);
    EXPECT_EQ (clampPhraseRoot (INT_MAX), 127);
}

// The memory carries the last step's outcome, but a new phrase starts fresh:
// its first step neither rests nor counts as following a slide.
TEST (PhraseGenerator, MemoryFromTheLastCallDoesNotChangeTheNextPhrase)
{
    for (juce::int64 seed = 1; seed <= 100; ++seed)
    {
        const PhraseOptions options { true, true, true };
        // The same seed with opposite starting memories must give the same phrase.
        const auto fresh = generate (50, options, seed, false, { false, false });
        const auto carried = generate (50, options, seed, false, { true, true });

        ASSERT_EQ (fresh.steps.size(), carried.steps.size()) << seed;
        for (size_t i = 0; i < fresh.steps.size(); ++i)
        {
            EXPECT_EQ (fresh.steps[i].note, carried.steps[i].note);
            EXPECT_EQ (fresh.steps[i].start, carried.steps[i].start);
        }
        EXPECT_FALSE (carried.memory.lastStepRested); // the closing step never rests
    }
}
