/*
 * Checks the processor's parameter layout as a host sees it: fourteen parameters in a fixed order
 * with ids, names and exact defaults, 0..1 ranges on a 0.01 grid for the continuous ones, and
 * diablo as a boolean switch. It also checks that NaN arriving by value or by text leaves a
 * parameter where it was. Defaults are compared as bit patterns through bitsOf, so even a one-unit
 * change in the last place fails. Each test builds its own processor.
 */
#include "KorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace
{
    juce::uint32 bitsOf (float f)
    {
        juce::uint32 bits;
        // memcpy copies the float's bytes into the integer, which reads the bit pattern without
        // type punning through a pointer.
        std::memcpy (&bits, &f, sizeof bits);
        return bits;
    }
}

TEST (ParameterLayout, FourteenParametersInHostOrderWithTheirDefaults)
{
    struct Expected { const char* id; const char* name; juce::uint32 defaultBits; };
    const Expected expected[] {
        { "osc", "Wave Form", 0x00000000 },   { "tune", "Tuning", 0x3F000000 },
        { "detune", "Detune", 0x00000000 },   { "cutoff", "Cutoff", 0x3D23D70A },
        { "resonance", "Resonance", 0x3F610625 }, { "envMod", "Env Mod", 0x3F6624DD },
        { "decay", "Decay", 0x3CA3D70A },     { "release", "Release", 0x3D4CCCCD },
        { "accent", "Accent", 0x3E947AE1 },   { "subAmount", "Sub Osc", 0x00000000 },
        { "drive", "Drive", 0x3DB645A2 },     { "output", "Output", 0x3F19999A },
        { "diablo", "Diablo", 0x00000000 },   { "type", "Type", 0x00000000 },
    };

    KorvaneAudioProcessor p;
    const auto& params = p.getParameters();
    // Host order is the order of getParameters, and the table below is indexed by it.
    ASSERT_EQ (params.size(), 14);

    for (int i = 0; i < 14; ++i)
    {
        // Every host parameter must carry an id, so the cast must succeed.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), expected[i].id) << i;
        EXPECT_EQ (withId->getName (64), expected[i].name) << i;
        // The version hint for every parameter is 0.
        EXPECT_EQ (withId->getVersionHint(), 0);
        EXPECT_EQ (bitsOf (p.parameters.getRawParameterValue (expected[i].id)->load()), expected[i].defaultBits)
            << expected[i].id;
        // ParameterIds::indexOf must agree with the host order, since the tests and MIDI learn
        // index parameters through it.
        EXPECT_EQ (ParameterIds::indexOf (expected[i].id), i);
    }
}

TEST (ParameterLayout, ContinuousParametersSpanZeroToOneInHundredths)
{
    KorvaneAudioProcessor p;
    for (auto* param : p.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (param);
        ASSERT_NE (ranged, nullptr);
        const auto& range = ranged->getNormalisableRange();
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, 1.0f);

        // The switch has no 0.01 grid, so only its 0..1 range is checked here.
        if (dynamic_cast<juce::AudioParameterBool*> (param) != nullptr)
            continue;

        EXPECT_FLOAT_EQ (range.interval, 0.01f) << ranged->getParameterID();
        EXPECT_EQ (range.skew, 1.0f);
        ranged->setValueNotifyingHost (1.0f);
        EXPECT_EQ (p.parameters.getRawParameterValue (ranged->getParameterID())->load(), 1.0f);
        ranged->setValueNotifyingHost (0.0f);
        EXPECT_EQ (p.parameters.getRawParameterValue (ranged->getParameterID())->load(), 0.0f);

        // Values other than the default still land on the grid.
        ranged->setValueNotifyingHost (0.1234f);
        // 0.1234 snaps to the nearest hundredth, 0.12.
        EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue (ranged->getParameterID())->load(), 0.12f);
    }
}

TEST (ParameterLayout, DiabloIsASwitchReadingZeroOrOne)
{
    KorvaneAudioProcessor p;
    // Index 12 in host order is diablo.
    auto* diablo = dynamic_cast<juce::AudioParameterBool*> (p.getParameters()[12]);
    ASSERT_NE (diablo, nullptr);
    EXPECT_EQ (p.parameters.getRawParameterValue ("diablo")->load(), 0.0f);
    diablo->setValueNotifyingHost (1.0f);
    EXPECT_EQ (p.parameters.getRawParameterValue ("diablo")->load(), 1.0f);
    // An unknown id gives -1, not a valid index.
    EXPECT_EQ (ParameterIds::indexOf ("nope"), -1);
}

TEST (ParameterLayout, AValueThatIsNotANumberLeavesTheParameterWhereItIs)
{
    // The ways a host's value reaches a parameter: a plain set with the
    // listeners told (automation, either format) and text turned into a value.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    using Send = void (*) (juce::RangedAudioParameter&, float);
    const std::pair<const char*, Send> ways[] {
        { "value", [] (juce::RangedAudioParameter& p, float v) { p.setValueNotifyingHost (v); } },
        { "text", [] (juce::RangedAudioParameter& p, float v) {
              // Turns the float into text and parses it back, so NaN travels as its text form.
              p.setValueNotifyingHost (p.getValueForText (juce::String (v))); } },
    };

    for (const auto& [way, send] : ways)
    {
        // A fresh processor for each way, so the state written at the end reflects only that way's
        // sends.
        KorvaneAudioProcessor p;
        for (int i = 0; i < ParameterIds::count; ++i)
        {
            const char* id = ParameterIds::all[(size_t) i];
            SCOPED_TRACE (std::string (way) + " " + id);
            auto& parameter = *p.parameters.getParameter (id);
            const bool isSwitch = i == (int) ParamIndex::diablo;
            // Setting a value away from the default shows whether NaN moved the parameter or left
            // it in place.
            const float set = isSwitch ? 1.0f : 0.37f;
            parameter.setValueNotifyingHost (set);

            send (parameter, nan);
            const float raw = p.parameters.getRawParameterValue (id)->load();
            // The normalised value seen by the host must stay finite whatever was sent.
            EXPECT_TRUE (std::isfinite (parameter.getValue()));
            if (isSwitch)
            {
                // The framework's own rule for a switch reads NaN as off.
                EXPECT_EQ (raw, 0.0f);
                continue;
            }
            EXPECT_EQ (raw, set);

            // Infinities and values out of range still clamp.
            send (parameter, std::numeric_limits<float>::infinity());
            // Positive infinity clamps to the top of the range, 1.0.
            EXPECT_EQ (p.parameters.getRawParameterValue (id)->load(), 1.0f);
            send (parameter, -2.0f);
            EXPECT_EQ (p.parameters.getRawParameterValue (id)->load(), 0.0f);
        }

        juce::MemoryBlock state;
        p.getStateInformation (state);
        // The saved state must contain no NaN written out as text.
        EXPECT_FALSE (state.toString().containsIgnoreCase ("nan"));
    }
}
