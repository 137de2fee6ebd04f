#include "DisplayTestSupport.h"

#include <vector>

using namespace displaytest;

TEST (RingPlasma, ColourIndexAddsRingsAndDancers)
{
    Rig rig (false);
    auto& r = rig.renderer;
    const size_t mapSize = (size_t) r.ringMapWidth * (size_t) r.ringMapHeight;
    ASSERT_EQ (mapSize, 1600u * 1600u);

    // Palette 0, by (ring A, ring B, dancer).
    struct Case { std::uint8_t a, b, dancer; std::uint32_t colour; };
    const Case cases[] = {
        { 0, 0, 0, 0xffff00ff }, { 1, 0, 0, 0xff00ff00 }, { 0, 2, 0, 0xff00ff00 }, { 1, 2, 0, 0xff00ff00 },
        { 0, 0, 4, 0xff00ffff }, { 1, 0, 4, 0xff800080 }, { 0, 2, 4, 0xff800080 }, { 1, 2, 4, 0xff800080 },
    };

    std::vector<std::uint32_t> picture ((size_t) (W * H));

    for (const auto& c : cases)
    {
        r.ringMapA.assign (mapSize, c.a);
        r.ringMapB.assign (mapSize, c.b);
        std::fill (r.silhouetteMask.begin(), r.silhouetteMask.end(), c.dancer);
        r.renderRingPlasma (725, 600, 75, 1000, picture.data());

        EXPECT_EQ (picture.front(), c.colour) << int (c.a) << int (c.b) << int (c.dancer);
        EXPECT_EQ (picture.back(), c.colour);
    }
}

TEST (RingPlasma, RingMapsAreWholeCirclesMirroredFromTheQuarter)
{
    Rig rig (false);
    const auto& r = rig.renderer;
    const int n = r.ringMapWidth;
    ASSERT_EQ (n, 1600);
    ASSERT_EQ (r.ringMapHeight, 1600);

    int rings = 0;
    for (int y = 0; y < n; y += 7)
    {
        for (int x = 0; x < n; x += 5)
        {
            const auto a = r.ringMapA[(size_t) (y * n + x)];
            ASSERT_LE (a, 1);
            ASSERT_EQ (r.ringMapB[(size_t) (y * n + x)], 2 * a);
            ASSERT_EQ (r.ringMapA[(size_t) (y * n + (n - 1 - x))], a);
            ASSERT_EQ (r.ringMapA[(size_t) ((n - 1 - y) * n + x)], a);
            rings += a;
        }
    }
    EXPECT_GT (rings, 1000) << "the rings are there";
}

TEST (RingPlasma, OffsetsFollowThePhase)
{
    Rig rig (false);
    auto& r = rig.renderer;

    r.plasmaPhase = 0.0f;
    EXPECT_FLOAT_EQ (r.ringOffsetX(), 75.0f);
    EXPECT_FLOAT_EQ (r.ringOffsetY(), 200.0f);

    r.plasmaPhase = 0.25f;
    EXPECT_FLOAT_EQ (r.ringOffsetX(), 150.0f);
    EXPECT_NEAR (r.ringOffsetY(), 100.0f, 1e-3f);

    // The phase moves 0.005 per playing frame and wraps at 1.
    r.plasmaPhase = 0.0f;
    rig.frames (playing(), 10);
    EXPECT_NEAR (r.plasmaPhase, 0.05f, 1e-6f);
    r.plasmaPhase = 0.998f;
    rig.frames (playing());
    EXPECT_EQ (r.plasmaPhase, 0.0f);
    rig.frames (stopped(), 3);
    EXPECT_EQ (r.plasmaPhase, 0.0f) << "only while playing";
}

TEST (RingPlasma, DancerScalesSettleOnTheCutoff)
{
    struct Case { float cutoff, a, b, c; };
    const Case cases[] = { { 1.0f, 1.0f, 1.2f, 2.5f }, { 0.0f, 0.5f, 0.6f, 2.0f } };

    for (const auto& c : cases)
    {
        Rig rig (false);
        rig.frames (playing (c.cutoff), 40);
        EXPECT_NEAR (rig.renderer.silhouetteScaleA, c.a, 1e-5f);
        EXPECT_NEAR (rig.renderer.silhouetteScaleB, c.b, 1e-5f);
        EXPECT_NEAR (rig.renderer.silhouetteScaleC, c.c, 1e-5f);
    }
}

