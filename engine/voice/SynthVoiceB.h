#pragma once

#include "AccentEnvelope.h"
#include "CascadeLadderFilter.h"
#include "CompressorStage.h"
#include "DcBlocker.h"
#include "HighPassBiquad.h"
#include "NoiseSource.h"
#include "VoiceMath.h"

#include <cstdint>
#include <limits>

// The second voice model: the same saw/square pair with a triangle sub, four
// accent envelopes (amplitude, accent, filter sweep, plain notes), an
// exponential cutoff map with a soft ceiling, a four-stage one-pole ladder
// with clipped stages, an exponential drive that is also the amplifier, a DC
// blocker, a 100 Hz high-pass and two compressor stages.
//
// Call prepare() before anything else. Per sample the caller runs the note
// event (noteOn or direct flag writes), then setParameters(), then
// renderSample(). Audio thread only; no allocation, no locks.
class SynthVoiceB
{
public:
    SynthVoiceB();

    // Sets the rate, recomputes the coefficients, clears the signal state and
    // closes the gate.
    void prepare (double sampleRate);

    void noteOn (int note, bool legato, bool accent);

    // The twelve 0..1 knob values, the diablo switch, the host's sixteenth
    // note in seconds and the pitch bend (0..1, 0.5 = centre). They hold
    // until the next call, so a caller may set them once for a run of
    // samples whose values do not change; note events may still fall on any
    // sample of the run.
    void setParameters (float osc, float tune, float detune, float cutoff, float resonance, float envMod,
                        float decay, float release, float accent, float subAmount, float drive, float output,
                        bool diablo, double sixteenthSeconds, float pitchBend);

    void renderSample (double& out);

    // renderSample for numSamples samples in a row, with no event between
    // them: the same samples, computed step by step over the run.
    void render (double* out, int numSamples);

    // Closes the gate and ends the accent and the slide.
    void clearGate();

    // The noise term's generator, reseeded for reproducible renders.
    void setNoiseSeed (std::uint32_t seed) { noise.setSeed (seed); }

    // The standard library's functions instead of the fast forms, to compare
    // renders against.
    void setExactMath (bool exact);

    // What the filter ran with on the last sample.
    double filterCutoffInUse() const { return cutoffInUse; }
    double filterFeedbackGainInUse() const { return filter.feedbackGainInUse(); }
    double filterLastStageCutoffInUse() const { return filter.lastStageCutoffHz(); }
    double maximumCutoff() const { return fmax; }

    bool gateOn = false;
    bool accentOn = false;
    bool slideOn = false;
    double targetFrequency = 440.0; // Hz, one octave below the key
    double currentFrequency = 440.0; // Hz, the glide position
    double phaseMain = 0.0; // cycles

private:
    static constexpr int maxRun = 32; // samples a run's steps work on at a time

    void renderRun (double* out, int numSamples);

    // The values renderSample needs that depend on the parameters alone.
    void deriveFromParameters();

    double sampleRate = 48000.0;
    double inverseSampleRate = 1.0 / 48000.0;
    double phaseDetuned = 0.0;
    double phaseSub = 0.0;

    float osc = 0.0f;
    float tune = 0.5f;
    float cutoffHz = 1000.0f;
    float resonance = 0.4f;
    float envMod = 0.5f;
    float decay = 0.5f;
    float release = 0.5f;
    float accentAmount = 0.0f;
    float subAmount = 0.0f;
    float drive = 0.0f;
    float outputGain = 1.0f;
    float pitchBend = 0.5f;
    float detune = 0.0f;
    bool diablo = false;

    double sixteenthSeconds = 0.05;
    double glideShare = 0.0; // of the remaining distance per sample
    double cutoffLimit = 0.0;
    double fmax = 0.0;
    double coefFast = 0.0;   // 0.06 ms
    double coefSmooth = 0.0; // 6 ms
    double accentRise = 0.0; // per-sample share of a 0.25 s rise
    double accentFall = 0.0; // per-sample factor of a 0.08 s fall

    korvane::CascadeLadderFilter filter;
    korvane::AccentEnvelope ampEnvelope;
    korvane::AccentEnvelope accentEnvelope;
    korvane::AccentEnvelope filterEnvelope;
    korvane::AccentEnvelope plainEnvelope;
    korvane::DcBlocker dcBlocker;
    korvane::CompressorStage limiter { 0.25, 1.0, 0.0, 1000.0, 1.0 };
    korvane::CompressorStage compressor { 0.001, 0.01, 0.0, 100.0, 5.5 };
    double driveState = 0.0;
    double cutoffState = 0.0;
    double resonanceState = 0.0;
    double accentLevel = 0.0;
    double cutoffInUse = 0.0;
    korvane::HighPassBiquad highPass { 1e-12, korvane::HighPassBiquad::Flush::outputOnly };
    korvane::VoiceMath math;
    korvane::NoiseSource noise { 0x6C8E9CF5u };

    // Derived from the parameters by setParameters.
    double acc = 0.0;         // accent amount, 0..1
    double releaseTime = 0.0; // s
    double decayTime = 0.0;   // s
    double sweepDepth = 0.0;  // 5 x envMod, in octaves per unit of envelope
    double resC = 0.0;        // resonance, 0..1.2
    double resonanceTarget = 0.0; // resC, NaN as 0

    // Caches of values that depend only on inputs that seldom change.
    float baseCutoffInput = std::numeric_limits<float>::quiet_NaN();
    bool baseCutoffDiablo = false;
    float baseCutoff = 0.0f;
    float pitchRatioBend = std::numeric_limits<float>::quiet_NaN();
    float pitchRatioTune = std::numeric_limits<float>::quiet_NaN();
    double pitchRatio = 1.0;
    double sweepExponent = 0.0;
    double sweepRatio = 1.0;
};
