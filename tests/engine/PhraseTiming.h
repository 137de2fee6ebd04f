#pragma once

#include <cmath>

// Phrase times are sums of sixteenths (and fifths of them): equal within
// rounding when they are equal at all.
inline constexpr double sixteenth = 1.0 / 16.0;

inline bool near (double a, double b) { return std::abs (a - b) < 1e-9; }
