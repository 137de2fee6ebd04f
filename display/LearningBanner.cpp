/*
 * Animates a banner of eight letter pictures that drop into the display one after another and
 * settle on its centre row. loadLetters() decodes the letters and builds one shared 60-point
 * vertical path from imageHeight and letterHeight, so the picture size must be known first.
 * showLearningBanner() restarts the clock. Each drawLearningBanner() call blends every started
 * letter over the frame at its own point on that path, and advances the clock until all of them
 * have landed.
 */
#include "DisplayRenderer.h"

#include "DisplayPictures.h"
#include "PixelRoutines.h"

#include <algorithm>
#include <cmath>
#include <iostream>

namespace
{
    constexpr int expectedLetterWidth = 96, expectedLetterHeight = 112;
}

void DisplayRenderer::showLearningBanner()
{
    learningBannerVisible = true;
    learningBannerFrame = 0;
}

void DisplayRenderer::hideLearningBanner()
{
    learningBannerVisible = false;
}

void DisplayRenderer::loadLetters()
{
    for (size_t i = 0; i < letterSprites.size(); ++i)
    {
        letterSprites[i] = pictureWords (decodePicture (assets.letters[i]), expectedLetterWidth, expectedLetterHeight);

        const bool loaded = ! letterSprites[i].empty();
        letterWidth = loaded ? expectedLetterWidth : 0;
        letterHeight = loaded ? expectedLetterHeight : 0;

        if (! loaded)
            std::cerr << "Failed to load image " << (i + 1) << std::endl;
    }

    // A fall from above the display, a decaying swing through the centre,
    // then a small dying wobble that ends on the centre row.
    const float H = (float) imageHeight;
    const float lh = (float) letterHeight;
    constexpr float twoPi = 6.2831853f;

    for (int j = 0; j < letterPathLength; ++j)
    {
        // t runs from 0 to 1 in steps of 1/59, so points 0 to 17 are the fall and point 18 (t
        // about 0.305) starts the swing.
        const float t = (float) j / (float) (letterPathLength - 1);
        float y;

        if (t < 0.3f)
        {
            // The path holds the letter's centre row, going from -letterHeight at t = 0 down to H
            // at t = 0.3, so a letter enters wholly from above the picture.
            y = (H + lh) * t / 0.3f - lh;
        }
        else if (t < 0.7f)
        {
            const float u = (t - 0.3f) / 0.4f;
            y = std::sin (twoPi * u) * (1.0f - u) * H * 0.3f + H + (H / 2.0f - H) * u;
        }
        else
        {
            const float u = (t - 0.7f) / 0.3f;
            y = std::exp (-4.0f * u) * std::sin (3.0f * 3.14159265f * u) * H * 0.05f + H / 2.0f;
        }

        letterPath[(size_t) j] = { 0.0f, y };
    }
}

// The letters drop one after another, letterDelay frames apart; the clock
// stops once the last one rests.
void DisplayRenderer::drawLearningBanner (std::uint32_t* P)
{
    const int W = imageWidth, H = imageHeight;
    bool landed = true;

    for (int i = 0; i < (int) letterSprites.size(); ++i)
    {
        // Letter i starts i * letterDelay frames late and then takes one path point per frame.
        // With 8 letters, a delay of 20 and 60 points, the last letter reaches its final point at
        // frame 200, and the clock stops there.
        const int f = learningBannerFrame - i * letterDelay;
        if (f < 0)
        {
            landed = false;
            continue;
        }

        int k = letterPathLength - 1;
        if (f < letterPathLength)
        {
            k = f;
            // A letter still on its path keeps the clock running even when its sprite failed to
            // load, because this is set before the empty-sprite check.
            landed = false;
        }

        float x = (float) ((letterWidth - 10) * i) + 35.0f;
        if (i == 5)               x -= 15.0f;   // the narrow I
        if (i == 6 || i == 7)     x -= 30.0f;

        const auto& sprite = letterSprites[(size_t) i];
        if (letterHeight < 1 || sprite.empty())
            continue;

        const int top = (int) (letterPath[(size_t) k].y - (float) letterHeight * 0.5f);
        const int left = (int) x;

        const int firstColumn = std::max (0, -left);
        const int endColumn = std::min (letterWidth, W - left);
        if (firstColumn >= endColumn)
            continue;

        for (int r = 0; r < letterHeight; ++r)
        {
            const int y = top + r;
            if (y < 0 || y >= H)
                continue;

            const auto* in = sprite.data() + (size_t) r * (size_t) letterWidth + firstColumn;
            auto* out = P + (size_t) y * (size_t) W + left + firstColumn;
            blendRun (out, in, out, endColumn - firstColumn);
        }
    }

    if (! landed)
        ++learningBannerFrame;
}
