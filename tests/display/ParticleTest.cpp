/*
 * Checks the floating faces and drifting stars: how the face count follows resonance, how a face
 * bounces and changes expression, how faces are copied into the layer, when the trail shows, and
 * how stars wrap. The fixture owns a rig and a zeroed layer the size of the picture. update() sets
 * the renderer's visual state and runs one particle step into that layer, while rig.frames()
 * renders whole frames. Face speeds lie between 0.5 and 2 and are compared as lists to tell which
 * faces survive a resize.
 */
#include "DisplayTestSupport.h"

#include <vector>

using namespace displaytest;

namespace
{
    // Collects the faces' speeds in list order, so two lists show which faces were kept and in
    // what order.
    std::vector<float> speeds (const std::vector<Particle>& particles)
    {
        std::vector<float> s;
        for (const auto& p : particles)
            s.push_back (p.speed);
        return s;
    }

    class Particles : public ::testing::Test
    {
    protected:
        void update (const VisualState& vs)
        {
            r.state = vs;
            r.updateParticles (layer.data());
        }

        Rig rig { false };
        DisplayRenderer& r = rig.renderer;
        // The layer starts at zero, so a pixel no face touched reads 0.
        std::vector<std::uint32_t> layer = std::vector<std::uint32_t> ((size_t) (W * H), 0u);
    };
}

TEST_F (Particles, CountFollowsResonanceAtTheEndOfTheList)
{
    EXPECT_EQ (r.particles.size(), 25u) << "made at initialise with resonance 0";

    // The second argument is the resonance: 0.5 adds the truncated half of 25 more faces, giving
    // 37, and 1.0 adds all 25, giving 50.
    update (playing (0.5f, 0.5f));
    ASSERT_EQ (r.particles.size(), 37u) << "25 + (int) 12.5";
    const auto first = speeds (r.particles);

    update (playing (0.5f, 1.0f));
    ASSERT_EQ (r.particles.size(), 50u);
    const auto grown = speeds (r.particles);
    EXPECT_EQ (std::vector<float> (grown.begin(), grown.begin() + 37), first) << "13 appended, the first 37 kept";

    // Returning to resonance 0 trims faces from the end, leaving the first 25 of the earlier list.
    update (playing (0.5f, 0.0f));
    ASSERT_EQ (r.particles.size(), 25u);
    EXPECT_EQ (speeds (r.particles), std::vector<float> (first.begin(), first.begin() + 25));

    for (const auto& p : r.particles)
    {
        EXPECT_TRUE (p.dx == 1 || p.dx == -1);
        EXPECT_TRUE (p.dy == 1 || p.dy == -1);
        EXPECT_GE (p.speed, 0.5f);
        EXPECT_LE (p.speed, 2.0f);
        EXPECT_EQ (p.face, 0) << "no diablo: every new face smiles";
    }
}

TEST_F (Particles, FacesBounceAndChangeExpression)
{
    // With the minimum and maximum both 1, resonance can neither add nor remove the single face.
    r.minParticles = r.maxParticles = 1;

    Particle p;
    p.x = 0.5f;
    p.y = 30.0f;
    p.dx = -1;
    p.dy = 1;
    p.speed = 1.0f;
    r.particles = { p };

    // The next step would reach the left edge: turn in the same frame and move away.
    update (playing());
    EXPECT_EQ (r.particles[0].dx, 1);
    // 0.5 - 1 would go below 0, so the direction flips first and the step is taken with dx = 1:
    // 0.5 + 1 = 1.5. y moves 1 down because dy was 1.
    EXPECT_FLOAT_EQ (r.particles[0].x, 1.5f);
    EXPECT_FLOAT_EQ (r.particles[0].y, 31.0f);
    EXPECT_EQ (r.particles[0].face, 1) << "smile becomes wink";

    struct Case { double tempo; int faceBefore; int faceAfter; };
    // At 181 BPM a bounce turns face 1 or face 0 into face 2, while at 180 face 1 becomes 0, so
    // face 2 needs a tempo above 180.
    const Case cases[] = { { 181.0, 1, 2 }, { 181.0, 0, 2 }, { 120.0, 2, 1 }, { 180.0, 1, 0 } };

    for (const auto& c : cases)
    {
        r.setTempo (c.tempo);
        // Each case puts the face back at the left edge heading left, so the next update bounces
        // it.
        r.particles[0].x = 0.5f;
        r.particles[0].dx = -1;
        r.particles[0].face = c.faceBefore;
        update (playing());
        EXPECT_EQ (r.particles[0].face, c.faceAfter) << c.tempo << " BPM from face " << c.faceBefore;
    }

    // Without the host playing the face stands still but still bounces.
    r.particles[0].x = 0.5f;
    r.particles[0].dx = -1;
    update (stopped());
    EXPECT_EQ (r.particles[0].dx, 1);
    // x stays at 0.5 because only the direction changes while stopped.
    EXPECT_FLOAT_EQ (r.particles[0].x, 0.5f);
}

