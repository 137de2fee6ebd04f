// Voice B's tuning, read back from the cutoff its filter runs with and from
// its output: envelope depth and times, and the amplitude's exponential
// drive.

#include "VoiceTestSupport.h"

#include "SynthVoiceB.h"

#include <cmath>

using namespace voicetest;

namespace
{
constexpr double rate = 48000.0;

// The filter envelope e3 of a plain note from the cutoff in use:
// fc = base * 2^(e3 * 5 E), smoothed over 6 ms.
std::vector<double> filterEnvelope (SynthVoiceB& v, const Params& p, int samples, double baseHz, double mappedEnvMod)
{
    std::vector<double> e3;
    for (int i = 0; i < samples; ++i)
    {
        renderOne (v, p);
        e3.push_back (std::log2 (v.filterCutoffInUse() / baseHz) / (5.0 * mappedEnvMod));
    }
    return e3;
}

// Seconds for `level` to fall from `a` to `b`, starting at `from`.
double fallSeconds (const std::vector<double>& level, size_t from, double a, double b)
{
    size_t i = from;
    while (i < level.size() && level[i] > a)
        ++i;
    const size_t start = i;
    while (i < level.size() && level[i] > b)
        ++i;
    return i < level.size() ? static_cast<double> (i - start) / rate : -1.0;
}
} // namespace

// The envelope depth maps 0..1 to 0.13..1, so the filter envelope's peak of 1
// lifts the cutoff by 2^(5 E): 2^0.65 at env mod 0, 32 at env mod 1 (where
// the base cutoff is 0.45 of its mapped value).
TEST (SynthVoiceBProperties, EnvelopeDepthLiftsTheCutoffBy2ToThe5E)
{
    struct Case { float envMod; double mapped, baseHz; };
    const Case cases[] = {
        { 0.0f, 0.13, 145.0 },
        { 0.5f, 0.565, 145.0 * 0.725 },
        { 1.0f, 1.0, 145.0 * 0.45 },
    };
    for (const Case& c : cases)
    {
        Params p;
        p.cutoff = 0.0f;
        p.envMod = c.envMod;
        p.resonance = 0.0f;
        p.decay = 1.0f;
        SynthVoiceB v;
        v.prepare (rate);
        render (v, p, 2400);
        EXPECT_NEAR (v.filterCutoffInUse(), c.baseHz, c.baseHz * 1e-4) << c.envMod;
        v.noteOn (45, false, false);
        double highest = 0.0;
        for (int i = 0; i < samplesFor (0.05, rate); ++i)
        {
            renderOne (v, p);
            highest = std::max (highest, v.filterCutoffInUse());
        }
        EXPECT_NEAR (highest / c.baseHz, std::pow (2.0, 5.0 * c.mapped), std::pow (2.0, 5.0 * c.mapped) * 0.004)
            << c.envMod;
    }
}

// Decay 0.08 + 1.5 d seconds and release 0.02 + 1.18 r seconds, each the time
// constant of the filter envelope's fall (halving in ln 2 of it).
TEST (SynthVoiceBProperties, FilterEnvelopeDecayAndReleaseTimes)
{
    struct Case { float decay, release; double decaySeconds, releaseSeconds; };
    const Case cases[] = {
        { 0.0f, 0.0f, 0.08, 0.02 },
        { 1.0f, 1.0f, 1.58, 1.2 },
        { 0.5f, 0.25f, 0.83, 0.315 },
    };
    for (const Case& c : cases)
    {
        Params p;
        p.cutoff = 0.0f;
        p.envMod = 0.0f;
        p.resonance = 0.0f;
        p.decay = c.decay;
        p.release = c.release;
        SynthVoiceB v;
        v.prepare (rate);
        v.noteOn (45, false, false);
        const auto held = filterEnvelope (v, p, samplesFor (c.decaySeconds * 1.3, rate), 145.0, 0.13);
        const size_t top = (size_t) (std::max_element (held.begin(), held.end()) - held.begin());
        EXPECT_NEAR (fallSeconds (held, top, 0.8, 0.4), c.decaySeconds * std::log (2.0), c.decaySeconds * 0.01)
            << "decay " << c.decay;

        v.clearGate();
        const double from = held.back();
        const auto released = filterEnvelope (v, p, samplesFor (c.releaseSeconds * 1.3, rate), 145.0, 0.13);
        EXPECT_NEAR (fallSeconds (released, 0, from * 0.8, from * 0.4), c.releaseSeconds * std::log (2.0),
                     c.releaseSeconds * 0.01 + 1.0 / rate)
            << "release " << c.release;
    }
}

