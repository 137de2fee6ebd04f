#include "KorvaneAudioProcessor.h"
#include "KorvaneAudioProcessorEditor.h"

KorvaneAudioProcessor::KorvaneAudioProcessor()
    : juce::AudioProcessor (BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, juce::Identifier ("Korvane"), createParameterLayout()),
      displayBuffer (Waveform {}),
      displayImage (juce::Image::ARGB, displayWidth, displayHeight, true)
{
    for (int i = 0; i < ParameterIds::count; ++i)
        rawParameters[(size_t) i] = parameters.getRawParameterValue (ParameterIds::all[(size_t) i]);

    blockMidi.ensureSize (16384);

    displayRenderer.initialise (displayImage, displayBuffer);

    // Keep this last: the check's thread must only ever see a whole processor.
    startUpdateCheck();
}

KorvaneAudioProcessor::~KorvaneAudioProcessor()
{
    stopUpdateCheck();
    displayImage = {};
}

void KorvaneAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Hosts never run this alongside processBlock, so it may act on the
    // audio state directly; queued requests come first, as they came first.
    applyPendingCommands();
    prepareVoices (sampleRate);
    // The keys are gone, so their count goes too: a stale count would make
    // every later note legato and keep its gate open.
    heldKeyCount = 0;
    publishKeyState();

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
    return new KorvaneAudioProcessorEditor (*this);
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
            phrasePlayer.start();
            break;

        case AudioCommand::Kind::stopPhrase:
            phrasePlayer.stop();
            break;

        case AudioCommand::Kind::newPhrase:
            // Several generations between two blocks all read the latest.
            phrasePlayer.setPhrase (phraseHandover.read());
            releaseAllKeys();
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
