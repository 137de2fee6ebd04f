// The generator's tables and rules, seen in the shares of what many seeded
// phrases contain. Each share must lie within five standard errors of the
// one the tables give, which a table entry or a probability changed by a
// step of the draw would miss.

#include "PhraseTiming.h"
#include "phrase/PhraseGenerator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
    // The framework's generator is a linear congruential one: neighbouring
    // seeds give related first draws, so the seeds are scattered first.
    std::vector<PhraseStep> generateScattered (int root, PhraseOptions options, juce::int64 seed)
    {
        auto z = (juce::uint64) seed * 0x9E3779B97F4A7C15ull;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        juce::Random random ((juce::int64) (z ^ (z >> 31)));
        PhraseMemory memory;
        const std::atomic<bool> accentActive { false };
        return generatePhraseSteps (root, options, memory, accentActive, random);
    }

    // A half-bar phrase is its first half played twice.
    bool isHalfBar (const std::vector<PhraseStep>& steps)
    {
        size_t half = 0;
        while (half < steps.size() && steps[half].start < 0.5)
            ++half;
        if (half * 2 != steps.size())
            return false;
        for (size_t i = 0; i < half; ++i)
            if (steps[half + i].note != steps[i].note || ! near (steps[half + i].start, steps[i].start + 0.5)
                || steps[half + i].length != steps[i].length)
                return false;
        return true;
    }

    // The steps drawn from the tables: neither the first nor the closing one,
    // and in a half-bar phrase only the first half.
    struct Drawn
    {
        std::vector<PhraseStep> steps; // with the step after each, below
        std::vector<double> gapAfter;
        double phraseLength = 1.0;
    };

    Drawn drawnSteps (const std::vector<PhraseStep>& all)
    {
        Drawn d;
        d.phraseLength = isHalfBar (all) ? 0.5 : 1.0;
        const size_t count = d.phraseLength == 0.5 ? all.size() / 2 : all.size();
        for (size_t i = 1; i + 1 < count; ++i)
        {
            d.steps.push_back (all[i]);
            d.gapAfter.push_back (all[i + 1].start - all[i].start);
        }
        return d;
    }

    int fold (int note)
    {
        while (note < 36)
            note += 12;
        while (note > 71)
            note -= 12;
        return note;
    }

    // Counts of outcomes, checked against expected shares.
    struct Tally
    {
        std::map<int, int> counts;
        int total = 0;

        void add (int outcome)
        {
            ++counts[outcome];
            ++total;
        }

        void expectShare (int outcome, double p, const char* what) const
        {
            ASSERT_GT (total, 1000) << what;
            const double seen = counts.count (outcome) ? counts.at (outcome) / (double) total : 0.0;
            const double tolerance = 5.0 * std::sqrt (p * (1.0 - p) / total);
            EXPECT_NEAR (seen, p, tolerance) << what << " " << outcome << " over " << total;
        }
    };

    const std::set<int> scaleA { 0, 3, 5, 6, 7, 10 };
    const std::set<int> scaleB { 0, 1, 3, 5, 7, 10 };
}

