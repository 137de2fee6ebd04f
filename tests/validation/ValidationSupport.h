#pragma once

#include "KorvaneAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

namespace validation
{
    // Far above anything the output stage lets through at full drive and
    // output, far below what a runaway filter or an unguarded division gives.
    constexpr double peakLimit = 4.0;

    // What every rendered sample must satisfy, gathered over many blocks so a
    // failure names the worst sample rather than the first block.
    struct OutputCheck
    {
        long long nonFinite = 0;
        long long subnormal = 0;
        double peak = 0.0;

        template <typename Sample>
        void add (const juce::AudioBuffer<Sample>& buffer, int numChannels = -1)
        {
            const int channels = numChannels < 0 ? buffer.getNumChannels() : numChannels;
            for (int ch = 0; ch < channels; ++ch)
            {
                const Sample* data = buffer.getReadPointer (ch);
                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    const Sample x = data[i];
                    if (! std::isfinite (x))
                        ++nonFinite;
                    else if (std::fpclassify (x) == FP_SUBNORMAL)
                        ++subnormal;
                    else
                        peak = std::max (peak, (double) std::abs (x));
                }
            }
        }

        void expectClean (const std::string& where) const
        {
            EXPECT_EQ (nonFinite, 0) << where;
            EXPECT_EQ (subnormal, 0) << where;
            EXPECT_LE (peak, peakLimit) << where;
        }
    };

    // The controllers bound to parameters in a fresh instance.
    constexpr int boundControllers[] { 16, 72, 17, 19, 71, 74, 75, 79, 81, 85, 76, 77, 83 };

    // Random playing, as a keyboard player with a controller box does it:
    // notes (often overlapping, so legato and slides happen), pitch bend and
    // bound controllers, scattered through each block.
    class RandomPlayer
    {
    public:
        explicit RandomPlayer (juce::int64 seed) : random (seed) {}

        // About `eventsPerSecond` events, at random positions within the block.
        void fill (juce::MidiBuffer& midi, int numSamples, double sampleRate, double eventsPerSecond = 40.0)
        {
            const double expected = eventsPerSecond * numSamples / sampleRate;
            int count = (int) expected;
            if (random.nextDouble() < expected - count)
                ++count;

            for (int e = 0; e < count; ++e)
                midi.addEvent (nextEvent(), random.nextInt (numSamples));
        }

        // Note-offs for everything held, so an instance can end silent.
        void releaseAll (juce::MidiBuffer& midi)
        {
            for (int note = 0; note < 128; ++note)
                if (held[(size_t) note])
                {
                    midi.addEvent (juce::MidiMessage::noteOff (1, note), 0);
                    held[(size_t) note] = false;
                }
        }

        juce::Random random;
        bool controllers = true;

    private:
        juce::MidiMessage nextEvent()
        {
            const int kind = random.nextInt (10);
            if (kind < 4)
            {
                const int note = 24 + random.nextInt (48);
                held[(size_t) note] = true;
                // Velocities on both sides of the accent threshold.
                return juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (127)));
            }
            if (kind < 7)
            {
                const int note = 24 + random.nextInt (48);
                held[(size_t) note] = false;
                return juce::MidiMessage::noteOff (1, note);
            }
            if (kind < 8 || ! controllers)
                return juce::MidiMessage::pitchWheel (1, random.nextInt (16384));

            const int controller = boundControllers[random.nextInt ((int) std::size (boundControllers))];
            return juce::MidiMessage::controllerEvent (1 + random.nextInt (16), controller, random.nextInt (128));
        }

        std::array<bool, 128> held {};
    };

    // Sets every parameter to a random value, as host automation does.
    inline void moveEveryParameter (KorvaneAudioProcessor& processor, juce::Random& random)
    {
        for (auto* parameter : processor.getParameters())
            parameter->setValueNotifyingHost (random.nextFloat());
    }

    inline std::unique_ptr<KorvaneAudioProcessor> makePrepared (double sampleRate, int blockSize, int numOutputs = 2)
    {
        auto processor = std::make_unique<KorvaneAudioProcessor>();
        processor->setPlayConfigDetails (0, numOutputs, sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);
        return processor;
    }

    // The value a parameter stands for, in 0..1: a switch set to 0.3 by a
    // host is off, whatever number it keeps.
    inline float effectiveValue (KorvaneAudioProcessor& processor, const char* id)
    {
        auto* p = processor.parameters.getParameter (id);
        return p->convertTo0to1 (p->convertFrom0to1 (p->getValue()));
    }
}
