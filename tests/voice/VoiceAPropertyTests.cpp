// Voice A's tuning, read back from what its filter runs with and from its
// output: the knob mappings' end points, the envelope times, and what an
// accent does to the resonance.

#include "VoiceTestSupport.h"

#include "SynthVoiceA.h"

#include <cmath>

using namespace voicetest;

namespace
{
constexpr double rate = 48000.0;

struct Trace
{
    std::vector<double> cutoff, resonance, out;
};

Trace run (SynthVoiceA& v, const Params& p, int samples)
{
    Trace t;
    for (int i = 0; i < samples; ++i)
    {
        t.out.push_back (renderOne (v, p));
        t.cutoff.push_back (v.filterCutoffInUse());
        t.resonance.push_back (v.filterResonanceInUse());
    }
    return t;
}

// The filter envelope's level L from the cutoff the filter ran with, while no
// accent segment adds to it: cutoff = base * (1 + 6 E L|L|).
std::vector<double> filterEnvelopeFrom (const std::vector<double>& cutoff, double baseHz, double mappedEnvMod)
{
    std::vector<double> level;
    for (double c : cutoff)
    {
        const double signedSquare = (c / baseHz - 1.0) / (6.0 * mappedEnvMod);
        level.push_back (std::copysign (std::sqrt (std::fabs (signedSquare)), signedSquare));
    }
    return level;
}

// Samples from the first index at or after `from` where `level - target`
// crosses `a` (in the direction it moves) to where it crosses `b`.
double secondsBetween (const std::vector<double>& level, size_t from, double target, double a, double b)
{
    const bool falling = b < a;
    auto reached = [&] (double x, double mark) { return falling ? x - target <= mark : x - target >= mark; };
    size_t i = from;
    while (i < level.size() && ! reached (level[i], a))
        ++i;
    const size_t start = i;
    while (i < level.size() && ! reached (level[i], b))
        ++i;
    return i < level.size() ? static_cast<double> (i - start) / rate : -1.0;
}

double mappedEnvMod (float knob)
{
    return static_cast<float> (knob * 0.777 + 0.223);
}
} // namespace

// With no note the filter envelope rests at -0.4, so the cutoff in use is
// the mapped cutoff times 1 - 6 E 0.16, or the floor where that is lower.
TEST (SynthVoiceAProperties, IdleCutoffShowsTheCutoffAndEnvModMappings)
{
    struct Case { float cutoff, envMod; bool diablo; double expectedHz; };
    const Case cases[] = {
        { 1.0f, 0.0f, false, 2120.0 * (1.0 - 0.96 * 0.223) }, // 1666.2 Hz
        { 0.5f, 0.0f, false, 1160.0 * (1.0 - 0.96 * 0.223) },
        { 1.0f, 0.0f, true, 2500.0 * (1.0 - 0.96 * 0.223) },
        { 0.5f, 0.5f, true, 1275.0 * (1.0 - 0.96 * 0.6115) },
        { 1.0f, 1.0f, false, 150.0 },  // 84.8 Hz asked, the floor at full env mod
        { 0.0f, 0.0f, false, 188.85 }, // the floor at no env mod
        { 0.0f, 0.3f, true, 50.0 },    // diablo's floor
        { 0.2f, 0.7f, true, 540.0 * (1.0 - 0.96 * 0.7669) },
    };
    for (const Case& c : cases)
    {
        Params p;
        p.cutoff = c.cutoff;
        p.envMod = c.envMod;
        p.diablo = c.diablo;
        p.release = 0.0f;
        SynthVoiceA v;
        v.prepare (rate);
        const auto t = run (v, p, 9600);
        EXPECT_NEAR (t.cutoff.back(), c.expectedHz, c.expectedHz * 2e-4)
            << "cutoff " << c.cutoff << " envMod " << c.envMod << " diablo " << c.diablo;
    }
}

