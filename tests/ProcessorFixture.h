/*
 * Shared setup for the processor tests. ProcessorTest gives each test a new KorvaneAudioProcessor,
 * set up with no inputs and two outputs at 48 kHz with 256-sample blocks. runBlock drives it one
 * block at a time, and events(), on() and off() build the MIDI for that block. ScriptedPlayHead
 * lets a test choose the tempo and transport position before each block.
 */
#pragma once

#include "KorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// A play head whose position the test sets before each block.
class ScriptedPlayHead final : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        // Until set() is first called, no position is reported at all, rather than a default one.
        if (! hasPosition)
            return {};
        return info;
    }

    void set (double bpm, double ppq, bool playing, int numerator = 4)
    {
        hasPosition = true;
        // Resetting first means nothing from an earlier call survives. The denominator is always
        // 4.
        info = {};
        info.setBpm (bpm);
        info.setPpqPosition (ppq);
        info.setIsPlaying (playing);
        info.setTimeSignature (TimeSignature { numerator, 4 });
    }

    bool hasPosition = false;
    PositionInfo info;
};

// A processor prepared at 48 kHz, stereo, driven block by block.
class ProcessorTest : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    void SetUp() override
    {
        processor = std::make_unique<KorvaneAudioProcessor>();
        processor->setPlayConfigDetails (0, 2, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
    }

    juce::AudioBuffer<double> runBlock (juce::MidiBuffer midi = {}, int numSamples = blockSize)
    {
        juce::AudioBuffer<double> buffer (processor->getTotalNumOutputChannels(), numSamples);
        buffer.clear();
        processor->processBlock (buffer, midi);
        return buffer;
    }

    static juce::MidiBuffer events (std::initializer_list<std::pair<juce::MidiMessage, int>> list)
    {
        juce::MidiBuffer midi;
        for (const auto& [message, position] : list)
            midi.addEvent (message, position);
        return midi;
    }

    static juce::MidiMessage on (int note, int velocity = 100)
    {
        return juce::MidiMessage::noteOn (1, note, (juce::uint8) velocity);
    }

    static juce::MidiMessage off (int note) { return juce::MidiMessage::noteOff (1, note); }

    // This is half the equal-tempered frequency, one octave down: note 69 gives 220 Hz and note 81
    // gives 440 Hz.
    static double keyFrequency (int note) { return 440.0 * std::pow (2.0, (note - 69) / 12.0) * 0.5; }

    void setParameter (const char* id, float value)
    {
        auto* parameter = processor->parameters.getParameter (id);
        // The value is in the parameter's own units and is mapped to 0..1 through its range. id
        // must name an existing parameter.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }

    std::unique_ptr<KorvaneAudioProcessor> processor;
};
