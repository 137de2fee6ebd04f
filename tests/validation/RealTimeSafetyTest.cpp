#include "ValidationSupport.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

// This executable replaces the C allocator and the mutex entry points with
// thin wrappers that note every call made by a thread that has flagged itself
// as the audio thread. Everything that allocates goes through malloc in the
// end (operator new, the framework's heap blocks), and every framework and
// standard lock through pthread_mutex_lock, so nothing escapes the count.
#if defined (__SANITIZE_ADDRESS__) || defined (__SANITIZE_THREAD__)
 #define KORVANE_HOOKS 0
#elif defined (__has_feature)
 #if __has_feature (address_sanitizer) || __has_feature (thread_sanitizer)
  #define KORVANE_HOOKS 0
 #endif
#endif
#ifndef KORVANE_HOOKS
 #define KORVANE_HOOKS 1
#endif

namespace
{
    enum class Event { allocation, release, lock };

    struct Trace
    {
        Event event;
        int depth;
        void* frames[24];
    };

    constexpr int maxTraces = 64;
    Trace traces[maxTraces];
    std::atomic<int> numTraces { 0 };
    std::atomic<long> counts[3] {};

    thread_local bool watched = false;
    thread_local bool inHook = false;

    void note (Event event) noexcept
    {
        if (! watched || inHook)
            return;

        inHook = true;
        counts[(int) event].fetch_add (1);
        const int slot = numTraces.fetch_add (1);
        if (slot < maxTraces)
        {
            traces[slot].event = event;
            traces[slot].depth = backtrace (traces[slot].frames, 24);
        }
        inHook = false;
    }

    // Flags the calling thread as the audio thread for its lifetime.
    struct AudioThreadScope
    {
        AudioThreadScope() noexcept { watched = true; }
        ~AudioThreadScope() noexcept { watched = false; }
    };

    void resetCounts()
    {
        for (auto& c : counts)
            c.store (0);
        numTraces.store (0);
    }

    std::string describeTraces()
    {
        std::string text;
        const int n = std::min (numTraces.load(), maxTraces);
        for (int t = 0; t < n; ++t)
        {
            const auto sameStack = [&] (const Trace& other)
            {
                return other.event == traces[t].event && other.depth == traces[t].depth
                    && std::equal (other.frames, other.frames + other.depth, traces[t].frames);
            };
            if (std::any_of (traces, traces + t, sameStack))
                continue;

            static const char* names[] { "allocation", "release", "lock" };
            text += std::string ("\n--- ") + names[(int) traces[t].event] + "\n";
            char** symbols = backtrace_symbols (traces[t].frames, traces[t].depth);
            // Frame 0 and 1 are the hook itself.
            for (int f = 2; f < traces[t].depth && symbols != nullptr; ++f)
                text += std::string ("    ") + symbols[f] + "\n";
            std::free (symbols);
        }
        return text;
    }
}

#if KORVANE_HOOKS
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        note (Event::allocation);
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        note (Event::allocation);
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, size_t size)
    {
        note (Event::allocation);
        return __libc_realloc (p, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        note (Event::allocation);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        note (Event::allocation);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        note (Event::allocation);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : ENOMEM;
    }

    void free (void* p)
    {
        if (p != nullptr)
            note (Event::release);
        __libc_free (p);
    }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        using Lock = int (*) (pthread_mutex_t*);
        static const Lock real = reinterpret_cast<Lock> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
        note (Event::lock);
        return real (mutex);
    }
}
#endif

