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
    // A 0..1 control on the 0.01 grid. Every value a host, a text or a saved
    // state sends passes the range's snap; one that is not a number leaves the
    // control where it is, since the framework would otherwise store the NaN
    // and hand it to the sound and back to the host.
    class HundredthsParameter final : public juce::AudioParameterFloat
    {
    public:
        HundredthsParameter (ParamIndex index, const char* displayName, float defaultValue)
            : AudioParameterFloat (juce::ParameterID { ParameterIds::of (index), 0 }, displayName,
                                   hundredthsKeeping (defaultValue, *this), defaultValue)
        {
        }

    private:
        // The snap lets an off-grid default stand as it is: the framework
        // would otherwise turn 0.879 into 0.88 on load.
        static juce::NormalisableRange<float> hundredthsKeeping (float defaultValue, const AudioParameterFloat& owner)
        {
            auto identity = [] (float, float, float v) { return v; };
            auto snap = [defaultValue, &owner] (float, float, float v)
            {
                if (std::isnan (v))
                    return owner.get();
                if (v == defaultValue)
                    return v;
                return juce::jlimit (0.0f, 1.0f, 0.01f * std::floor (v / 0.01f + 0.5f));
            };

            juce::NormalisableRange<float> range (0.0f, 1.0f, identity, identity, snap);
            range.interval = 0.01f; // what hosts and the editor see as the step
            return range;
        }
    };

    // The framework's switch stores whatever a host sends and reports it back
    // as it came, a NaN included, while the sound counts it as on only from
    // one half up. This one reports what the sound counts: exactly 0 or 1, so
    // the editor, the host and a saved state agree with it, and NaN reads off.
    class SwitchParameter final : public juce::AudioParameterBool
    {
    public:
        SwitchParameter (ParamIndex index, const char* displayName)
            : AudioParameterBool (juce::ParameterID { ParameterIds::of (index), 0 }, displayName, false)
        {
        }

    private:
        float getValue() const override { return get() ? 1.0f : 0.0f; }
    };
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

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (const auto& c : continuous)
        layout.add (std::make_unique<HundredthsParameter> (c.index, c.name, c.defaultValue));

    layout.add (std::make_unique<SwitchParameter> (ParamIndex::diablo, "Diablo"));

    layout.add (std::make_unique<HundredthsParameter> (ParamIndex::type, "Type", 0.0f));

    return layout;
}