// Held plain notes: resonance 0.74 r + 0.02 (0.798 r + 0.02 with diablo),
// capped at 0.76 (0.8). Accented notes scale it by 1 - 0.46 (1 - cutoff)
// once their accent segments have died away, and lift it by 0.28 A e0 while
// segment 0 is up.
TEST (SynthVoiceAProperties, ResonanceMappingCapsAndAccent)
{
    struct Case { float resonance, cutoff, accentKnob; bool diablo, accent; double held, peak; };
    const Case cases[] = {
        { 0.0f, 0.5f, 0.5f, false, false, 0.02, 0.02 },
        { 0.5f, 0.5f, 0.5f, false, false, 0.39, 0.39 },
        { 1.0f, 0.5f, 0.5f, false, false, 0.76, 0.76 },
        { 0.5f, 0.5f, 0.5f, true, false, 0.419, 0.419 },
        { 1.0f, 0.5f, 0.5f, true, false, 0.8, 0.8 },         // 0.818 capped
        { 1.0f, 0.0f, 0.5f, false, true, 0.76 * 0.54, 0.76 * 0.54 + 0.28 * 0.59 },
        { 0.5f, 0.5f, 0.5f, false, true, 0.39 * 0.77, 0.39 * 0.77 + 0.28 * 0.59 },
        { 1.0f, 1.0f, 1.0f, false, true, 0.76, 0.8 }, // 1.04 asked, capped
        { 0.0f, 0.0f, 1.0f, false, true, 0.02 * 0.54, 0.02 * 0.54 + 0.28 },
        { 0.0f, 0.0f, 0.0f, false, true, 0.02 * 0.54, 0.02 * 0.54 + 0.28 * 0.18 },
    };
    for (const Case& c : cases)
    {
        Params p;
        p.resonance = c.resonance;
        p.cutoff = c.cutoff;
        p.accent = c.accentKnob;
        p.diablo = c.diablo;
        SynthVoiceA v;
        v.prepare (rate);
        v.noteOn (45, false, c.accent);
        const auto t = run (v, p, samplesFor (0.6, rate)); // segment 0 decays over 260 ms
        const double highest = *std::max_element (t.resonance.begin(), t.resonance.end());
        SCOPED_TRACE (::testing::Message() << "resonance " << c.resonance << " cutoff " << c.cutoff << " accent knob "
                                           << c.accentKnob << " diablo " << c.diablo << " accent " << c.accent);
        EXPECT_NEAR (t.resonance.back(), c.held, 1e-4);
        EXPECT_NEAR (highest, c.peak, c.peak * 0.01);
    }
}

