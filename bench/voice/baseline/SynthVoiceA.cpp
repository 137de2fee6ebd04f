/*
 * Produces a monophonic voice one sample at a time. prepare() turns fixed times into per-sample
 * coefficients and clears the signal state. noteOn() and clearGate() set the gate, slide and
 * accent flags, and setParameters() maps knob values into cutoff, resonance, envelope times and
 * gains. renderSample() advances the glide, three oscillator phases, two accent segments and the
 * amplitude and filter envelopes, then passes the signal through the filter, high-pass, limiter,
 * drive smoother and compressor. The accent segments share accentCarry, so the level one leaves
 * behind raises the peak of the next attack.
 */
#include "SynthVoiceA.h"

#include "TimeCoefficient.h"

#include <algorithm>
#include <cmath>

namespace korvane::baseline
{

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double quarterToneRatio = 0.02930223664; // 2^(1/24) - 1

double noteFrequency (int note)
{
    // Note 69 gives 220 Hz and note 57 gives 110 Hz: each key sounds one octave below its usual
    // pitch.
    return std::pow (2.0, (note - 69) / 12.0) * 440.0 * 0.5;
}

// Same result as p - floor(p), without the call in the usual case.
double wrapPhase (double p)
{
    // For example 1.25 becomes 0.25 and -0.1 becomes 0.9, while anything already in [0, 1) comes
    // back untouched.
    return (p >= 1.0 || p < 0.0) ? p - std::floor (p) : p;
}
} // namespace

SynthVoiceA::SynthVoiceA() = default;

// Switches the voice's own math and all three processing stages together, so a comparison render
// uses one mode throughout.
void SynthVoiceA::setExactMath (bool exact)
{
    math.exact = exact;
    filter.setExactMath (exact);
    limiter.setExactMath (exact);
    compressor.setExactMath (exact);
}

void SynthVoiceA::prepare (double newSampleRate)
{
    using korvane::baseline::timeCoefficient;

    sampleRate = newSampleRate;
    decayMs = 1.0;

    // Each value is the per-sample multiplier for its time at this rate, so all of them must be
    // recomputed whenever the rate changes.
    coefFast = timeCoefficient (0.06, sampleRate);
    coefSmooth = timeCoefficient (6.0, sampleRate);
    coefAccent = timeCoefficient (1.0, sampleRate);
    coefAttackPlain = timeCoefficient (1.1, sampleRate);
    coefAttackAccent = timeCoefficient (30.0, sampleRate);
    coefDecayAccent = timeCoefficient (260.0, sampleRate);
    coefSegmentRelease = timeCoefficient (10.1, sampleRate);
    coefSustain = timeCoefficient (6000.0, sampleRate);

    // The gate flags are left as they are, so a prepare during a held note keeps the gate open but
    // restarts every envelope from 0 in its attack state.
    phaseMain = phaseDetuned = phaseSub = 0.0;
    accentSegmentLevel[0] = accentSegmentLevel[1] = 0.0;
    ampLevel = filterEnvLevel = gateLevel = 0.0;
    accentSegmentDecaying[0] = accentSegmentDecaying[1] = false;
    ampDecaying = filterEnvDecaying = false;
    driveState = 0.0;
    accentCarry = 0.0;
    oscMix = 0.0;

    filter.prepare (sampleRate, coefSmooth, coefAccent);
    limiter.prepare (sampleRate);
    compressor.prepare (sampleRate);
    highPass.reset();
    highPass.setHighPass (sampleRate, 100.0, 0.8);

    // Cleared so that the next setParameters snaps oscMix straight to the knob value.
    oscMixLatched = false;
}

