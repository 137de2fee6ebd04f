// Behaviour both voice models share: the note interface, silence, pitch,
// glide, accent, the guards on bad inputs, and stability over a parameter grid.

#include "VoiceTestSupport.h"

#include "ReferencePhrase.h"

#include "SynthVoiceA.h"
#include "SynthVoiceB.h"

#include <cmath>
#include <random>
#include <string>

using namespace voicetest;

namespace
{
// Per-voice differences the shared tests check against: whether clearGate leaves accentOn set,
// whether prepare also clears gate, accent and slide, and which output levels must give exact
// silence.
template <typename Voice>
struct Traits;

template <>
struct Traits<SynthVoiceA>
{
    static constexpr bool clearGateKeepsAccent = true;
    static constexpr bool prepareClosesGate = false;
    static std::vector<float> silentOutputs() { return { 0.0f }; }
};

template <>
struct Traits<SynthVoiceB>
{
    static constexpr bool clearGateKeepsAccent = false;
    static constexpr bool prepareClosesGate = true;
    // For SynthVoiceB an output of -0.5 must be exactly silent as well as 0.
    static std::vector<float> silentOutputs() { return { 0.0f, -0.5f }; }
};

template <typename Voice>
class VoiceTest : public ::testing::Test
{
protected:
    Voice voice;

    void prepare (double rate = 48000.0)
    {
        voice.prepare (rate);
        // The noise seed is fixed after every prepare, so renders that include noise repeat
        // exactly from run to run.
        voice.setNoiseSeed (12345);
    }

    // Closes the gate as the processor does when the last key goes up.
    void releaseAll() { voice.clearGate(); }
};

struct VoiceNames
{
    template <typename T>
    static std::string GetName (int)
    {
        // Gives the typed instances readable suffixes in test output instead of numbers.
        return std::is_same_v<T, SynthVoiceA> ? "VoiceA" : "VoiceB";
    }
};

using Voices = ::testing::Types<SynthVoiceA, SynthVoiceB>;
TYPED_TEST_SUITE (VoiceTest, Voices, VoiceNames);

double noteHz (int note)
{
    // Equal temperament from 440 Hz at note 69, then an octave lower: note 69 gives 220 Hz, 81
    // gives 440 Hz, 45 gives 55 Hz.
    return 440.0 * std::pow (2.0, (note - 69) / 12.0) * 0.5;
}
} // namespace

TYPED_TEST (VoiceTest, NoteOnSetsFlagsFrequenciesAndPhaseAsATable)
{
    struct Case { bool gateBefore, legato, accent; };
    // All eight combinations of gate, legato and accent.
    const Case cases[] = {
        { false, false, false }, { false, false, true }, { false, true, false }, { false, true, true },
        { true, false, false },  { true, false, true },  { true, true, false },  { true, true, true },
    };
    for (const Case& c : cases)
    {
        this->prepare();
        auto& v = this->voice;
        // Accent and slide start opposite to what noteOn should leave, with phase 0.3 and
        // frequency 100 Hz, so a missed update, reset or jump shows.
        v.gateOn = c.gateBefore;
        v.accentOn = ! c.accent;
        v.slideOn = ! c.legato;
        v.phaseMain = 0.3;
        v.currentFrequency = 100.0;

        v.noteOn (69, c.legato, c.accent);

        SCOPED_TRACE (::testing::Message() << "gate " << c.gateBefore << " legato " << c.legato << " accent " << c.accent);
        EXPECT_NEAR (v.targetFrequency, 220.0, 1e-9);
        // Legato keeps the current frequency so it can glide; otherwise the frequency jumps
        // straight to the target.
        EXPECT_EQ (v.currentFrequency, c.legato ? 100.0 : v.targetFrequency);
        // Phase restarts at 0 only from a closed gate; a note over an open gate keeps the running
        // phase.
        EXPECT_EQ (v.phaseMain, c.gateBefore ? 0.3 : 0.0);
        EXPECT_TRUE (v.gateOn);
        EXPECT_EQ (v.slideOn, c.legato);
        EXPECT_EQ (v.accentOn, c.accent && ! c.legato); // legato notes never accent
    }

    // Two more keys check the octave mapping: 81 is one octave above 69 and 45 two octaves below.
    this->voice.noteOn (81, false, false);
    EXPECT_NEAR (this->voice.targetFrequency, 440.0, 1e-9);
    this->voice.noteOn (45, false, false);
    EXPECT_NEAR (this->voice.targetFrequency, 55.0, 1e-9);
}

