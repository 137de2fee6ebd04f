#include "ValidationSupport.h"

#include "editor/EditorFixture.h"
#include "editor/MessagePump.h"
#include "editor/XDisplay.h"

#include "EditorLayout.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

// The editor as hosts treat it: opened and closed over and over, resized, and
// left open while the host restores states from a thread of its own, all with
// the audio thread playing. Real windows, so these need a display.
namespace
{
    // The real renderer, with a count of the frames the editor's timer asked for.
    class CountingDisplay final : public EditorDisplay
    {
    public:
        explicit CountingDisplay (DisplayRenderer& r) : renderer (r) {}

        void setTempo (double bpm) override { renderer.setTempo (bpm); }
        int scene() const override { return renderer.scene(); }
        void setScene (int s) override { renderer.setScene (s); }
        void toggleScene() override { renderer.toggleScene(); }
        void renderFrame (const VisualState& vs) override
        {
            renderer.renderFrame (vs);
            ++frames;
        }
        void showLearningBanner() override { renderer.showLearningBanner(); }
        void hideLearningBanner() override { renderer.hideLearningBanner(); }

        int frames = 0;

    private:
        RendererDisplay renderer;
    };

    // The back buffer starts transparent and every paint covers it with the
    // opaque panel picture.
    bool hasPainted (KorvaneAudioProcessorEditor& editor)
    {
        const auto& canvas = EditorTestAccess::backBuffer (editor);
        return canvas.getPixelAt (canvas.getWidth() / 2, canvas.getHeight() / 2).getAlpha() == 255;
    }

    // A saved state and what it stands for.
    struct SavedState
    {
        juce::MemoryBlock bytes;
        std::array<float, ParameterIds::count> values {};
        std::array<std::optional<int>, ParameterIds::count> bindings {};
    };

    // States of another instance with random values and freshly learned bindings.
    std::vector<SavedState> makeSavedStates (int count, juce::Random& random)
    {
        auto source = validation::makePrepared (48000.0, 256);
        std::vector<SavedState> states;
        for (int s = 0; s < count; ++s)
        {
            validation::moveEveryParameter (*source, random);
            for (int learned = 0; learned < 2; ++learned)
            {
                source->startMidiLearn (ParameterIds::all[(size_t) random.nextInt (ParameterIds::count)]);
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 1 + random.nextInt (119), 64), 0);
                juce::AudioBuffer<float> buffer (2, 256);
                source->processBlock (buffer, midi);
                source->cancelMidiLearn();
            }

            SavedState state;
            source->getStateInformation (state.bytes);
            for (int i = 0; i < ParameterIds::count; ++i)
            {
                state.values[(size_t) i] = validation::effectiveValue (*source, ParameterIds::all[(size_t) i]);
                state.bindings[(size_t) i] = source->getMidiBinding (ParameterIds::all[(size_t) i]);
            }
            states.push_back (std::move (state));
        }
        return states;
    }

    // What a damaged project hands back: noise, and real states cut short or
    // with bytes overwritten.
    std::vector<juce::MemoryBlock> makeDamagedStates (const std::vector<SavedState>& good, juce::Random& random)
    {
        std::vector<juce::MemoryBlock> damaged;
        for (int i = 0; i < 30; ++i)
        {
            juce::MemoryBlock bytes = good[(size_t) i % good.size()].bytes;
            switch (i % 3)
            {
                case 0:
                    bytes.setSize ((size_t) random.nextInt (600));
                    for (size_t b = 0; b < bytes.getSize(); ++b)
                        bytes[b] = (char) random.nextInt (256);
                    break;
                case 1:
                    bytes.setSize ((size_t) random.nextInt ((int) bytes.getSize()));
                    break;
                default:
                    for (int flips = 1 + random.nextInt (8); --flips >= 0;)
                        bytes[(size_t) random.nextInt ((int) bytes.getSize())] = (char) random.nextInt (256);
                    break;
            }
            damaged.push_back (std::move (bytes));
        }
        return damaged;
    }
}

