#include "KorvaneAudioProcessor.h"

#include <benchmark/benchmark.h>

// Cost of the audio callback per sample at 48 kHz with a note sounding:
// both voices, the mix, the capture ring and the event loop.
namespace
{
    template <typename Sample>
    void audioCallback (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const int blockSize = (int) state.range (0);
        KorvaneAudioProcessor processor;
        processor.setPlayConfigDetails (0, 2, 48000.0, blockSize);
        processor.prepareToPlay (48000.0, blockSize);

        juce::AudioBuffer<Sample> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 120), 0);
        processor.processBlock (buffer, midi);

        int blocks = 0;
        for (auto _ : state)
        {
            // Re-trigger now and then so the envelopes keep working.
            if (++blocks % 64 == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, 36 + blocks % 12, (juce::uint8) (blocks % 128 == 0 ? 120 : 90)), 0);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        state.SetItemsProcessed (state.iterations() * blockSize);
        // Shown in seconds with an SI suffix: "120n" is 120 ns per sample.
        state.counters["per_sample"] = benchmark::Counter ((double) state.iterations() * blockSize,
                                                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
}

BENCHMARK_TEMPLATE (audioCallback, float)->Arg (64)->Arg (512);
BENCHMARK_TEMPLATE (audioCallback, double)->Arg (64)->Arg (512);
BENCHMARK_MAIN();