TYPED_TEST (VoiceTest, ClearGateAndPrepareTouchTheFlagsEachVoiceOwns)
{
    using T = Traits<TypeParam>;
    auto& v = this->voice;
    this->prepare();
    v.noteOn (60, false, true);
    v.slideOn = true;

    v.clearGate();
    EXPECT_FALSE (v.gateOn);
    EXPECT_FALSE (v.slideOn);
    EXPECT_EQ (v.accentOn, T::clearGateKeepsAccent);

    // Every flag is set, and the two frequencies differ, so prepare's effect on each shows
    // separately.
    v.gateOn = v.accentOn = v.slideOn = true;
    v.currentFrequency = 123.0;
    v.targetFrequency = 321.0;
    v.prepare (48000.0);
    EXPECT_EQ (v.gateOn, ! T::prepareClosesGate);
    EXPECT_EQ (v.accentOn, ! T::prepareClosesGate);
    EXPECT_EQ (v.slideOn, ! T::prepareClosesGate);
    EXPECT_EQ (v.currentFrequency, 123.0); // frequencies survive a reset
    EXPECT_EQ (v.targetFrequency, 321.0);
    EXPECT_EQ (v.phaseMain, 0.0);
}

TYPED_TEST (VoiceTest, PreparedVoiceIsExactlySilentUntilANote)
{
    Params p;
    // Loud settings, so any residue or self-oscillation after prepare would give a nonzero sample.
    p.drive = 1.0f;
    p.output = 1.0f;
    p.resonance = 1.0f;

    this->prepare();
    // Exact equality, not a tolerance: no noise floor or offset is allowed before a note.
    for (double s : render (this->voice, p, 4800))
        ASSERT_EQ (s, 0.0);

    // After a loud note, a reset (with the gate closed, as callers do) is silent at once.
    this->voice.noteOn (40, false, true);
    ASSERT_GT (peak (render (this->voice, p, 4800)), 0.1);
    // The gate is closed before the reset because SynthVoiceA's prepare keeps the flags, and an
    // open gate would keep sounding.
    this->releaseAll();
    this->prepare();
    for (double s : render (this->voice, p, 4800))
        ASSERT_EQ (s, 0.0);
}

TYPED_TEST (VoiceTest, OutputLevelZeroIsExactSilence)
{
    for (float output : Traits<TypeParam>::silentOutputs())
    {
        Params p;
        p.output = output;
        p.drive = 1.0f;
        p.resonance = 1.0f;
        this->prepare();
        // An accented, driven, resonant note is the loudest case, and it must still come out
        // exactly zero.
        this->voice.noteOn (45, false, true);
        for (double s : render (this->voice, p, 9600))
            ASSERT_EQ (s, 0.0) << output;
    }
}

TYPED_TEST (VoiceTest, ReleaseEndsInExactZeroAndANewNoteStillSounds)
{
    for (double rate : { 44100.0, 192000.0 })
    {
        Params p;
        // Release 0 and full resonance make the tail the test waits to reach exact zero.
        p.release = 0.0f;
        p.resonance = 1.0f;
        this->prepare (rate);
        this->voice.noteOn (45, false, true);
        render (this->voice, p, samplesFor (0.2, rate));
        this->releaseAll();

        // Without the processor's flush-to-zero: the filter and high-pass
        // flushes end the tail, and only the smoothing after them passes
        // briefly through subnormal sizes on its way to zero.
        std::vector<double> tail;
        {
            // Subnormals are allowed only for the tail render, so they can appear and be counted;
            // the guard restores flush-to-zero before the new note.
            const ScopedSubnormalsAllowed subnormalsAllowed;
            tail = render (this->voice, p, samplesFor (2.0, rate));
        }
        // Of the 2 s tail, only the last second must be exactly zero.
        const auto lastHalf = std::vector<double> (tail.begin() + (long) tail.size() / 2, tail.end());
        for (double s : lastHalf)
            ASSERT_EQ (s, 0.0) << rate;
        // Fewer than 1000 subnormal samples out of 88200 tail samples at 44.1 kHz, or 384000 at
        // 192 kHz.
        EXPECT_LT (std::count_if (tail.begin(), tail.end(), isSubnormal), 1000) << rate;

        // A new unaccented note must sound, so reaching zero must not leave the voice stuck.
        this->voice.noteOn (45, false, false);
        EXPECT_GT (rms (render (this->voice, p, samplesFor (0.1, rate))), 0.01) << rate;
    }
}

