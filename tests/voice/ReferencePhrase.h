#pragma once

// A fixed two-second phrase with accents, slides, rests and knob moves, the
// renders of it that are kept in tests/voice/reference/, and the measure they
// are compared with. Shared by the voice tests, the engine test of the mixed
// output and the render tool (tools/reference/), so all three play the same.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace reference
{

// Below this (whole render, error energy over reference energy) a render
// counts as the same sound.
constexpr double budgetDb = -60.0;

constexpr double stepSeconds = 0.125; // a sixteenth at 120 beats per minute
constexpr int stepCount = 16;

struct Step
{
    int note;      // -1: rest
    bool accent;
    bool slide;    // held into the next step, which then plays legato
};

// Accents close together (5, 6), slides into other notes (2, 7, 8), a legato
// note reached from an accent-free slide, rests, and a long release at the end.
inline const Step steps[stepCount] = {
    { 36, true, false }, { 48, false, false }, { 43, false, true }, { 46, false, false },
    { -1, false, false }, { 39, true, false }, { 39, true, false }, { 51, false, true },
    { 41, false, true }, { 44, false, false }, { -1, false, false }, { 36, true, false },
    { 48, false, true }, { 43, false, false }, { -1, false, false }, { -1, false, false },
};

// The knobs, in setParameters order, and the switches.
struct Knobs
{
    float osc, tune, detune, cutoff, resonance, envMod, decay, release, accent, subAmount, drive, output;
    bool diablo;
    float pitchBend;
};

// The first half a plain patch, the second half diablo with other values;
// the cutoff, the mix and the bend move during the phrase.
inline Knobs knobsAt (double seconds)
{
    const double t = seconds / (stepSeconds * stepCount); // 0..1 over the phrase
    if (t < 0.5)
        return { static_cast<float> (0.2 + 0.4 * t), 0.5f, 0.35f, static_cast<float> (0.25 + 0.5 * t), 0.8f, 0.6f,
                 0.3f, 0.25f, 0.8f, 0.4f, 0.25f, 0.7f, false, 0.5f };
    return { 0.85f, 0.52f, 0.9f, static_cast<float> (0.15 + 0.4 * (t - 0.5)), 0.95f, 0.35f, 0.6f, 0.1f, 0.45f,
             0.7f, 0.7f, 0.6f, true, t > 0.75 ? static_cast<float> (0.5 + 0.2 * (t - 0.75)) : 0.5f };
}

inline int samplesPerStep (double sampleRate)
{
    return static_cast<int> (std::lround (stepSeconds * sampleRate));
}

// Gate of a step that does not slide: half the step.
inline int gateSamples (double sampleRate)
{
    return samplesPerStep (sampleRate) / 2;
}

// The phrase on one voice, with the note events as the processor applies
// them: note-on (legato after a slide), the gate closed half a step later
// unless the step slides.
template <typename Voice>
std::vector<double> render (Voice& voice, double sampleRate)
{
    voice.prepare (sampleRate);
    voice.setNoiseSeed (20240611u);

    const int perStep = samplesPerStep (sampleRate);
    std::vector<double> out;
    out.reserve (static_cast<size_t> (perStep * stepCount));

    bool held = false;
    for (int s = 0; s < stepCount; ++s)
    {
        const Step& step = steps[s];
        for (int i = 0; i < perStep; ++i)
        {
            if (i == 0 && step.note >= 0)
            {
                voice.noteOn (step.note, held, step.accent);
                held = true;
            }
            if (i == gateSamples (sampleRate) && held && ! step.slide)
            {
                voice.clearGate();
                held = false;
            }
            const double seconds = static_cast<double> (out.size()) / sampleRate;
            const Knobs k = knobsAt (seconds);
            voice.setParameters (k.osc, k.tune, k.detune, k.cutoff, k.resonance, k.envMod, k.decay, k.release,
                                 k.accent, k.subAmount, k.drive, k.output, k.diablo, stepSeconds, k.pitchBend);
            double y = 0.0;
            voice.renderSample (y);
            out.push_back (y);
        }
    }
    return out;
}

// Error of `render` against `reference` in dB: the error's energy over the
// reference's. Renders of different lengths never match.
inline double differenceDb (const std::vector<double>& render, const std::vector<double>& reference)
{
    if (render.size() != reference.size() || reference.empty())
        return 0.0;
    double error = 0.0, energy = 0.0;
    for (size_t i = 0; i < reference.size(); ++i)
    {
        const double d = render[i] - reference[i];
        error += d * d;
        energy += reference[i] * reference[i];
    }
    if (error == 0.0)
        return -400.0;
    return energy > 0.0 ? 10.0 * std::log10 (error / energy) : 0.0;
}

// File format: "KVREF1\0\0", sample rate and count (uint32 little-endian),
// the scale (float32), then the samples as int16 times the scale. 16 bits
// with the peak at full scale keep the rounding error near -90 dB, far
// inside the budget.
inline bool write (const std::string& path, const std::vector<double>& samples, double sampleRate)
{
    double largest = 0.0;
    for (double x : samples)
        largest = std::max (largest, std::fabs (x));
    const float scale = largest > 0.0 ? static_cast<float> (largest / 32767.0) : 1.0f;

    std::ofstream file (path, std::ios::binary);
    const char magic[8] = { 'K', 'V', 'R', 'E', 'F', '1', 0, 0 };
    file.write (magic, 8);
    auto put32 = [&] (std::uint32_t v) {
        const unsigned char b[4] = { (unsigned char) v, (unsigned char) (v >> 8), (unsigned char) (v >> 16),
                                     (unsigned char) (v >> 24) };
        file.write (reinterpret_cast<const char*> (b), 4);
    };
    put32 (static_cast<std::uint32_t> (sampleRate));
    put32 (static_cast<std::uint32_t> (samples.size()));
    std::uint32_t scaleBits;
    std::memcpy (&scaleBits, &scale, 4);
    put32 (scaleBits);
    for (double x : samples)
    {
        const long q = std::lround (x / scale);
        const auto v = static_cast<std::uint16_t> (static_cast<std::int16_t> (std::max (-32767L, std::min (32767L, q))));
        const unsigned char b[2] = { (unsigned char) v, (unsigned char) (v >> 8) };
        file.write (reinterpret_cast<const char*> (b), 2);
    }
    return static_cast<bool> (file);
}

inline bool read (const std::string& path, std::vector<double>& samples, double& sampleRate)
{
    std::ifstream file (path, std::ios::binary);
    char magic[8] = {};
    file.read (magic, 8);
    if (! file || std::memcmp (magic, "KVREF1\0\0", 8) != 0)
        return false;
    auto get32 = [&] {
        unsigned char b[4] = {};
        file.read (reinterpret_cast<char*> (b), 4);
        return static_cast<std::uint32_t> (b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<std::uint32_t> (b[3]) << 24));
    };
    sampleRate = get32();
    const std::uint32_t count = get32();
    const std::uint32_t scaleBits = get32();
    float scale;
    std::memcpy (&scale, &scaleBits, 4);
    if (! file || count > 100000000u)
        return false;

    samples.assign (count, 0.0);
    for (auto& x : samples)
    {
        unsigned char b[2] = {};
        file.read (reinterpret_cast<char*> (b), 2);
        x = static_cast<std::int16_t> (static_cast<std::uint16_t> (b[0] | (b[1] << 8))) * static_cast<double> (scale);
    }
    return static_cast<bool> (file);
}

} // namespace reference
