#pragma once

#include "VoiceMath.h"

namespace korvane
{

// Identity between -threshold and +threshold, tanh-shaped beyond with slope 1
// at the joins; the result never leaves +-(threshold + knee).
// The voices pass constant knees, so 1 / knee costs nothing at run time.
inline double softClip (double x, double threshold, double knee, const VoiceMath& math)
{
    if (x > threshold)
        return threshold + knee * math.tanh ((x - threshold) * (1.0 / knee));
    if (x < -threshold)
        return -threshold - knee * math.tanh ((-x - threshold) * (1.0 / knee));
    return x;
}

// Voice A's clipper works on single-precision values: input and result are
// rounded to float.
inline double softClipSinglePrecision (double x, double threshold, double knee, const VoiceMath& math)
{
    return static_cast<float> (softClip (static_cast<float> (x), threshold, knee, math));
}

} // namespace korvane
