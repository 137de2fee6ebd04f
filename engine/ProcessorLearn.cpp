#include "KorvaneAudioProcessor.h"

namespace
{
    constexpr int learnTimeoutMs = 5000;
}

void KorvaneAudioProcessor::handleMidiLearnMessage (const juce::MidiMessage& message) noexcept
{
    midiLearn.handleMessage (message.getRawData(), message.getRawDataSize());
}

void KorvaneAudioProcessor::handleMidiLearnMessage (const juce::MidiMessageMetadata& event) noexcept
{
    // Straight from the buffer: a MidiMessage copy of a long SysEx would
    // allocate on the audio thread.
    midiLearn.handleMessage (event.data, event.numBytes);
}

void KorvaneAudioProcessor::startMidiLearn (const juce::String& parameterID)
{
    const int index = ParameterIds::indexOf (parameterID);
    if (index < 0)
    {
        jassertfalse; // only the editor's LEARN buttons call this, with real IDs
        return;
    }

    midiLearn.start (index);
    startTimer (learnTimeoutMs);
}

void KorvaneAudioProcessor::cancelMidiLearn()
{
    midiLearn.cancel();
    stopTimer();
}

void KorvaneAudioProcessor::timerCallback()
{
    // After a controller completed the learn the timer keeps running and
    // finds nothing to do; only a real time-out stops it.
    if (midiLearn.timeOut())
        stopTimer();
}

std::optional<int> KorvaneAudioProcessor::getMidiBinding (const juce::String& parameterID) const
{
    const int index = ParameterIds::indexOf (parameterID);
    if (index < 0)
        return std::nullopt;
    return midiLearn.getBinding (index);
}

juce::String KorvaneAudioProcessor::getLearnTarget() const
{
    const int target = midiLearn.getTarget();
    return target == MidiLearn::noTarget ? juce::String() : juce::String (ParameterIds::all[(size_t) target]);
}