TEST_F (Particles, FacesAreCopiedIntoTheLayerWithTheirAlpha)
{
    r.minParticles = r.maxParticles = 1;
    Particle p;
    p.x = 100.0f;
    p.y = 20.0f;
    p.face = 2;
    r.particles = { p };
    update (stopped());

    int copied = 0, transparent = 0;
    for (int row = 0; row < r.faceSize; ++row)
    {
        for (int c = 0; c < r.faceSize; ++c)
        {
            // Faces are stacked down the sheet, each faceSize square, so face 2 starts faceSize *
            // 2 rows down.
            const auto s = r.faceSheet[(size_t) ((r.faceSize * 2 + row) * r.faceSize + c)];
            const auto d = layer[(size_t) ((20 + row) * W + 100 + c)];
            // Transparent sheet pixels leave the zeroed layer as it was; all other pixels are
            // copied as they stand, alpha included, not blended.
            if ((s >> 24) != 0) { EXPECT_EQ (d, s); ++copied; }
            else                { EXPECT_EQ (d, 0u); ++transparent; }
        }
    }
    // Both counts must be large, so a face that is wholly opaque or wholly clear cannot pass.
    EXPECT_GT (copied, 1000);
    EXPECT_GT (transparent, 100);
}

// The trail is computed every frame but only shown while legato.
TEST_F (Particles, LegatoMixesInTheTrail)
{
    r.setScene (2);
    // With no faces, only the stars and the trail can colour the picture.
    r.minParticles = r.maxParticles = 0;
    auto vs = playing();
    vs.decay = 1.0f;

    // A pure red trail shows both whether the trail is drawn and whether it was recomputed.
    std::fill (r.trailBuffer.begin(), r.trailBuffer.end(), 0xffff0000u);
    rig.frames (vs);
    // Pure red means the red bits are set while green and blue are zero.
    EXPECT_EQ (rig.countPixels ([] (std::uint32_t p, int, int) { return (p & 0x00ff0000u) != 0 && (p & 0xffffu) == 0; }), 0)
        << "without legato only black and white stars show";
    EXPECT_NE (r.trailBuffer[0], 0xffff0000u) << "the trail was recomputed from the layer";

    std::fill (r.trailBuffer.begin(), r.trailBuffer.end(), 0xffff0000u);
    vs.legato = true;
    rig.frames (vs);
    // Decay 1 keeps 90 % of the trail: red 228 on even rows (and its
    // scanline shade on odd rows), opaque everywhere.
    EXPECT_EQ (rig.pixel (10, 10), 0xffe40000u);
    // Even rows are half the picture, and the allowance of 200 leaves room for stars drawn over
    // the trail.
    EXPECT_GT (rig.countPixels ([] (std::uint32_t p, int, int y) { return y % 2 == 0 && p == 0xffe40000u; }), W * H / 2 - 200);
}

TEST_F (Particles, StarsDriftRightAndWrap)
{
    ASSERT_EQ (r.starLayers.size(), 3u);
    const float speeds[] = { 0.5f, 1.0f, 1.5f };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (r.starLayers[i].speed, speeds[i]);
        ASSERT_EQ (r.starLayers[i].stars.size(), 50u);
        for (const auto& s : r.starLayers[i].stars)
        {
            EXPECT_GE (s.y, 0);
            EXPECT_LT (s.y, H);
            EXPECT_GE (s.x, 0.0f);
            EXPECT_LT (s.x, (float) W);
        }
    }

    r.setScene (2);
    auto& star = r.starLayers[2].stars[0];
    // From 735, a step of 1.5 passes the width of 736 and forces a wrap.
    star.x = 735.0f;
    rig.frames (stopped());   // stars move whether or not the host plays
    // After this frame the scene is no longer 2, so scene 2 is set again before the frame that is
    // checked.
    EXPECT_NE (r.scene, 2);
    r.setScene (2);
    rig.frames (stopped());
    // 0.5 is 735 + 1.5 less the width 736.
    EXPECT_FLOAT_EQ (star.x, 0.5f);
}