// Without slides and rests: every drawn note is base + a scale entry (never
// the octave entry) + 0 or 12, folded into 36..71; one phrase keeps to one
// scale; and the shares follow the scale, degree, octave, spacing and
// velocity tables.
TEST (PhraseGeneratorRules, NotesSpacingsAndAccentsFollowTheTables)
{
    Tally offset, octave, spacing, velocity, scale;
    for (juce::int64 seed = 1; seed <= 24000; ++seed)
    {
        const int root = 48 + (int) (seed % 12);
        const int base = root <= 54 ? root : root - 12;
        const auto all = generateScattered (root, { true, false, false }, seed);
        const auto d = drawnSteps (all);
        SCOPED_TRACE ("seed " + std::to_string (seed));

        bool usesA = true, usesB = true, tells = false;
        for (size_t i = 0; i < d.steps.size(); ++i)
        {
            const auto& s = d.steps[i];
            const int off = ((s.note - base) % 12 + 12) % 12;
            ASSERT_TRUE (scaleA.count (off) || scaleB.count (off)) << "note " << s.note << " on base " << base;
            usesA = usesA && scaleA.count (off);
            usesB = usesB && scaleB.count (off);
            tells = tells || off == 1 || off == 6;
            offset.add (off);

            const int low = fold (base + off), high = fold (base + off + 12);
            ASSERT_TRUE (s.note == low || s.note == high) << "note " << s.note << " on base " << base;
            if (low != high)
                octave.add (s.note == high ? 1 : 0);

            const int sixteenths = (int) std::lround (s.length / 0.05);
            ASSERT_TRUE (near (s.length, 0.05 * sixteenths) && sixteenths >= 1 && sixteenths <= 3) << s.length;
            ASSERT_TRUE (near (d.gapAfter[i], sixteenths * sixteenth)) << "no slides or rests: the gap is the spacing";
            if (s.start + 3 * sixteenth < d.phraseLength) // no spacing could make it the closing step
                spacing.add (sixteenths);
            if (sixteenths < 3)
                velocity.add (s.velocity);
            else
                ASSERT_EQ (s.velocity, 90);
        }
        ASSERT_TRUE (usesA || usesB) << "one phrase, one scale";
        if (tells)
            scale.add (usesB ? 1 : 0);
    }

    // scale A with 7/10, B with 3/10; degree index 0 10/28, 1 and 4 4/28
    // each, 2 and 5 3/28 each, 3 4/28.
    const double a = 0.7, b = 0.3;
    offset.expectShare (0, 10.0 / 28, "offset");
    offset.expectShare (1, b * 4 / 28, "offset");
    offset.expectShare (3, a * 4 / 28 + b * 3 / 28, "offset");
    offset.expectShare (5, a * 3 / 28 + b * 4 / 28, "offset");
    offset.expectShare (6, a * 4 / 28, "offset");
    offset.expectShare (7, 4.0 / 28, "offset");
    offset.expectShare (10, 3.0 / 28, "offset");
    octave.expectShare (1, 0.5, "one octave up");
    spacing.expectShare (1, 0.5, "spacing in sixteenths");
    spacing.expectShare (2, 0.25, "spacing in sixteenths");
    velocity.expectShare (120, 2.0 / 3, "velocity");

    // A 1 (index 1 of B) and a 6 (index 3 of A) are equally likely draws, so
    // phrases that hold either are on scale B with the scale's own 3/10.
    scale.expectShare (1, b, "phrases on scale B");
}

// Roots outside the editor's range: the drawn notes fold into 36..71, the
// first and closing notes are the base or its octave as they are.
TEST (PhraseGeneratorRules, FoldingKeepsDrawnNotesInTheBassRangeButNotTheEnds)
{
    for (int root : { 10, 24, 30, 90, 110 })
    {
        const int base = root <= 54 ? root : root - 12;
        for (juce::int64 seed = 1; seed <= 200; ++seed)
        {
            const auto all = generateScattered (root, { true, false, false }, seed);
            ASSERT_GE (all.size(), 2u);
            EXPECT_TRUE (all.front().note == base || all.front().note == base + 12) << root;
            EXPECT_TRUE (all.back().note == base || all.back().note == base + 12) << root;
            for (const auto& s : drawnSteps (all).steps)
            {
                EXPECT_GE (s.note, 36) << root;
                EXPECT_LE (s.note, 71) << root;
                const int off = ((s.note - base) % 12 + 12) % 12;
                EXPECT_TRUE (scaleA.count (off) || scaleB.count (off)) << root;
                // Raised while below 36, lowered while above 71: 36 and 71 stay.
                EXPECT_TRUE (s.note == fold (base + off) || s.note == fold (base + off + 12)) << root << " " << s.note;
            }
        }
    }
}

// With slides and rests on, the gap after a drawn step shows what followed
// it: a slid 1/8 step advances 1/16, and a rest adds 1/16. A slide comes
// with 1/3; a rest with 1/3, but never after a slide or a rest.
TEST (PhraseGeneratorRules, RestsNeverFollowASlideOrARest)
{
    Tally afterSixteenth, afterEighth;
    for (juce::int64 seed = 1; seed <= 6000; ++seed)
    {
        const auto d = drawnSteps (generateScattered (50, { true, true, true }, seed));
        for (size_t i = 0; i < d.steps.size(); ++i)
        {
            const int gap = (int) std::lround (d.gapAfter[i] / sixteenth);
            const int sixteenths = (int) std::lround (d.steps[i].length / 0.05);
            ASSERT_LE (gap, sixteenths + 1) << "two rests in a row after seed " << seed;
            // Only where the next step cannot be the closing one, which never rests.
            if (d.steps[i].start + 6 * sixteenth >= d.phraseLength)
                continue;
            if (sixteenths == 1)
                afterSixteenth.add (gap);
            else if (sixteenths == 2)
                afterEighth.add (gap);
        }
    }
    // 1/16 step: a rest follows with 1/3 unless it slid (1/3): 2/9.
    afterSixteenth.expectShare (2, 2.0 / 9, "gap after a 1/16 step");
    // 1/8 step: slid (1/3) gives 1/16 and no rest; unslid 2/16, or 3/16 with a rest.
    afterEighth.expectShare (1, 1.0 / 3, "gap after a 1/8 step");
    afterEighth.expectShare (3, 2.0 / 9, "gap after a 1/8 step");
}
