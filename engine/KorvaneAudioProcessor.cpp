#include "KorvaneAudioProcessor.h"

KorvaneAudioProcessor::KorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("Korvane"), createParameterLayout()),
      displayBuffer (Waveform {}),
      displayImage (juce::Image::ARGB, displayWidth, displayHeight, true)
{
    for (int i = 0; i < ParameterIds::count; ++i)
        rawParameters[(size_t) i] = parameters.getRawParameterValue (ParameterIds::all[(size_t) i]);

    blockMidi.ensureSize (16384);
}

KorvaneAudioProcessor::~KorvaneAudioProcessor()
{
    displayImage = {};
}

void KorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Hosts never run this alongside processBlock, so it may act on the
    // audio state directly; queued requests come first, as they came first.
    applyPendingCommands();
    prepareVoices (sampleRate);

    // The float path converts through this buffer; sizing it here keeps the
    // audio thread from allocating.
    doublePrecisionBuffer.setSize (juce::jmax (1, getTotalNumOutputChannels()),
                                   juce::jmax (1, maximumExpectedSamplesPerBlock),
                                   false, false, true);
}

void KorvaneAudioProcessor::prepareVoices (double sampleRate)
{
    voiceA.prepare (sampleRate);
    voiceB.prepare (sampleRate);
    heldNotes.clear();
    voiceA.clearGate();
    voiceB.clearGate();
}

bool KorvaneAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty())
        return false;

    const auto& main = layouts.outputBuses.getReference (0);
    return main == juce::AudioChannelSet::mono() || main == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* KorvaneAudioProcessor::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void KorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destData);
}

void KorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

void KorvaneAudioProcessor::timerCallback()
{
    stopTimer();
}

void KorvaneAudioProcessor::resetVoices()
{
    publishedHeldKeyCount.store (0, std::memory_order_relaxed);
    commands.push ({ AudioCommand::Kind::resetVoices, getSampleRate() });
}

void KorvaneAudioProcessor::applyPendingCommands()
{
    commands.drain ([this] (const AudioCommand& command) { applyCommand (command); });
}

void KorvaneAudioProcessor::applyCommand (const AudioCommand& command)
{
    switch (command.kind)
    {
        case AudioCommand::Kind::resetVoices:
            prepareVoices (command.sampleRate);
            heldKeyCount = 0;
            publishKeyState();
            break;

        case AudioCommand::Kind::startPhrase:
        case AudioCommand::Kind::stopPhrase:
        case AudioCommand::Kind::newPhrase:
            break;
    }
}

void KorvaneAudioProcessor::releaseAllKeys()
{
    heldNotes.clear();
    heldKeyCount = 0;
    voiceA.clearGate();
    voiceB.clearGate();
    publishKeyState();
}

void KorvaneAudioProcessor::publishKeyState()
{
    publishedHeldKeyCount.store (heldKeyCount, std::memory_order_relaxed);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new KorvaneAudioProcessor();
}
