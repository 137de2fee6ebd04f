/*
 * Runs the particle scene. Three wrapping star layers and a set of bouncing faces are drawn into a
 * transparent layer, which may be mixed with a trail and is then blended over a black frame.
 * resetParticles() builds the faces and stars afresh. Every frame, updateParticles() trims or tops
 * up the faces to match the current resonance. trailBuffer carries each frame's layer, enlarged by
 * 3%, into the next frame.
 */
#include "DisplayRenderer.h"

#include "PixelRoutines.h"

#include <algorithm>
#include <random>

namespace
{
    constexpr int starsPerLayer = 50;
    constexpr float trailZoom = 1.03f;
}

Particle DisplayRenderer::newParticle (bool atReset)
{
    // A picture no larger than a face leaves no room to place one.
    const int roomX = std::max (1, imageWidth - faceSize);
    const int roomY = std::max (1, imageHeight - faceSize);

    Particle p;
    // With a 300-pixel-wide picture and 76-pixel faces, x falls in 0..223, so a whole face fits
    // inside the picture.
    p.x = (float) (random.next() % roomX);
    p.y = (float) (random.next() % roomY);

    if (atReset)
    {
        static constexpr int directions[4][2] = { { 1, 1 }, { 1, -1 }, { -1, 1 }, { -1, -1 } };
        const auto& d = directions[random.next() % 4];
        p.dx = d[0];
        p.dy = d[1];
    }
    else
    {
        // (n % 2) * 2 - 1 maps 0 to -1 and 1 to +1, and each axis is drawn on its own, which uses
        // one more random number than the reset branch.
        p.dx = (random.next() % 2) * 2 - 1;
        p.dy = (random.next() % 2) * 2 - 1;
    }

    p.face = state.diablo ? random.next() % 2 : 0;
    // The formula maps 0 to 0.5 and 32767 to 2.0 pixels per frame.
    p.speed = (float) random.next() / 32767.0f * 1.5f + 0.5f;
    return p;
}

void DisplayRenderer::resetParticles()
{
    // Resonance 0 gives 25 faces, 1 gives 50, and 0.5 gives 25 + 12 = 37.
    const int target = minParticles + (int) ((float) (maxParticles - minParticles) * state.resonance);

    particles.clear();
    while ((int) particles.size() < target)
        particles.push_back (newParticle (true));

    starLayers.clear();
    for (float speed : { 0.5f, 1.0f, 1.5f })
    {
        StarLayer layer;
        layer.speed = speed;

        if (imageWidth > 0 && imageHeight > 0)
        {
            std::mt19937 engine (random.nextSeed());
            std::uniform_int_distribution<int> row (0, imageHeight - 1);
            std::uniform_real_distribution<float> column (0.0f, (float) imageWidth);

            for (int i = 0; i < starsPerLayer; ++i)
            {
                Star star;
                star.y = row (engine);
                star.x = column (engine);
                layer.stars.push_back (star);
            }
        }

        starLayers.push_back (std::move (layer));
    }
}

void DisplayRenderer::updateParticles (std::uint32_t* layer)
{
    const int W = imageWidth, H = imageHeight;
    const float move = state.hostPlaying ? 1.0f : 0.0f;
    const int target = minParticles + (int) ((float) (maxParticles - minParticles) * state.resonance);

    while ((int) particles.size() > target && ! particles.empty())
        particles.pop_back();
    while ((int) particles.size() < target)
        particles.push_back (newParticle (false));

    const bool canDraw = faceSheet.size() == (size_t) (faceSize * faceSize * 3);

    for (auto& p : particles)
    {
        const float nx = p.x + (float) p.dx * p.speed;
        const float ny = p.y + (float) p.dy * p.speed;
        bool bounced = false;

        // The edge test uses the next position before any step is taken, so a face turns back
        // instead of stepping onto or past an edge. While the host is stopped, move is 0, so only
        // the direction and the face change.
        if (nx <= 0.0f || nx + (float) faceSize >= (float) W) { p.dx = -p.dx; bounced = true; }
        if (ny <= 0.0f || ny + (float) faceSize >= (float) H) { p.dy = -p.dy; bounced = true; }

        p.x += (float) p.dx * p.speed * move;
        p.y += (float) p.dy * p.speed * move;

        if (bounced)
            p.face = tempo > 180.0 ? 2 : (p.face + 1) % 2;

        if (! canDraw)
            continue;

        const int left = (int) p.x, top = (int) p.y;
        const int firstColumn = std::max (0, -left);
        const int endColumn = std::min (faceSize, W - left);

        for (int r = 0; r < faceSize; ++r)
        {
            const int y = top + r;
            if (y < 0 || y >= H)
                continue;

            // faceSheet stacks the three faces as square blocks, so row 0 of face 1 starts at 76 *
            // 76 = 5776 words.
            const auto* sprite = faceSheet.data() + (size_t) ((faceSize * p.face + r) * faceSize);
            auto* out = layer + (size_t) y * (size_t) W;

            // Copied with their alpha, not blended.
            for (int c = firstColumn; c < endColumn; ++c)
                out[left + c] = (sprite[c] >> 24) != 0 ? sprite[c] : out[left + c];
        }
    }
}

// Scene 2: three layers of stars drifting right, bouncing faces, and while
// legato a trail that grows out of the centre.
void DisplayRenderer::renderParticleScene (std::uint32_t* P)
{
    const int W = imageWidth;
    const auto n = (size_t) pixelCount;

    std::fill (P, P + n, 0xff000000u);
    std::fill (particleLayer.begin(), particleLayer.end(), 0u);

    for (auto& layer : starLayers)
    {
        for (auto& star : layer.stars)
        {
            star.x += layer.speed;
            if (star.x >= (float) W) star.x -= (float) W;
            if (star.x < 0.0f)       star.x += (float) W;
        }

        for (const auto& star : layer.stars)
        {
            const long long i = (long long) W * star.y + (long long) (int) star.x;
            if (i >= 0 && i < (long long) n)
                particleLayer[(size_t) i] = 0xffffffffu;
        }
    }

    updateParticles (particleLayer.data());

    if (state.legato)
    {
        // A decay of 0.5 gives 0.7, a weight of 178, so mixRun keeps about 30% of the new layer
        // and 70% of the trail. The mixed layer comes out opaque and fully covers the black frame.
        const float trailShare = state.decay * 0.4f + 0.5f;
        mixRun (particleLayer.data(), trailBuffer.data(), particleLayer.data(), pixelCount, (int) (trailShare * 255.0f));
    }

    // This runs even without legato, so the trail is already current when legato starts.
    zoomPixels (particleLayer.data(), trailBuffer.data(), W, imageHeight, trailZoom);
    blendRun (P, particleLayer.data(), P, pixelCount);
}
