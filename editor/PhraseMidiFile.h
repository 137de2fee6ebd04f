#pragma once

#include <juce_core/juce_core.h>

#include "phrase/PhraseStep.h"

#include <vector>

// The phrase as a Standard MIDI File: format 1, one track, 960 ticks per
// quarter note, 120 BPM, 4/4, channel 1. A bar is always four quarter notes,
// whatever the host's time signature.
namespace PhraseMidiFile
{
    constexpr int ticksPerQuarterNote = 960;
    constexpr int quarterNotesPerBar = 4;

    juce::MemoryBlock build (const std::vector<PhraseStep>& phrase);
}