class EditorWhilePlaying : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int block = 256;

    void SetUp() override
    {
        if (! openDisplay())
            GTEST_SKIP() << "no display: run under xvfb-run";
        processor = validation::makePrepared (rate, block);
    }

    void TearDown() override
    {
        stopAudio();
        pumpMessagesFor (50);   // what the last window left in the queue
    }

    // Random notes, a block at a time, at about the pace of a sound card.
    void startAudio (juce::int64 seed)
    {
        audio = std::thread ([this, seed]
        {
            validation::RandomPlayer player (seed);
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> buffer (2, block);
            const auto period = std::chrono::microseconds ((int) (1.0e6 * block / rate));
            auto due = std::chrono::steady_clock::now();
            while (! audioDone)
            {
                due = std::max (due + period, std::chrono::steady_clock::now());
                std::this_thread::sleep_until (due);
                player.controllers = controllersPlaying;
                player.fill (midi, block, rate, 200.0);
                processor->processBlock (buffer, midi);
                midi.clear();
                check.add (buffer);
                ++blocksPlayed;
            }
        });
    }

    void stopAudio()
    {
        audioDone = true;
        if (audio.joinable())
            audio.join();
    }

    // Lets the audio thread finish the blocks it may have started before a change.
    void waitForBlocks (int count)
    {
        const int target = blocksPlayed + count;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return blocksPlayed >= target; }, patienceMs));
    }

    // As the plug-in wrappers close an editor: the processor is told first.
    void close (std::unique_ptr<juce::AudioProcessorEditor>& editor)
    {
        processor->editorBeingDeleted (editor.get());
        editor.reset();
        EXPECT_EQ (processor->getActiveEditor(), nullptr);
    }

    // Shows the editor in a window of its own, its display counted.
    CountingDisplay& show (juce::AudioProcessorEditor& editor)
    {
        auto counting = std::make_unique<CountingDisplay> (processor->displayRenderer);
        auto& display = *counting;
        EditorTestAccess::setDisplay (dynamic_cast<KorvaneAudioProcessorEditor&> (editor), std::move (counting));
        editor.setTopLeftPosition (0, 0);
        editor.addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor.setVisible (true);
        return display;
    }

    std::unique_ptr<KorvaneAudioProcessor> processor;
    std::thread audio;
    std::atomic<bool> audioDone { false };
    std::atomic<bool> controllersPlaying { true };
    std::atomic<int> blocksPlayed { 0 };
    validation::OutputCheck check;   // the audio thread's until it is joined
};

TEST_F (EditorWhilePlaying, OpenedAndClosedRepeatedly)
{
    using Layout = std::pair<int, int>;
    constexpr int w = EditorLayout::designWidth, h = EditorLayout::designHeight;
    // Larger, letterboxed both ways, and back to the smallest.
    const Layout sizes[] { { w * 5 / 4, h * 5 / 4 }, { w * 3 / 2, h * 11 / 10 }, { w * 11 / 10, h * 3 / 2 }, { w, h } };

    startAudio (81);
    std::optional<Layout> lastSize;

    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SCOPED_TRACE (testing::Message() << "cycle " << cycle);

        std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (processor->getActiveEditor(), editor.get());
        EXPECT_EQ (processor->createEditorIfNeeded(), editor.get());   // a host asking again gets the open one
        if (lastSize)
        {
            EXPECT_EQ (Layout (editor->getWidth(), editor->getHeight()), *lastSize) << "reopened at the last size";
        }

        auto& korvane = dynamic_cast<KorvaneAudioProcessorEditor&> (*editor);
        auto& display = show (*editor);

        // Some hosts close the window before it ever painted.
        if (cycle % 5 == 4)
        {
            close (editor);
            pumpMessagesFor (10);
            continue;
        }

        ASSERT_TRUE (pumpMessagesUntil ([&] { return display.frames >= 2 && hasPainted (korvane); }, patienceMs))
            << display.frames << " frames";

        // Once, or twice in a row as a dragged window corner does.
        for (int resize = 0; resize < 1 + cycle % 2; ++resize)
        {
            const auto [width, height] = sizes[(size_t) (cycle + resize) % std::size (sizes)];
            editor->setSize (width, height);
            EXPECT_EQ (Layout (editor->getWidth(), editor->getHeight()), Layout (width, height));
            lastSize = Layout (width, height);
        }
        const int framesBefore = display.frames;
        EXPECT_TRUE (pumpMessagesUntil ([&] { return display.frames > framesBefore; }, patienceMs));

        // Hosts differ in whether they take the window down first.
        if (cycle % 2 == 0)
            editor->removeFromDesktop();
        close (editor);
    }

    // Enough blocks for notes to have sounded, however slowly they came.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return blocksPlayed > 30; }, patienceMs));
    stopAudio();
    check.expectClean ("editor opened and closed while playing");
    EXPECT_GT (check.peak, 0.0);
}

