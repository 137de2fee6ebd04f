#pragma once

#include "CachedTimeCoefficient.h"
#include "CompressorStage.h"
#include "DiodeLadderFilter.h"
#include "HighPassBiquad.h"
#include "NoiseSource.h"
#include "VoiceMath.h"

#include <cstdint>
#include <limits>

namespace korvane::baseline
{

// The first voice model: detuned saw/square pair with a sine sub through
// tanh, two accent segments that build up over successive accents, a
// diode-coupled zero-delay-feedback ladder, a 100 Hz high-pass, drive and two
// compressor stages.
//
// Call prepare() before anything else. Per sample the caller runs the note
// event (noteOn or direct flag writes), then setParameters(), then
// renderSample(). Audio thread only; no allocation, no locks.
class SynthVoiceA
{
public:
    SynthVoiceA();

    // Sets the rate, recomputes the coefficients and clears the signal state.
    // Gate flags and frequencies are the caller's to clear.
    void prepare (double sampleRate);

    void noteOn (int note, bool legato, bool accent);

    // The twelve 0..1 knob values, the diablo switch, the host's sixteenth
    // note in seconds and the pitch bend (0..1, 0.5 = centre).
    void setParameters (float osc, float tune, float detune, float cutoff, float resonance, float envMod,
                        float decay, float release, float accent, float subAmount, float drive, float output,
                        bool diablo, double sixteenthSeconds, float pitchBend);

    void renderSample (double& out);

    // Closes the gate; the accent of the note stays in force for its release.
    void clearGate();

    // The noise term's generator, reseeded for reproducible renders.
    void setNoiseSeed (std::uint32_t seed) { noise.setSeed (seed); }

    // The standard library's functions instead of the fast forms, to compare
    // renders against.
    void setExactMath (bool exact);

    // What the filter ran with on the last sample.
    double filterCutoffInUse() const { return filter.cutoffInUse(); }
    double filterResonanceInUse() const { return filter.resonanceInUse(); }

    bool gateOn = false;
    bool accentOn = false;
    bool slideOn = false;
    double targetFrequency = 440.0; // Hz, one octave below the key
    double currentFrequency = 440.0; // Hz, the glide position
    double phaseMain = 0.0; // cycles

private:
    void advanceAccentSegment (int index, double attackStep, double decayStep, double releaseStep, double accent);

    double sampleRate = 48000.0;
    double phaseDetuned = 0.0;
    double phaseSub = 0.0;

    float osc = 0.0f;
    float tune = 0.5f;
    float cutoffHz = 500.0f;
    float resonance = 0.7f;
    float envMod = 0.5f;
    float releaseMs = 40.0f;
    float accentAmount = 0.0f;
    float subAmount = 0.0f;
    float drive = 0.0f;
    float outputGain = 0.0f;
    float pitchBend = 0.5f;
    float detune = 0.0f;
    bool diablo = false;

    bool accentSegmentDecaying[2] = { false, false };
    bool ampDecaying = false;
    bool filterEnvDecaying = false;

    double sixteenthSeconds = 0.1;
    double accentSegmentLevel[2] = { 0.0, 0.0 };
    double ampLevel = 0.0;
    double filterEnvLevel = 0.0;
    double gateLevel = 0.0;
    double decayMs = 1.0;
    double driveState = 0.0;
    double accentCarry = 0.0;
    double oscMix = 0.0;
    bool oscMixLatched = false;

    // Per-prepare coefficients.
    double coefFast = 0.0;       // 0.06 ms
    double coefSmooth = 0.0;     // 6 ms
    double coefAccent = 0.0;     // 1 ms
    double coefAttackPlain = 0.0;  // 1.1 ms
    double coefAttackAccent = 0.0; // 30 ms
    double coefDecayAccent = 0.0;  // 260 ms
    double coefSegmentRelease = 0.0; // 10.1 ms
    double coefSustain = 0.0;    // 6000 ms

    // Coefficients of times that follow the parameters.
    korvane::baseline::CachedTimeCoefficient decayCoefficient;
    korvane::baseline::CachedTimeCoefficient longReleaseCoefficient;
    korvane::baseline::CachedTimeCoefficient releaseCoefficient;
    korvane::baseline::CachedTimeCoefficient gateReleaseCoefficient;

    // 2^(2 bend - 1) * 2^(2 tune - 1) for the bend and tune it was made from.
    float pitchRatioBend = std::numeric_limits<float>::quiet_NaN();
    float pitchRatioTune = std::numeric_limits<float>::quiet_NaN();
    double pitchRatio = 1.0;

    korvane::baseline::DiodeLadderFilter filter;
    korvane::baseline::HighPassBiquad highPass { 1e-8, korvane::baseline::HighPassBiquad::Flush::outputAndHistory };
    korvane::baseline::CompressorStage limiter { 0.25, 1.0, 0.0, 1000.0, 1.0 };
    korvane::baseline::CompressorStage compressor { 0.001, 0.01, 0.0, 100.0, 5.5 };
    korvane::baseline::VoiceMath math;
    korvane::baseline::NoiseSource noise { 0x9E3779B9u };
};

} // namespace korvane::baseline
