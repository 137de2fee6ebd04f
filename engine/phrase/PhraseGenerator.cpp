#include "PhraseGenerator.h"

#include <array>

namespace
{
    constexpr std::array<int, 7> scaleA { 0, 3, 5, 6, 7, 10, 12 };
    constexpr std::array<int, 7> scaleB { 0, 1, 3, 5, 7, 10, 12 };

    // Indexed by one draw of 0..3, so a sixteenth is twice as likely.
    constexpr std::array<double, 4> spacings { 1.0 / 16.0, 1.0 / 16.0, 1.0 / 8.0, 3.0 / 16.0 };
    constexpr std::array<double, 4> gates { 0.05, 0.05, 0.1, 0.15 };

    constexpr double sixteenth = 1.0 / 16.0;
    constexpr double accentGateFactor = 1.24;

    // The root weighs most, the octave (index 6) is kept for the first and last steps.
    int drawDegree (juce::Random& random)
    {
        const int draw = random.nextInt (28);
        if (draw < 10)
            return 0;
        if (draw < 18)
            return random.nextBool() ? 1 : 4;
        if (draw < 24)
            return random.nextBool() ? 2 : 5;
        return 3;
    }

    int foldIntoBassRange (int note)
    {
        while (note < 36)
            note += 12;
        while (note > 71)
            note -= 12;
        return note;
    }
}

int clampPhraseRoot (int root) noexcept
{
    return juce::jlimit (0, 127, root);
}

int phraseBaseNote (int root) noexcept
{
    root = clampPhraseRoot (root);
    return root <= 54 ? root : root - 12;
}

std::vector<PhraseStep> generatePhraseSteps (int root, const PhraseOptions& options, PhraseMemory& memory,
                                             const std::atomic<bool>& accentActive, juce::Random& random)
{
    const int base = phraseBaseNote (root);
    const auto& scale = random.nextInt (10) < 3 ? scaleB : scaleA;
    const double phraseLength = random.nextInt (10) < 2 ? 0.5 : 1.0;

    std::vector<PhraseStep> steps;
    steps.reserve (32);

    memory.lastStepSlid = false;
    double p = 0.0;

    while (p < phraseLength)
    {
        // Every draw is made on every pass, whatever the options, so the
        // options change what a phrase keeps, not which numbers it draws.
        const int spacingDraw = random.nextInt (4);
        double s = spacings[(size_t) spacingDraw];
        const int octave = random.nextInt (2);
        const int degree = drawDegree (random);
        int velocity = random.nextInt (3) == 0 ? 90 : 120;
        const bool slideDraw = random.nextInt (3) == 2;
        const bool restDraw = random.nextInt (3) == 2;

        int note = foldIntoBassRange (base + scale[(size_t) degree] + 12 * octave);

        const bool slide = slideDraw && options.slidesEnabled;
        bool rest = restDraw && options.restsEnabled && ! memory.lastStepSlid && ! memory.lastStepRested;
        if (! options.accentsEnabled || slide || spacingDraw == 3)
            velocity = 90;

        if (p + s > phraseLength)
            s = phraseLength - p;

        if (p + s == phraseLength && ! steps.empty())
        {
            // The closing note lands on the root or its octave and leaves a
            // gap, so the loop restarts cleanly.
            note = random.nextBool() ? base : base + 12;
            steps.push_back ({ note, p, 0.8 * s, velocity, false });
            memory.lastStepSlid = slide;
            memory.lastStepRested = false;
            break;
        }

        double gate = gates[(size_t) spacingDraw];
        if (accentActive.load (std::memory_order_relaxed))
            gate *= accentGateFactor;

        // A slid step keeps its gate but advances less, so it overlaps the
        // next note and the voices glide.
        double advance = s;
        if (slide && spacingDraw == 2)
            advance = sixteenth;
        else if (slide && spacingDraw == 3)
            advance = 1.0 / 8.0;

        if (steps.empty())
        {
            note = random.nextBool() ? base : base + 12;
            rest = false;
        }
        else if (memory.lastStepSlid && note == steps.back().note)
        {
            // A slide into the same note would be inaudible.
            while (note == steps.back().note)
                note = base + scale[(size_t) drawDegree (random)];
        }

        if (rest)
            advance = sixteenth;
        else
            steps.push_back ({ note, p, gate, velocity, false });

        p += advance;
        memory.lastStepSlid = slide;
        memory.lastStepRested = rest;
    }

    if (phraseLength == 0.5)
    {
        const size_t half = steps.size();
        for (size_t i = 0; i < half; ++i)
        {
            auto copy = steps[i];
            copy.start += 0.5;
            steps.push_back (copy);
        }
    }

    return steps;
}