TEST_F (EditorWhilePlaying, StateSetFromABackgroundThreadWhileTheEditorIsOpen)
{
    juce::Random random (91);
    const auto states = makeSavedStates (6, random);
    const auto damaged = makeDamagedStates (states, random);

    startAudio (92);
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    auto& korvane = dynamic_cast<KorvaneAudioProcessorEditor&> (*editor);
    auto& display = show (*editor);
    ASSERT_TRUE (pumpMessagesUntil ([&] { return display.frames >= 2 && hasPainted (korvane); }, patienceMs));

    constexpr int rounds = 300;
    std::atomic<int> restored { 0 };
    std::thread restorer ([&]
    {
        juce::Random order (93);
        for (int round = 0; round < rounds; ++round)
        {
            const auto& bytes = round % 3 == 0 ? damaged[(size_t) order.nextInt ((int) damaged.size())]
                                               : states[(size_t) order.nextInt ((int) states.size())].bytes;
            processor->setStateInformation (bytes.getData(), (int) bytes.getSize());
            ++restored;
            // Spread over many of the editor's ticks rather than over one.
            if (round % 4 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    // The user goes on working meanwhile: a learn started, the window resized.
    // No early return before the join: the thread uses this scope.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return restored >= rounds / 3; }, patienceMs));
    EditorTestAccess::learn (korvane, "resonance").triggerClick();
    EXPECT_TRUE (deliverQueuedMessages());   // the click reached the editor: the learn ends below, not later
    EXPECT_TRUE (pumpMessagesUntil ([&] { return restored >= rounds * 2 / 3; }, patienceMs));
    editor->setSize (EditorLayout::designWidth * 3 / 2, EditorLayout::designHeight * 3 / 2);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return restored >= rounds; }, patienceMs));
    restorer.join();
    korvane.endMidiLearn();

    // Controllers moved parameters until now: with them stopped, one known
    // state set from a thread of the host's, and the audio still running,
    // is what the instance holds and the editor shows.
    controllersPlaying = false;
    waitForBlocks (3);
    const auto& known = states.back();
    std::thread ([&] { processor->setStateInformation (known.bytes.getData(), (int) known.bytes.getSize()); }).join();

    auto editorShowsKnown = [&]
    {
        for (int i = 0; i < ParameterIds::count; ++i)
        {
            const juce::String id = ParameterIds::all[(size_t) i];
            if (id == "diablo")
            {
                // The switch lights for any value but 0, the sound only from
                // 0.5 up; restoring "off" over a controller's 0.3 leaves the
                // 0.3 (the framework skips a value that means the same), so
                // the switch is held to the value itself.
                const bool lit = processor->parameters.getParameter (id)->getValue() != 0.0f;
                if (EditorTestAccess::diablo (korvane).getToggleState() != lit)
                    return false;
            }
            else if (std::abs (EditorTestAccess::control (korvane, id).getValue() - known.values[(size_t) i]) > 0.01)
                return false;
        }
        return true;
    };
    EXPECT_TRUE (pumpMessagesUntil (editorShowsKnown, patienceMs));

    for (int i = 0; i < ParameterIds::count; ++i)
    {
        const auto* id = ParameterIds::all[(size_t) i];
        EXPECT_NEAR (validation::effectiveValue (*processor, id), known.values[(size_t) i], 0.01f) << id;
        if (known.bindings[(size_t) i])
        {
            EXPECT_EQ (processor->getMidiBinding (id), known.bindings[(size_t) i]) << id;
        }
    }

    close (editor);
    EXPECT_TRUE (pumpMessagesUntil ([&] { return blocksPlayed > 30; }, patienceMs));
    stopAudio();
    check.expectClean ("states restored with the editor open");
    EXPECT_GT (check.peak, 0.0);
}
