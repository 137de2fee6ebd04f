#include "SynthVoiceB.h"

#include "TimeCoefficient.h"

#include <algorithm>
#include <cmath>

namespace
{
// NaN passes through, as the cutoff and resonance guards below expect.
template <typename T>
T clampTo (T v, T lo, T hi)
{
    // std::max and std::min keep their first argument when the comparison
    // fails, so NaN passes, and this compiles without branches.
    return std::min (std::max (v, lo), hi);
}

// A soft ceiling: identity up to the knee, then approaching the maximum
// without reaching it.
double limitCutoff (double value, double knee, double maximum)
{
    if (! std::isfinite (value))
        return knee;
    if (maximum <= 1.0 || knee >= maximum)
        return std::min (maximum, value);
    if (value <= knee)
        return value;
    const double x = (value - knee) / std::max (maximum - knee, 1e-9);
    return knee + x / (x + 1.0) * (maximum - knee);
}
} // namespace

SynthVoiceB::SynthVoiceB() : NoteOscillator (0x6C8E9CF5u) { deriveFromParameters(); }

void SynthVoiceB::setExactMath (bool exact)
{
    math.exact = exact;
    filter.setExactMath (exact);
    outputChain.setExactMath (exact);
}

void SynthVoiceB::prepare (double newSampleRate)
{
    using korvane::timeCoefficient;

    sampleRate = newSampleRate;
    setSampleRate (sampleRate);
    glideShare = 1.0 / (std::max (sixteenthSeconds, 1e-5) * sampleRate * 0.25);
    coefSmooth = timeCoefficient (6.0, sampleRate);
    accentRise = 1.0 - std::exp (-4.0 / sampleRate);
    accentFall = std::exp (-1.0 / (0.08 * sampleRate));

    resetPhases();
    gateOn = accentOn = slideOn = false;

    fmax = std::min (0.49 * sampleRate, 24000.0);

    accentLevel = cutoffState = resonanceState = 0.0;
    cutoffInUse = 0.0;
    filter.prepare (sampleRate, fmax);

    ampEnvelope.reset (sampleRate);
    accentEnvelope.reset (sampleRate);
    filterEnvelope.reset (sampleRate);
    plainEnvelope.reset (sampleRate);

    dcBlocker.reset();
    outputChain.prepare (sampleRate);
}

void SynthVoiceB::clearGate()
{
    gateOn = false;
    accentOn = false;
    slideOn = false;
}

void SynthVoiceB::setParameters (float oscIn, float tuneIn, float detuneIn, float cutoff, float resonanceIn,
                                 float envModIn, float decayIn, float releaseIn, float accent, float subAmountIn,
                                 float driveIn, float output, bool diabloIn, double sixteenth, float pitchBendIn)
{
    usableKnobs.apply (oscIn, tuneIn, detuneIn, cutoff, resonanceIn, envModIn, decayIn, releaseIn, accent,
                       subAmountIn, driveIn, output, pitchBendIn);
    pitchBend = pitchBendIn;
    tune = tuneIn;
    detune = detuneIn;
    diablo = diabloIn;
    resonance = resonanceIn;

    // A NaN mix keeps the last one, as in voice A.
    if (! std::isnan (oscIn))
        osc = oscIn;

    // The glide divides by this length and is stable only above 2 samples;
    // NaN, zero, negative and shorter lengths keep the last usable one.
    // +inf (a host tempo of 0) passes and freezes the glide.
    if (sixteenth >= 2.0 / sampleRate)
        sixteenthSeconds = sixteenth;
    glideShare = 1.0 / (std::max (sixteenthSeconds, 1e-5) * sampleRate * 0.25);

    // Exponential cutoff map; the raw envMod lowers it by up to 55 %.
    if (! (cutoff == baseCutoffInput && diabloIn == baseCutoffDiablo))
    {
        const double lo = diabloIn ? 50.0 : 145.0;
        const double hi = diabloIn ? 2500.0 : 1200.0;
        baseCutoff = static_cast<float> (lo * std::pow (hi / lo, clampTo (cutoff, 0.0f, 1.0f)));
        baseCutoffInput = cutoff;
        baseCutoffDiablo = diabloIn;
    }
    cutoffHz = static_cast<float> (baseCutoff * ((1.0 - envModIn) * 0.55 + 0.45));

    envMod = clampTo (envModIn * 0.87f + 0.13f, 0.0f, 1.0f);
    decay = clampTo (decayIn, 0.0f, 1.0f);
    release = clampTo (releaseIn, 0.0f, 1.0f);
    accentAmount = clampTo (accent, 0.0f, 1.0f);
    subAmount = clampTo (subAmountIn, 0.0f, 1.0f);
    drive = clampTo (driveIn, 0.0f, 1.0f);
    outputGain = std::max (output, 0.0f) * 1.41f;

    deriveFromParameters();
}

