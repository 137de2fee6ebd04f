#include "PluginHost.h"

#include "../../editor/MessagePump.h"
#include "../../editor/XDisplay.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <optional>
#include <thread>

using namespace korvane::host;

// The built files' editors, opened and closed over and over by a host whose
// audio thread keeps playing. Real windows, so these need a display.
namespace
{
    struct Format
    {
        const char* name;
        const char* path;
        bool asksForSizeLimits;   // only VST3 lets a host ask the plug-in what sizes it takes
    };

    void PrintTo (const Format& f, std::ostream* os) { *os << f.name; }

    void pump (int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

    using Size = std::pair<int, int>;

    Size sizeOf (const juce::Component& c) { return { c.getWidth(), c.getHeight() }; }

    // The framework's host window for an embedded VST3 view answers each
    // configure event of the view's window with an asynchronous call that
    // holds a plain pointer to itself; deleting the window while one is
    // queued (a resize still settling) makes that call on freed memory.
    // With nothing queued, nothing can reach the window once it is gone.
    void runWhatIsQueued()
    {
        while (juce::dispatchNextMessageOnSystemQueue (true)) {}
    }

    // The size a VST2 plug-in's editor has taken, as the plug-in answers it.
    // The host's window passes a new size on through X, so the plug-in takes
    // it some idle calls later (many, under a sanitizer or on a busy machine).
    std::optional<Size> vst2EditorSize (juce::AudioPluginInstance& plugin)
    {
        auto* effect = static_cast<AEffect*> (plugin.getPlatformSpecificData());
        ERect* rect = nullptr;
        if (effect == nullptr || effect->dispatcher (effect, effEditGetRect, 0, 0, &rect, 0.0f) == 0 || rect == nullptr)
            return std::nullopt;
        return Size (rect->right - rect->left, rect->bottom - rect->top);
    }

    class PluginEditorValidationTest : public ::testing::TestWithParam<Format>
    {
    protected:
        static constexpr double rate = 48000.0;
        static constexpr int block = 256;

        void SetUp() override
        {
            if (! openDisplay())
                GTEST_SKIP() << "no display: run under xvfb-run";
        }

        void TearDown() override
        {
            audioDone = true;
            if (audio.joinable())
                audio.join();
        }

        void startAudio (juce::AudioPluginInstance& plugin)
        {
            audio = std::thread ([this, &plugin]
            {
                juce::Random random (7);
                juce::MidiBuffer midi;
                juce::AudioBuffer<float> buffer (plugin.getTotalNumOutputChannels(), block);
                const auto period = std::chrono::microseconds ((int) (1.0e6 * block / rate));
                auto due = std::chrono::steady_clock::now();
                while (! audioDone)
                {
                    due = std::max (due + period, std::chrono::steady_clock::now());
                    std::this_thread::sleep_until (due);

                    const int note = 28 + random.nextInt (36);
                    midi.addEvent (random.nextBool() ? juce::MidiMessage::noteOn (1, note, (juce::uint8) (1 + random.nextInt (127)))
                                                     : juce::MidiMessage::noteOff (1, note),
                                   random.nextInt (block));
                    buffer.clear();
                    plugin.processBlock (buffer, midi);
                    midi.clear();
                    ++blocksPlayed;

                    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                        for (int i = 0; i < block; ++i)
                        {
                            const float x = buffer.getSample (ch, i);
                            if (! std::isfinite (x) || std::fpclassify (x) == FP_SUBNORMAL)
                                ++bad;
                            else
                                peak = std::max (peak, (double) std::abs (x));
                        }
                }
            });
        }

        std::thread audio;
        std::atomic<bool> audioDone { false };
        std::atomic<int> blocksPlayed { 0 };
        long long bad = 0;    // the audio thread's until it is joined
        double peak = 0.0;
    };

    TEST_P (PluginEditorValidationTest, EditorOpenedAndClosedRepeatedlyWhilePlaying)
    {
        const auto format = GetParam();
        PluginHost host;
        juce::String error;
        auto loaded = host.load (juce::File (format.path), rate, block, error);
        ASSERT_TRUE (loaded.has_value()) << error;
        auto& plugin = *loaded->instance;
        plugin.prepareToPlay (rate, block);
        startAudio (plugin);

        const Size sizes[] { { 1000, 700 }, { 1200, 620 }, { 880, 840 } };
        Size lastSize { 800, 560 };

        for (int cycle = 0; cycle < 6; ++cycle)
        {
            SCOPED_TRACE (testing::Message() << "cycle " << cycle);
            std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
            if (editor == nullptr)
            {
                ADD_FAILURE() << "no editor";
                break;   // the audio thread stops before the instance goes
            }
            EXPECT_EQ (plugin.getActiveEditor(), editor.get());

            editor->setTopLeftPosition (0, 0);
            editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
            editor->setVisible (true);
            pump (100);   // lets the window's first events run before it is resized
            const bool isVst2 = plugin.getPluginDescription().pluginFormatName == "VST";

            // The window takes the plug-in's own size: the face at first, the
            // size the last window was given after that.
            pumpMessagesUntil ([&] { return sizeOf (*editor) == lastSize && (! isVst2 || vst2EditorSize (plugin) == lastSize); },
                               patienceMs);
            EXPECT_EQ (sizeOf (*editor), lastSize);

            // Below the face's size, which the plug-in refuses, on some cycles.
            if (format.asksForSizeLimits && cycle % 3 == 2)
            {
                editor->setSize (400, 300);
                EXPECT_GE (editor->getWidth(), 800);
                EXPECT_GE (editor->getHeight(), 560);
                pump (50);
            }

            const auto size = sizes[(size_t) cycle % std::size (sizes)];
            editor->setSize (size.first, size.second);
            EXPECT_EQ (Size (editor->getWidth(), editor->getHeight()), size);
            lastSize = size;
            pump (50);

            if (isVst2)
            {
                // The plug-in reads its new size from its window's configure
                // event, in an idle call. On a busy machine the framework's
                // VST2 wrapper can leave that event unhandled until its window
                // sees another one, so the host window repeats the size, as a
                // user still dragging its corner would, until the plug-in has
                // taken it. The window itself must never lose the size.
                auto lastNudge = juce::Time::getMillisecondCounter();
                int nudges = 0;
                pumpMessagesUntil ([&]
                {
                    if (vst2EditorSize (plugin) == size && sizeOf (*editor) == size)
                        return true;
                    if (juce::Time::getMillisecondCounter() - lastNudge > 2000)
                    {
                        editor->setSize (size.first + 1, size.second);
                        editor->setSize (size.first, size.second);
                        lastNudge = juce::Time::getMillisecondCounter();
                        ++nudges;
                    }
                    return false;
                }, patienceMs);
                if (nudges > 0)
                    std::cout << "[ note ] cycle " << cycle << ": the size repeated " << nudges << " time(s)\n";
                EXPECT_EQ (sizeOf (*editor), size);
                EXPECT_EQ (vst2EditorSize (plugin), size) << "the plug-in never took the window's size; the window is "
                                                          << sizeOf (*editor).first << "x" << sizeOf (*editor).second;
            }

            // Closed as hosts close it: the view leaves its window before the
            // window goes.
            runWhatIsQueued();
            editor.reset();
            EXPECT_EQ (plugin.getActiveEditor(), nullptr);
        }

        // Enough blocks for notes to have sounded, however slowly they came.
        EXPECT_TRUE (pumpMessagesUntil ([&] { return blocksPlayed >= 100; }, patienceMs));
        audioDone = true;
        audio.join();
        plugin.releaseResources();
        EXPECT_EQ (bad, 0);
        EXPECT_LE (peak, 4.0);
        EXPECT_GT (peak, 0.0);
    }

    INSTANTIATE_TEST_SUITE_P (Wrappers, PluginEditorValidationTest,
                              ::testing::Values (Format { "VST3", KORVANE_VST3_PATH, true },
                                                 Format { "VST", KORVANE_VST2_PATH, false }),
                              [] (const auto& info) { return std::string (info.param.name); });
}