TYPED_TEST (VoiceTest, PitchFollowsKeyBendAndTune)
{
    struct Case { int note; float bend, tune; double rate, expectedHz; };
    // Each table row fits expected = noteHz × 2^(2(bend-0.5)) × 2^(2(tune-0.5)); bend 0.75 gives
    // half an octave up, 220√2 ≈ 311.1 Hz.
    const Case cases[] = {
        { 69, 0.5f, 0.5f, 48000.0, 220.0 },   // one octave below the key
        { 57, 0.5f, 0.5f, 48000.0, 110.0 },
        { 69, 0.5f, 0.5f, 96000.0, 220.0 },
        { 69, 1.0f, 0.5f, 48000.0, 440.0 },   // bend and tune each span an octave either way
        { 69, 0.0f, 0.5f, 48000.0, 110.0 },
        { 69, 0.5f, 1.0f, 44100.0, 440.0 },
        { 69, 0.5f, 0.0f, 44100.0, 110.0 },
        { 69, 0.75f, 0.5f, 48000.0, 220.0 * std::sqrt (2.0) },
    };
    for (const Case& c : cases)
    {
        Params p;
        // Filter fully open, no envelope on it and a long decay, so the waveform keeps a steady
        // shape for the autocorrelation.
        p.cutoff = 1.0f;
        p.resonance = 0.0f;
        p.envMod = 0.0f;
        p.decay = 1.0f;
        p.pitchBend = c.bend;
        p.tune = c.tune;
        this->prepare (c.rate);
        this->voice.noteOn (c.note, false, false);
        // The first 0.1 s is thrown away, then 0.08 s is measured.
        render (this->voice, p, samplesFor (0.1, c.rate));
        const auto x = render (this->voice, p, samplesFor (0.08, c.rate));
        // A tolerance of 0.3%: 220 Hz must land within ±0.66 Hz.
        EXPECT_NEAR (estimatePitch (x, c.rate), c.expectedHz, c.expectedHz * 0.003)
            << "note " << c.note << " bend " << c.bend << " tune " << c.tune << " at " << c.rate;
    }
}

TYPED_TEST (VoiceTest, GlideTimeConstantIsAQuarterSixteenth)
{
    struct Case { double rate, sixteenth; };
    for (const Case c : { Case { 48000.0, 0.125 }, Case { 96000.0, 0.125 }, Case { 44100.0, 0.0625 } })
    {
        Params p;
        p.sixteenthSeconds = c.sixteenth;
        this->prepare (c.rate);
        auto& v = this->voice;
        v.noteOn (57, false, false);
        // renderOne also calls setParameters, so the sixteenth length is set before the glide
        // starts.
        renderOne (v, p);
        v.noteOn (69, true, false);
        ASSERT_TRUE (v.slideOn);

        // Gliding from 110 Hz to 220 Hz.
        const double from = noteHz (57), to = noteHz (69);
        render (v, p, samplesFor (c.sixteenth * 0.25, c.rate));
        // After one time constant an exponential glide has e^-1 ≈ 0.368 of its distance left; at
        // 48 kHz a quarter of 0.125 s is 1500 samples, so the frequency should be about 220 -
        // 0.368 × 110 ≈ 179.5 Hz.
        EXPECT_NEAR ((v.currentFrequency - to) / (from - to), std::exp (-1.0), 0.004) << c.rate;
        render (v, p, samplesFor (c.sixteenth * 2.0, c.rate));
        // The total elapsed is 2.25 sixteenths, or 9 time constants; the tolerance of 110 × e^-8.5
        // ≈ 0.022 Hz leaves half a constant of margin.
        EXPECT_NEAR (v.currentFrequency, to, (to - from) * std::exp (-8.5));
    }
}

