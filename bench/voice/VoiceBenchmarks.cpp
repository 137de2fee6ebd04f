// Cost of one rendered sample per voice at 48 kHz, driven as the processor
// drives them: note events, then setParameters and renderSample every sample,
// under flush-to-zero.

#include "SynthVoiceA.h"
#include "SynthVoiceB.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr double sixteenth = 0.125; // 120 BPM
constexpr int stepSamples = 6000;
constexpr int phraseSteps = 16;

struct Knobs
{
    float osc, tune, detune, cutoff, resonance, envMod, decay, release, accent, subAmount, drive, output;
    bool diablo;
};

// The plug-in's defaults, and a busier patch that keeps every stage working.
constexpr Knobs defaults { 0.0f, 0.5f, 0.0f, 0.04f, 0.879f, 0.899f, 0.02f, 0.05f, 0.29f, 0.0f, 0.089f, 0.6f, false };
constexpr Knobs busy { 0.4f, 0.5f, 0.3f, 0.45f, 0.95f, 0.7f, 0.5f, 0.4f, 0.8f, 0.5f, 0.6f, 0.8f, true };

// A bass phrase with accents, slides and rests: what each step does.
struct Step
{
    int note;
    bool accent, slide, rest;
};

constexpr Step phrase[phraseSteps] = {
    { 36, true, false, false }, { 36, false, false, false }, { 48, false, true, false }, { 0, false, false, true },
    { 39, true, false, false }, { 41, false, true, false },  { 43, false, true, false }, { 36, false, false, false },
    { 0, false, false, true },  { 46, true, false, false },  { 34, false, false, false }, { 36, true, true, false },
    { 48, false, false, false }, { 0, false, false, true },  { 43, true, false, false },  { 41, false, true, false },
};

template <typename Voice>
void applyStep (Voice& v, const Step& s)
{
    if (s.rest)
        v.clearGate();
    else
        v.noteOn (s.note, s.slide && v.gateOn, s.accent);
}

template <typename Voice>
double renderPhraseSample (Voice& v, const Knobs& k, int sample)
{
    if (sample % stepSamples == 0)
        applyStep (v, phrase[(sample / stepSamples) % phraseSteps]);
    v.setParameters (k.osc, k.tune, k.detune, k.cutoff, k.resonance, k.envMod, k.decay, k.release, k.accent,
                     k.subAmount, k.drive, k.output, k.diablo, sixteenth, 0.5f);
    double out = 0.0;
    v.renderSample (out);
    return out;
}

constexpr int samplesPerIteration = 4800;

void reportPerSample (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter (static_cast<double> (samplesPerIteration),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

template <typename Voice>
void oneVoice (benchmark::State& state, const Knobs& knobs, bool exactMath)
{
    _mm_setcsr (_mm_getcsr() | 0x8040);
    Voice v;
    v.prepare (sampleRate);
    v.setExactMath (exactMath);
    int sample = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < samplesPerIteration; ++i, ++sample)
            benchmark::DoNotOptimize (renderPhraseSample (v, knobs, sample));
    }
    reportPerSample (state);
}

void bothVoices (benchmark::State& state, const Knobs& knobs, bool exactMath)
{
    _mm_setcsr (_mm_getcsr() | 0x8040);
    SynthVoiceA a;
    SynthVoiceB b;
    a.prepare (sampleRate);
    b.prepare (sampleRate);
    a.setExactMath (exactMath);
    b.setExactMath (exactMath);
    int sample = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < samplesPerIteration; ++i, ++sample)
        {
            const double sa = renderPhraseSample (a, knobs, sample);
            const double sb = renderPhraseSample (b, knobs, sample);
            benchmark::DoNotOptimize (0.5 * sa + 0.5 * sb);
        }
    }
    reportPerSample (state);
}
} // namespace

void voiceA (benchmark::State& state, const Knobs& knobs, bool exactMath) { oneVoice<SynthVoiceA> (state, knobs, exactMath); }
void voiceB (benchmark::State& state, const Knobs& knobs, bool exactMath) { oneVoice<SynthVoiceB> (state, knobs, exactMath); }

// The shipping (fast) maths, and the standard library's for comparison.
BENCHMARK_CAPTURE (voiceA, defaults, defaults, false);
BENCHMARK_CAPTURE (voiceB, defaults, defaults, false);
BENCHMARK_CAPTURE (bothVoices, defaults, defaults, false);
BENCHMARK_CAPTURE (voiceA, busy, busy, false);
BENCHMARK_CAPTURE (voiceB, busy, busy, false);
BENCHMARK_CAPTURE (bothVoices, busy, busy, false);
BENCHMARK_CAPTURE (bothVoices, defaults_libraryMath, defaults, true);
BENCHMARK_CAPTURE (bothVoices, busy_libraryMath, busy, true);