void SynthVoiceA::noteOn (int note, bool legato, bool accent)
{
    // A legato note only moves the target, and renderSample then glides toward it; any other note
    // jumps there at once.
    targetFrequency = noteFrequency (note);
    if (! legato)
        currentFrequency = targetFrequency;
    // The main phase restarts only when the gate was closed, so a note played over a held one
    // continues the waveform; the other two phases restart on every non-legato note.
    if (! gateOn)
        phaseMain = 0.0;

    gateOn = true;
    slideOn = legato;
    // A legato note never carries an accent.
    accentOn = legato ? false : accent;

    if (! legato)
    {
        phaseDetuned = 0.0;
        phaseSub = 0.0;
    }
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

    // With diablo set the range is 50..2500 Hz, otherwise 200..2120 Hz; cutoff 0.5 gives 1275 Hz
    // or 1160 Hz respectively.
    cutoffHz = diabloIn ? cutoff * 2450.0f + 50.0f : cutoff * 1920.0f + 200.0f;

    // An accented note lowers resonance more the lower the cutoff knob is. With resonance 1,
    // cutoff 0.5 and diablo off: 0.76 * (1 - 0.5 * 0.46) = 0.76 * 0.77 = 0.5852. accentOn comes
    // from the last noteOn, which is why the note event must run first.
    const float r = (diabloIn ? 0.798f : 0.74f) * resonanceIn + 0.02f;
    const double accentScale = accentOn ? 1.0 - (1.0 - cutoff) * 0.46 : 1.0;
    resonance = static_cast<float> (r * accentScale);

    // The resulting ranges are envMod 0.223..1, decay 200..6200 ms (130..6130 ms with diablo),
    // release 40..2040 ms and accent 0.18..1.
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
}

