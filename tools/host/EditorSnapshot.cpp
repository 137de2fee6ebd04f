/*
 * Opens a hosted plug-in's editor in a borderless window at the screen's origin, lets it run for a
 * set time, and saves that screen area as a PNG through ImageMagick's import. snapshotEditor loads
 * the plug-in, applies id=value assignments through the caller's setter, optionally starts an
 * AudioFeeder whose thread calls processBlock in real time under a fake playing transport, then
 * shows the editor, runs the message loop and captures. Teardown goes editor first, then the
 * feeder, with both released before the host and instance go out of scope. prepareWindowSystem
 * must be called before the framework initialises.
 */
#include "EditorSnapshot.h"
#include "PluginHost.h"

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

#include <atomic>
#include <iostream>
#include <thread>

namespace korvane::host
{
namespace
{
   #if JUCE_LINUX
    // Reports nothing and returns 0, so Xlib errors are ignored.
    int ignoreXError (void*, void*) { return 0; }
   #endif

    // Feeds the plug-in in real time from a thread of its own, as a host's
    // audio thread would: a looping bass line under a playing transport.
    class AudioFeeder
    {
    public:
        // The play head is set and the plug-in prepared before the thread starts, so processBlock
        // never runs on an unprepared instance.
        AudioFeeder (juce::AudioPluginInstance& p, double rate, int block)
            : plugin (p), sampleRate (rate), blockSize (block)
        {
            plugin.setPlayHead (&playHead);
            plugin.prepareToPlay (sampleRate, blockSize);
            thread = std::thread ([this] { run(); });
        }

        // The thread is stopped and joined before the play head is detached and resources
        // released, so no block runs during or after that.
        ~AudioFeeder()
        {
            stop = true;
            thread.join();
            plugin.setPlayHead (nullptr);
            plugin.releaseResources();
        }

    private:
        void run()
        {
            // Four bars of four beats at the transport's tempo; at 120 bpm and 48 kHz the loop is
            // 16 * 0.5 s * 48000 = 384000 samples.
            constexpr int bars = 4;
            const auto line = demoBassLine (sampleRate, playHead.getTransport().bpm, bars);
            const auto loopLength = (juce::int64) std::llround (bars * 4 * 60.0 / playHead.getTransport().bpm * sampleRate);

            juce::AudioBuffer<float> buffer (juce::jmax (1, plugin.getTotalNumOutputChannels()), blockSize);
            juce::MidiBuffer midi;
            juce::int64 position = 0;
            auto next = std::chrono::steady_clock::now();
            const auto blockTime = std::chrono::duration<double> (blockSize / sampleRate);

            while (! stop)
            {
                midi.clear();
                // Events whose sample timestamp falls in this block's window of the loop are added
                // at their offset inside the block.
                const auto loopStart = position % loopLength;
                for (const auto* e : line)
                {
                    const auto t = (juce::int64) e->message.getTimeStamp();
                    if (t >= loopStart && t < loopStart + blockSize)
                        midi.addEvent (e->message, (int) (t - loopStart));
                }

                // The buffer is cleared each block since processBlock works on it in place.
                buffer.clear();
                plugin.processBlock (buffer, midi);
                playHead.advance (blockSize, sampleRate);
                position += blockSize;

                // Deadlines are kept on an absolute clock, so time spent processing does not add
                // up as drift; 512 samples at 48 kHz is about 10.7 ms.
                next += std::chrono::duration_cast<std::chrono::steady_clock::duration> (blockTime);
                std::this_thread::sleep_until (next);
            }
        }

