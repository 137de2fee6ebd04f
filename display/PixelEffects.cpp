#include "DisplayRenderer.h"

#include <cmath>
#include <cstring>

// Bends the picture row by row along a fixed sine while notes play legato;
// only the amplitude moves, easing toward its target.
void DisplayRenderer::applyRowWave (std::uint32_t* P)
{
    float target = 0.0f;

    if (state.legato)
    {
        target = (state.cutoff + 0.2f) * waveGain;
        if (state.diablo)
            target *= 1.5f;
    }
    else if (! (waveAmount > 0.0f))
    {
        return;
    }

    waveAmount += (target - waveAmount) * waveSmoothing;

    if (waveAmount < 0.01f)
    {
        waveAmount = 0.0f;
        if (! state.legato)
            return;
    }

    const int W = imageWidth;
    constexpr double twoPi = 6.283185307179586;

    for (int y = 0; y < imageHeight; ++y)
    {
        double phase = std::fmod ((double) ((float) y * waveFrequency), twoPi);
        if (phase < 0.0)
            phase += twoPi;

        const double u = phase * 256.0 / twoPi;
        const int i = ((int) u) & 255;
        const double s = sineTable[(size_t) i]
                       + (sineTable[(size_t) ((i + 1) & 255)] - sineTable[(size_t) i]) * (u - (int) u);
        const int shift = (int) (s * waveAmount);

        // Row y becomes the row rotated left by shift.
        const int start = ((shift % W) + W) % W;
        const auto* in = P + (size_t) y * (size_t) W;
        auto* out = scratchPixels.data() + (size_t) y * (size_t) W;
        std::memcpy (out, in + start, (size_t) (W - start) * sizeof (std::uint32_t));
        std::memcpy (out + (W - start), in, (size_t) start * sizeof (std::uint32_t));
    }

    std::memcpy (P, scratchPixels.data(), (size_t) pixelCount * sizeof (std::uint32_t));
}

// While the accent flag is set the picture is enlarged about its centre and
// jitters in five frames out of six; it runs out after the flag clears.
void DisplayRenderer::applyAccentShake (std::uint32_t* P)
{
    if (! state.accent && shakeCounter == 0)
        return;

    const int W = imageWidth, H = imageHeight;
    const float z = state.accentAmount * 0.1f + 1.0f;
    int ox = ((int) ((float) W * z) - W) / 2;
    int oy = ((int) ((float) H * z) - H) / 2;

    if (shakeCounter < 5)
    {
        const int m = (int) (state.accentAmount * 10.0f);
        if (m >= 1)
        {
            ox += random.next() % (2 * m + 1) - m;
            oy += random.next() % (2 * m + 1) - m;
        }
        ++shakeCounter;
    }
    else if (state.accentAmount > 0.0f)
    {
        shakeCounter = 0;
    }

    auto sourceOf = [z] (int position, int offset) { return (int) ((float) (position + offset) / z); };

    shakeColumns.resize ((size_t) W);
    for (int x = 0; x < W; ++x)
        shakeColumns[(size_t) x] = sourceOf (x, ox);

    auto* out = scratchPixels.data();

    for (int y = 0; y < H; ++y)
    {
        const int sy = sourceOf (y, oy);
        auto* row = out + (size_t) y * (size_t) W;

        if (sy < 0 || sy >= H)
        {
            std::fill (row, row + W, 0xff000000u);
            continue;
        }

        const auto* in = P + (size_t) sy * (size_t) W;

        for (int x = 0; x < W; ++x)
        {
            const int sx = shakeColumns[(size_t) x];
            row[x] = (sx >= 0 && sx < W) ? in[sx] : 0xff000000u;
        }
    }

    std::memcpy (P, out, (size_t) pixelCount * sizeof (std::uint32_t));
}
