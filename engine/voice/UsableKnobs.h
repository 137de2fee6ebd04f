#pragma once

#include <cmath>
#include <initializer_list>

namespace korvane
{

// What reaches a voice's setParameters may be NaN or +-inf (a host's
// automation, a broken preset), and neither may reach the voice's state,
// where it would stay after sane values return. Finite values pass
// untouched, +-inf is the knob's end (0 or 1) and a NaN keeps the last value
// passed. The mix, the cutoff and the resonance keep their own handling of
// NaN (in the voices and filters) and take only the ends from here; the
// sixteenth's length guards itself in each voice.
class UsableKnobs
{
public:
    // Every knob value of setParameters, in place.
    void apply (float& osc, float& tune, float& detune, float& cutoff, float& resonance, float& envMod,
                float& decay, float& release, float& accent, float& subAmount, float& drive, float& output,
                float& pitchBend)
    {
        float* const kept[numKept] = { &tune, &detune, &envMod, &decay, &release, &accent, &subAmount, &drive,
                                       &output, &pitchBend };

        // The usual case, every value finite, in one test (v - v is 0 for a
        // finite v, NaN otherwise): setParameters may run every sample.
        float sum = (osc - osc) + (cutoff - cutoff) + (resonance - resonance);
        for (float* v : kept)
            sum += *v - *v;
        if (sum == 0.0f)
        {
            for (int i = 0; i < numKept; ++i)
                last[i] = *kept[i];
            return;
        }

        for (float* v : { &osc, &cutoff, &resonance })
            *v = infinityAsEnd (*v);
        for (int i = 0; i < numKept; ++i)
        {
            const float v = infinityAsEnd (*kept[i]);
            if (std::isnan (v))
                *kept[i] = last[i];
            else
                *kept[i] = last[i] = v;
        }
    }

private:
    static float infinityAsEnd (float v) { return std::isinf (v) ? (v > 0.0f ? 1.0f : 0.0f) : v; }

    // The last usable tune, detune, envMod, decay, release, accent, subAmount,
    // drive, output and pitchBend: until a first one arrives, centred tune
    // and bend, no detune, sub or drive, silence, and the other knobs halfway.
    static constexpr int numKept = 10;
    float last[numKept] = { 0.5f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, 0.0f, 0.5f };
};

} // namespace korvane
