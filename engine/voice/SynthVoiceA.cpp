#include "SynthVoiceA.h"

#include "TimeCoefficient.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
} // namespace

SynthVoiceA::SynthVoiceA() : NoteOscillator (0x9E3779B9u) {}

void SynthVoiceA::setExactMath (bool exact)
{
    math.exact = exact;
    filter.setExactMath (exact);
    outputChain.setExactMath (exact);
}

void SynthVoiceA::prepare (double newSampleRate)
{
    using korvane::timeCoefficient;

    sampleRate = newSampleRate;
    setSampleRate (sampleRate);
    glideShare = 1.0 / (sixteenthSeconds * sampleRate * 0.25);
    decayMs = 1.0;

    coefSmooth = timeCoefficient (6.0, sampleRate);
    coefAccent = timeCoefficient (1.0, sampleRate);
    coefAttackPlain = timeCoefficient (1.1, sampleRate);
    coefAttackAccent = timeCoefficient (30.0, sampleRate);
    coefDecayAccent = timeCoefficient (260.0, sampleRate);
    coefSegmentRelease = timeCoefficient (10.1, sampleRate);
    coefSustain = timeCoefficient (6000.0, sampleRate);

    resetPhases();
    accentSegmentLevel[0] = accentSegmentLevel[1] = 0.0;
    ampLevel = filterEnvLevel = gateLevel = 0.0;
    accentSegmentDecaying[0] = accentSegmentDecaying[1] = false;
    ampDecaying = filterEnvDecaying = false;
    accentCarry = 0.0;
    oscMix = 0.0;

    filter.prepare (sampleRate, coefSmooth, coefAccent);
    outputChain.prepare (sampleRate);

    oscMixLatched = false;
}

void SynthVoiceA::clearGate()
{
    gateOn = false;
    slideOn = false;
}

void SynthVoiceA::setParameters (float oscIn, float tuneIn, float detuneIn, float cutoff, float resonanceIn,
                                 float envModIn, float decay, float release, float accent, float subAmountIn,
                                 float driveIn, float output, bool diabloIn, double sixteenth, float pitchBendIn)
{
    usableKnobs.apply (oscIn, tuneIn, detuneIn, cutoff, resonanceIn, envModIn, decay, release, accent, subAmountIn,
                       driveIn, output, pitchBendIn);
    osc = oscIn;
    tune = tuneIn;
    detune = detuneIn;

    // The mix starts at the first usable value instead of gliding from 0; a
    // NaN is not latched, so it cannot poison the smoother for good.
    if (! oscMixLatched && ! std::isnan (oscIn))
    {
        oscMix = oscIn;
        oscMixLatched = true;
    }

    cutoffHz = diabloIn ? cutoff * 2450.0f + 50.0f : cutoff * 1920.0f + 200.0f;

    // An accented note with a low cutoff gets less base resonance. The accent
    // can change at any sample, so renderRun applies the factor.
    resonance = (diabloIn ? 0.798f : 0.74f) * resonanceIn + 0.02f;
    accentResonanceScale = 1.0 - (1.0 - cutoff) * 0.46;

    envMod = static_cast<float> (envModIn * 0.777 + 0.223);
    decayMs = decay * 6000.0 + (diabloIn ? 130.0 : 200.0);
    releaseMs = release * 2000.0f + 40.0f;
    accentAmount = static_cast<float> (accent * 0.82 + 0.18);

    subAmount = subAmountIn;
    drive = driveIn;
    pitchBend = pitchBendIn;
    diablo = diabloIn;
    outputGain = static_cast<float> (output * 1.41);

    // The glide divides by this length and is stable only above 2 samples;
    // NaN, zero, negative and shorter lengths keep the last usable one.
    // +inf (a host tempo of 0) passes and freezes the glide.
    if (sixteenth >= 2.0 / sampleRate)
        sixteenthSeconds = sixteenth;
    glideShare = 1.0 / (sixteenthSeconds * sampleRate * 0.25);
}

inline void SynthVoiceA::advanceAccentSegment (int i, double attackStep, double decayStep, double releaseStep, double accent)
{
    double& level = accentSegmentLevel[i];

    if (! gateOn)
    {
        accentSegmentDecaying[i] = false;
        level = level * releaseStep;
        accentCarry = level;
    }
    else if (! accentSegmentDecaying[i])
    {
        const double peak = accent + accentCarry;
        level = (level - peak) * attackStep + peak;
        if (level >= accent + accentCarry - 1e-4)
            accentSegmentDecaying[i] = true;
    }
    else
    {
        level = level * decayStep;
        accentCarry = level;
    }
}

void SynthVoiceA::render (double* out, int numSamples)
{
    while (numSamples > 0)
    {
        const int n = std::min (numSamples, maxRun);
        renderRun (out, n);
        out += n;
        numSamples -= n;
    }
}

