#pragma once

#include <array>
#include <cstdint>

// Held keys mapped to their last velocity, with "lowest key first" lookup.
// A fixed table of all 128 MIDI notes, so the audio thread never allocates.
class HeldKeyTable
{
public:
    void set (int note, int velocity) noexcept
    {
        if (! isNote (note))
            return;
        if (velocities[(size_t) note] == 0)
            ++numHeld;
        velocities[(size_t) note] = (int16_t) (velocity > 0 ? velocity : 1);
    }

    void remove (int note) noexcept
    {
        if (isNote (note) && velocities[(size_t) note] != 0)
        {
            velocities[(size_t) note] = 0;
            --numHeld;
        }
    }

    void clear() noexcept { velocities.fill (0); numHeld = 0; }

    bool empty() const noexcept { return numHeld == 0; }
    int size() const noexcept { return numHeld; }
    bool contains (int note) const noexcept { return isNote (note) && velocities[(size_t) note] != 0; }
    int velocityOf (int note) const noexcept { return isNote (note) ? velocities[(size_t) note] : 0; }

    // -1 when empty.
    int lowest() const noexcept
    {
        if (numHeld == 0)
            return -1;
        for (int n = 0; n < 128; ++n)
            if (velocities[(size_t) n] != 0)
                return n;
        return -1;
    }

private:
    static bool isNote (int note) noexcept { return note >= 0 && note < 128; }

    std::array<int16_t, 128> velocities {};
    int numHeld = 0;
};
