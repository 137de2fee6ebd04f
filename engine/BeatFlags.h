#pragma once

#include <cmath>

// Which display beat windows a block starting at quarter-note position p opens.
// fmod keeps the sign, so a pre-roll (negative) position opens every window.
struct BeatWindows
{
    bool eighthOpen = false;
    bool sixteenthOpen = false;
    bool pulse = false;

    static BeatWindows at (double p) noexcept
    {
        const double eighth = std::fmod (2.0 * p, 1.0);
        const double sixteenth = std::fmod (4.0 * p, 1.0);
        return { eighth < 0.1, sixteenth < 0.01, sixteenth < 0.25 };
    }
};
