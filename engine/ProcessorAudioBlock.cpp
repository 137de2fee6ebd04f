#include "KorvaneAudioProcessor.h"
#include "BeatFlags.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Hosts that report a stopped or broken clock still need a usable tempo:
    // an infinite or negative sixteenth would poison the voices.
    double usableTempo (double bpm) noexcept
    {
        return (std::isfinite (bpm) && bpm > 0.0) ? bpm : 120.0;
    }

    float pitchBendPosition (int value) noexcept
    {
        const float scaled = (float) value / 16383.0f * 1000.0f;
        return std::round (scaled) / 1000.0f;
    }
}

void KorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    const int numChannels = buffer.getNumChannels();
    const int numSamples = buffer.getNumSamples();

    // Only a host that breaks its announced block size makes this grow.
    if (numChannels > doublePrecisionBuffer.getNumChannels() || numSamples > doublePrecisionBuffer.getNumSamples())
        doublePrecisionBuffer.setSize (juce::jmax (numChannels, doublePrecisionBuffer.getNumChannels()),
                                       juce::jmax (numSamples, doublePrecisionBuffer.getNumSamples()),
                                       false, false, true);

    juce::AudioBuffer<double> wide (doublePrecisionBuffer.getArrayOfWritePointers(), numChannels, numSamples);
    if (buffer.hasBeenCleared())
        wide.clear();
    else
        for (int ch = 0; ch < numChannels; ++ch)
            std::copy_n (buffer.getReadPointer (ch), numSamples, wide.getWritePointer (ch));

    processBlock (wide, midi);

    for (int ch = 0; ch < numChannels; ++ch)
    {
        const double* from = wide.getReadPointer (ch);
        float* to = buffer.getWritePointer (ch);
        for (int i = 0; i < numSamples; ++i)
            to[i] = (float) from[i];
    }
}

void KorvaneAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    applyPendingCommands();

    for (int ch = getTotalNumInputChannels(); ch < getTotalNumOutputChannels(); ++ch)
        if (ch < buffer.getNumChannels())
            buffer.clear (ch, 0, buffer.getNumSamples());

    // Controllers bind or move parameters before any sample is computed,
    // wherever they lie in the block.
    for (const auto event : midi)
        handleMidiLearnMessage (event);

    // The block's events go to a buffer reserved in advance, so what the
    // phrase player adds does not allocate.
    blockMidi.clear();
    blockMidi.addEvents (midi, 0, -1, 0);
    playPhrase (buffer, blockMidi);

    double sixteenthSeconds = 0.1;
    double beatPosition = 0.0;
    readPlayHead (sixteenthSeconds, beatPosition);
    updateBeatFlags (beatPosition);

    const int numOutputs = juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels());
    if (numOutputs > 0)
    {
        renderChannelZero (buffer, blockMidi, sixteenthSeconds);
        for (int ch = 1; ch < numOutputs; ++ch)
            buffer.copyFrom (ch, 0, buffer, 0, 0, buffer.getNumSamples());
    }

    midi.clear();
    blockMidi.clear();
    publishKeyState();
}

void KorvaneAudioProcessor::readPlayHead (double& sixteenthSeconds, double& beatPosition)
{
    auto* head = getPlayHead();
    if (head == nullptr)
        return;

    const auto position = head->getPosition();
    if (! position.hasValue())
        return;

    const double bpm = usableTempo (position->getBpm().orFallback (120.0));
    hostBpm.store (bpm, std::memory_order_relaxed);
    sixteenthSeconds = 60.0 / bpm / 4.0;
    hostPlaying.store (position->getIsPlaying(), std::memory_order_relaxed);
    beatPosition = position->getPpqPosition().orFallback (0.0);
}

void KorvaneAudioProcessor::updateBeatFlags (double beatPosition)
{
    const auto windows = BeatWindows::at (beatPosition);
    bool eighth = eighthToggle.load (std::memory_order_relaxed);
    bool sixteenth = sixteenthToggle.load (std::memory_order_relaxed);
    bool pulse = windows.pulse;

    if (windows.eighthOpen)
        eighth = ! eighth;
    if (windows.sixteenthOpen)
        sixteenth = ! sixteenth;

    if (! hostPlaying.load (std::memory_order_relaxed))
        eighth = sixteenth = pulse = false;

    eighthToggle.store (eighth, std::memory_order_relaxed);
    sixteenthToggle.store (sixteenth, std::memory_order_relaxed);
    sixteenthPulse.store (pulse, std::memory_order_relaxed);
}

