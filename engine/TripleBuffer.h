#pragma once

#include <array>
#include <atomic>

// One writer publishes whole values, one reader always gets the latest
// complete one. Neither side ever waits on the other.
template <typename T>
class TripleBuffer
{
public:
    TripleBuffer() = default;

    explicit TripleBuffer (const T& initial)
    {
        slots.fill (initial);
    }

    // Writer side: fill this, then publish().
    T& writeBuffer() noexcept { return slots[(size_t) back]; }

    void publish() noexcept
    {
        back = middle.exchange (back | freshBit, std::memory_order_acq_rel) & indexMask;
    }

    // Reader side: the latest published value (or the last one read).
    const T& read() noexcept
    {
        if ((middle.load (std::memory_order_relaxed) & freshBit) != 0)
            front = middle.exchange (front, std::memory_order_acq_rel) & indexMask;
        return slots[(size_t) front];
    }

    // Only while neither side runs (construction, tests).
    void fill (const T& value) { slots.fill (value); }

private:
    static constexpr int freshBit = 4;
    static constexpr int indexMask = 3;

    std::array<T, 3> slots {};
    int back = 0;
    std::atomic<int> middle { 1 };
    int front = 2;
};
