#pragma once

namespace korvane
{

// Feed-forward compressor with a soft knee 2 * kneeDb wide around the
// threshold and attack/release ballistics on the gain change in dB.
class CompressorStage
{
public:
    CompressorStage (double attackMs, double releaseMs, double thresholdDb, double ratio, double kneeDb);

    // Ballistic coefficients for the rate; also clears the gain state.
    void prepare (double sampleRate);
    void reset() { gainChangeDb = 0.0; }

    // Returns x times the smoothed gain.
    double process (double x);

    // 0 or negative: the present gain reduction in dB.
    double currentGainChangeDb() const { return gainChangeDb; }

private:
    double attackMs, releaseMs, thresholdDb, ratio, kneeDb;
    double attackCoefficient = 0.0;
    double releaseCoefficient = 0.0;
    double gainChangeDb = 0.0;
};

} // namespace korvane
