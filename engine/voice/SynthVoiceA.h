#pragma once

#include "CachedTimeCoefficient.h"
#include "DiodeLadderFilter.h"
#include "NoteOscillator.h"
#include "OutputChain.h"
#include "UsableKnobs.h"
#include "VoiceMath.h"

// The first voice model. Its signal path, in order:
//   oscillator   the saw/square pair (NoteOscillator) mixed by the osc knob
//                through a 6 ms smoother, plus a sine sub, through 0.5 tanh;
//   amplifier    the amplitude envelope plus the accent, before the filter;
//   filter       the diode ladder, its cutoff raised by the filter envelope
//                and two accent segments that share one charge, so that
//                close accents build up, its resonance lowered for an
//                accented note at low cutoffs;
//   output       OutputChain: high-pass, drive, limiter, compressor, level.
//
// The processor, all on the audio thread (no allocation, no locks): prepare()
// when the rate changes; setParameters() at the start of each block and again
// after a pitch bend; the note events between runs, noteOn(), clearGate() or
// returnToKey(); then render() over the run of samples up to the next event.
class SynthVoiceA : public korvane::NoteOscillator
{
public:
    SynthVoiceA();

    // Sets the rate, recomputes the coefficients and clears the signal state.
    // Gate flags and frequencies are the caller's to clear.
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

    // Closes the gate; the accent of the note stays in force for its release.
    void clearGate();

    // The standard library's functions instead of the fast forms, to compare
    // renders against.
    void setExactMath (bool exact);

    // What the filter ran with on the last sample.
    double filterCutoffInUse() const { return filter.cutoffInUse(); }
    double filterResonanceInUse() const { return filter.resonanceInUse(); }

private:
    static constexpr int maxRun = 32; // samples a run's steps work on at a time

    void renderRun (double* out, int numSamples);
    void advanceAccentSegment (int index, double attackStep, double decayStep, double releaseStep, double accent);

    double sampleRate = 48000.0;

    float osc = 0.0f;
    float tune = 0.5f;
    float cutoffHz = 500.0f;
    float resonance = 0.7f; // before the accent's scaling
    double accentResonanceScale = 1.0;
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
    double glideShare = 0.0; // of the remaining distance per sample
    double accentSegmentLevel[2] = { 0.0, 0.0 };
    double ampLevel = 0.0;
    double filterEnvLevel = 0.0;
    double gateLevel = 0.0;
    double decayMs = 1.0;
    double accentCarry = 0.0;
    double oscMix = 0.0;
    bool oscMixLatched = false;

    // Per-prepare coefficients.
    double coefSmooth = 0.0;     // 6 ms
    double coefAccent = 0.0;     // 1 ms
    double coefAttackPlain = 0.0;  // 1.1 ms
    double coefAttackAccent = 0.0; // 30 ms
    double coefDecayAccent = 0.0;  // 260 ms
    double coefSegmentRelease = 0.0; // 10.1 ms
    double coefSustain = 0.0;    // 6000 ms

    // Coefficients of times that follow the parameters.
    korvane::CachedTimeCoefficient decayCoefficient;
    korvane::CachedTimeCoefficient longReleaseCoefficient;
    korvane::CachedTimeCoefficient releaseCoefficient;
    korvane::CachedTimeCoefficient gateReleaseCoefficient;

    korvane::UsableKnobs usableKnobs;
    korvane::DiodeLadderFilter filter;
    // Flushes as the filter does, below 1e-8 (see OutputChain).
    korvane::OutputChain outputChain { 1e-8, korvane::HighPassBiquad::Flush::outputAndHistory };
    korvane::VoiceMath math;
};
