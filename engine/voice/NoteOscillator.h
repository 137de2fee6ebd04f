#pragma once

#include "NoiseSource.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace korvane
{

// Same result as p - floor(p), without the call in the usual case.
inline double wrapPhase (double p)
{
    return (p >= 1.0 || p < 0.0) ? p - std::floor (p) : p;
}

// What both voice models play ahead of their filters: the note state
// (noteOn, returnToKey), the glide, and a saw/square pair with a second pair a
// little detuned, a sub an octave down and a trace of noise. Each voice
// derives from it and adds its own sub waveform and mix control.
class NoteOscillator
{
public:
    // A new note. Legato glides to it from the present pitch, keeps the
    // detuned pair's and the sub's phases and is never accented; the main
    // phase restarts whenever the gate was closed.
    void noteOn (int note, bool legato, bool accent)
    {
        targetFrequency = noteFrequency (note);
        if (! legato)
            currentFrequency = targetFrequency;
        if (! gateOn)
            phaseMain = 0.0;

        gateOn = true;
        slideOn = legato;
        accentOn = legato ? false : accent;

        if (! legato)
        {
            phaseDetuned = 0.0;
            phaseSub = 0.0;
        }
    }

    // A return to a key still held once a later one is released: a legato
    // note, gliding from the present pitch with no new attack or accent.
    void returnToKey (int note) { noteOn (note, true, false); }

    // The noise term's generator, reseeded for reproducible renders.
    void setNoiseSeed (std::uint32_t seed) { noise.setSeed (seed); }

    bool gateOn = false;
    bool accentOn = false;
    bool slideOn = false;
    double targetFrequency = 440.0; // Hz, one octave below the key
    double currentFrequency = 440.0; // Hz, the glide position
    double phaseMain = 0.0; // cycles

protected:
    explicit NoteOscillator (std::uint32_t noiseSeed) : noise (noiseSeed) {}

    void setSampleRate (double rate) { inverseSampleRate = 1.0 / rate; }
    void resetPhases() { phaseMain = phaseDetuned = phaseSub = 0.0; }

    // Bend and tune (0..1, 0.5 = centre, each +-1 octave) and detune (0..1,
    // up to a quarter tone) for the samples that follow.
    void setPitch (float bend, float tune, float detune)
    {
        if (bend != pitchRatioBend || tune != pitchRatioTune)
        {
            pitchRatioBend = bend;
            pitchRatioTune = tune;
            pitchRatio = std::pow (2.0, 2.0 * bend - 1.0) * std::pow (2.0, 2.0 * tune - 1.0);
        }
        detunedRatio = 1.0 + detune * quarterToneRatio;
    }

    // One sample: the glide (slideOn: a one-pole approach, glideShare of the
    // remaining distance per sample), then noise + the pair's saw (mix 0) to
    // square (mix 1) at the phases before they advance. subPhase gets the
    // sub's phase before it advances.
    double next (double mix, double glideShare, double& subPhase)
    {
        if (slideOn)
            currentFrequency += (targetFrequency - currentFrequency) * glideShare;
        else
            currentFrequency = targetFrequency;

        const double f = pitchRatio * currentFrequency;

        const double saw1 = 1.0 - 2.0 * phaseMain;
        const double saw2 = 1.0 - 2.0 * phaseDetuned;
        const double square1 = phaseMain < 0.5 ? 1.0 : -1.0;
        const double square2 = phaseDetuned < 0.5 ? 1.0 : -1.0;
        subPhase = phaseSub;
        const double noiseValue = noise.next() * (1.0 / NoiseSource::maxValue);

        const double increment = f * inverseSampleRate;
        phaseMain = wrapPhase (phaseMain + increment);
        phaseDetuned = wrapPhase (phaseDetuned + detunedRatio * increment);
        phaseSub = wrapPhase (phaseSub + 0.5 * increment);

        return noiseValue * 0.001 + (2.0 * saw1 - saw2) * (1.0 - mix) + (2.0 * square1 - square2) * mix;
    }

private:
    static constexpr double quarterToneRatio = 0.02930223664; // 2^(1/24) - 1

    static double noteFrequency (int note) { return std::pow (2.0, (note - 69) / 12.0) * 440.0 * 0.5; }

    double inverseSampleRate = 1.0 / 48000.0;
    double phaseDetuned = 0.0;
    double phaseSub = 0.0;

    // 2^(2 bend - 1) * 2^(2 tune - 1) for the bend and tune it was made from.
    float pitchRatioBend = std::numeric_limits<float>::quiet_NaN();
    float pitchRatioTune = std::numeric_limits<float>::quiet_NaN();
    double pitchRatio = 1.0;
    double detunedRatio = 1.0;

    NoiseSource noise;
};

} // namespace korvane
