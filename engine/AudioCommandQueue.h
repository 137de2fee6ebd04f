#pragma once

#include <juce_core/juce_core.h>

#include <array>

// What the message thread asks of the audio thread. The audio thread owns
// the voices, held keys and player state; these reach it in order before
// its next block.
struct AudioCommand
{
    enum class Kind : int
    {
        resetVoices,
        startPhrase,
        stopPhrase,
        newPhrase
    };

    Kind kind = Kind::resetVoices;
    double sampleRate = 0.0; // resetVoices: the rate to re-prepare at
};

// Many producers (serialised among themselves), one consumer that never
// waits. Capacity is far beyond what a user can click between two blocks.
class AudioCommandQueue
{
public:
    bool push (const AudioCommand& command) noexcept
    {
        const juce::SpinLock::ScopedLockType producerLock (producers);
        const auto scope = fifo.write (1);
        if (scope.blockSize1 + scope.blockSize2 != 1)
            return false;
        commands[(size_t) (scope.blockSize1 == 1 ? scope.startIndex1 : scope.startIndex2)] = command;
        return true;
    }

    // Audio thread, or any thread while the audio thread is known not to run.
    template <typename Handler>
    void drain (Handler&& handle) noexcept
    {
        const auto scope = fifo.read (fifo.getNumReady());
        for (int i = 0; i < scope.blockSize1; ++i)
            handle (commands[(size_t) (scope.startIndex1 + i)]);
        for (int i = 0; i < scope.blockSize2; ++i)
            handle (commands[(size_t) (scope.startIndex2 + i)]);
    }

private:
    static constexpr int capacity = 1024;

    juce::SpinLock producers;
    juce::AbstractFifo fifo { capacity };
    std::array<AudioCommand, capacity> commands {};
};