void SynthVoiceB::deriveFromParameters()
{
    acc = clampTo<double> (accentAmount, 0.0, 1.0);
    releaseTime = 0.02 + 1.18 * clampTo<double> (release, 0.0, 1.0);
    decayTime = 0.08 + 1.5 * clampTo<double> (decay, 0.0, 1.0);
    sweepDepth = 5.0 * clampTo<double> (envMod, 0.0, 1.0);
    resC = clampTo<double> (resonance, 0.0, 1.2); // NaN passes: it makes the cutoff 1000 Hz
    resonanceTarget = std::isnan (resC) ? 0.0 : resC;
}

void SynthVoiceB::render (double* out, int numSamples)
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
// filter coefficients, drive, compressors) then overlap across samples.
void SynthVoiceB::renderRun (double* out, int n)
{
    // (The steps work in local arrays, which cannot alias the voice's state,
    // so the loops may keep that state in registers; `out` is written last.)
    double oscOut[maxRun], cutoff[maxRun], res[maxRun], amp[maxRun], filtered[maxRun];

    // Glide and oscillator, the triangle from the sub's phase before it
    // advances.
    setPitch (pitchBend, tune, detune);
    const double m = osc;
    for (int i = 0; i < n; ++i)
    {
        double subPhase;
        const double pair = next (m, glideShare, subPhase);
        const double triangle = 1.0 - 4.0 * std::fabs (korvane::wrapPhase (subPhase + 0.25) - 0.5);
        oscOut[i] = pair + subAmount * triangle;
    }
    // The mix through tanh: oscOut = 0.5 tanh(oscillator). (A loop of its
    // own: nothing carries over from one sample to the next.)
    for (int i = 0; i < n; ++i)
        oscOut[i] = 0.5 * math.tanh (oscOut[i]);

    // Envelopes and the cutoff and resonance they steer. acc, releaseTime,
    // decayTime, resC (clamped), resonanceTarget (resC with NaN as 0) and
    // sweepDepth (5 times the clamped envMod) come from setParameters.
    for (int i = 0; i < n; ++i)
    {
        // Slow accent level: rises while accented, falls otherwise.
        if (accentOn)
            accentLevel += accentRise * (1.0 - accentLevel);
        else if (accentLevel > 1e-12)
            accentLevel *= accentFall;
        else
            accentLevel = 0.0;

        const double accentBoost = 1.0 + 1.5 * acc * accentLevel;

        const double e1 = ampEnvelope.processUnaccented (gateOn, 1.5, releaseTime);
        const double e2 = accentEnvelope.process (gateOn && accentOn, true, decayTime, 0.0, 1.0);
        const double e3 = filterEnvelope.process (gateOn, accentOn, decayTime, releaseTime, acc);
        const double e4 = plainEnvelope.processUnaccented (gateOn && ! accentOn, 0.08, 0.02);

        // The filter envelope and accent push the cutoff up, the accent
        // envelope pulls it down in step with resonance.
        const double accentCut = accentOn ? acc * 1.05 * accentBoost : 0.0;
        const double exponent = (clampTo (e3, 0.0, 1.5) - 0.2 * resC * e2) * (sweepDepth + accentCut);
        if (! (exponent == sweepExponent))
        {
            sweepExponent = exponent;
            sweepRatio = math.pow2 (exponent);
        }
        double fc = clampTo (cutoffHz * sweepRatio, 5.0, fmax);
        if (std::isnan (fc))
            fc = 1000.0;

        // Smoothing and the soft ceiling.
        cutoffState = (cutoffState - fc) * coefSmooth + fc;
        resonanceState = (resonanceState - resonanceTarget) * coefSmooth + resonanceTarget;
        cutoff[i] = clampTo (limitCutoff (cutoffState, 0.85 * fmax, fmax), 5.0, fmax);
        res[i] = resonanceState;

        // The amplifier's level, for the drive below.
        amp[i] = clampTo (e1 + accentAmount * e2 + 0.2 * e4, 0.0, 3.0);
    }
    cutoffInUse = cutoff[n - 1];

    // Filter.
    filter.process (oscOut, cutoff, res, diablo, filtered, n);

    // Exponential drive that is also the amplifier: tanh (tanh (filtered)
    // * gain). (A loop per step: the compiler may then run the two tanh
    // loops several samples at a time, which the exponential's table
    // look-up would prevent.)
    double driveGain[maxRun];
    for (int i = 0; i < n; ++i)
        driveGain[i] = 0.6 * (math.exp (0.85 * amp[i]) - 1.0);
    for (int i = 0; i < n; ++i)
        filtered[i] = math.tanh (filtered[i]);
    for (int i = 0; i < n; ++i)
        filtered[i] = math.tanh (filtered[i] * driveGain[i]);

    // DC blocker, then the chain both voices share.
    for (int i = 0; i < n; ++i)
        filtered[i] = dcBlocker.process (filtered[i]) * 1.26;
    outputChain.process (filtered, out, n, drive, outputGain);
}
