#pragma once

#include "VoiceMath.h"

namespace korvane::baseline
{

// Identity between -threshold and +threshold, tanh-shaped beyond with slope 1
// at the joins; the result never leaves +-(threshold + knee).
inline double softClip (double x, double threshold, double knee, const VoiceMath& math)
{
    if (x > threshold)
        return threshold + knee * math.tanh ((x - threshold) / knee);
    if (x < -threshold)
        return -threshold - knee * math.tanh ((-x - threshold) / knee);
    return x;
}

// Voice A's clipper works on single-precision values: input and result are
// rounded to float.
inline double softClipSinglePrecision (double x, double threshold, double knee, const VoiceMath& math)
{
    return static_cast<float> (softClip (static_cast<float> (x), threshold, knee, math));
}

} // namespace korvane::baseline
