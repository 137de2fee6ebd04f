/*
 * Loads each built format through the same host fixture and checks what a host sees. The checks
 * cover identity and bus layout, the first fourteen parameters by name and order, and a saved
 * state restoring into a second instance. A held note must also render finite, audible output in
 * both float and double precision. Each test loads its own instance, optionally at another rate
 * and block size.
 */
#include "BuiltPluginFiles.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korvane::host;

namespace
{
    class PluginFileTest : public ::testing::TestWithParam<PluginFormat>
    {
    protected:
        LoadedPlugin load (double rate = 48000.0, int block = 512)
        {
            juce::String error;
            // A failed load throws, so the test stops with the host's error instead of using an
            // empty result.
            auto loaded = host.load (juce::File (GetParam().path), rate, block, error);
            if (! loaded)
                throw std::runtime_error (error.toStdString());
            return std::move (*loaded);
        }

        PluginHost host;
    };
}

TEST_P (PluginFileTest, PresentsItsIdentity)
{
    auto plugin = load();
    const auto& d = plugin.description;
    // The framework's VST2 hosting, as many hosts do, names the description
    // after the file on Linux; the instance reports the product name.
    EXPECT_EQ (d.name, "Korvane");
    // The instance's name is checked as well as the description's, since the comment above says
    // the two can come from different places.
    EXPECT_EQ (plugin.instance->getName(), "Korvane");
    EXPECT_EQ (d.manufacturerName, "VELTO-AUDIO");
    // startsWith accepts anything the host appends after the version number.
    EXPECT_TRUE (d.version.startsWith ("2.0.0")) << d.version;
    EXPECT_TRUE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 0);
    EXPECT_EQ (d.numOutputChannels, 2);
    EXPECT_TRUE (plugin.instance->acceptsMidi());
    EXPECT_FALSE (plugin.instance->producesMidi());
    EXPECT_TRUE (plugin.instance->hasEditor());

    // The label tells the two formats apart here, as the isVst3 flag in the shared header would.
    if (juce::String (GetParam().label) == "VST")
        EXPECT_EQ (d.deprecatedUid, 0x4F786E75); // 'Oxnu'
    else
        EXPECT_TRUE (d.category.contains ("Instrument")) << d.category;
}

TEST_P (PluginFileTest, ListsTheFourteenParametersFirstAndInOrder)
{
    auto plugin = load();
    const auto& params = plugin.instance->getParameters();
    const char* names[] { "Wave Form", "Tuning", "Detune", "Cutoff", "Resonance", "Env Mod", "Decay",
                          "Release", "Accent", "Sub Osc", "Drive", "Output", "Diablo", "Type" };

    ASSERT_GE (params.size(), 14);
    // Only the first 14 are checked by name, so parameters a wrapper adds after them do not fail
    // this loop.
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ (params[i]->getName (64), names[i]) << i;

    if (juce::String (GetParam().label) == "VST")
    {
        EXPECT_EQ (params.size(), 14); // VST2 has no notion of defaults
    }
    else
    {
        // Index 11 is Output and index 10 is Drive in the names list above.
        EXPECT_NEAR (params[11]->getDefaultValue(), 0.6f, 1e-6);
        EXPECT_NEAR (params[10]->getDefaultValue(), 0.089f, 1e-6);

        // The VST3 wrapper adds its bypass and the controller parameters.
        EXPECT_GT (params.size(), 14);
        bool hasBypass = false;
        for (auto* p : params)
            hasBypass = hasBypass || p->getName (64) == "Bypass";
        EXPECT_TRUE (hasBypass);
    }
}

TEST_P (PluginFileTest, StateSurvivesARoundTripIntoAnotherInstance)
{
    auto first = load();
    auto& params = first.instance->getParameters();
    const float wanted[] { 0.25f, 0.75f, 0.5f };
    // Indexes 3, 8, 13 and 12 are Cutoff, Accent, Type and Diablo; Diablo is compared exactly
    // below, the rest within 0.01.
    params[3]->setValueNotifyingHost (wanted[0]);
    params[8]->setValueNotifyingHost (wanted[1]);
    params[13]->setValueNotifyingHost (wanted[2]);
    params[12]->setValueNotifyingHost (1.0f);

    juce::MemoryBlock state;
    first.instance->getStateInformation (state);
    // More than 8 bytes rules out an empty or header-only state.
    ASSERT_GT (state.getSize(), 8u);

    auto second = load();
    second.instance->setStateInformation (state.getData(), (int) state.getSize());
    auto& restored = second.instance->getParameters();
    EXPECT_NEAR (restored[3]->getValue(), wanted[0], 0.01);
    EXPECT_NEAR (restored[8]->getValue(), wanted[1], 0.01);
    EXPECT_NEAR (restored[13]->getValue(), wanted[2], 0.01);
    EXPECT_EQ (restored[12]->getValue(), 1.0f);
}

TEST_P (PluginFileTest, ANotePlaysAndStaysFinite)
{
    auto plugin = load (44100.0, 256);
    RenderSettings settings;
    settings.sampleRate = 44100.0;
    settings.blockSize = 256;

    juce::MidiMessageSequence midi;
    // Timestamps are sample positions: the note-off at 20000 falls inside the 30000 rendered, and
    // the RMS window 100..19100 covers only the held part.
    midi.addEvent (juce::MidiMessage::noteOn (1, 45, (juce::uint8) 120), 100.0);
    midi.addEvent (juce::MidiMessage::noteOff (1, 45), 20000.0);

    for (bool useDouble : { false, true })
    {
        settings.doublePrecision = useDouble;
        const auto audio = render (*plugin.instance, midi, 30000, settings);
        ASSERT_EQ (audio.getNumChannels(), 2);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (audio.getSample (0, i)));
        EXPECT_GT (audio.getRMSLevel (0, 100, 19000), 1.0e-3f) << (useDouble ? "double" : "float");
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, PluginFileTest, ::testing::ValuesIn (builtPluginFiles),
                          [] (const auto& info) { return std::string (info.param.label); });