// The filter envelope read back from the cutoff trace: a 1.1 ms attack to 1
// (30 ms accented), then a fall toward -0.4 that covers 99 % of the way in
// the decay time; after the gate closes, the same toward -0.4 in the
// release time.
TEST (SynthVoiceAProperties, FilterEnvelopeTimes)
{
    struct Case { const char* what; float decay, release; bool diablo; double decayMs, releaseMs; };
    const Case cases[] = {
        { "decay 0", 0.0f, 0.0f, false, 200.0, 40.0 },
        { "decay 1, release 1", 1.0f, 1.0f, false, 6200.0, 2040.0 },
        { "diablo decay 0", 0.0f, 0.5f, true, 130.0, 1040.0 },
        { "diablo decay 0.25", 0.25f, 0.25f, true, 1630.0, 540.0 },
    };
    const double halfway = std::log (0.5) / std::log (0.01); // share of a segment's time to halve the distance
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.what);
        Params p;
        p.cutoff = 1.0f;
        p.envMod = c.diablo ? 1.0f : 0.0f;
        p.decay = c.decay;
        p.release = c.release;
        p.diablo = c.diablo;
        const double base = c.diablo ? 2500.0 : 2120.0;
        const double e = mappedEnvMod (p.envMod);

        SynthVoiceA v;
        v.prepare (rate);
        Params resting = p;
        resting.release = 0.0f;
        run (v, resting, samplesFor (0.4, rate)); // at rest at -0.4
        v.noteOn (45, false, false);
        const double heldSeconds = std::min (2.0, c.decayMs * 0.001 * 0.4);
        const auto held = filterEnvelopeFrom (run (v, p, samplesFor (heldSeconds, rate)).cutoff, base, e);

        // From -0.4 the attack covers 99 % of its 1.4 in 1.1 ms.
        EXPECT_NEAR (secondsBetween (held, 0, 1.0, -1.4, -0.014), 0.0011, 1.5 / rate);
        const size_t top = (size_t) (std::max_element (held.begin(), held.end()) - held.begin());
        EXPECT_NEAR (secondsBetween (held, top, -0.4, 1.2, 0.6), c.decayMs * 0.001 * halfway, c.decayMs * 1e-5 + 1.0 / rate);

        v.clearGate();
        const double fromLevel = held.back() + 0.4;
        const auto released = filterEnvelopeFrom (run (v, p, samplesFor (c.releaseMs * 0.001 * 0.4, rate)).cutoff, base, e);
        EXPECT_NEAR (secondsBetween (released, 0, -0.4, fromLevel * 0.8, fromLevel * 0.4),
                     c.releaseMs * 0.001 * halfway, c.releaseMs * 1e-5 + 1.0 / rate);
    }

    // Accented: L and accent segment 0 both rise with a 30 ms attack, L from
    // -0.4 to 1 and e0 from 0 to 1; the cutoff shows 6 E (L|L| + 0.1 A e0).
    Params p;
    p.cutoff = 1.0f;
    p.envMod = 0.0f;
    p.accent = 0.0f; // A = 0.18
    p.release = 0.0f;
    SynthVoiceA v;
    v.prepare (rate);
    run (v, p, samplesFor (0.4, rate));
    v.noteOn (45, false, true);
    const auto t = run (v, p, samplesFor (0.05, rate));
    const double at30ms = (1.0 - 1.4 * 0.01) * (1.0 - 1.4 * 0.01) + 0.018 * 0.99; // 99 % of both ways
    size_t i = 0;
    while (i < t.cutoff.size() && (t.cutoff[i] / 2120.0 - 1.0) / (6.0 * 0.223) < at30ms)
        ++i;
    EXPECT_NEAR ((i + 1) / rate, 0.030, 0.0005);
}

// While the gate is held the amplitude envelope decays with a 6 s segment:
// two seconds of it lower the level by 0.01^(2/6), about 13.3 dB.
TEST (SynthVoiceAProperties, AmplitudeSustainDecay)
{
    Params p;
    p.cutoff = 1.0f;
    p.resonance = 0.0f;
    p.envMod = 0.0f;
    p.decay = 0.0f;
    p.output = 0.5f;
    SynthVoiceA v;
    v.prepare (rate);
    v.noteOn (57, false, false);
    const auto out = run (v, p, samplesFor (2.8, rate)).out;
    const double early = rms (out, (size_t) samplesFor (0.7, rate), (size_t) samplesFor (0.8, rate));
    const double late = rms (out, (size_t) samplesFor (2.7, rate), (size_t) samplesFor (2.8, rate));
    EXPECT_NEAR (late / early, std::pow (0.01, 2.0 / 6.0), 0.005);
}

// Accent segment 0 decays over 260 ms whatever the decay knob, seen in the
// resonance it adds (0.28 A e0, A = 1 at full accent).
TEST (SynthVoiceAProperties, AccentSegmentDecaysIn260Milliseconds)
{
    for (float decayKnob : { 0.0f, 1.0f })
    {
        Params p;
        p.resonance = 0.0f;
        p.cutoff = 1.0f;
        p.accent = 1.0f;
        p.decay = decayKnob;
        SynthVoiceA v;
        v.prepare (rate);
        v.noteOn (45, false, true);
        const auto t = run (v, p, samplesFor (0.5, rate));
        std::vector<double> e0;
        for (double r : t.resonance)
            e0.push_back ((r - 0.02) / 0.28);
        const size_t top = (size_t) (std::max_element (e0.begin(), e0.end()) - e0.begin());
        EXPECT_NEAR (e0[top], 1.0, 0.01);
        EXPECT_NEAR (secondsBetween (e0, top, 0.0, 0.8, 0.4), 0.260 * std::log (0.5) / std::log (0.01), 0.0005)
            << "decay knob " << decayKnob;
    }
}
