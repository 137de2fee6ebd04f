#pragma once

#include <juce_events/juce_events.h>

#include <functional>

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