TYPED_TEST (VoiceTest, UnusableSixteenthLengthKeepsTheLastOneAndInfinityFreezesTheGlide)
{
    const double rate = 48000.0;
    // NaN, zero, negatives, and lengths far under a sample or about 1.5 samples (31 µs at 48 kHz).
    for (double bad : { notANumber, 0.0, -0.1, -infinity, 1e-9, 1.5 / rate })
    {
        // A twin fed only the good 0.125 s length; the voice under test must match it sample for
        // sample, which means it kept that length.
        TypeParam reference;
        auto& v = this->voice;
        for (auto* x : { &v, &reference })
        {
            x->prepare (rate);
            x->setNoiseSeed (1);
            x->noteOn (45, false, true);
        }
        Params good, broken;
        good.sixteenthSeconds = 0.125;
        broken.sixteenthSeconds = bad;
        render (v, good, 100);
        render (reference, good, 100);
        v.noteOn (69, true, false);
        reference.noteOn (69, true, false);

        // Exact equality over 4800 samples, through the glide.
        for (int i = 0; i < 4800; ++i)
        {
            const double a = renderOne (v, broken);
            const double b = renderOne (reference, good);
            ASSERT_TRUE (std::isfinite (a)) << bad;
            ASSERT_EQ (a, b) << bad << " at " << i;
        }
        v.clearGate();
        reference.clearGate();
        for (int i = 0; i < 9600; ++i) // the accent release also uses the length
            ASSERT_EQ (renderOne (v, broken), renderOne (reference, good)) << bad << " at " << i;
    }

    // A host tempo of 0 gives an infinite length: the glide holds where it is.
    auto& v = this->voice;
    this->prepare (rate);
    Params p;
    v.noteOn (45, false, false);
    renderOne (v, p);
    v.noteOn (69, true, false);
    // 200 samples is well inside the 1500-sample time constant, so the held frequency lies
    // strictly between the two notes.
    render (v, p, 200);
    const double held = v.currentFrequency;
    Params frozen;
    frozen.sixteenthSeconds = infinity;
    for (double s : render (v, frozen, 2000))
        ASSERT_TRUE (std::isfinite (s));
    // Exact equality: under an infinite length the glide must not move at all.
    EXPECT_EQ (v.currentFrequency, held);
    render (v, p, 200);
    EXPECT_GT (v.currentFrequency, held); // moves on once a finite length arrives
}