void KorvaneAudioProcessor::renderChannelZero (juce::AudioBuffer<double>& buffer, const juce::MidiBuffer& midi,
                                               double sixteenthSeconds)
{
    const int numSamples = buffer.getNumSamples();
    double* out = buffer.getWritePointer (0);

    // Events from the previous block that did not get a sample of their own
    // come first, then this block's. At most one is applied per sample.
    const int numCarried = numCarriedEvents;
    int carriedIndex = 0;
    auto next = midi.cbegin();
    const auto end = midi.cend();

    // Parameter values change only between blocks: the host writes them
    // there, and controllers were applied before the first sample. So they
    // are read once, and the voices are told again only when a pitch bend
    // inside the block moves.
    auto& p = rawParameters;
    auto value = [&p] (ParamIndex index) { return p[(size_t) index]->load (std::memory_order_relaxed); };
    const float osc = value (ParamIndex::osc), tune = value (ParamIndex::tune), detune = value (ParamIndex::detune);
    const float cutoff = value (ParamIndex::cutoff), resonance = value (ParamIndex::resonance);
    const float envMod = value (ParamIndex::envMod), decay = value (ParamIndex::decay);
    const float release = value (ParamIndex::release), accent = value (ParamIndex::accent);
    const float subAmount = value (ParamIndex::subAmount), drive = value (ParamIndex::drive);
    const float output = value (ParamIndex::output);
    const bool diablo = value (ParamIndex::diablo) != 0.0f;
    const double t = (double) value (ParamIndex::type);

    auto setVoiceParameters = [&]
    {
        voiceA.setParameters (osc, tune, detune, cutoff, resonance, envMod, decay, release, accent, subAmount, drive,
                              output, diablo, sixteenthSeconds, pitchBend);
        voiceB.setParameters (osc, tune, detune, cutoff, resonance, envMod, decay, release, accent, subAmount, drive,
                              output, diablo, sixteenthSeconds, pitchBend);
    };
    setVoiceParameters();

    // The voices render the runs of samples between events in one go.
    constexpr int maxRun = 256;
    double a[maxRun], b[maxRun];

    for (int j = 0; j < numSamples;)
    {
        const float bendBefore = pitchBend;
        if (carriedIndex < numCarried)
        {
            const auto& event = carriedEvents[(size_t) carriedIndex++];
            applyEvent (event.bytes.data(), event.size);
        }
        else if (next != end && (*next).samplePosition <= j)
        {
            const auto metadata = *next;
            applyEvent (metadata.data, metadata.numBytes);
            ++next;
        }
        if (pitchBend != bendBefore)
            setVoiceParameters();

        // Up to the sample where the next event applies.
        int runEnd = numSamples;
        if (carriedIndex < numCarried)
            runEnd = j + 1;
        else if (next != end)
            runEnd = juce::jlimit (j + 1, numSamples, (*next).samplePosition);
        const int length = juce::jmin (runEnd - j, maxRun);

        voiceA.render (a, length);
        voiceB.render (b, length);

        for (int i = 0; i < length; ++i)
        {
            const double sample = (1.0 - t) * b[i] + t * a[i];
            out[j + i] = sample;
            captureSample (sample);
        }
        j += length;
    }

    // What is left inside this block waits for the next; events placed at or
    // beyond the block's end are the host's error and are dropped.
    numCarriedEvents = (int) (std::move (carriedEvents.begin() + carriedIndex, carriedEvents.begin() + numCarried,
                                         carriedEvents.begin())
                              - carriedEvents.begin());

    for (; next != end && numCarriedEvents < maxCarriedEvents; ++next)
    {
        const auto metadata = *next;
        if (metadata.samplePosition >= numSamples)
            continue;
        auto& slot = carriedEvents[(size_t) numCarriedEvents++];
        slot.size = juce::jmin (metadata.numBytes, (int) slot.bytes.size());
        std::copy (metadata.data, metadata.data + slot.size, slot.bytes.begin());
    }
}

void KorvaneAudioProcessor::captureSample (double sample) noexcept
{
    captureBuffer[(size_t) captureWritePos] = sample;
    if (++captureWritePos < displayWidth)
        return;

    captureWritePos = 0;
    auto& cycle = displayBuffer.writeBuffer();
    for (size_t k = 0; k < cycle.size(); ++k)
        cycle[k] = 0.5 - 0.5 * captureBuffer[k];
    displayBuffer.publish();
}

void KorvaneAudioProcessor::applyEvent (const juce::uint8* data, int size)
{
    if (size < 1)
        return;

    const int status = data[0] & 0xf0;
    const int data1 = size > 1 ? (data[1] & 0x7f) : 0;
    const int data2 = size > 2 ? (data[2] & 0x7f) : 0;

    if (status == 0x90 && data2 > 0)
        noteOn (data1, data2);
    else if (status == 0x80 || status == 0x90)
        noteOff (data1);
    else if (status == 0xb0 && (data1 == allNotesOffController || data1 == allSoundOffController))
        releaseEveryKey();
    else if (status == 0xe0)
        pitchBend = pitchBendPosition (data2 * 128 + data1);
}

void KorvaneAudioProcessor::noteOn (int note, int velocity)
{
    ++heldKeyCount;
    const bool legato = heldKeyCount > 1;
    const bool accent = velocity >= 110;
    legatoActive.store (legato, std::memory_order_relaxed);
    accentActive.store (accent, std::memory_order_relaxed);

    voiceA.noteOn (note, legato, accent);
    voiceB.noteOn (note, legato, accent);
    heldNotes.set (note, velocity);
}

void KorvaneAudioProcessor::noteOff (int note)
{
    heldNotes.remove (note);
    heldKeyCount = juce::jmax (heldKeyCount - 1, 0);

    // The count can exceed the keys (one key pressed twice): once the last
    // held key is up, nothing may keep sounding.
    if (heldKeyCount == 0 || heldNotes.empty())
        releaseEveryKey();
    else
    {
        returnToKey (heldNotes.lowest());
        accentActive.store (false, std::memory_order_relaxed);
    }
}

void KorvaneAudioProcessor::releaseEveryKey()
{
    heldNotes.clear();
    heldKeyCount = 0;
    voiceA.clearGate();
    voiceB.clearGate();
    legatoActive.store (false, std::memory_order_relaxed);
    accentActive.store (false, std::memory_order_relaxed);
}

void KorvaneAudioProcessor::returnToKey (int note)
{
    voiceA.returnToKey (note);
    voiceB.returnToKey (note);
}
