#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The fourteen parameters in host order. The index is the position in the
// processor's parameter list, which hosts and saved projects rely on.
enum class ParamIndex : int
{
    osc, tune, detune, cutoff, resonance, envMod, decay, release,
    accent, subAmount, drive, output, diablo, type
};

namespace ParameterIds
{
    constexpr int count = 14;

    inline constexpr std::array<const char*, count> all {
        "osc", "tune", "detune", "cutoff", "resonance", "envMod", "decay",
        "release", "accent", "subAmount", "drive", "output", "diablo", "type"
    };

    constexpr const char* of (ParamIndex index) { return all[(size_t) index]; }

    // -1 when the ID names no parameter.
    int indexOf (const juce::String& id);
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();
