// Renders one long phrase through the live voices and through the earlier
// ones (taken from the history, see BaselineVoices.cmake), driven exactly as
// the processor drives them, and prints how far apart the two renders are, in dB of error energy
// relative to the baseline render's energy: for voice A, voice B and the mix
// by "type", at 44.1, 48, 96 and 192 kHz, over the whole phrase and per section.
//
// The phrase runs in blocks of varying size. Knob values change only between
// blocks (host automation: sweeps, jumps to the extremes of every knob, diablo
// on and off, tempo changes); notes, releases, returns to held keys and pitch
// bends fall at sample positions inside the blocks. The live voices get
// setParameters as the processor gives it now (at the block's start and after
// a pitch bend), the earlier voices as the processor gave it then (before every
// sample, after that sample's event).
//
// Exit status 1 when any figure is above the budget (default -60 dB, or the
// first argument).

#include "SynthVoiceA.h"
#include "SynthVoiceB.h"
#include "baseline/SynthVoiceA.h"
#include "baseline/SynthVoiceB.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace
{
// A small deterministic generator, so every run renders the same phrase.
class Random
{
public:
    explicit Random (std::uint64_t seed) : state (seed) {}

    std::uint32_t next()
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::uint32_t> (state >> 33);
    }
    double uniform() { return next() / 2147483648.0; } // 0..1
    int below (int n) { return static_cast<int> (next() % static_cast<std::uint32_t> (n)); }
    bool chance (double p) { return uniform() < p; }

private:
    std::uint64_t state;
};

enum Knob
{
    osc, tune, detune, cutoff, resonance, envMod, decay, release, accent, subAmount, drive, output, numKnobs
};

struct Settings
{
    float knob[numKnobs];
    bool diablo;
    float type;
    double bpm;
};

constexpr Settings defaultsPatch { { 0.0f, 0.5f, 0.0f, 0.04f, 0.879f, 0.899f, 0.02f, 0.05f, 0.29f, 0.0f, 0.089f, 0.6f },
                                   false, 0.0f, 120.0 };
constexpr Settings busyPatch { { 0.4f, 0.5f, 0.3f, 0.45f, 0.95f, 0.7f, 0.5f, 0.4f, 0.8f, 0.5f, 0.6f, 0.8f },
                               true, 0.5f, 120.0 };

// The sections of the phrase: how the knobs move between blocks.
enum class Section
{
    defaults,     // the plug-in's defaults, unchanged
    busy,         // every stage working, diablo on
    sweeps,       // each knob in turn swept 0 -> 1 -> 0, diablo toggling
    extremes,     // every knob jumping among 0, 1 and a middle value
    randomWalk,   // all knobs drifting, tempo changing, "type" moving
    reset         // defaults again after the voices are prepared anew
};

const char* sectionName (Section p)
{
    switch (p)
    {
        case Section::defaults: return "defaults";
        case Section::busy: return "busy";
        case Section::sweeps: return "sweeps";
        case Section::extremes: return "extremes";
        case Section::randomWalk: return "random walk";
        case Section::reset: return "after reset";
    }
    return "?";
}

constexpr Section sections[] = { Section::defaults, Section::busy, Section::sweeps, Section::extremes, Section::randomWalk, Section::reset };
constexpr double sectionSeconds[] = { 4.0, 4.0, 12.0, 6.0, 6.0, 2.0 };

// What a block's knobs are, from the section and the time into it.
class Automation
{
public:
    explicit Automation (std::uint64_t seed) : random (seed) {}