// Late in a held note the amplitude envelope alone is left: e1 = exp(-t / 1.5)
// and the drive gain 0.6 (exp(0.85 e1) - 1) is small enough for the output to
// follow it, so the level from 2.5 s to 3.5 s falls by that gain's ratio.
TEST (SynthVoiceBProperties, AmplitudeFollowsTheExponentialDriveOfA1500MillisecondDecay)
{
    Params p;
    p.cutoff = 0.6f;
    p.envMod = 0.0f;
    p.resonance = 0.0f;
    p.decay = 0.0f;
    p.output = 1.0f;
    SynthVoiceB v;
    v.prepare (rate);
    v.noteOn (57, false, false);
    const auto out = render (v, p, samplesFor (3.6, rate));
    const auto window = [&] (double t) { return rms (out, (size_t) samplesFor (t, rate), (size_t) samplesFor (t + 0.1, rate)); };
    const auto gain = [] (double t) { return std::exp (0.85 * std::exp (-t / 1.5)) - 1.0; };
    EXPECT_NEAR (window (3.45) / window (2.45), gain (3.5) / gain (2.5), 0.01 * gain (3.5) / gain (2.5));
}

// While an accented note's filter envelope stands above its clamp of 1.5, the
// cutoff shows the slow accent level L: fc = base * 2^(1.5 (5 E + 1.05 A
// (1 + 1.5 A L))). L rises toward 1 with a 0.25 s time constant while
// accented and falls with 0.08 s between accents.
TEST (SynthVoiceBProperties, AccentLevelRisesIn250AndFallsIn80Milliseconds)
{
    Params p;
    p.cutoff = 0.0f; // base 145 Hz at env mod 0 (E = 0.13)
    p.envMod = 0.0f;
    p.resonance = 0.0f;
    p.accent = 1.0f;
    p.decay = 1.0f;
    p.release = 0.0f;
    const auto level = [] (double fc) { return ((std::log2 (fc / 145.0) / 1.5 - 0.65) / 1.05 - 1.0) / 1.5; };
    const int early = samplesFor (0.015, rate), late = samplesFor (0.030, rate);

    SynthVoiceB v;
    v.prepare (rate);
    auto accented = [&] (int samples, double& atEarly, double& atLate) {
        v.noteOn (45, false, true);
        for (int i = 1; i <= samples; ++i)
        {
            renderOne (v, p);
            if (i == early)
                atEarly = level (v.filterCutoffInUse());
            if (i == late)
                atLate = level (v.filterCutoffInUse());
        }
    };

    double a = 0.0, b = 0.0;
    accented (samplesFor (0.3, rate), a, b);
    // From L = 0: 1 - e^(-4 t), compared over 15 ms so the smoothing's lag cancels.
    EXPECT_NEAR (b - a, std::exp (-4.0 * 0.015) - std::exp (-4.0 * 0.030), 0.002);
    const double held = 1.0 - std::exp (-4.0 * 0.3); // L when the first note ends

    v.clearGate();
    render (v, p, samplesFor (0.1, rate));
    double c = 0.0, d = 0.0;
    accented (late, c, d);
    // The second note starts from L0 = held e^(-0.1 / 0.08) and rises from there.
    const double start = held * std::exp (-0.1 / 0.08);
    EXPECT_NEAR (d - c, (1.0 - start) * (std::exp (-4.0 * 0.015) - std::exp (-4.0 * 0.030)), 0.002);
    EXPECT_NEAR (c - a, start * std::exp (-4.0 * 0.015), 0.01);
}
