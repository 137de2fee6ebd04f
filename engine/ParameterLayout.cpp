#include "ParameterLayout.h"

#include <cmath>

int ParameterIds::indexOf (const juce::String& id)
{
    for (int i = 0; i < count; ++i)
        if (id == all[(size_t) i])
            return i;
    return -1;
}

namespace
{
    // A 0..1 range on the 0.01 grid that still lets an off-grid default stand
    // as it is: the framework would otherwise snap 0.879 to 0.88 on load.
    juce::NormalisableRange<float> hundredthsKeeping (float defaultValue)
    {
        auto identity = [] (float, float, float v) { return v; };
        auto snap = [defaultValue] (float, float, float v)
        {
            if (v == defaultValue)
                return v;
            return juce::jlimit (0.0f, 1.0f, 0.01f * std::floor (v / 0.01f + 0.5f));
        };

        juce::NormalisableRange<float> range (0.0f, 1.0f, identity, identity, snap);
        range.interval = 0.01f; // what hosts and the editor see as the step
        return range;
    }
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    struct Continuous { ParamIndex index; const char* name; float defaultValue; };

    // Three defaults lie off the 0.01 grid; they are kept as they stand.
    static constexpr Continuous continuous[] {
        { ParamIndex::osc,       "Wave Form", 0.0f   },
        { ParamIndex::tune,      "Tuning",    0.5f   },
        { ParamIndex::detune,    "Detune",    0.0f   },
        { ParamIndex::cutoff,    "Cutoff",    0.04f  },
        { ParamIndex::resonance, "Resonance", 0.879f },
        { ParamIndex::envMod,    "Env Mod",   0.899f },
        { ParamIndex::decay,     "Decay",     0.02f  },
        { ParamIndex::release,   "Release",   0.05f  },
        { ParamIndex::accent,    "Accent",    0.29f  },
        { ParamIndex::subAmount, "Sub Osc",   0.0f   },
        { ParamIndex::drive,     "Drive",     0.089f },
        { ParamIndex::output,    "Output",    0.6f   },
    };

    auto makeContinuous = [] (const Continuous& c) {
        return std::make_unique<juce::AudioParameterFloat> (
            juce::ParameterID { ParameterIds::of (c.index), 0 }, c.name,
            hundredthsKeeping (c.defaultValue), c.defaultValue);
    };

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& c : continuous)
        layout.add (makeContinuous (c));

    layout.add (std::make_unique<juce::AudioParameterBool> (
        juce::ParameterID { ParameterIds::of (ParamIndex::diablo), 0 }, "Diablo", false));

    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { ParameterIds::of (ParamIndex::type), 0 }, "Type",
        hundredthsKeeping (0.0f), 0.0f));

    return layout;
}