    Settings at (Section section, double secondsIntoSection, double sectionLength)
    {
        switch (section)
        {
            case Section::defaults:
            case Section::reset:
                return defaultsPatch;

            case Section::busy:
                return busyPatch;

            case Section::sweeps:
            {
                Settings s = defaultsPatch;
                for (auto& k : s.knob)
                    k = 0.5f;
                s.knob[output] = 0.7f;
                const double perKnob = sectionLength / numKnobs;
                const int which = std::min (numKnobs - 1, static_cast<int> (secondsIntoSection / perKnob));
                const double x = (secondsIntoSection - which * perKnob) / perKnob; // 0..1
                s.knob[which] = static_cast<float> (1.0 - std::fabs (2.0 * x - 1.0));
                s.diablo = static_cast<int> (secondsIntoSection / 0.35) % 2 == 1;
                s.type = static_cast<float> (x);
                return s;
            }

            case Section::extremes:
            {
                if (secondsIntoSection >= nextJump || secondsIntoSection == 0.0)
                {
                    for (auto& k : current.knob)
                    {
                        const int pick = random.below (5);
                        k = pick < 2 ? 0.0f : (pick < 4 ? 1.0f : 0.5f);
                    }
                    current.diablo = random.chance (0.5);
                    const int t = random.below (3);
                    current.type = t == 0 ? 0.0f : (t == 1 ? 1.0f : 0.5f);
                    current.bpm = random.chance (0.8) ? 120.0 : (random.chance (0.5) ? 40.0 : 300.0);
                    nextJump = secondsIntoSection + 0.05 + 0.3 * random.uniform();
                }
                return current;
            }

            case Section::randomWalk:
            {
                if (secondsIntoSection == 0.0)
                    current = busyPatch;
                for (auto& k : current.knob)
                    k = static_cast<float> (std::clamp (k + 0.04 * (random.uniform() - 0.5), 0.0, 1.0));
                if (random.chance (0.01))
                    current.diablo = ! current.diablo;
                current.type = static_cast<float> (std::clamp (current.type + 0.05 * (random.uniform() - 0.5), 0.0, 1.0));
                current.bpm = std::clamp (current.bpm + 2.0 * (random.uniform() - 0.5), 60.0, 200.0);
                return current;
            }
        }
        return defaultsPatch;
    }

private:
    Random random;
    Settings current = defaultsPatch;
    double nextJump = 0.0;
};

// A MIDI-like event at an absolute sample time.
struct Event
{
    enum Kind { keyDown, keyUp, bend } kind;
    long time;
    int note;
    int velocity;   // keyDown
    float bendValue; // bend
};

// Key presses on a sixteenth grid with accents, slides (the next key goes
// down before the last comes up), rests, held chords whose top key is
// released (a return to the lowest held key) and pitch bends.
std::vector<Event> makeEvents (double rate, long totalSamples, std::uint64_t seed)
{
    Random random (seed);
    std::vector<Event> events;
    const long step = std::lround (0.125 * rate);
    std::vector<int> down;

    auto releaseAll = [&] (long t)
    {
        for (int n : down)
            events.push_back ({ Event::keyUp, t, n, 0, 0.0f });
        down.clear();
    };

    for (long t = 0; t + step < totalSamples; t += step)
    {
        const long jitter = random.below (static_cast<int> (step / 8));
        const long at = t + jitter;
        const int roll = random.below (10);
        const int note = 28 + random.below (30);
        const int velocity = random.chance (0.35) ? 110 + random.below (18) : 60 + random.below (50);

        if (roll == 0)
        {
            releaseAll (at); // rest
        }
        else if (roll <= 2 && ! down.empty())
        {
            // Slide: press, then let go of the earlier keys a little later.
            events.push_back ({ Event::keyDown, at, note, velocity, 0.0f });
            for (int n : down)
                events.push_back ({ Event::keyUp, at + 1 + random.below (40), n, 0, 0.0f });
            down.assign (1, note);
        }
        else if (roll == 3)
        {
            // Chord of three, top key released half a step later: the
            // voices glide back to the lowest key held.
            releaseAll (at);
            const int lowest = note;
            for (int k : { lowest, lowest + 4, lowest + 7 })
            {
                events.push_back ({ Event::keyDown, at + (k - lowest), k, velocity, 0.0f });
                down.push_back (k);
            }
            events.push_back ({ Event::keyUp, at + step / 2, lowest + 7, 0, 0.0f });
            down.pop_back();
        }
        else
        {
            releaseAll (at);
            events.push_back ({ Event::keyDown, at + 1, note, velocity, 0.0f });
            down.push_back (note);
            if (random.chance (0.5))
            {
                events.push_back ({ Event::keyUp, at + step / 2 + random.below (static_cast<int> (step / 4)), note, 0, 0.0f });
                down.clear();
            }
        }

        if (random.chance (0.15))
        {
            // Bends in the processor's thousandths; centre now and then.
            const float value = random.chance (0.3) ? 0.5f : std::round (random.uniform() * 1000.0f) / 1000.0f;
            events.push_back ({ Event::bend, at + random.below (static_cast<int> (step)), 0, 0, value });
        }
    }
    std::stable_sort (events.begin(), events.end(), [] (const Event& a, const Event& b) { return a.time < b.time; });
    return events;
}

