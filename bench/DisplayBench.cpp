#include "DisplayRenderer.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

// Display renderer cost on the message thread: one frame per editor tick
// (goal: 1 ms or less), and the one-time load of a new instance (goal: 50 ms
// or less; hosts create instances while scanning).
namespace
{
    DisplayRenderer::Waveform railToRail()
    {
        DisplayRenderer::Waveform w {};
        for (size_t i = 0; i < w.size(); ++i)
            w[i] = (i % 2 == 0) ? 0.0 : 1.0;
        return w;
    }

    // Every effect on: playing, accent (11x11 trace and shake), resonance 1
    // (zoom-out re-triggered every frame), legato with diablo (row wave,
    // trails), the banner at rest, over a rail-to-rail waveform.
    VisualState everythingOn()
    {
        VisualState vs;
        vs.hostPlaying = true;
        vs.sixteenthToggle = true;
        vs.legato = true;
        vs.accent = true;
        vs.diablo = true;
        vs.cutoff = 1.0f;
        vs.resonance = 1.0f;
        vs.decay = 1.0f;
        vs.accentAmount = 1.0f;
        return vs;
    }

    void frame (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const int scene = (int) state.range (0);
        const bool withTransition = state.range (1) != 0;

        juce::Image image (juce::Image::ARGB, 736, 144, true);
        DisplayRenderer::WaveformBuffer waveform;
        waveform.writeBuffer() = railToRail();
        waveform.publish();

        DisplayRenderer renderer;
        renderer.seedRandom (1);
        renderer.initialise (image, waveform);
        renderer.setScene (scene);
        renderer.setTempo (190.0);
        renderer.showLearningBanner();

        const auto vs = everythingOn();
        for (int i = 0; i < 250; ++i)   // banner at rest, trails and wave built up
            renderer.renderFrame (vs);

        for (auto _ : state)
        {
            // Keeps a transition mixing in every measured frame.
            if (withTransition)
                renderer.fadeFrames = 8;
            renderer.renderFrame (vs);
            benchmark::ClobberMemory();
        }

        state.SetLabel (juce::String (scene < 0 ? "idle" : scene == 0 ? "ring plasma" : scene == 1 ? "tile scroll" : "particles")
                            .toStdString() + (withTransition ? " + transition" : ""));
    }

    // The very first instance of a process also inflates the dancer sheet
    // and builds the ring quarter, which later instances share. Registered
    // first so that nothing has loaded before it.
    void firstLoad (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;

        for (auto _ : state)
        {
            juce::Image image (juce::Image::ARGB, 736, 144, true);
            DisplayRenderer::WaveformBuffer waveform;
            DisplayRenderer renderer;
            renderer.initialise (image, waveform);
            benchmark::DoNotOptimize (&renderer);
        }

        state.SetLabel ("first instance in the process");
    }

    void load (benchmark::State& state)
    {
        juce::ScopedJuceInitialiser_GUI juce;
        const bool cold = state.range (0) != 0;

        for (auto _ : state)
        {
            // Cold: every picture decoded again, as for the first instance
            // (or one created after the framework's cache let them go).
            if (cold)
            {
                state.PauseTiming();
                juce::ImageCache::releaseUnusedImages();
                state.ResumeTiming();
            }

            juce::Image image (juce::Image::ARGB, 736, 144, true);
            DisplayRenderer::WaveformBuffer waveform;
            auto renderer = std::make_unique<DisplayRenderer>();
            renderer->initialise (image, waveform);
            benchmark::DoNotOptimize (renderer.get());

            state.PauseTiming();
            renderer.reset();
            state.ResumeTiming();
        }

        state.SetLabel (cold ? "cold: decode every picture" : "warm: pictures in the image cache");
    }
}

BENCHMARK (firstLoad)->Iterations (1)->Unit (benchmark::kMillisecond);
BENCHMARK (frame)->ArgsProduct ({ { -1, 0, 1, 2 }, { 0, 1 } })->Unit (benchmark::kMillisecond);
BENCHMARK (load)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK_MAIN();