// Every value setParameters takes may arrive NaN or +-inf, for one sample or
// many, from the first call after prepare or in the middle of a note: the
// output stays finite, and the note sounds again once sane values return.
TYPED_TEST (VoiceTest, NonFiniteParameterDoesNotSilenceTheVoice)
{
    // Member pointers let one loop break each float field in turn; sixteenthSeconds is a double,
    // so its case is added separately.
    struct Knob { const char* name; float Params::*field; };
    const Knob knobs[] = {
        { "osc", &Params::osc },         { "tune", &Params::tune },       { "detune", &Params::detune },
        { "cutoff", &Params::cutoff },   { "resonance", &Params::resonance }, { "envMod", &Params::envMod },
        { "decay", &Params::decay },     { "release", &Params::release }, { "accent", &Params::accent },
        { "subAmount", &Params::subAmount }, { "drive", &Params::drive }, { "output", &Params::output },
        { "pitchBend", &Params::pitchBend },
    };
    struct Case { std::string name; Params broken; };
    auto allFinite = [] (const std::vector<double>& x) {
        return std::all_of (x.begin(), x.end(), [] (double s) { return std::isfinite (s); });
    };
    Params p;
    // A base setting with oscillator, sub and drive away from zero, so those paths are in the
    // signal.
    p.osc = 0.7f;
    p.subAmount = 0.3f;
    p.drive = 0.3f;
    std::vector<Case> cases;
    for (double bad : { notANumber, infinity, -infinity })
    {
        for (const Knob& k : knobs)
        {
            // Each case copies the base and breaks one field: 13 knobs plus the sixteenth, for
            // each of 3 bad values, makes 42 cases.
            Case c { std::string (k.name) + " " + std::to_string (bad), p };
            c.broken.*k.field = static_cast<float> (bad);
            cases.push_back (c);
        }
        Case c { "sixteenth " + std::to_string (bad), p };
        c.broken.sixteenthSeconds = bad;
        cases.push_back (c);
    }

    // Each case runs 2 × 2 × 2 = 8 ways: start 0 breaks the first setParameters after prepare,
    // 2400 (50 ms at 48 kHz) breaks mid-note, and length 1 is a single sample.
    for (const Case& c : cases)
        for (bool accent : { false, true })
            for (int badStart : { 0, 2400 })
                for (int badLength : { 1, 2400 })
                {
                    SCOPED_TRACE (::testing::Message() << c.name << (accent ? ", accented" : "") << " from sample "
                                                       << badStart << " for " << badLength);
                    auto& v = this->voice;
                    this->prepare();
                    v.noteOn (45, false, accent);
                    render (v, p, badStart);
                    EXPECT_TRUE (allFinite (render (v, c.broken, badLength)));
                    const auto held = render (v, p, 2400);
                    EXPECT_TRUE (allFinite (held));
                    // Above 0.01 RMS once sane values return, so no state stays stuck at NaN or
                    // zero.
                    EXPECT_GT (rms (held), 0.01);

                    // A release under the bad value, then a new note.
                    this->releaseAll();
                    // The release is rendered with the bad values still applied.
                    EXPECT_TRUE (allFinite (render (v, c.broken, badLength)));
                    v.noteOn (45, false, accent);
                    const auto next = render (v, p, 2400);
                    EXPECT_TRUE (allFinite (next));
                    EXPECT_GT (rms (next), 0.01);
                }
}

TYPED_TEST (VoiceTest, AccentRaisesLevelAndCutoff)
{
    Params p;
    // A low cutoff with envelope modulation and full accent, and a low output with no drive, so
    // both accent effects can be measured.
    p.cutoff = 0.2f;
    p.resonance = 0.2f;
    p.envMod = 0.5f;
    p.accent = 1.0f;
    p.drive = 0.0f;
    p.output = 0.3f;

    struct Result { double level, maxCutoff; };
    auto play = [&] (bool accent) {
        this->prepare();
        this->voice.noteOn (45, false, accent);
        double maxCutoff = 0.0;
        std::vector<double> x;
        for (int i = 0; i < 4800; ++i)
        {
            x.push_back (renderOne (this->voice, p));
            // The largest cutoff seen over 0.1 s, read after each sample.
            maxCutoff = std::max (maxCutoff, this->voice.filterCutoffInUse());
        }
        return Result { rms (x), maxCutoff };
    };

    const Result plain = play (false);
    const Result accented = play (true);
    // Accent must add over 25% RMS and lift the largest cutoff by over 5% against the same note
    // unaccented.
    EXPECT_GT (accented.level, plain.level * 1.25);
    EXPECT_GT (accented.maxCutoff, plain.maxCutoff * 1.05);
}