// The processor's key logic, as it drives the two voices.
template <typename A, typename B>
struct Keys
{
    A& a;
    B& b;
    int heldKeyCount = 0;
    std::map<int, int> heldNotes;
    float pitchBend = 0.5f;

    void apply (const Event& e)
    {
        if (e.kind == Event::bend)
        {
            pitchBend = e.bendValue;
        }
        else if (e.kind == Event::keyDown)
        {
            ++heldKeyCount;
            const bool legato = heldKeyCount > 1;
            const bool accent = e.velocity >= 110;
            a.noteOn (e.note, legato, accent);
            b.noteOn (e.note, legato, accent);
            heldNotes[e.note] = e.velocity;
        }
        else
        {
            heldNotes.erase (e.note);
            heldKeyCount = std::max (heldKeyCount - 1, 0);
            if (heldKeyCount == 0)
            {
                heldNotes.clear();
                a.clearGate();
                b.clearGate();
            }
            else if (! heldNotes.empty())
            {
                const int k = heldNotes.begin()->first;
                returnToKey (a, k, 0);
                returnToKey (b, k, 0);
            }
        }
    }

    // The live voices glide back by their own operation; the earlier ones
    // had the note state written into them.
    template <typename V>
    static auto returnToKey (V& v, int note, int) -> decltype (v.returnToKey (note))
    {
        v.returnToKey (note);
    }
    template <typename V>
    static void returnToKey (V& v, int note, long)
    {
        v.targetFrequency = 440.0 * std::pow (2.0, (note - 69) / 12.0) * 0.5;
        if (! v.gateOn)
            v.phaseMain = 0.0;
        v.gateOn = true;
        v.accentOn = false;
        v.slideOn = true;
    }

    void releaseAll()
    {
        heldKeyCount = 0;
        heldNotes.clear();
        a.clearGate();
        b.clearGate();
    }
};

struct Render
{
    std::vector<double> a, b, type;
    std::vector<int> section; // index into sections[] per sample
};

template <typename A, typename B, bool parametersPerBlock>
Render render (double rate)
{
    A voiceA;
    B voiceB;
    voiceA.prepare (rate);
    voiceB.prepare (rate);
    Keys<A, B> keys { voiceA, voiceB };

    long total = 0;
    for (double s : sectionSeconds)
        total += std::lround (s * rate);

    const auto events = makeEvents (rate, total, 7);
    size_t nextEvent = 0;
    Automation automation (11);
    Random blockSizes (13);

    Render r;
    r.a.reserve (static_cast<size_t> (total));
    r.b.reserve (static_cast<size_t> (total));
    r.type.reserve (static_cast<size_t> (total));
    r.section.reserve (static_cast<size_t> (total));

    long sectionStart = 0;
    for (size_t p = 0; p < std::size (sections); ++p)
    {
        const long sectionLength = std::lround (sectionSeconds[p] * rate);
        if (sections[p] == Section::reset)
        {
            keys.releaseAll();
            voiceA.prepare (rate);
            voiceB.prepare (rate);
        }

        for (long done = 0; done < sectionLength;)
        {
            // Host block sizes from a single sample up to 1024.
            const int pick = blockSizes.below (4);
            const long size = std::min<long> (sectionLength - done,
                                              pick == 0 ? 1 + blockSizes.below (16)
                                                        : (pick == 1 ? 64 : (pick == 2 ? 512 : 1 + blockSizes.below (1024))));
            const Settings s = automation.at (sections[p], done / rate, sectionSeconds[p]);
            const double sixteenthSeconds = 60.0 / s.bpm / 4.0;
            const float* k = s.knob;

            auto setParameters = [&] (auto& voice)
            {
                voice.setParameters (k[osc], k[tune], k[detune], k[cutoff], k[resonance], k[envMod], k[decay],
                                     k[release], k[accent], k[subAmount], k[drive], k[output], s.diablo,
                                     sixteenthSeconds, keys.pitchBend);
            };
            if (parametersPerBlock)
            {
                setParameters (voiceA);
                setParameters (voiceB);
            }

            for (long j = 0; j < size;)
            {
                const long now = sectionStart + done + j;
                // At most one event per sample, as the processor applies them.
                const float bendBefore = keys.pitchBend;
                if (nextEvent < events.size() && events[nextEvent].time <= now)
                    keys.apply (events[nextEvent++]);

                // The live voices render up to the next event in one go.
                long length = 1;
                if (parametersPerBlock)
                {
                    if (keys.pitchBend != bendBefore)
                    {
                        setParameters (voiceA);
                        setParameters (voiceB);
                    }
                    length = size - j;
                    if (nextEvent < events.size())
                        length = std::clamp (events[nextEvent].time - now, 1L, length);
                }

                const size_t at = r.a.size();
                r.a.resize (at + static_cast<size_t> (length));
                r.b.resize (at + static_cast<size_t> (length));
                if constexpr (parametersPerBlock)
                {
                    voiceA.render (&r.a[at], static_cast<int> (length));
                    voiceB.render (&r.b[at], static_cast<int> (length));
                }
                else
                {
                    setParameters (voiceA);
                    voiceA.renderSample (r.a[at]);
                    setParameters (voiceB);
                    voiceB.renderSample (r.b[at]);
                }
                for (long i = 0; i < length; ++i)
                {
                    r.type.push_back (s.type);
                    r.section.push_back (static_cast<int> (p));
                }
                j += length;
            }
            done += size;
        }
        sectionStart += sectionLength;
    }
    return r;
}

