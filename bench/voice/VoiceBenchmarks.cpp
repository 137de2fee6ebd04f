// Cost of one rendered sample per voice, driven as the processor drives them,
// under flush-to-zero: setParameters once per block of 64 samples, note
// events at their samples and render() over the runs between them (the
// earlier processor called setParameters and renderSample for every sample;
// the earlier voices are driven that way). The versusBaseline runs measure the
// live voices and the earlier ones (taken from the history, see
// BaselineVoices.cmake) in turns within one run, so their ratio holds
// however busy the machine is; the _sameDriving runs give the live voices
// setParameters every sample too.

#include "SynthVoiceA.h"
#include "SynthVoiceB.h"
#include "baseline/SynthVoiceA.h"
#include "baseline/SynthVoiceB.h"

#include <benchmark/benchmark.h>
#include <xmmintrin.h>

#include <cmath>
#include <ctime>
#include <vector>
#include <algorithm>

namespace
{
constexpr double sixteenth = 0.125; // 120 BPM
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

constexpr int blockSize = 64;
constexpr int maxChunk = 19200;

// One voice playing the phrase from its start. With `runs`, as the processor
// drives the live voices: setParameters at the start of every block and
// render() over the runs of samples between note events. Without, as the
// earlier processor drove them: setParameters and renderSample every sample.
template <typename Voice, bool runs>
struct Player
{
    Voice voice;
    int stepSamples;
    long sample = 0;

    Player (double rate, bool exactMath = false) : stepSamples (static_cast<int> (std::lround (sixteenth * rate)))
    {
        voice.prepare (rate);
        voice.setExactMath (exactMath);
    }

    void setParameters (const Knobs& k)
    {
        voice.setParameters (k.osc, k.tune, k.detune, k.cutoff, k.resonance, k.envMod, k.decay, k.release, k.accent,
                             k.subAmount, k.drive, k.output, k.diablo, sixteenth, 0.5f);
    }

    void noteEvent()
    {
        const Step& s = phrase[(sample / stepSamples) % phraseSteps];
        if (s.rest)
            voice.clearGate();
        else
            voice.noteOn (s.note, s.slide && voice.gateOn, s.accent);
    }

    void renderInto (double* out, int n, const Knobs& k)
    {
        for (int i = 0; i < n;)
        {
            if (sample % stepSamples == 0)
                noteEvent();
            if constexpr (runs)
            {
                if (sample % blockSize == 0)
                    setParameters (k);
                const long untilStep = stepSamples - sample % stepSamples;
                const long untilBlock = blockSize - sample % blockSize;
                const int length = static_cast<int> (std::min ({ untilStep, untilBlock, static_cast<long> (n - i) }));
                voice.render (out + i, length);
                i += length;
                sample += length;
            }
            else
            {
                setParameters (k);
                voice.renderSample (out[i]);
                ++i;
                ++sample;
            }
        }
    }
};

// Both voices and their mix.
template <typename A, typename B, bool runs>
struct BothPlayer
{
    Player<A, runs> a;
    Player<B, runs> b;
    std::vector<double> outA = std::vector<double> (maxChunk), outB = std::vector<double> (maxChunk);

    BothPlayer (double rate, bool exactMath = false) : a (rate, exactMath), b (rate, exactMath) {}

