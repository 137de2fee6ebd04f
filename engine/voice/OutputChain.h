#pragma once

#include "CompressorStage.h"
#include "HighPassBiquad.h"
#include "TimeCoefficient.h"

namespace korvane
{

// What both voice models run after their filters: a 100 Hz high-pass, the
// drive's gain (1 + 10 drive) into a fast limiter, a 0.06 ms smoothing whose
// level falls as the drive rises, a compressor and the output level.
class OutputChain
{
public:
    // The high-pass's flushing: results below flushThreshold come out as exact
    // zeros, so that a decaying tail ends instead of lingering at subnormal
    // sizes. The two voices flush differently (threshold and history), each as
    // its filter does; their kept renders were made so.
    OutputChain (double flushThreshold, HighPassBiquad::Flush flushMode) : highPass (flushThreshold, flushMode) {}

    // Coefficients for the rate; clears the state.
    void prepare (double sampleRate)
    {
        coefFast = timeCoefficient (0.06, sampleRate);
        driveState = 0.0;
        limiter.prepare (sampleRate);
        compressor.prepare (sampleRate);
        highPass.reset();
        highPass.setHighPass (sampleRate, 100.0, 0.8);
    }

    void setExactMath (bool exact)
    {
        limiter.setExactMath (exact);
        compressor.setExactMath (exact);
    }

    // A run of numSamples from y (overwritten on the way) into out. drive and
    // outputGain hold for the run. (A loop per stage: the compressors'
    // logarithm is a call, and the other stages' state then need not wait in
    // memory across it.)
    void process (double* y, double* out, int numSamples, double drive, double outputGain)
    {
        for (int i = 0; i < numSamples; ++i)
            y[i] = (1.0 + 10.0 * drive) * highPass.process (y[i]);
        limiter.process (y, numSamples);
        for (int i = 0; i < numSamples; ++i)
        {
            const double d = (1.0 - 0.5 * drive) * y[i];
            driveState = (driveState - d) * coefFast + d;
            y[i] = driveState;
        }
        compressor.process (y, numSamples);
        for (int i = 0; i < numSamples; ++i)
            out[i] = outputGain * y[i];
    }

private:
    HighPassBiquad highPass;
    // Attack and release (ms), threshold (dB), ratio, knee (dB): a limiter
    // holding the driven signal (up to 11 times) near full scale, then a
    // near-instant compressor whose wide knee rounds what reaches it.
    CompressorStage limiter { 0.25, 1.0, 0.0, 1000.0, 1.0 };
    CompressorStage compressor { 0.001, 0.01, 0.0, 100.0, 5.5 };
    double coefFast = 0.0; // 0.06 ms
    double driveState = 0.0;
};

} // namespace korvane
