#include "DisplayTestSupport.h"

#include <functional>
#include <vector>

using namespace displaytest;

namespace
{
    std::shared_ptr<const RingQuarter> quarterWhere (const std::function<bool (int x, int y)>& ring)
    {
        auto q = std::make_shared<RingQuarter>();
        q->size = 800;
        q->ring.resize (800 * 800);
        for (int y = 0; y < 800; ++y)
            for (int x = 0; x < 800; ++x)
                q->ring[(size_t) (y * 800 + x)] = ring (x, y) ? 1 : 0;
        return q;
    }
}

// Palette 0, by which ring sets and dancers cover a pixel.
TEST (RingPlasma, ColourIndexAddsRingsAndDancers)
{
    Rig rig (false);
    auto& r = rig.renderer;
    std::vector<std::uint32_t> picture ((size_t) (W * H));

    struct Case { bool rings; std::uint8_t dancer; std::uint32_t colour; };
    const Case cases[] = {
        { false, 0, 0xffff00ff },   // index 0: magenta
        { true,  0, 0xff00ff00 },   // 3: both ring sets
        { false, 4, 0xff00ffff },   // 4: dancer
        { true,  4, 0xff800080 },   // 7: dancer over both
    };

    for (const auto& c : cases)
    {
        r.ringQuarter = quarterWhere ([&] (int, int) { return c.rings; });
        std::fill (r.silhouetteMask.begin(), r.silhouetteMask.end(), c.dancer);
        r.renderRingPlasma (725, 600, 75, 1000, picture.data());

        EXPECT_EQ (picture.front(), c.colour);
        EXPECT_EQ (picture.back(), c.colour);
    }
}

// The map is the quarter mirrored about its bottom-right corner. Rings only
// in the quarter's columns below 300: set A (cut at column 725) meets them
// where the map mirrors back past column 1299, set B (cut at 75) at once.
TEST (RingPlasma, RingWindowsMirrorTheQuarter)
{
    Rig rig (false);
    auto& r = rig.renderer;
    r.ringQuarter = quarterWhere ([] (int x, int) { return x < 300; });
    std::fill (r.silhouetteMask.begin(), r.silhouetteMask.end(), (std::uint8_t) 0);
    std::vector<std::uint32_t> picture ((size_t) (W * H));
    r.renderRingPlasma (725, 600, 75, 1000, picture.data());

    auto at = [&] (int x, int y) { return picture[(size_t) (y * W + x)]; };
    for (int y : { 0, 70, 143 })
    {
        EXPECT_EQ (at (0, y), 0xff00ff00u) << "index 2: set B only";
        EXPECT_EQ (at (224, y), 0xff00ff00u);
        EXPECT_EQ (at (225, y), 0xffff00ffu) << "index 0";
        EXPECT_EQ (at (574, y), 0xffff00ffu);
        EXPECT_EQ (at (575, y), 0xff00ff00u) << "index 1: set A only";
        EXPECT_EQ (at (735, y), 0xff00ff00u);
    }

    // Rows mirror the same way: rings only in the quarter's rows below 100.
    r.ringQuarter = quarterWhere ([] (int, int y) { return y < 100; });
    r.renderRingPlasma (0, 1450, 0, 1450, picture.data());   // map rows 1450.. are quarter rows 149..
    EXPECT_EQ (at (10, 0), 0xffff00ffu);
    EXPECT_EQ (at (10, 49), 0xffff00ffu);
    EXPECT_EQ (at (10, 50), 0xff00ff00u) << "both sets from map row 1500 on";
    EXPECT_EQ (at (10, 143), 0xff00ff00u);
}

TEST (RingPlasma, EmbeddedRingsAreThere)
{
    Rig rig (false);
    const auto& r = rig.renderer;
    ASSERT_NE (r.ringQuarter, nullptr);
    EXPECT_EQ (r.ringQuarter->size, 800);
    EXPECT_EQ (r.ringMapWidth, 1600);
    EXPECT_EQ (r.ringMapHeight, 1600);

    int rings = 0;
    for (auto v : r.ringQuarter->ring)
        rings += v;
    EXPECT_GT (rings, 100000);
    EXPECT_LT (rings, 540000);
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
// (cutoff 1: 240 wide, about 120 rows from row 134). B lands turned round, so
// its ink shows at the bottom right of its place (columns from 650).
TEST (RingPlasma, SecondDancerIsTurnedRound)
{
    static const juce::MemoryBlock stream = []
    {
        juce::MemoryBlock sheet (200 * 49456, true);
        auto* bytes = static_cast<std::uint8_t*> (sheet.getData());
        for (int frame = 0; frame < 176; ++frame)
            for (int row = 134; row < 194; ++row)
                for (int x = 0; x < 100; ++x)
                    bytes[(frame * 281 + row) * 200 + x] = 4;

        juce::MemoryBlock compressed;
        {
            juce::MemoryOutputStream out (compressed, false);
            juce::GZIPCompressorOutputStream zlib (out);
            zlib.write (sheet.getData(), sheet.getSize());
        }
        return compressed;
    }();

    auto assets = DisplayAssets::embedded();
    assets.silhouettes = { stream.getData(), stream.getSize() };
    Rig rig (false, assets);
    auto& r = rig.renderer;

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
    auto& r = rig.renderer;
    ASSERT_NE (r.silhouetteSheet, nullptr);
    EXPECT_EQ (r.silhouetteSheet->inflatedBytes, 200u * 49456u);

    // Every frame holds a dancer; the last one too.
    for (int frame : { 0, 87, 175 })
    {
        r.showSilhouetteFrame (frame);
        int ink = 0, other = 0;
        for (auto v : r.silhouetteFrame)
        {
            ink += v == 4 ? 1 : 0;
            other += (v != 0 && v != 4) ? 1 : 0;
        }
        EXPECT_GT (ink, 1000) << "frame " << frame;
        EXPECT_EQ (other, 0);
    }
}
