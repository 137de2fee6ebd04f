#pragma once

#include "AccentEnvelope.h"
#include "CascadeLadderFilter.h"
#include "DcBlocker.h"
#include "NoteOscillator.h"
#include "OutputChain.h"
#include "UsableKnobs.h"
#include "VoiceMath.h"

#include <limits>

// The second voice model. Its signal path, in order:
//   oscillator   the saw/square pair (NoteOscillator) mixed by the osc knob,
//                plus a triangle sub, through 0.5 tanh;
//   envelopes    four (amplitude, accent, filter sweep, plain notes) and a
//                slow accent level that grows over successive accents;
//   filter       the cascade ladder, its cutoff an exponential map of the
//                knob swept in octaves by the envelopes, smoothed and held
//                under a soft ceiling;
//   amplifier    an exponential drive, tanh(tanh(filtered) gain), its gain
//                from the envelopes;
//   output       a DC blocker, then OutputChain: high-pass, drive, limiter,
//                compressor, level.
//
// The processor, all on the audio thread (no allocation, no locks): prepare()
// when the rate changes; setParameters() at the start of each block and again
// after a pitch bend; the note events between runs, noteOn(), clearGate() or
// returnToKey(); then render() over the run of samples up to the next event.
class SynthVoiceB : public korvane::NoteOscillator
{
public:
    SynthVoiceB();

    // Sets the rate, recomputes the coefficients, clears the signal state and
    // closes the gate.
    void prepare (double sampleRate);

    // The twelve 0..1 knob values, the diablo switch, the host's sixteenth
    // note in seconds and the pitch bend (0..1, 0.5 = centre). They hold
    // until the next call, so a caller may set them once for a run of
    // samples whose values do not change; note events may still fall on any
    // sample of the run. NaN and +-inf are taken as UsableKnobs says.
    void setParameters (float osc, float tune, float detune, float cutoff, float resonance, float envMod,
                        float decay, float release, float accent, float subAmount, float drive, float output,
                        bool diablo, double sixteenthSeconds, float pitchBend);

    // numSamples samples with no event between them, computed step by step
    // over the run: the same samples however a stretch is split into runs.
    void render (double* out, int numSamples);
    void renderSample (double& out) { render (&out, 1); }

    // Closes the gate and ends the accent and the slide.
    void clearGate();

    // The standard library's functions instead of the fast forms, to compare
    // renders against.
    void setExactMath (bool exact);

    // What the filter ran with on the last sample.
    double filterCutoffInUse() const { return cutoffInUse; }
    double filterFeedbackGainInUse() const { return filter.feedbackGainInUse(); }
    double filterLastStageCutoffInUse() const { return filter.lastStageCutoffHz(); }
    double maximumCutoff() const { return fmax; }

private:
    static constexpr int maxRun = 32; // samples a run's steps work on at a time

    void renderRun (double* out, int numSamples);

    // The values renderRun needs that depend on the parameters alone.
    void deriveFromParameters();

    double sampleRate = 48000.0;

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
    double fmax = 0.0;
    double coefSmooth = 0.0; // 6 ms
    double accentRise = 0.0; // per-sample share of a 0.25 s rise
    double accentFall = 0.0; // per-sample factor of a 0.08 s fall

    korvane::UsableKnobs usableKnobs;
    korvane::CascadeLadderFilter filter;
    korvane::AccentEnvelope ampEnvelope;
    korvane::AccentEnvelope accentEnvelope;
    korvane::AccentEnvelope filterEnvelope;
    korvane::AccentEnvelope plainEnvelope;
    korvane::DcBlocker dcBlocker;
    // Flushes as the filter does, below 1e-12 (see OutputChain).
    korvane::OutputChain outputChain { 1e-12, korvane::HighPassBiquad::Flush::outputOnly };
    double cutoffState = 0.0;
    double resonanceState = 0.0;
    double accentLevel = 0.0;
    double cutoffInUse = 0.0;
    korvane::VoiceMath math;

    // Derived from the parameters by setParameters.
    double acc = 0.0;         // accent amount, 0..1
    double releaseTime = 0.0; // s
    double decayTime = 0.0;   // s
    double sweepDepth = 0.0;  // 5 envMod, in octaves per unit of envelope
    double resC = 0.0;        // resonance, 0..1.2
    double resonanceTarget = 0.0; // resC, NaN as 0

    // Caches of values that depend only on inputs that seldom change.
    float baseCutoffInput = std::numeric_limits<float>::quiet_NaN();
    bool baseCutoffDiablo = false;
    float baseCutoff = 0.0f;
    double sweepExponent = 0.0;
    double sweepRatio = 1.0;
};
