/*
 * Checks the processor's fixed host-facing description, its bus layouts, its empty display state,
 * and that instances share no parameter state. It then feeds note events through the ProcessorTest
 * fixture to check that prepareToPlay and resetVoices both drop held keys and close the gates. The
 * fixture's runBlock and events helpers push MIDI through a block. The later tests read internals
 * such as heldNotes, heldKeyCount and the two voices directly.
 */
#include "ProcessorFixture.h"

#include <cstring>

TEST (ProcessorObject, FreshInstanceDescribesItself)
{
    KorvaneAudioProcessor p;
    EXPECT_EQ (p.getName(), "Korvane");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // Only program index 0 has a name; index 1 and negative indices both give an empty string
    // instead of failing.
    EXPECT_TRUE (p.getProgramName (1).isEmpty());
    EXPECT_TRUE (p.getProgramName (-1).isEmpty());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_TRUE (p.hasEditor());
    EXPECT_TRUE (p.supportsDoublePrecisionProcessing());

    // Program changes and renames are ignored: after asking for program 3 and renaming program 0
    // to "x", the current program is still 0 and its name is still "Default".
    p.setCurrentProgram (3);
    p.changeProgramName (0, "x");
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
}

TEST (ProcessorObject, HasOneStereoOutputBusAndNoInput)
{
    KorvaneAudioProcessor p;
    EXPECT_EQ (p.getBusCount (true), 0);
    ASSERT_EQ (p.getBusCount (false), 1);
    auto* bus = p.getBus (false, 0);
    EXPECT_EQ (bus->getName(), "Output");
    EXPECT_TRUE (bus->isEnabled());
    EXPECT_EQ (bus->getCurrentLayout(), juce::AudioChannelSet::stereo());
}

TEST (ProcessorObject, DisplayStartsEmpty)
{
    KorvaneAudioProcessor p;
    // The display is 736 by 144 ARGB pixels and starts fully transparent, and the waveform buffer
    // holds as many values as the image is wide, all zero.
    EXPECT_EQ (p.displayImage.getWidth(), 736);
    EXPECT_EQ (p.displayImage.getHeight(), 144);
    EXPECT_EQ (p.displayImage.getFormat(), juce::Image::ARGB);
    EXPECT_EQ (p.displayImage.getPixelAt (100, 100).getARGB(), 0u);

    const auto& waveform = p.displayBuffer.read();
    EXPECT_EQ (waveform.size(), 736u);
    for (double v : waveform)
        EXPECT_EQ (v, 0.0);
}

TEST (ProcessorObject, AcceptsOnlyMonoOrStereoOutput)
{
    KorvaneAudioProcessor p;
    using Set = juce::AudioChannelSet;

    struct Case { Set output; bool supported; };
    const Case cases[] {
        { Set::mono(), true },
        { Set::stereo(), true },
        { Set::create5point1(), false },
        { Set::quadraphonic(), false },
        { Set::disabled(), false },
    };

    for (const auto& c : cases)
    {
        // Each case starts from a layout with a single output bus. The same verdict is expected
        // again after a stereo input is added, so support depends on the output alone.
        juce::AudioProcessor::BusesLayout layout;
        layout.outputBuses.add (c.output);
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.supported) << c.output.getDescription();

        layout.inputBuses.add (Set::stereo()); // inputs are not examined
        EXPECT_EQ (p.isBusesLayoutSupported (layout), c.supported) << c.output.getDescription();
    }

    // A layout with no buses at all is refused.
    EXPECT_FALSE (p.isBusesLayoutSupported ({}));
}

TEST (ProcessorObject, InstancesAreIndependent)
{
    KorvaneAudioProcessor a, b;
    // Raising cutoff to 0.9 in one instance leaves the other at its default raw value of 0.04, so
    // each instance has its own parameter tree.
    a.parameters.getParameter ("cutoff")->setValueNotifyingHost (0.9f);
    EXPECT_FLOAT_EQ (b.parameters.getRawParameterValue ("cutoff")->load(), 0.04f);
}

TEST_F (ProcessorTest, PrepareWhileKeysHeldReleasesThemAndTheirCount)
{
    // Two keys are held on entry. prepareToPlay must clear the held list, both voices' gate, slide
    // and accent flags, and the counter, which is read both directly and through getHeldKeyCount.
    runBlock (events ({ { on (40), 0 }, { on (43), 10 } }));
    ASSERT_EQ (processor->heldKeyCount, 2);

    processor->prepareToPlay (sampleRate, blockSize);
    EXPECT_TRUE (processor->heldNotes.empty());
    EXPECT_FALSE (processor->voiceA.gateOn);
    EXPECT_FALSE (processor->voiceA.slideOn);
    EXPECT_FALSE (processor->voiceB.gateOn);
    EXPECT_FALSE (processor->voiceB.accentOn);
    EXPECT_FALSE (processor->voiceB.slideOn);
    EXPECT_EQ (processor->heldKeyCount, 0);
    EXPECT_EQ (processor->getHeldKeyCount(), 0);

    // The next key is attacked, not slid into, and its release is final.
    runBlock (events ({ { on (45), 0 } }));
    // No legato starts because the held list was emptied, so key 45 starts a fresh gate, and its
    // release closes both voices.
    EXPECT_FALSE (processor->legatoActive.load());
    EXPECT_FALSE (processor->voiceA.slideOn);
    EXPECT_TRUE (processor->voiceA.gateOn);
    runBlock (events ({ { off (45), 0 } }));
    EXPECT_FALSE (processor->voiceA.gateOn);
    EXPECT_FALSE (processor->voiceB.gateOn);
    EXPECT_EQ (processor->heldKeyCount, 0);
}

TEST_F (ProcessorTest, ResetReleasesEverythingEvenWithoutAudio)
{
    runBlock (events ({ { on (40), 0 }, { on (43), 1 } }));
    ASSERT_EQ (processor->getHeldKeyCount(), 2);

    // resetVoices clears the count at once, without waiting for a block. The empty block that
    // follows confirms the held list and both gates stay released.
    processor->resetVoices();
    EXPECT_EQ (processor->getHeldKeyCount(), 0); // no block has run since

    runBlock();
    EXPECT_EQ (processor->heldKeyCount, 0);
    EXPECT_TRUE (processor->heldNotes.empty());
    EXPECT_FALSE (processor->voiceA.gateOn);
    EXPECT_FALSE (processor->voiceB.gateOn);
}