namespace
{
    // A host transport that plays on and advances with every block, so a
    // started phrase runs in time with it.
    class RunningPlayHead final : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (128.0);
            info.setIsPlaying (true);
            info.setPpqPosition (ppq);
            info.setTimeInSamples (samples);
            info.setTimeSignature (TimeSignature { 4, 4 });
            return info;
        }

        void advance (int numSamples, double sampleRate)
        {
            samples += numSamples;
            ppq += numSamples / sampleRate * 128.0 / 60.0;
        }

    private:
        double ppq = 0.0;
        juce::int64 samples = 0;
    };

    // The audio thread plays like a host: it fills each block's MIDI with
    // notes, bends and bound controllers and automates parameters before the
    // call (host work, not watched), then processes the block watched. The
    // message thread meanwhile does all it may do while audio runs.
    struct Session
    {
        double sampleRate;
        int blockSize;
        int numBlocks;
        bool floatPath;
        bool controllers;
    };

    void PrintTo (const Session& s, std::ostream* os)
    {
        *os << s.sampleRate << " Hz, " << s.blockSize << (s.floatPath ? " float" : " double")
            << (s.controllers ? ", controllers" : "");
    }

    class RealTimeSafetyTest : public ::testing::TestWithParam<Session> {};

    TEST_P (RealTimeSafetyTest, ProcessingNeitherAllocatesNorLocks)
    {
        if (! KORVANE_HOOKS)
            GTEST_SKIP() << "the allocator hooks clash with the sanitizer's own";

        const auto session = GetParam();
        auto processor = validation::makePrepared (session.sampleRate, session.blockSize);
        RunningPlayHead head;
        processor->setPlayHead (&head);

        juce::AudioBuffer<float> floatBuffer (2, session.blockSize);
        juce::AudioBuffer<double> doubleBuffer (2, session.blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (8192);
        validation::RandomPlayer player (1234);
        player.controllers = session.controllers;
        long controllerEvents = 0;

        std::atomic<bool> audioDone { false };
        resetCounts();

        std::thread audio ([&]
        {
            for (int block = 0; block < session.numBlocks; ++block)
            {
                player.fill (midi, session.blockSize, session.sampleRate, 400.0);
                if (block % 4 == 0)
                    validation::moveEveryParameter (*processor, player.random);
                for (const auto event : midi)
                    if (event.getMessage().isController())
                        ++controllerEvents;

                {
                    const AudioThreadScope scope;
                    if (session.floatPath)
                        processor->processBlock (floatBuffer, midi);
                    else
                        processor->processBlock (doubleBuffer, midi);
                }

                midi.clear();
                head.advance (session.blockSize, session.sampleRate);
            }
            audioDone = true;
        });

        // What the editor does on its thread while audio runs.
        const char* learnTargets[] { "cutoff", "resonance", "envMod", "type" };
        for (int round = 0; ! audioDone; ++round)
        {
            switch (round % 8)
            {
                case 0: processor->generatePhrase (36 + round % 24); break;
                case 1: processor->startPhrase(); break;
                case 2: processor->startMidiLearn (learnTargets[round % 4]); break;
                case 3: processor->cancelMidiLearn(); break;
                case 4: processor->stopPhrase(); break;
                case 5: processor->startPhrase(); break;
                case 6: processor->resetVoices(); break;
                default: juce::Thread::sleep (1); break;
            }
            processor->displayBuffer.read();
        }
        audio.join();
        processor->setPlayHead (nullptr);

        EXPECT_EQ (counts[(int) Event::allocation].load(), 0) << describeTraces();
        EXPECT_EQ (counts[(int) Event::release].load(), 0) << describeTraces();

        // A controller bound by MIDI learn moves its parameter through the
        // framework's host notification, which locks the parameter's and the
        // parameter tree's listener lists (uncontended unless listeners are
        // being added or removed). Those two are known and allowed; anything
        // beyond them is a new lock.
        EXPECT_LE (counts[(int) Event::lock].load(), 2 * controllerEvents) << describeTraces();
        if (! session.controllers)
        {
            EXPECT_EQ (counts[(int) Event::lock].load(), 0) << describeTraces();
        }
    }

    INSTANTIATE_TEST_SUITE_P (Sessions, RealTimeSafetyTest, ::testing::Values (
        Session { 48000.0, 256, 1500, false, false },
        Session { 44100.0, 64, 3000, true, false },
        Session { 48000.0, 256, 1500, false, true },
        Session { 96000.0, 1024, 400, true, true }));

    // Stored where the optimiser must assume they are read, so a Release
    // build keeps the hook test's allocations.
    void* volatile sink = nullptr;

    // The hooks themselves: a test that would pass whatever happens proves
    // nothing, so the audio thread's watch must see a plain allocation.
    TEST (RealTimeSafetyHooks, SeeAnAllocationAndALockOnTheWatchedThread)
    {
        if (! KORVANE_HOOKS)
            GTEST_SKIP();

        resetCounts();
        std::thread ([]
        {
            juce::CriticalSection lock;
            const AudioThreadScope scope;
            auto block = std::make_unique<std::array<char, 100>>();
            sink = block.get();
            juce::HeapBlock<float> heap (64);
            sink = heap.get();
            const juce::ScopedLock held (lock);
        }).join();

        EXPECT_GE (counts[(int) Event::allocation].load(), 2);
        EXPECT_GE (counts[(int) Event::lock].load(), 1);
    }
}
