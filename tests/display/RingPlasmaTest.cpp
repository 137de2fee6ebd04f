#include "DisplayTestSupport.h"

#include <algorithm>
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

    // Eight distinct words, so every colour index shows as itself (the real
    // palettes give several indices one colour).
    void useIndexPalette (DisplayRenderer& r)
    {
        for (std::uint32_t i = 0; i < 8; ++i)
            r.activePalette[i] = 0xff000000u | (0x10101u * (i + 1));
    }

    std::uint32_t indexColour (int index) { return 0xff000000u | (0x10101u * (std::uint32_t) (index + 1)); }
}

// The four palettes, by colour index, and palette 0 active after start-up.
TEST (RingPlasma, PalettesAreTheFourTables)
{
    Rig rig (false);
    const std::vector<std::vector<std::uint32_t>> expected {
        { 0xffff00ff, 0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ffff, 0xff800080, 0xff800080, 0xff800080 },
        { 0xff00ffff, 0xff800080, 0xff800080, 0xff800080, 0xffff00ff, 0xffffff00, 0xffffff00, 0xffffff00 },
        { 0xffffff00, 0xffff00ff, 0xff00ffff, 0xff00ffaa, 0xff0000ff, 0xff800080, 0xff800080, 0xff800080 },
        { 0xffffa500, 0xffff00ff, 0xff00ff00, 0xff00ffaa, 0xffff0000, 0xff800080, 0xff800080, 0xff800080 },
    };
    EXPECT_EQ (rig.renderer.palettes, expected);
    EXPECT_TRUE (std::equal (rig.renderer.activePalette.begin(), rig.renderer.activePalette.end(), expected[0].begin()));
}

// The colour index: ring set A adds 1, set B 2, a dancer 4.
TEST (RingPlasma, ColourIndexAddsRingsAndDancers)
{
    Rig rig (false);
    auto& r = rig.renderer;
    useIndexPalette (r);
    std::vector<std::uint32_t> picture ((size_t) (W * H));

    struct Case { bool rings; std::uint8_t dancer; int index; };
    for (const auto& c : { Case { false, 0, 0 }, Case { true, 0, 3 }, Case { false, 4, 4 }, Case { true, 4, 7 } })
    {
        r.ringQuarter = quarterWhere ([&] (int, int) { return c.rings; });
        std::fill (r.silhouetteMask.begin(), r.silhouetteMask.end(), c.dancer);
        r.renderRingPlasma (725, 600, 75, 1000, picture.data());

        EXPECT_EQ (picture.front(), indexColour (c.index));
        EXPECT_EQ (picture.back(), indexColour (c.index));
    }
}

// The map is the quarter mirrored about its bottom-right corner. Rings only
// in the quarter's columns below 300: set A (cut at column 725) meets them
// where the map mirrors back past column 1299, set B (cut at 75) at once.
TEST (RingPlasma, RingWindowsMirrorTheQuarter)
{
    Rig rig (false);
    auto& r = rig.renderer;
    useIndexPalette (r);
    r.ringQuarter = quarterWhere ([] (int x, int) { return x < 300; });
    std::fill (r.silhouetteMask.begin(), r.silhouetteMask.end(), (std::uint8_t) 0);
    std::vector<std::uint32_t> picture ((size_t) (W * H));
    r.renderRingPlasma (725, 600, 75, 1000, picture.data());

    auto at = [&] (int x, int y) { return picture[(size_t) (y * W + x)]; };
    for (int y : { 0, 70, 143 })
    {
        EXPECT_EQ (at (0, y), indexColour (2)) << "set B only";
        EXPECT_EQ (at (224, y), indexColour (2));
        EXPECT_EQ (at (225, y), indexColour (0));
        EXPECT_EQ (at (574, y), indexColour (0));
        EXPECT_EQ (at (575, y), indexColour (1)) << "set A only";
        EXPECT_EQ (at (735, y), indexColour (1));
    }

    // A dancer over either set alone, or over neither.
    std::fill (r.silhouetteMask.begin(), r.silhouetteMask.end(), (std::uint8_t) 4);
    r.renderRingPlasma (725, 600, 75, 1000, picture.data());
    EXPECT_EQ (at (0, 70), indexColour (6));
    EXPECT_EQ (at (400, 70), indexColour (4));
    EXPECT_EQ (at (700, 70), indexColour (5));
    std::fill (r.silhouetteMask.begin(), r.silhouetteMask.end(), (std::uint8_t) 0);

    // Rows mirror the same way: rings only in the quarter's rows below 100.
    r.ringQuarter = quarterWhere ([] (int, int y) { return y < 100; });
    r.renderRingPlasma (0, 1450, 0, 1450, picture.data());   // map rows 1450.. are quarter rows 149..
    EXPECT_EQ (at (10, 0), indexColour (0));
    EXPECT_EQ (at (10, 49), indexColour (0));
    EXPECT_EQ (at (10, 50), indexColour (3)) << "both sets from map row 1500 on";
    EXPECT_EQ (at (10, 143), indexColour (3));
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