// Error energy over reference energy, in dB; -inf for identical renders.
struct Difference
{
    double errorEnergy = 0.0, referenceEnergy = 0.0;

    void add (double live, double reference)
    {
        errorEnergy += (live - reference) * (live - reference);
        referenceEnergy += reference * reference;
    }
    bool audible() const { return referenceEnergy > 1e-6; }
    double db() const { return 10.0 * std::log10 (errorEnergy / referenceEnergy); }
};

} // namespace

int main (int argc, char** argv)
{
    _mm_setcsr (_mm_getcsr() | 0x8040); // as the processor renders
    const double budget = argc > 1 ? std::atof (argv[1]) : -60.0;
    bool within = true;

    std::printf ("error of the live voices against the baseline copy (dB of error energy / render energy)\n");
    std::printf ("%-8s %-12s %10s %10s %10s\n", "rate", "section", "voice A", "voice B", "mix");

    for (double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const Render live = render<SynthVoiceA, SynthVoiceB, true> (rate);
        const Render base = render<korvane::baseline::SynthVoiceA, korvane::baseline::SynthVoiceB, false> (rate);

        constexpr size_t numSections = std::size (sections);
        Difference a[numSections + 1], b[numSections + 1], mix[numSections + 1];
        for (size_t i = 0; i < live.a.size(); ++i)
        {
            const double t = base.type[i];
            const double mixLive = (1.0 - t) * live.b[i] + t * live.a[i];
            const double mixBase = (1.0 - t) * base.b[i] + t * base.a[i];
            for (size_t slot : { static_cast<size_t> (base.section[i]), numSections })
            {
                a[slot].add (live.a[i], base.a[i]);
                b[slot].add (live.b[i], base.b[i]);
                mix[slot].add (mixLive, mixBase);
            }
        }

        auto cell = [&] (const Difference& d)
        {
            if (! d.audible())
                return std::string ("silent");
            within = within && d.db() <= budget;
            char text[32];
            std::snprintf (text, sizeof text, "%.1f", d.db());
            return std::string (text);
        };
        for (size_t p = 0; p <= numSections; ++p)
            std::printf ("%-8.0f %-12s %10s %10s %10s\n", rate, p < numSections ? sectionName (sections[p]) : "WHOLE",
                         cell (a[p]).c_str(), cell (b[p]).c_str(), cell (mix[p]).c_str());
    }

    std::printf (within ? "all within %.1f dB\n" : "OVER the budget of %.1f dB\n", budget);
    return within ? 0 : 1;
}
