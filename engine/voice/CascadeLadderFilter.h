#pragma once

#include "OnePoleSmoother.h"

#include <limits>

namespace korvane
{

// Voice B's four-pole low-pass: four trapezoidal one-pole stages with a soft
// clipper before each stage and in the feedback path, the fourth stage tuned
// 11/6 higher, and a resonance gain that falls as the cutoff rises. The
// feedback takes the previous sample's output (one sample of delay).
class CascadeLadderFilter
{
public:
    // maximumCutoffHz: the highest cutoff the voice passes in.
    void prepare (double sampleRate, double maximumCutoffHz);
    void reset();

    // cutoffHz within 5 Hz .. maximumCutoffHz; resonance 0..1.2.
    double process (double input, double cutoffHz, double resonance, bool diablo);

    // The values the last process() call ran with.
    double feedbackGainInUse() const { return feedbackGain; }
    double lastStageCutoffHz() const { return lastStageCutoff; }

private:
    void setCutoff (double cutoffHz);

    double sampleRate = 48000.0;
    double maximumCutoff = 0.0;
    OnePoleSmoother stages[4];
    double feedbackSample = 0.0;
    double feedbackGain = 0.0;

    // Depend only on the cutoff; redone when it changes.
    double cutoffInUse = std::numeric_limits<double>::quiet_NaN();
    double warped = 0.0;          // G of the first three stages
    double warpedLast = 0.0;      // G of the fourth
    double lastStageCutoff = 0.0;
};

} // namespace korvane
