#include "EditorLayout.h"
#include "KorvaneAudioProcessorEditor.h"

#include <benchmark/benchmark.h>

// The editor's frame: one timer tick (the renderer's frame included) and the
// paint that follows it, at the design size and at twice it.
namespace
{
    struct OpenEditor
    {
        explicit OpenEditor (int width, int height)
        {
            processor.hostPlaying = true;
            editor.reset (static_cast<KorvaneAudioProcessorEditor*> (processor.createEditor()));
            editor->stopTimer();   // the benchmark drives the ticks
            editor->setSize (width, height);
            // Opaque, as the framework's window images of an opaque editor are.
            window = juce::Image (juce::Image::RGB, width, height, true);
        }

        // Beat flags as a playing host leaves them, changing every few frames.
        void tick (int frame)
        {
            processor.eighthToggle = (frame / 8) % 2 == 0;
            processor.sixteenthToggle = (frame / 4) % 2 == 0;
            processor.sixteenthPulse = frame % 4 == 0;
            editor->timerCallback();
        }

        // The framework paints what the tick asked for: the display area.
        void paintDisplayArea()
        {
            juce::Graphics g (window);
            const auto& image = processor.displayImage;
            g.reduceClipRegion (EditorLayout::displayRepaintArea (
                EditorLayout::contentAreaFor (editor->getWidth(), editor->getHeight()), image.getWidth(), image.getHeight()));
            editor->paintEntireComponent (g, false);
        }

        void paintEverything()
        {
            juce::Graphics g (window);
            editor->paintEntireComponent (g, false);
        }

        juce::ScopedJuceInitialiser_GUI juce;
        KorvaneAudioProcessor processor;
        std::unique_ptr<KorvaneAudioProcessorEditor> editor;
        juce::Image window;
    };

    void setLabel (benchmark::State& state)
    {
        state.SetLabel (std::to_string (state.range (0)) + "x" + std::to_string (state.range (1)));
    }

    // The editor's own paint of the whole window: back buffer and scaled blit.
    void editorPaint (benchmark::State& state)
    {
        OpenEditor open ((int) state.range (0), (int) state.range (1));
        open.tick (0);
        juce::Graphics g (open.window);
        for (auto _ : state)
        {
            open.editor->paint (g);
            benchmark::DoNotOptimize (open.window.getPixelAt (0, 0));
        }
        setLabel (state);
    }

    // The whole window with every control on it, from warm knob caches.
    void editorPaintAll (benchmark::State& state)
    {
        OpenEditor open ((int) state.range (0), (int) state.range (1));
        open.tick (0);
        open.paintEverything();
        for (auto _ : state)
            open.paintEverything();
        setLabel (state);
    }

    void editorTick (benchmark::State& state)
    {
        OpenEditor open ((int) state.range (0), (int) state.range (1));
        int frame = 0;
        for (auto _ : state)
            open.tick (frame++);
        setLabel (state);
    }

    // What a frame costs while the editor is open: a tick and the repaint it asks for.
    void editorFrame (benchmark::State& state)
    {
        OpenEditor open ((int) state.range (0), (int) state.range (1));
        int frame = 0;
        for (auto _ : state)
        {
            open.tick (frame++);
            open.paintDisplayArea();
        }
        setLabel (state);
    }

    // The worst case: a tick and a paint of the whole window.
    void editorFrameFullPaint (benchmark::State& state)
    {
        OpenEditor open ((int) state.range (0), (int) state.range (1));
        int frame = 0;
        for (auto _ : state)
        {
            open.tick (frame++);
            open.paintEverything();
        }
        setLabel (state);
    }
}

#define KORVANE_EDITOR_SIZES ->Args ({ 800, 560 })->Args ({ 1600, 1120 })->Unit (benchmark::kMillisecond)

BENCHMARK (editorPaint) KORVANE_EDITOR_SIZES;
BENCHMARK (editorPaintAll) KORVANE_EDITOR_SIZES;
BENCHMARK (editorTick) KORVANE_EDITOR_SIZES;
BENCHMARK (editorFrame) KORVANE_EDITOR_SIZES;
BENCHMARK (editorFrameFullPaint) KORVANE_EDITOR_SIZES;

BENCHMARK_MAIN();
