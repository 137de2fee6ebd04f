/*
 * Subtracts the steady offset from a signal, one sample at a time.
 */
#pragma once

namespace korvane::baseline
{

// One-zero, one-pole DC blocker.
struct DcBlocker
{
    double lastInput = 0.0;
    double lastOutput = 0.0;
    double pole = 0.995;

    void reset() { lastInput = lastOutput = 0.0; }

    double process (double x)
    {
        // A constant input cancels in x - lastInput, leaving the output to decay by pole each
        // sample.
        const double y = x - lastInput + pole * lastOutput;
        lastInput = x;
        lastOutput = y;
        return y;
    }
};

} // namespace korvane::baseline