TYPED_TEST (VoiceTest, ParameterGridWithAccentsAndLegatoStaysFiniteAndBounded)
{
    // A fixed seed makes the random sets the same on every run.
    std::mt19937 rng (2024);
    std::uniform_int_distribution<int> pick (0, 4);
    // Values on the grid 0, 0.25, 0.5, 0.75, 1.
    auto knob = [&] { return 0.25f * static_cast<float> (pick (rng)); };

    for (double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 })
    {
        for (int set = 0; set < 10; ++set)
        {
            Params p;
            if (set < 2)
            {
                // Sets 0 and 1 are the all-zero and all-one corners, with output 1 and diablo only
                // in the all-one set.
                const float corner = set == 0 ? 0.0f : 1.0f;
                p = Params { corner, corner, corner, corner, corner, corner, corner, corner, corner, corner, corner, 1.0f };
                p.diablo = set == 1;
            }
            else
            {
                // Twelve grid values fill osc through output in order; diablo is on when pick
                // gives 0 or 1, two chances in five.
                p = Params { knob(), knob(), knob(), knob(), knob(), knob(), knob(), knob(), knob(), knob(), knob(), knob() };
                p.diablo = pick (rng) < 2;
                p.pitchBend = knob();
            }
            // Sets 0, 3, 6 and 9 use a 30 ms sixteenth and the rest 110 ms.
            p.sixteenthSeconds = set % 3 == 0 ? 0.03 : 0.11;

            this->prepare (rate);
            auto& v = this->voice;
            // One sixteenth per step: 0.03 s at 44100 Hz is 1323 samples.
            const int step = samplesFor (p.sixteenthSeconds, rate);
            double largest = 0.0;
            for (int i = 0; i < 14; ++i)
            {
                // Steps 4 and 9 rest, legato is asked for on steps 1, 5, 9 and 13 when the gate is
                // open, and steps 0, 3, 6, 9 and 12 are accented; notes run 28 to 63.
                const bool rest = i % 5 == 4;
                const bool legato = i % 4 == 1 && v.gateOn;
                if (rest)
                    v.clearGate();
                else
                    v.noteOn (28 + (i * 7) % 36, legato, i % 3 == 0);

                for (int j = 0; j < step; ++j)
                {
                    const double s = renderOne (v, p);
                    ASSERT_TRUE (std::isfinite (s)) << rate << " set " << set;
                    largest = std::max (largest, std::fabs (s));
                }
            }
            v.clearGate();
            for (double s : render (v, p, samplesFor (0.1, rate)))
                ASSERT_TRUE (std::isfinite (s));

            // The peak over every step must stay under 1.41 × 1.1 ≈ 1.551.
            EXPECT_LE (largest, 1.41 * 1.1) << rate << " set " << set;
        }
    }
}

// The kept renders pin the sound at 48 kHz; at the other rates the faster
// functions must give the library's sound too: the reference phrase rendered
// both ways, far inside the kept renders' budget.
TYPED_TEST (VoiceTest, FastFunctionsGiveTheLibrarysSoundAtOtherRates)
{
    for (double rate : { 44100.0, 96000.0 })
    {
        TypeParam fast, exact;
        // One copy uses the library functions and the other the fast ones.
        exact.setExactMath (true);
        const auto a = reference::render (fast, rate);
        const auto b = reference::render (exact, rate);
        // The exact render must not be silent, so the error is measured against real signal.
        ASSERT_GT (rms (b), 0.05);
        double largestError = 0.0;
        for (size_t i = 0; i < a.size(); ++i)
            largestError = std::max (largestError, std::fabs (a[i] - b[i]));
        EXPECT_LT (reference::differenceDb (a, b), -100.0) << rate;
        // The largest single error relative to the exact peak must be under -100 dB, less than
        // 1e-5 of the peak.
        EXPECT_LT (20.0 * std::log10 (largestError / peak (b)), -100.0) << rate;
    }
}

namespace
{
std::vector<double> hannWindowed (const std::vector<double>& x)
{
    const double pi = 3.14159265358979323846;
    std::vector<double> w (x.size());
    for (size_t i = 0; i < x.size(); ++i)
        w[i] = x[i] * (0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (i) / static_cast<double> (x.size())));
    return w;
}

// Magnitude of the component at `hz` in an already windowed signal.
double componentAt (const std::vector<double>& windowed, double hz, double rate)
{
    const double pi = 3.14159265358979323846;
    // A one-bin DFT at any frequency: a unit phasor is rotated by the per-sample step with complex
    // multiplication instead of calling cos and sin for each sample; the result is scaled by 1/N.
    const double stepRe = std::cos (2.0 * pi * hz / rate), stepIm = std::sin (2.0 * pi * hz / rate);
    double re = 0.0, im = 0.0, rotRe = 1.0, rotIm = 0.0;
    for (double v : windowed)
    {
        re += v * rotRe;
        im += v * rotIm;
        // nextRe holds the new real part so that rotIm is computed from the old rotRe.
        const double nextRe = rotRe * stepRe - rotIm * stepIm;
        rotIm = rotRe * stepIm + rotIm * stepRe;
        rotRe = nextRe;
    }
    return std::sqrt (re * re + im * im) / static_cast<double> (windowed.size());
}

