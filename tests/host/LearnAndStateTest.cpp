/*
 * Runs each built plug-in format through one fixture that loads a fresh instance, sends controller
 * messages by rendering a short MIDI sequence, and reads the plug-in's own XML state to check
 * parameter values and controller bindings. ownState unwraps the format's container: the VST2
 * chunk directly, or the base64 IComponent text inside the VST3 host state. setOwnState wraps
 * edited XML the same way before handing it back. One test checks that default controller numbers
 * move their parameters on any channel. The other edits bindings and values, then saves a project
 * and restores it into a second instance.
 */
#include "BuiltPluginFiles.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace korvane::host;

// Controllers and saved state through the built plug-in files. A VST3 host
// sends controllers as parameter changes of the wrapper's controller
// parameters (the framework's hosting does the same with the CCs of a
// MidiBuffer), and the plug-in's wrapper turns them back into controller
// messages; a VST2 host passes them on as MIDI events.
namespace
{
    class LearnAndStateTest : public ::testing::TestWithParam<PluginFormat>
    {
    protected:
        LoadedPlugin load()
        {
            juce::String error;
            // load throws instead of returning empty, so a file that fails to load fails the test
            // with the host's error text; each call makes a new instance at 48 kHz with 512-sample
            // blocks.
            auto loaded = host.load (juce::File (GetParam().path), 48000.0, 512, error);
            if (! loaded)
                throw std::runtime_error (error.toStdString());
            return std::move (*loaded);
        }

        // The plug-in's own state block, taken out of the format's container.
        // The VST3 wrapper appends its private data after it.
        juce::MemoryBlock ownState (juce::AudioPluginInstance& plugin)
        {
            juce::MemoryBlock block;
            if (! GetParam().isVst3)
            {
                juce::VSTPluginFormat::getChunkData (&plugin, block, false);
                return block;
            }

            juce::MemoryBlock hosted;
            plugin.getStateInformation (hosted);
            // A state that does not parse, or has no IComponent child, leaves the block empty,
            // which ownStateXml then reports as null.
            const auto xml = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
            if (xml != nullptr)
                if (auto* component = xml->getChildByName ("IComponent"))
                    block.fromBase64Encoding (component->getAllSubText());
            return block;
        }

        void setOwnState (juce::AudioPluginInstance& plugin, const juce::XmlElement& state)
        {
            juce::MemoryBlock block;
            juce::AudioProcessor::copyXmlToBinary (state, block);

            if (! GetParam().isVst3)
            {
                juce::VSTPluginFormat::setChunkData (&plugin, block.getData(), (int) block.getSize(), false);
                return;
            }

            // Builds the same container shape that ownState reads, holding only the IComponent
            // element with the plug-in's block in base64.
            juce::XmlElement hosted ("VST3PluginState");
            hosted.createNewChildElement ("IComponent")->addTextElement (block.toBase64Encoding());
            juce::MemoryBlock wrapped;
            juce::AudioProcessor::copyXmlToBinary (hosted, wrapped);
            plugin.setStateInformation (wrapped.getData(), (int) wrapped.getSize());
        }

        std::unique_ptr<juce::XmlElement> ownStateXml (juce::AudioPluginInstance& plugin)
        {
            const auto block = ownState (plugin);
            return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        }

        // Returns the first direct child whose id attribute matches, or null; callers that
        // dereference the result rely on the saved state listing that id.
        static juce::XmlElement* param (juce::XmlElement& state, const char* id)
        {
            for (auto* child : state.getChildIterator())
                if (child->getStringAttribute ("id") == id)
                    return child;
            return nullptr;
        }

        // The value the plug-in itself holds, as its state reports it.
        double valueOf (juce::AudioPluginInstance& plugin, const char* id)
        {
            // A missing state or parameter reads as -1.0, which none of the checked values equals,
            // so a failed lookup fails the comparison instead of crashing.
            const auto xml = ownStateXml (plugin);
            if (xml == nullptr || param (*xml, id) == nullptr)
                return -1.0;
            return param (*xml, id)->getDoubleAttribute ("value");
        }

        void sendControllers (juce::AudioPluginInstance& plugin, std::initializer_list<juce::MidiMessage> messages)
        {
            juce::MidiMessageSequence midi;
            for (const auto& m : messages)
                midi.addEvent (m, 0.0);
            // All messages are stamped at time 0 and rendered in one call, so every controller has
            // been handled before valueOf reads the state.
            render (plugin, midi, 1024, {});
        }

        PluginHost host;
    };

    // Channel defaults to 1; the tests also use 10 and 16, the top of the 1..16 range, to show the
    // default bindings ignore the channel.
    juce::MidiMessage cc (int controller, int value, int channel = 1)
    {
        return juce::MidiMessage::controllerEvent (channel, controller, value);
    }
}