// Each step below runs over the whole run before the next one starts. No
// step reads anything a later step writes, so every sample comes out as it
// would one sample at a time; the long chains of one sample (envelopes to
// filter coefficients, compressors) then overlap across samples.
void SynthVoiceA::renderRun (double* out, int n)
{
    // (The steps work in local arrays, which cannot alias the voice's state,
    // so the loops may keep that state in registers; `out` is written last.)
    double oscOut[maxRun], subPhase[maxRun], cutoff[maxRun], res[maxRun], x[maxRun], y[maxRun];

    // An accented note runs a 30 ms attack and a 260 ms decay instead, and
    // its base resonance is scaled down at low cutoffs.
    double attackCoefficient = coefAttackPlain;
    double segmentDecayCoefficient;
    float resonanceNow = resonance;
    if (accentOn)
    {
        attackCoefficient = coefAttackAccent;
        segmentDecayCoefficient = coefDecayAccent;
        resonanceNow = static_cast<float> (resonance * accentResonanceScale);
    }
    else
    {
        segmentDecayCoefficient = decayCoefficient.get (decayMs, sampleRate);
    }

    // Glide (a time constant of a quarter sixteenth) and oscillator.
    setPitch (pitchBend, tune, detune);
    for (int i = 0; i < n; ++i)
    {
        if (std::isnan (osc))
            osc = static_cast<float> (oscMix);
        oscMix = (oscMix - osc) * coefSmooth + osc;
        oscOut[i] = next (oscMix, glideShare, subPhase[i]);
    }
    // The sine sub, in single precision; it only matters when it is heard
    // (a sub amount of 0 adds nothing).
    if (subAmount != 0.0f)
        for (int i = 0; i < n; ++i)
        {
            const double sub = std::sin (static_cast<float> (twoPi * subPhase[i]));
            oscOut[i] += subAmount * sub;
        }
    // The mix through tanh: oscOut = 0.5 tanh(oscillator). (A loop of its
    // own: nothing carries over from one sample to the next.)
    for (int i = 0; i < n; ++i)
        oscOut[i] = 0.5 * math.tanh (oscOut[i]);

    // Envelopes and modulation.
    const double accent = accentOn ? 1.0 : 0.0;
    const double longRelease = longReleaseCoefficient.get (sixteenthSeconds * 24000.0, sampleRate);
    const double rel = gateOn ? 0.0 : releaseCoefficient.get (releaseMs, sampleRate);
    const double gateRelease = gateOn ? 0.0 : gateReleaseCoefficient.get (releaseMs - 10, sampleRate);
    const double a = accentAmount;
    for (int i = 0; i < n; ++i)
    {
        // Two accent segments sharing one carry, so close accents build up.
        advanceAccentSegment (0, attackCoefficient, segmentDecayCoefficient, coefSegmentRelease, accent);
        const double e0 = accentSegmentLevel[0];
        advanceAccentSegment (1, attackCoefficient, segmentDecayCoefficient, longRelease, accent);
        const double e1 = accentSegmentLevel[1];

        // Amplitude and filter envelopes, gate level.
        if (gateOn)
        {
            if (! ampDecaying)
            {
                ampLevel = (ampLevel - 1.0) * coefAttackPlain + 1.0;
                if (ampLevel >= 0.9999)
                    ampDecaying = true;
            }
            else
            {
                ampLevel = ampLevel * coefSustain;
            }

            if (! filterEnvDecaying)
            {
                filterEnvLevel = (filterEnvLevel - 1.0) * attackCoefficient + 1.0;
                if (filterEnvLevel >= 0.9999)
                    filterEnvDecaying = true;
            }
            else
            {
                filterEnvLevel = (filterEnvLevel + 0.4) * segmentDecayCoefficient - 0.4;
            }

            gateLevel = 1.0;
        }
        else
        {
            ampDecaying = false;
            filterEnvDecaying = false;
            ampLevel = ampLevel * rel;
            filterEnvLevel = (filterEnvLevel + 0.4) * rel - 0.4;
            gateLevel = gateLevel * gateRelease;
        }

        const double fenv = filterEnvLevel * std::fabs (filterEnvLevel);
        const double gate = gateLevel * std::fabs (gateLevel);

        // Modulation.
        cutoff[i] = cutoffHz * (1.0 + 6.0 * envMod * (fenv + 0.1 * a * e0 + a * std::max (e1 - 1.0, 0.0)));
        res[i] = resonanceNow * gate + 0.28 * a * e0;
        x[i] = (ampLevel + 2.0 * a * e0) * oscOut[i];
    }

    // Filter.
    filter.process (x, cutoff, res, envMod, diablo, accentOn, y, n);

    outputChain.process (y, out, n, drive, outputGain);
}
