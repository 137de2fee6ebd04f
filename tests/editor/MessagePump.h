#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>

#if JUCE_LINUX || JUCE_BSD
namespace juce
{
    // The framework's own step of its message loop. The plug-in's code is
    // built without modal loops, so runDispatchLoopUntil is not there.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}
#endif

// Delivers messages (timers, async updates, window events) on this thread
// until `done` holds or the time runs out; true when `done` held.
inline bool pumpMessagesUntil (std::function<bool()> done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    for (;;)
    {
        if (done != nullptr && done())
            return true;
        if (juce::Time::getMillisecondCounter() >= end)
            return done == nullptr;

       #if JUCE_LINUX || JUCE_BSD
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
       #else
        juce::Thread::sleep (1);
       #endif
    }
}

inline void pumpMessagesFor (int ms) { pumpMessagesUntil (nullptr, ms); }

// How long a test waits for what must happen: far longer than a loaded
// machine or a sanitizer takes, so that only a fault runs it out.
constexpr int patienceMs = 60000;

// Delivers every message queued before this call (the queue is first in,
// first out), however long that takes; true once they all ran.
inline bool deliverQueuedMessages()
{
    auto delivered = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([delivered] { *delivered = true; });
    return pumpMessagesUntil ([delivered] { return delivered->load(); }, patienceMs);
}