// The strongest frequency between lo and hi: a 1 Hz search, then 0.02 Hz
// around its best.
double strongestBetween (const std::vector<double>& windowed, double lo, double hi, double rate)
{
    auto search = [&] (double from, double to, double step) {
        double best = from, bestMagnitude = -1.0;
        for (double hz = from; hz <= to; hz += step)
        {
            const double m = componentAt (windowed, hz, rate);
            // A strict comparison keeps the lower frequency on a tie.
            if (m > bestMagnitude)
            {
                bestMagnitude = m;
                best = hz;
            }
        }
        return best;
    };
    const double coarse = search (lo, hi, 1.0);
    // A fine search of ±1 Hz around the coarse peak, in 0.02 Hz steps.
    return search (coarse - 1.0, coarse + 1.0, 0.02);
}
} // namespace

// Full detune runs the second oscillator 2^(1/24) higher (a quarter tone);
// the sub-oscillator sounds an octave below the note.
TYPED_TEST (VoiceTest, DetunedCopyIsAQuarterToneUpAndTheSubAnOctaveDown)
{
    const double rate = 48000.0;
    Params p;
    p.cutoff = 1.0f;
    p.resonance = 0.0f;
    p.envMod = 0.0f;
    p.decay = 1.0f;
    p.detune = 1.0f;
    p.subAmount = 0.5f;
    p.output = 0.3f;
    this->prepare (rate);
    this->voice.noteOn (81, false, false); // 440 Hz
    render (this->voice, p, samplesFor (0.1, rate));
    // One second at 48 kHz narrows the window's main lobe enough to separate 440 Hz from the
    // detuned copy at about 452.9 Hz.
    const auto x = hannWindowed (render (this->voice, p, samplesFor (1.0, rate)));

    // The 444–462 Hz range leaves out 440 Hz, so the detuned copy is found.
    EXPECT_NEAR (strongestBetween (x, 444.0, 462.0, rate), 440.0 * std::pow (2.0, 1.0 / 24.0), 0.15);
    EXPECT_NEAR (strongestBetween (x, 200.0, 240.0, rate), 220.0, 0.15);
    // The sub must be at least a tenth of the 440 Hz component.
    EXPECT_GT (componentAt (x, 220.0, rate), 0.1 * componentAt (x, 440.0, rate));
}

// Drive multiplies the signal into the limiting stage by 1 + 10 drive and
// halves it after: once a release has brought the level well under both
// compressors' knees, full drive is 5.5 times louder than none.
TYPED_TEST (VoiceTest, DriveIsElevenTimesInAndHalfOutBelowTheCompressors)
{
    const double rate = 48000.0;
    auto tailLevel = [&] (float drive) {
        Params p;
        p.cutoff = 1.0f;
        p.resonance = 0.0f;
        p.envMod = 0.0f;
        p.release = 0.1f;
        p.drive = drive;
        this->prepare (rate);
        this->voice.noteOn (45, false, false);
        render (this->voice, p, samplesFor (0.2, rate));
        this->releaseAll();
        const auto tail = render (this->voice, p, samplesFor (0.3, rate));
        // RMS over the last 0.1 s of the 0.3 s tail, samples 9600 to 14400 at 48 kHz.
        return rms (tail, (size_t) samplesFor (0.2, rate), tail.size());
    };
    const double none = tailLevel (0.0f);
    ASSERT_GT (none, 1e-5);
    // Even eleven times louder, the undriven tail stays under 0.3, so the gains measured there are
    // not bent by compression.
    ASSERT_LT (none * 11.0, 0.3); // under the knees
    // Full drive: 11 times in, halved after, gives 5.5.
    EXPECT_NEAR (tailLevel (1.0f) / none, 5.5, 0.02);
    EXPECT_NEAR (tailLevel (0.5f) / none, 4.5, 0.02);
}