        juce::AudioPluginInstance& plugin;
        const double sampleRate;
        const int blockSize;
        // Default transport; its tempo sets both the bass line and the loop length.
        FakePlayHead playHead { Transport {} };
        // Atomic because the destructor writes it while the feeder thread reads it.
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    bool capture (juce::Rectangle<int> area, const juce::File& output)
    {
        // The old file is deleted first, so existsAsFile afterwards shows that this run wrote it.
        output.deleteFile();
        juce::ChildProcess import;
        // Crops the root window to WxH+X+Y, and +repage drops the offset from the saved image.
        const juce::StringArray command { "import", "-window", "root", "-crop",
                                          juce::String (area.getWidth()) + "x" + juce::String (area.getHeight())
                                              + "+" + juce::String (area.getX()) + "+" + juce::String (area.getY()),
                                          "+repage", output.getFullPathName() };
        if (! import.start (command))
            return false;

        import.waitForProcessToFinish (30000);
        return import.getExitCode() == 0 && output.existsAsFile();
    }
}

void prepareWindowSystem()
{
   #if JUCE_LINUX
    // The framework loads Xlib itself; the same library is shared.
    auto* x11 = dlopen ("libX11.so.6", RTLD_NOW | RTLD_GLOBAL);
    // Without libX11 nothing is prepared.
    if (x11 == nullptr)
        return;

    using InitThreads = int (*)();
    using ErrorHandler = int (*) (void*, void*);
    using SetErrorHandler = ErrorHandler (*) (ErrorHandler);

    // Each function is looked up by name and called only if found, so the tool needs no link
    // against Xlib.
    if (auto initThreads = reinterpret_cast<InitThreads> (dlsym (x11, "XInitThreads")))
        initThreads();
    if (auto setErrorHandler = reinterpret_cast<SetErrorHandler> (dlsym (x11, "XSetErrorHandler")))
        setErrorHandler (&ignoreXError);
   #endif
}

int snapshotEditor (const SnapshotRequest& request, ParameterSetter setParameter)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    PluginHost host;
    juce::String error;
    auto loaded = host.load (request.plugin, sampleRate, blockSize, error);
    if (! loaded)
    {
        std::cerr << error << std::endl;
        return 1;
    }
    auto& plugin = *loaded->instance;

    // An unknown assignment stops the run with exit code 1 before any audio or window starts.
    for (const auto& assignment : request.sets)
        if (! setParameter (plugin, assignment))
        {
            std::cerr << "No parameter " << assignment << std::endl;
            return 1;
        }

    // Only with play set does a feeder run, and it starts before the editor exists.
    std::unique_ptr<AudioFeeder> audio;
    if (request.play)
        audio = std::make_unique<AudioFeeder> (plugin, sampleRate, blockSize);

    // Declared after the instance and the audio, so deleted before them.
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    if (editor == nullptr)
    {
        std::cerr << "The plug-in made no editor" << std::endl;
        return 1;
    }

    // No decoration: the capture holds the face only.
    editor->setTopLeftPosition (0, 0);
    // Style flags 0 ask for no title bar or border.
    editor->addToDesktop (0);
    editor->setVisible (true);

    // The editor is resized only when both sizes are positive; otherwise it keeps its own size.
    if (request.width > 0 && request.height > 0)
        editor->setSize (request.width, request.height);

    // The message loop runs for the requested time so the editor paints and animates before the
    // capture.
    juce::MessageManager::getInstance()->runDispatchLoopUntil ((int) (request.seconds * 1000.0));

    // Bounds are read after any resize, so the crop matches what is shown.
    const auto area = editor->getScreenBounds();
    const bool captured = capture (area, request.output);

    editor->removeFromDesktop();
    editor.reset();
    audio.reset();

    // Failure is reported only after teardown, so the window and feeder are already gone.
    if (! captured)
    {
        std::cerr << "Cannot capture the screen into " << request.output.getFullPathName()
                  << " (is ImageMagick's import installed and DISPLAY set?)" << std::endl;
        return 1;
    }

    std::cout << "wrote " << request.output.getFullPathName() << " (" << area.getWidth() << "x" << area.getHeight()
              << ")" << std::endl;
    return 0;
}
}