TEST_P (LearnAndStateTest, DefaultControllerMovesItsParameterOnAnyChannel)
{
    auto plugin = load();
    ASSERT_NEAR (valueOf (*plugin.instance, "cutoff"), 0.04, 1e-6);

    sendControllers (*plugin.instance, { cc (74, 127) });
    // 127 is the top of the controller range and reads back as exactly 1.0, and 0 as 0.0, so exact
    // equality is used rather than a tolerance.
    EXPECT_EQ (valueOf (*plugin.instance, "cutoff"), 1.0);

    sendControllers (*plugin.instance, { cc (74, 0, 10) });
    EXPECT_EQ (valueOf (*plugin.instance, "cutoff"), 0.0);

    sendControllers (*plugin.instance, { cc (83, 64, 16) });
    // Value 64 already gives 1.0 here, so diablo behaves as a switch rather than scaling 64 to
    // about 0.5.
    EXPECT_EQ (valueOf (*plugin.instance, "diablo"), 1.0);

    // Unbound numbers move nothing.
    const auto before = ownStateXml (*plugin.instance);
    sendControllers (*plugin.instance, { cc (1, 127), cc (2, 127) });
    const auto after = ownStateXml (*plugin.instance);
    ASSERT_NE (before, nullptr);
    ASSERT_NE (after, nullptr);
    // Comparing the whole state catches any parameter or binding an unbound controller might
    // change; false keeps attribute order significant in the comparison.
    EXPECT_TRUE (after->isEquivalentTo (before.get(), false));
}

TEST_P (LearnAndStateTest, SavedValuesAndBindingsRestoreIntoAFreshInstance)
{
    auto first = load();
    auto state = ownStateXml (*first.instance);
    ASSERT_NE (state, nullptr);
    // On a fresh instance cutoff is bound to 74 through a state attribute named after the
    // parameter, and type has no binding attribute at all.
    EXPECT_EQ (state->getStringAttribute ("cutoff_midi_cc"), "74");
    EXPECT_FALSE (state->hasAttribute ("type_midi_cc"));

    // Bindings as a learn would leave them, values away from the defaults.
    state->setAttribute ("type_midi_cc", 1);
    state->setAttribute ("cutoff_midi_cc", 20);
    // param returns null for an unknown id, so these lines rely on accent, cutoff and diablo being
    // present in the saved state.
    param (*state, "accent")->setAttribute ("value", 0.75);
    param (*state, "cutoff")->setAttribute ("value", 0.5);
    param (*state, "diablo")->setAttribute ("value", 1.0);
    setOwnState (*first.instance, *state);

    sendControllers (*first.instance, { cc (74, 127) });
    // Cutoff was rebound from 74 to 20, so 74 at full scale leaves it at 0.5; controller 1 now
    // drives type to its top.
    EXPECT_EQ (valueOf (*first.instance, "cutoff"), 0.5);
    sendControllers (*first.instance, { cc (1, 127) });
    EXPECT_EQ (valueOf (*first.instance, "type"), 1.0);

    // The host saves its project and loads it into a new instance.
    juce::MemoryBlock project;
    // project is the host's full state in its format's container; saved is the unwrapped own state
    // used for the comparison below.
    first.instance->getStateInformation (project);
    const auto saved = ownStateXml (*first.instance);
    ASSERT_NE (saved, nullptr);

    auto second = load();
    second.instance->setStateInformation (project.getData(), (int) project.getSize());
    const auto restored = ownStateXml (*second.instance);
    ASSERT_NE (restored, nullptr);
    // On failure both XML texts are printed so the differing attribute can be found.
    EXPECT_TRUE (restored->isEquivalentTo (saved.get(), false))
        << restored->toString().toStdString() << "\n" << saved->toString().toStdString();
    EXPECT_NEAR (valueOf (*second.instance, "accent"), 0.75, 1e-6);
    EXPECT_EQ (valueOf (*second.instance, "diablo"), 1.0);
    EXPECT_EQ (restored->getStringAttribute ("type_midi_cc"), "1");
    EXPECT_EQ (restored->getStringAttribute ("cutoff_midi_cc"), "20");

    // And the bindings act there.
    sendControllers (*second.instance, { cc (1, 0), cc (74, 0) });
    EXPECT_EQ (valueOf (*second.instance, "type"), 0.0);
    // 74 no longer moves cutoff in the restored instance, so it keeps its restored 0.5 until
    // controller 20 on channel 3 moves it.
    EXPECT_EQ (valueOf (*second.instance, "cutoff"), 0.5);
    sendControllers (*second.instance, { cc (20, 127, 3) });
    EXPECT_EQ (valueOf (*second.instance, "cutoff"), 1.0);
}

// The name generator makes each format's label the test name suffix, as PrintTo does in the shared
// header.
INSTANTIATE_TEST_SUITE_P (Formats, LearnAndStateTest, ::testing::ValuesIn (builtPluginFiles),
                          [] (const auto& info) { return std::string (info.param.label); });
