#include "DisplayTestSupport.h"

using namespace displaytest;

namespace
{
    constexpr std::uint32_t green = 0xff00ff00u;
    constexpr std::uint32_t red = 0xffff0000u;

    // Scene 5 draws nothing, so the test paints the picture each frame; an
    // accent amount of 0 makes the accent shake map every pixel to itself.
    class ZoomOut : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            r.setScene (5);
            std::fill (r.backgroundPixels.begin(), r.backgroundPixels.end(), red);
            rig.frames (calm(), 3);   // frameCounter 3
        }

        static VisualState calm()
        {
            auto vs = playing (0.5f, 0.5f);
            vs.accentAmount = 0.0f;
            return vs;
        }

        static VisualState trigger (float resonance = 1.0f)
        {
            auto vs = calm();
            vs.resonance = resonance;
            vs.accent = true;
            return vs;
        }

        void frame (const VisualState& vs)
        {
            rig.fill (green);
            rig.frames (vs);
        }

        Rig rig { false };
        DisplayRenderer& r = rig.renderer;
    };
}

TEST_F (ZoomOut, TriggersFromResonance096WithAnAccent)
{
    struct Case { float resonance; bool accent; bool zooms; };
    const Case cases[] = { { 0.95f, true, false }, { 0.96f, true, true }, { 1.0f, false, false }, { 1.0f, true, true } };

    for (const auto& c : cases)
    {
        Rig fresh (false);
        fresh.frames (playing(), 3);
        auto vs = trigger (c.resonance);
        vs.accent = c.accent;
        fresh.frames (vs);
        EXPECT_EQ (fresh.renderer.zoomActive, c.zooms) << c.resonance << " accent " << c.accent;
    }
}

TEST_F (ZoomOut, ShrinksIntoTheBackgroundStepByStep)
{
    // 0.96: the 766 x 150 window shrinks to fill the display, background
    // showing at the sides.
    frame (trigger());
    EXPECT_FLOAT_EQ (r.zoomScale, 0.96f);
    EXPECT_EQ (rig.pixel (0, 72), red);
    EXPECT_EQ (rig.pixel (368, 72), green);
    EXPECT_EQ (rig.pixel (735, 72), red);
    EXPECT_EQ (rig.pixel (368, 0), red) << "rows above the display come in too";

    frame (trigger());

    // 0.88: the window is limited to the 800 columns, shrunk to 704 x 143
    // and placed at column 16; outside it the picture of the earlier stages stays.
    frame (trigger());
    EXPECT_EQ (rig.pixel (15, 72), green);
    EXPECT_EQ (rig.pixel (16, 72), red);
    EXPECT_EQ (rig.pixel (719, 72), red);
    EXPECT_EQ (rig.pixel (720, 72), green);
    EXPECT_EQ (rig.pixel (368, 143), 0xff00b200u) << "the bottom row keeps the picture (scanline shade)";

    // 0.84: 672 wide at column 32.
    frame (trigger());
    EXPECT_EQ (rig.pixel (31, 72), green);
    EXPECT_EQ (rig.pixel (32, 72), red);

    // The fifth step freezes the last picture (the 0.84 frame, left as it was
    // drawn) and starts over at 1.0 from it.
    EXPECT_TRUE (r.zoomFirstCycle);
    rig.frames (trigger());
    EXPECT_FALSE (r.zoomFirstCycle);
    EXPECT_EQ (r.zoomScale, 1.0f);
    EXPECT_EQ (r.zoomSnapshot[(size_t) (72 * W + 31)], green) << "the 0.84 frame was frozen";
    EXPECT_EQ (r.zoomSnapshot[(size_t) (72 * W + 32)], red);

    // Only the display area of the background copy is ever written.
    EXPECT_EQ (r.backgroundPixels[0], red);
    EXPECT_EQ (r.backgroundPixels[(size_t) ((256 + 72) * 800 + 32 + 368)], green);
    EXPECT_EQ (r.backgroundPixels[(size_t) ((256 + 72) * 800 + 31)], red);
}

TEST_F (ZoomOut, LastsTenPlayingFramesAfterTheLastTrigger)
{
    frame (trigger());
    int active = 1;
    for (int i = 0; i < 15; ++i)
    {
        frame (calm());
        active += r.zoomActive ? 1 : 0;
    }
    EXPECT_EQ (active, 10);
    EXPECT_EQ (r.zoomScale, 1.0f) << "back to 1 between zooms";
    EXPECT_TRUE (r.zoomFirstCycle);
}

TEST_F (ZoomOut, TriggerAtFrameZeroLastsOneFrame)
{
    Rig fresh (false);
    fresh.renderer.setScene (1);
    fresh.frames (trigger());
    EXPECT_TRUE (fresh.renderer.zoomActive);
    fresh.frames (calm());
    EXPECT_FALSE (fresh.renderer.zoomActive);
}

TEST_F (ZoomOut, FirstStoppedFrameStillTriggersButDoesNotContinue)
{
    auto vs = trigger();
    vs.hostPlaying = false;
    rig.renderer.setScene (1);
    rig.frames (vs);
    EXPECT_TRUE (r.zoomActive) << "the scene was still 1 when the trigger looked";
    EXPECT_EQ (r.scene, -1);

    rig.frames (vs);
    EXPECT_FALSE (r.zoomActive) << "idle picture: no trigger, and no continuation while stopped";
}