// A segment has three states. With the gate closed it releases toward 0. While attacking it
// approaches accent + accentCarry and switches to decay once within 1e-4 of that peak, since an
// exponential approach never quite arrives. While decaying it falls toward 0. Releasing and
// decaying both write the level into accentCarry. Segment 0 runs first, so segment 1 sees the
// carry written in the same sample.
void SynthVoiceA::advanceAccentSegment (int i, double attackStep, double decayStep, double releaseStep, double accent)
{
    double& level = accentSegmentLevel[i];

    if (! gateOn)
    {
        // Clearing the flag makes the next open gate start with an attack.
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

void SynthVoiceA::renderSample (double& out)
{
    // Glide: a one-pole approach with a time constant of a quarter sixteenth.
    if (slideOn)
        currentFrequency += (targetFrequency - currentFrequency) / (sixteenthSeconds * sampleRate * 0.25);
    else
        currentFrequency = targetFrequency;

    // An accented note uses the 30 ms attack and a fixed 260 ms decay. It also overwrites decayMs,
    // which the next setParameters sets again from the knob.
    double attackCoefficient = coefAttackPlain;
    double segmentDecayCoefficient;
    if (accentOn)
    {
        attackCoefficient = coefAttackAccent;
        decayMs = 260.0;
        segmentDecayCoefficient = coefDecayAccent;
    }
    else
    {
        segmentDecayCoefficient = decayCoefficient.get (decayMs, sampleRate);
    }

    // Oscillator, from the phases before they advance.
    if (pitchBend != pitchRatioBend || tune != pitchRatioTune)
    {
        pitchRatioBend = pitchBend;
        pitchRatioTune = tune;
        pitchRatio = std::pow (2.0, 2.0 * pitchBend - 1.0) * std::pow (2.0, 2.0 * tune - 1.0);
    }
    const double f = pitchRatio * currentFrequency;

    // Both saws fall from 1 to -1 over a cycle, and both squares are +1 for the first half.
    const double saw1 = 1.0 - 2.0 * phaseMain;
    const double saw2 = 1.0 - 2.0 * phaseDetuned;
    const double square1 = phaseMain < 0.5 ? 1.0 : -1.0;
    const double square2 = phaseDetuned < 0.5 ? 1.0 : -1.0;
    // The sine only matters when it is heard (0 * sub adds nothing).
    const double sub = subAmount != 0.0f ? std::sin (static_cast<float> (twoPi * phaseSub)) : 0.0;
    const double n = noise.next() / 32767.0;

    // The phases advance only after the waveforms are read, so the first sample after a reset sits
    // at phase 0. The detuned phase runs up to a quarter tone fast (detune 1), and the sub phase
    // runs at half speed.
    phaseMain = wrapPhase (phaseMain + f / sampleRate);
    phaseDetuned = wrapPhase (phaseDetuned + (1.0 + detune * quarterToneRatio) * f / sampleRate);
    phaseSub = wrapPhase (phaseSub + 0.5 * f / sampleRate);

    // A NaN knob value is replaced by the current mix, so the 6 ms smoother simply holds its
    // value.
    if (std::isnan (osc))
        osc = static_cast<float> (oscMix);
    oscMix = (oscMix - osc) * coefSmooth + osc;
    const double m = oscMix;

    // tanh keeps the sum within plus or minus 1, so oscOut stays within plus or minus 0.5.
    const double oscillator = math.tanh (n * 0.001 + (2.0 * saw1 - saw2) * (1.0 - m)
                                         + (2.0 * square1 - square2) * m + subAmount * sub);
    const double oscOut = 0.5 * oscillator;

    // Two accent segments sharing one carry, so close accents build up.
    const double accent = accentOn ? 1.0 : 0.0;
    // Segment 0 releases over 10.1 ms. Segment 1 releases over 24000 times the sixteenth length in
    // ms, so a 0.125 s sixteenth gives 3000 ms.
    advanceAccentSegment (0, attackCoefficient, segmentDecayCoefficient, coefSegmentRelease, accent);
    const double e0 = accentSegmentLevel[0];
    advanceAccentSegment (1, attackCoefficient, segmentDecayCoefficient,
                          longReleaseCoefficient.get (sixteenthSeconds * 24000.0, sampleRate), accent);
    const double e1 = accentSegmentLevel[1];

    // Amplitude and filter envelopes, gate level.
    if (gateOn)
    {
        // The amp envelope attacks over 1.1 ms to 0.9999, then sinks toward 0 on the 6000 ms
        // coefficient for as long as the gate stays open.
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
            // The filter envelope decays toward -0.4, not 0, so fenv can go negative and pull the
            // cutoff below its base. With envMod 1 the factor falls to 1 - 6 * 0.16 = 0.04.
            filterEnvLevel = (filterEnvLevel + 0.4) * segmentDecayCoefficient - 0.4;
        }

        gateLevel = 1.0;
    }
    else
    {
        // The decaying flags are cleared so that the next gate attacks from whatever level the
        // release has reached. The gate level uses a release 10 ms shorter than the envelopes.
        ampDecaying = false;
        filterEnvDecaying = false;
        const double rel = releaseCoefficient.get (releaseMs, sampleRate);
        ampLevel = ampLevel * rel;
        filterEnvLevel = (filterEnvLevel + 0.4) * rel - 0.4;
        gateLevel = gateLevel * gateReleaseCoefficient.get (releaseMs - 10, sampleRate);
    }

    // Squaring while keeping the sign bends both curves, so they fall faster near zero.
    const double fenv = filterEnvLevel * std::fabs (filterEnvLevel);
    const double gate = gateLevel * std::fabs (gateLevel);

    // Modulation.
    const double a = accentAmount;
    // With fenv 1, envMod 1 and no accent, the cutoff reaches 7 times cutoffHz. Segment 1 adds to
    // the cutoff only above 1, which happens once carries have stacked.
    const double cutoff = cutoffHz * (1.0 + 6.0 * envMod * (fenv + 0.1 * a * e0 + a * std::max (e1 - 1.0, 0.0)));
    // Resonance fades with the square of the gate level during release, and an accent adds 0.28 *
    // a * e0 on top.
    const double res = resonance * gate + 0.28 * a * e0;
    const double x = (ampLevel + 2.0 * a * e0) * oscOut;

    double y = filter.process (x, cutoff, res, envMod, diablo, accentOn);
    y = highPass.process (y);

    // Drive raises the limiter input from 1 to 11 times and lowers its output from 1 to 0.5 times.
    // The result is smoothed over 0.06 ms before the compressor.
    const double limited = limiter.process ((1.0 + 10.0 * drive) * y);
    const double d = (1.0 - 0.5 * drive) * limited;
    driveState = (driveState - d) * coefFast + d;
    const double compressed = compressor.process (driveState);

    out = outputGain * compressed;
}

} // namespace korvane::baseline
