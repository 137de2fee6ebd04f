#pragma once

namespace korvane::baseline
{

// Per-sample multiplier of an exponential segment that covers 99 % of the way
// to its target in `milliseconds`: level = (level - target) * c + target.
double timeCoefficient (double milliseconds, double sampleRate);

} // namespace korvane::baseline
