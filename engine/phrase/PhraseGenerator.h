#pragma once

#include "PhraseStep.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

struct PhraseOptions
{
    bool accentsEnabled = true;
    bool slidesEnabled = true;
    bool restsEnabled = false;
};

// What the previous step did; it carries over from one call to the next.
struct PhraseMemory
{
    bool lastStepSlid = false;
    bool lastStepRested = false;
};

// Builds a random one-bar bass phrase (or half a bar played twice) in
// ascending start order. `accentActive` is read once per step: while the last
// played note was accented, gates grow so accented lines stay connected.
// Any root is accepted; it is clamped to the MIDI range first.
std::vector<PhraseStep> generatePhraseSteps (int root, const PhraseOptions& options, PhraseMemory& memory,
                                             const std::atomic<bool>& accentActive, juce::Random& random);

// The root used for a requested one, and the base note the phrase is built on.
int clampPhraseRoot (int root) noexcept;
int phraseBaseNote (int root) noexcept;
