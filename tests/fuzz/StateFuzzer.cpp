#include "KorvaneAudioProcessor.h"
#include "update/UpdateCheck.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Any bytes a host hands back as saved state: the restore must not crash,
// must leave every parameter finite, and the audio that follows must stay
// finite. One processor serves every input, as in a host that reloads a
// project; each input starts from the default values.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    struct Harness
    {
        Harness()
        {
            processor.setPlayConfigDetails (0, 2, sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
            processor.getStateInformation (defaults);
        }

        juce::ScopedJuceInitialiser_GUI framework;
        UpdateCheckTesting::ScopedLoopbackServer closedPort { 9 };
        KorvaneAudioProcessor processor;
        juce::MemoryBlock defaults;
        juce::AudioBuffer<float> buffer { 2, blockSize };
        juce::MidiBuffer midi;
    };

    Harness& harness()
    {
        static Harness h;
        return h;
    }

    void check (bool condition)
    {
        if (! condition)
            std::abort();
    }

    void render (Harness& h)
    {
        h.buffer.clear();
        h.processor.processBlock (h.buffer, h.midi);
        for (int ch = 0; ch < h.buffer.getNumChannels(); ++ch)
            for (int i = 0; i < h.buffer.getNumSamples(); ++i)
                check (std::isfinite (h.buffer.getSample (ch, i)));
    }
}

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    auto& h = harness();
    auto& p = h.processor;

    p.setStateInformation (h.defaults.getData(), (int) h.defaults.getSize());
    p.setStateInformation (data, (int) size);

    for (const auto* id : ParameterIds::all)
        check (std::isfinite (p.parameters.getRawParameterValue (id)->load()));

    // First the restored values alone, then every controller number once,
    // so whatever the state bound gets moved.
    h.midi.clear();
    h.midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 0);
    render (h);

    h.midi.clear();
    for (int controller = 0; controller < 128; ++controller)
    {
        const int value = size > 0 ? data[(size_t) controller % size] & 0x7f : controller;
        h.midi.addEvent (juce::MidiMessage::controllerEvent (1, controller, value), controller);
    }
    h.midi.addEvent (juce::MidiMessage::noteOff (1, 36), blockSize - 1);
    render (h);

    return 0;
}