// Ink only in the top-left quarter of every frame's crop region for dancer B
// (cutoff 1: 240 wide, 120 rows from row 134). B lands turned round, so its
// ink shows at the bottom right of its place (columns from 650).
TEST (RingPlasma, SecondDancerIsTurnedRound)
{
    Rig rig (false);
    auto& r = rig.renderer;
    std::fill (r.silhouetteSheet.begin(), r.silhouetteSheet.end(), (std::uint8_t) 0);
    for (int frame = 0; frame < r.silhouetteFrameCount; ++frame)
        for (int row = 134; row < 194; ++row)
            for (int x = 0; x < 100; ++x)
                r.silhouetteSheet[(size_t) ((frame * 281 + row) * 200 + x)] = 4;

    rig.frames (playing (1.0f), 30);

    auto mask = [&] (int x, int y) { return r.silhouetteMask[(size_t) (y * W + x)]; };
    EXPECT_EQ (mask (700, 100), 4) << "bottom right of dancer B";
    EXPECT_EQ (mask (700, 40), 0);
    EXPECT_EQ (mask (560, 100), 0) << "its left half is empty";
    // Dancer A (200 wide, 144 rows from row 27) keeps the ink where it was drawn.
    EXPECT_EQ (mask (50, 120), 4);
    EXPECT_EQ (mask (150, 120), 0);
    EXPECT_EQ (mask (50, 100), 0);
}

TEST (RingPlasma, DanceTurnsAtEitherEndAndChangesThePalette)
{
    Rig rig (false);
    auto& r = rig.renderer;
    ASSERT_EQ (r.silhouetteFrameCount, 176);
    ASSERT_EQ (r.activePalette[0], 0xffff00ffu);

    // One step every second playing frame: 175 steps take 349 frames.
    rig.frames (playing(), 348);
    EXPECT_EQ (r.silhouetteFrameIndex, 174);
    EXPECT_EQ (r.activePalette[0], 0xffff00ffu);

    rig.frames (playing());
    EXPECT_EQ (r.silhouetteFrameIndex, 175);
    EXPECT_FALSE (r.silhouetteForward);
    EXPECT_EQ (r.activePalette[0], 0xff00ffffu) << "palette 1";

    rig.frames (playing(), 350);
    EXPECT_EQ (r.silhouetteFrameIndex, 0);
    EXPECT_TRUE (r.silhouetteForward);
    EXPECT_EQ (r.activePalette[0], 0xffffff00u) << "palette 2";
}

TEST (RingPlasma, StoppedSceneHoldsTheDanceButFollowsCutoff)
{
    Rig rig (false);
    auto& r = rig.renderer;
    rig.frames (stopped());
    r.setScene (0);
    rig.frames (stopped (), 1);
    rig.frames ([] { auto vs = stopped(); vs.cutoff = 1.0f; return vs; }(), 30);

    EXPECT_EQ (r.scene, 0);
    EXPECT_EQ (r.silhouetteFrameIndex, 0);
    EXPECT_NEAR (r.silhouetteScaleC, 2.5f, 1e-5f);
}

TEST (RingPlasma, SilhouetteSheetIsWholeAndHasInk)
{
    Rig rig (false);
    const auto& sheet = rig.renderer.silhouetteSheet;
    ASSERT_EQ (sheet.size(), 200u * 49456u);

    // Every frame holds a dancer; the last one too, so the stream inflated whole.
    for (int frame : { 0, 87, 175 })
    {
        int ink = 0;
        for (size_t i = (size_t) frame * 281 * 200; i < (size_t) (frame + 1) * 281 * 200; ++i)
            ink += sheet[i] == 4 ? 1 : 0;
        EXPECT_GT (ink, 1000) << "frame " << frame;
    }
}
