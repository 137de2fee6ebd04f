#pragma once

#include "ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>

// Controller bindings and the pending learn. The audio thread reads both for
// every controller message, the message thread starts, cancels and times out
// a learn, and the host's state thread saves and restores the bindings, so
// everything here is a plain atomic: nobody waits for anybody.
class MidiLearn
{
public:
    static constexpr int noTarget = -1;

    explicit MidiLearn (juce::AudioProcessorValueTreeState& parameters);

    // Audio thread. A controller message either completes a pending learn or
    // moves the first parameter, in host order, bound to its number; nothing
    // else is looked at, and the channel does not matter.
    void handleMessage (const juce::uint8* data, int size) noexcept;

    // Message thread.
    void start (int parameterIndex) noexcept;
    void cancel() noexcept;

    // Message thread: ends a learn that got no controller and unbinds its
    // parameter. False when none was pending, or a controller got there first.
    bool timeOut() noexcept;

    // Any thread. Restored states may carry numbers no controller sends.
    std::optional<int> getBinding (int parameterIndex) const noexcept;
    void setBinding (int parameterIndex, int controllerNumber) noexcept;
    int getTarget() const noexcept { return learnTarget.load (std::memory_order_acquire); }

private:
    // Outside the int range, so any number a saved state holds stays a binding.
    static constexpr std::int64_t unbound = std::numeric_limits<std::int64_t>::min();
    static_assert (std::atomic<std::int64_t>::is_always_lock_free);

    std::array<juce::AudioProcessorParameter*, ParameterIds::count> parameters {};
    std::array<std::atomic<std::int64_t>, ParameterIds::count> midiCCMap {};
    std::atomic<int> learnTarget { noTarget };

    JUCE_DECLARE_NON_COPYABLE (MidiLearn)
};