    void renderInto (double* out, int n, const Knobs& k)
    {
        a.renderInto (outA.data(), n, k);
        b.renderInto (outB.data(), n, k);
        for (int i = 0; i < n; ++i)
            out[i] = 0.5 * outA[(size_t) i] + 0.5 * outB[(size_t) i];
    }
};

using LiveBoth = BothPlayer<SynthVoiceA, SynthVoiceB, true>;
using BaselineBoth = BothPlayer<korvane::baseline::SynthVoiceA, korvane::baseline::SynthVoiceB, false>;

constexpr double benchRate = 48000.0;
constexpr int samplesPerIteration = 4800;

void setFlushToZero() { _mm_setcsr (_mm_getcsr() | 0x8040); }

void reportPerSample (benchmark::State& state)
{
    state.counters["per_sample"] = benchmark::Counter (static_cast<double> (samplesPerIteration),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

template <typename P>
void run (benchmark::State& state, const Knobs& knobs, bool exactMath)
{
    setFlushToZero();
    P player (benchRate, exactMath);
    std::vector<double> out (samplesPerIteration);
    for (auto _ : state)
    {
        player.renderInto (out.data(), samplesPerIteration, knobs);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

double threadSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + 1e-9 * static_cast<double> (t.tv_nsec);
}

// Renders `samples` samples and adds the thread's CPU time they took.
template <typename P>
void timedChunk (P& player, const Knobs& knobs, std::vector<double>& out, int samples, double& seconds)
{
    const double start = threadSeconds();
    player.renderInto (out.data(), samples, knobs);
    benchmark::DoNotOptimize (out.data());
    benchmark::ClobberMemory();
    seconds += threadSeconds() - start;
}

// Live and baseline voices in turns, 100 ms of sound each: ns per sample of
// voice A, voice B and both, and the live / baseline ratio for both (over the
// whole run, and the median of the iterations' ratios).
template <bool liveRuns>
void compare (benchmark::State& state, const Knobs& knobs)
{
    setFlushToZero();
    const double rate = static_cast<double> (state.range (0));
    const int chunk = static_cast<int> (rate / 10.0);

    Player<SynthVoiceA, liveRuns> liveA (rate);
    Player<SynthVoiceB, liveRuns> liveB (rate);
    BothPlayer<SynthVoiceA, SynthVoiceB, liveRuns> liveBoth (rate);
    Player<korvane::baseline::SynthVoiceA, false> baseA (rate);
    Player<korvane::baseline::SynthVoiceB, false> baseB (rate);
    BaselineBoth baseBoth (rate);
    std::vector<double> out (maxChunk);

    double tLiveA = 0, tLiveB = 0, tLiveBoth = 0, tBaseA = 0, tBaseB = 0, tBaseBoth = 0;
    std::vector<double> ratios; // per iteration: a burst of load on the machine moves few of them
    for (auto _ : state)
    {
        const double liveBefore = tLiveBoth, baseBefore = tBaseBoth;
        timedChunk (baseBoth, knobs, out, chunk, tBaseBoth);
        timedChunk (liveBoth, knobs, out, chunk, tLiveBoth);
        ratios.push_back ((tLiveBoth - liveBefore) / (tBaseBoth - baseBefore));
        timedChunk (baseA, knobs, out, chunk, tBaseA);
        timedChunk (liveA, knobs, out, chunk, tLiveA);
        timedChunk (baseB, knobs, out, chunk, tBaseB);
        timedChunk (liveB, knobs, out, chunk, tLiveB);
    }

    const double samples = static_cast<double> (state.iterations()) * chunk;
    auto ns = [samples] (double seconds) { return benchmark::Counter (1e9 * seconds / samples); };
    state.counters["A_ns"] = ns (tLiveA);
    state.counters["A_base_ns"] = ns (tBaseA);
    state.counters["B_ns"] = ns (tLiveB);
    state.counters["B_base_ns"] = ns (tBaseB);
    state.counters["both_ns"] = ns (tLiveBoth);
    state.counters["both_base_ns"] = ns (tBaseBoth);
    state.counters["both_ratio"] = benchmark::Counter (tLiveBoth / tBaseBoth);
    std::sort (ratios.begin(), ratios.end());
    state.counters["both_ratio_median"] = benchmark::Counter (ratios.empty() ? 0.0 : ratios[ratios.size() / 2]);
}
} // namespace

void versusBaseline (benchmark::State& state, const Knobs& knobs) { compare<true> (state, knobs); }
void versusBaseline_sameDriving (benchmark::State& state, const Knobs& knobs) { compare<false> (state, knobs); }

void voiceA (benchmark::State& state, const Knobs& knobs, bool exactMath)
{
    run<Player<SynthVoiceA, true>> (state, knobs, exactMath);
}
void voiceB (benchmark::State& state, const Knobs& knobs, bool exactMath)
{
    run<Player<SynthVoiceB, true>> (state, knobs, exactMath);
}
void bothVoices (benchmark::State& state, const Knobs& knobs, bool exactMath) { run<LiveBoth> (state, knobs, exactMath); }
void bothVoicesBaseline (benchmark::State& state, const Knobs& knobs, bool exactMath)
{
    run<BaselineBoth> (state, knobs, exactMath);
}

// 48 kHz, the shipping (fast) maths, and the standard library's for comparison.
BENCHMARK_CAPTURE (voiceA, defaults, defaults, false);
BENCHMARK_CAPTURE (voiceB, defaults, defaults, false);
BENCHMARK_CAPTURE (bothVoices, defaults, defaults, false);
BENCHMARK_CAPTURE (bothVoicesBaseline, defaults, defaults, false);
BENCHMARK_CAPTURE (voiceA, busy, busy, false);
BENCHMARK_CAPTURE (voiceB, busy, busy, false);
BENCHMARK_CAPTURE (bothVoices, busy, busy, false);
BENCHMARK_CAPTURE (bothVoicesBaseline, busy, busy, false);
BENCHMARK_CAPTURE (bothVoices, defaults_libraryMath, defaults, true);
BENCHMARK_CAPTURE (bothVoices, busy_libraryMath, busy, true);

// The ratio to the earlier voices, per patch and sample rate.
BENCHMARK_CAPTURE (versusBaseline, defaults, defaults)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000);
BENCHMARK_CAPTURE (versusBaseline, busy, busy)->Arg (44100)->Arg (48000)->Arg (96000)->Arg (192000);
BENCHMARK_CAPTURE (versusBaseline_sameDriving, defaults, defaults)->Arg (48000);
BENCHMARK_CAPTURE (versusBaseline_sameDriving, busy, busy)->Arg (48000);
