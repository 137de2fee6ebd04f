/*
 * Tests DisplayRenderer's per-frame pipeline through its public fields. It covers the
 * initialisation guards, the host stop and start handling that saves and restores the scene, and
 * the faded transition with its weight table. It also covers toggleScene, the scanline dimming,
 * and the waveform trace's row mapping, brush size, colour and span drawing. Most tests build a
 * Rig, fill the idle picture or the image with a known colour, run a few frames and read single
 * pixels. Even rows are probed because the scanlines dim odd ones. The last test renders into a
 * padded sub-image and compares it with an ordinary one.
 */
#include "DisplayTestSupport.h"

#include <cmath>
#include <limits>
#include <set>

using namespace displaytest;

// Without initialise, renderFrame must not even copy the state, so state, previousState,
// frameCounter and scene all keep their defaults.
TEST (FramePipeline, NothingHappensBeforeInitialise)
{
    DisplayRenderer renderer;
    auto vs = playing();
    vs.accent = true;
    renderer.renderFrame (vs);

    EXPECT_FALSE (renderer.previousState.hostPlaying);
    EXPECT_FALSE (renderer.state.hostPlaying) << "returns before even taking the state";
    EXPECT_EQ (renderer.frameCounter, 0);
    EXPECT_EQ (renderer.scene, 0);
}

// A null image still marks the renderer initialised, but with 0 pixels; frames then leave
// frameCounter and previousState untouched.
TEST (FramePipeline, NullImageIsBoundButNeverDrawn)
{
    juce::Image none;
    DisplayRenderer renderer;
    renderer.initialise (none, nullptr, DisplayAssets::embedded());
    EXPECT_TRUE (renderer.initialised);
    EXPECT_EQ (renderer.pixelCount, 0);

    renderer.renderFrame (playing());
    EXPECT_EQ (renderer.frameCounter, 0);
    EXPECT_FALSE (renderer.previousState.hostPlaying);
}

TEST (FramePipeline, FramesDrawIntoTheBoundImage)
{
    Rig rig (false);
    rig.renderer.setScene (2);
    rig.frames (playing());

    // The particle scene is black with white stars: the bound image itself
    // has been drawn, opaque everywhere.
    EXPECT_EQ (rig.countPixels ([] (std::uint32_t p, int, int) { return (p >> 24) != 0xff; }), 0);
    EXPECT_EQ (rig.renderer.previousState.hostPlaying, true);
    EXPECT_EQ (rig.renderer.frameCounter, 1);
}

// Host stop remembers the scene and shows the idle picture; host start brings
// it back. Only scenes above 0 fade.
TEST (FramePipeline, HostStopAndStartKeepTheScene)
{
    for (int scene : { 0, 1, 2 })
    {
        SCOPED_TRACE (scene);
        Rig rig (false);
        rig.renderer.setScene (scene);
        // Twelve playing frames first, so any fade started by setScene has ended before the stop;
        // the assert checks that.
        rig.frames (playing(), 12);
        ASSERT_EQ (rig.renderer.fadeFrames, 0);

        // The stop moves the scene to -1 and keeps the old one in savedScene. For scenes above 0,
        // a 10-frame fade starts and its first frame is mixed at once, leaving 9.
        rig.frames (stopped());
        EXPECT_EQ (rig.renderer.scene, -1);
        EXPECT_EQ (rig.renderer.savedScene, scene);
        EXPECT_TRUE (rig.renderer.hostStopped);
        EXPECT_EQ (rig.renderer.fadeFrames, scene > 0 ? 9 : 0) << "a fade starts and mixes its first frame";

        rig.frames (stopped(), 12);
        EXPECT_EQ (rig.renderer.savedScene, scene) << "staying stopped changes nothing";

        // A single playing frame restores savedScene and, for scenes above 0, starts the same fade
        // back.
        rig.frames (playing());
        EXPECT_EQ (rig.renderer.scene, scene);
        EXPECT_FALSE (rig.renderer.hostStopped);
        EXPECT_EQ (rig.renderer.fadeFrames, scene > 0 ? 9 : 0);
    }
}

// setScene while stopped changes the scene shown, but starting the host puts savedScene, here 2,
// back over it.
TEST (FramePipeline, EditorSceneWhileStoppedIsReplacedAtStart)
{
    Rig rig (false);
    rig.renderer.setScene (2);
    rig.frames (stopped());
    rig.renderer.setScene (1);
    rig.frames (stopped(), 3);
    EXPECT_EQ (rig.renderer.scene, 1) << "rendered unchanged while stopped";

    rig.frames (playing());
    EXPECT_EQ (rig.renderer.scene, 2);
}

// Old picture and new picture both white: row 0 (never dimmed by the
// scanlines) shows the weight of every transition frame.
TEST (FramePipeline, TransitionWeightsFollowTheTable)
{
    Rig rig (false);
    // A white idle picture and scene -1 make the picture before the transition white as well, so
    // only the mixing weight can change row 0.
    std::fill (rig.renderer.idlePicture.begin(), rig.renderer.idlePicture.end(), white);
    rig.renderer.setScene (-1);
    rig.frames (playing(), 12);
    ASSERT_EQ (rig.pixel (5, 0), white);

    rig.renderer.setScene (1);   // left when the host stops, so the stop fades
    // Weights out of 256 for the ten transition frames, falling to 127 and rising again. The
    // expected grey is (weight * 255) >> 8, e.g. 229 gives 58395 >> 8 = 228.
    const int weights[] = { 255, 229, 204, 178, 153, 127, 153, 178, 204, 229 };

    for (int frame = 0; frame < 10; ++frame)
    {
        // Playing frames after the stop would bring scene 1 back, so the
        // transition is watched while stopped; frameCounter stays at 12.
        rig.frames (stopped());
        // Weight 255 is expected as unmixed white, not as (255 * 255) >> 8 = 254.
        const auto expected = weights[frame] == 255 ? white : grey ((weights[frame] * 255) >> 8);
        EXPECT_EQ (rig.pixel (5, 0), expected) << "transition frame " << frame + 1;
        EXPECT_EQ (rig.renderer.fadeDirection, frame < 4 ? -1 : 1);
    }

    rig.frames (stopped());
    EXPECT_EQ (rig.pixel (5, 0), white) << "the eleventh frame is unmixed";
    EXPECT_EQ (rig.renderer.fadeFrames, 0);
}

TEST (FramePipeline, TransitionWaitsUntilFrameCounterPassesIt)
{
    Rig rig (false);
    std::fill (rig.renderer.idlePicture.begin(), rig.renderer.idlePicture.end(), white);
    rig.renderer.setScene (2);
    rig.frames (playing(), 3);
    rig.frames (stopped(), 5);

    // The countdown does not run either: fadeFrames stays at 10 through all five stopped frames.
    EXPECT_EQ (rig.renderer.fadeFrames, 10);
    EXPECT_EQ (rig.pixel (5, 0), white) << "unmixed while frameCounter (3) <= fadeFrames";
}

TEST (FramePipeline, ToggleSceneSwitchesIdleAgainstARandomScene)
{
    Rig rig (false);
    std::set<int> seen;

    for (int i = 0; i < 60; ++i)
    {
        rig.renderer.setScene (-1);
        // fadeFrames is cleared each round, so toggling from -1 starts a fresh 10-frame fade with
        // direction -1.
        rig.renderer.fadeFrames = 0;
        rig.renderer.toggleScene();
        ASSERT_GE (rig.renderer.scene, 0);
        ASSERT_LE (rig.renderer.scene, 2);
        ASSERT_EQ (rig.renderer.fadeFrames, 10);
        ASSERT_EQ (rig.renderer.fadeDirection, -1);
        seen.insert (rig.renderer.scene);

        rig.renderer.toggleScene();
        ASSERT_EQ (rig.renderer.scene, -1);
    }

    // Sixty draws make missing one of the three scenes very unlikely, and the fixed seed makes the
    // result repeat.
    EXPECT_EQ (seen, (std::set<int> { 0, 1, 2 }));
}

TEST (FramePipeline, ToggleSceneSnapshotsTheShownPicture)
{
    Rig rig (false);
    // toggleScene copies the shown image into fadeSnapshot; index 1234 is just one pixel of the
    // filled picture.
    rig.fill (0xff123456);
    rig.renderer.toggleScene();
    EXPECT_EQ (rig.renderer.fadeSnapshot[1234], 0xff123456u);
}

TEST (FramePipeline, UnknownSceneKeepsThePictureAndDarkensItAgain)
{
    Rig rig (false);
    // Scene 5 has no drawing of its own, so each frame keeps what the image already held and only
    // the scanlines change it.
    rig.renderer.setScene (5);
    rig.fill (white);

    rig.frames (playing());
    EXPECT_EQ (rig.pixel (3, 0), white);
    // On odd rows, 255 * 0.7 = 178.5 truncates to 178 (0xb2). The next frame dims that again: 178
    // * 0.7 = 124.6 becomes 124.
    EXPECT_EQ (rig.pixel (3, 1), 0xffb2b2b2u);

    rig.frames (playing());
    EXPECT_EQ (rig.pixel (3, 0), white);
    EXPECT_EQ (rig.pixel (3, 1), grey ((int) (0xb2 * 0.7f)));
}

TEST (FramePipeline, ScanlinesDimOddRowsToSeventyPercent)
{
    Rig rig (false);
    // The channels 0x64, 0xc8 and 0xff, times 0.7 and truncated, give 0x46, 0x8c and 0xb2 on odd
    // rows; row 143 is odd.
    std::fill (rig.renderer.idlePicture.begin(), rig.renderer.idlePicture.end(), 0xff64c8ffu);
    rig.frames (stopped());

    for (int y : { 0, 1, 2, 143 })
        EXPECT_EQ (rig.pixel (100, y), y % 2 == 0 ? 0xff64c8ffu : 0xff468cb2u) << "row " << y;

    // Every channel value, each channel on its own, alpha kept.
    for (int x = 0; x < W; ++x)
        for (int y = 0; y < H; ++y)
            rig.renderer.idlePicture[(size_t) (y * W + x)] = ((std::uint32_t) (x & 0xff) << (8 * (y % 3))) | ((std::uint32_t) (y + 50) << 24);
    // Each pixel holds x & 0xff in one channel chosen by y % 3 (blue, green, then red) and alpha y
    // + 50. Rows 0 to 5 thus test every level of each channel on both even and odd rows.
    rig.frames (stopped());

    for (int y = 0; y < 6; ++y)
    {
        for (int x = 0; x < 256; ++x)
        {
            // Only the colour channel is scaled; alpha y + 50 must pass through unchanged on odd
            // rows too.
            const int c = y % 2 == 0 ? x : (int) ((float) x * 0.7f);
            ASSERT_EQ (rig.pixel (x, y), ((std::uint32_t) c << (8 * (y % 3))) | ((std::uint32_t) (y + 50) << 24)) << x << "," << y;
        }
    }
}

//==============================================================================
// The waveform point of a column, with rail, out-of-range and non-finite values.
TEST (FramePipeline, TraceRowOfEachValue)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Case { double value; int row; };
    // Expected rows are (1 - v) * 144, truncated and clamped to 0..143, e.g. 0.25 gives 108.
    // Values above 1, +inf and NaN land on row 0; values below 0 and -inf land on row 143.
    const Case cases[] = {
        { 0.5, 72 }, { 1.0, 0 }, { 0.0, 143 }, { 0.25, 108 },
        { 2.0, 0 }, { -1.0, 143 }, { inf, 0 }, { -inf, 143 }, { nan, 0 },
    };

    Rig rig;
    rig.renderer.setScene (-1);
    std::fill (rig.renderer.idlePicture.begin(), rig.renderer.idlePicture.end(), black);

    for (const auto& c : cases)
    {
        rig.publish (c.value);
        rig.frames (stopped());

        // Idle trace: green, 3x3 brush. Look at an even row next to the line.
        const int probe = c.row % 2 == 0 ? c.row : (c.row > 0 ? c.row - 1 : c.row + 1);
        // The probe is the trace row if it is even, otherwise its even neighbour toward the
        // middle; the 3x3 brush covers it either way.
        EXPECT_EQ (rig.pixel (300, probe), 0xff4cff00u) << c.value;
        // Four rows away, toward the centre, lies outside the brush, so the colour bits there must
        // stay black.
        const int outside = c.row >= 72 ? c.row - 4 : c.row + 4;
        EXPECT_EQ (rig.pixel (300, outside) & 0x00ffffffu, 0u) << c.value;
    }
}

TEST (FramePipeline, TraceBrushFollowsSceneAndAccent)
{
    // halfBrush is h in a (2h + 1) square brush: 1 normally, and 5 with accent while a scene
    // plays.
    struct Case { int scene; bool accent; int halfBrush; std::uint32_t colour; };
    const Case cases[] = {
        { -1, false, 1, 0xff4cff00u },
        { -1, true,  1, 0xff4cff00u },   // the idle trace never thickens
        {  5, false, 1, white },
        {  5, true,  5, white },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (::testing::Message() << "scene " << c.scene << " accent " << c.accent);
        Rig rig;
        rig.publish (0.5);
        std::fill (rig.renderer.idlePicture.begin(), rig.renderer.idlePicture.end(), grey (0x20));
        rig.fill (grey (0x20));

        // The idle case uses a stopped state, since scene -1 is the idle picture; the other cases
        // play.
        VisualState vs = c.scene < 0 ? stopped() : playing();
        vs.accent = c.accent;
        vs.accentAmount = 0.0f;   // the shake then maps every pixel to itself
        rig.renderer.setScene (c.scene);
        rig.frames (vs);

        // The band is exactly 2h + 1 rows around row 72 (even rows compared).
        for (int y = 72 - c.halfBrush - 3; y <= 72 + c.halfBrush + 3; ++y)
        {
            // Odd rows are skipped because the scanlines dim them.
            if (y % 2 != 0)
                continue;
            const bool inside = std::abs (y - 72) <= c.halfBrush;
            EXPECT_EQ (rig.pixel (400, y), inside ? c.colour : grey (0x20)) << "row " << y;
        }
    }
}

// Drawing by spans must paint exactly what stamping the brush at every point
// of every Bresenham line paints.
TEST (FramePipeline, TraceSpansMatchBrushStamping)
{
    // Reference painter: plain Bresenham from each column's point to the next. It stamps a (2h +
    // 1) square at every step and clips the stamps to the picture.
    auto stamped = [] (const DisplayRenderer::Waveform& wave, int h)
    {
        std::vector<bool> painted (W * H, false);
        // Same row mapping as TraceRowOfEachValue; the y > 0 test sends NaN to row 0.
        auto rowOf = [] (double v) { const double y = (1.0 - v) * H; return y > 0 ? std::min ((int) y, H - 1) : 0; };

        for (int x = 1; x < W; ++x)
        {
            int x0 = x - 1, y0 = rowOf (wave[(size_t) x - 1]);
            const int x1 = x, y1 = rowOf (wave[(size_t) x]);
            const int dx = std::abs (x1 - x0), sx = x0 < x1 ? 1 : -1;
            const int dy = -std::abs (y1 - y0), sy = y0 < y1 ? 1 : -1;
            int err = dx + dy;

            for (;;)
            {
                for (int by = y0 - h; by <= y0 + h; ++by)
                    for (int bx = x0 - h; bx <= x0 + h; ++bx)
                        if (bx >= 0 && bx < W && by >= 0 && by < H)
                            painted[(size_t) (by * W + bx)] = true;

                if (x0 == x1 && y0 == y1)
                    break;
                const int e2 = 2 * err;
                if (e2 >= dy) { err += dy; x0 += sx; }
                if (e2 <= dx) { err += dx; y0 += sy; }
            }
        }
        return painted;
    };

    juce::Random random (7);
    std::vector<DisplayRenderer::Waveform> waves (5);
    for (size_t i = 0; i < waves[0].size(); ++i)
    {
        // In wave 4, the first three and last three columns alternate far outside both rails,
        // testing clipping at the picture's left and right edges.
        waves[0][i] = (i % 2 == 0) ? 0.0 : 1.0;                                  // rail to rail
        waves[1][i] = random.nextDouble();                                       // noise
        waves[2][i] = 0.5 + 0.45 * std::sin ((double) i * 0.02);                 // smooth
        waves[3][i] = (i / 90) % 2 == 0 ? 0.1 : 0.9;                             // steps
        waves[4][i] = i < 3 || i > 732 ? (i % 2 == 0 ? -3.0 : 4.0) : 0.5;       // edges
    }

    Rig rig;
    rig.renderer.setScene (5);   // the scene stage leaves the picture alone

    for (size_t w = 0; w < waves.size(); ++w)
    {
        for (bool accent : { false, true })
        {
            SCOPED_TRACE (::testing::Message() << "wave " << w << " accent " << accent);
            // The image is cleared to 0 each round, so any non-zero colour bits are trace pixels;
            // alpha is ignored in the comparison.
            rig.fill (0);
            rig.publish (waves[w]);
            auto vs = playing();
            vs.accent = accent;
            // accentAmount 0 keeps the shake an identity mapping, so accent only widens the brush
            // to h = 5.
            vs.accentAmount = 0.0f;
            rig.frames (vs);

            const auto expected = stamped (waves[w], accent ? 5 : 1);
            const int mismatches = rig.countPixels ([&] (std::uint32_t p, int x, int y)
            {
                return ((p & 0x00ffffffu) != 0) != expected[(size_t) (y * W + x)];
            });
            EXPECT_EQ (mismatches, 0);
        }
    }
}

TEST (FramePipeline, TraceColourContrastsWithTheScene)
{
    Rig rig;
    rig.publish (0.5);
    rig.renderer.setScene (5);

    // A bright background must give a black trace and a dark one a white trace; column 10, row 72
    // lies on the flat 0.5 wave.
    rig.fill (0xfff0f0f0);
    rig.frames (playing());
    EXPECT_EQ (rig.pixel (10, 72), black);

    rig.fill (0xff101010);
    rig.frames (playing());
    EXPECT_EQ (rig.pixel (10, 72), white);
}

// Some image types pad their rows; the frame must come out the same and
// stay inside its own rows.
TEST (FramePipeline, PaddedRowsGetTheSamePicture)
{
    // The clipped view shares the parent's rows, so its stride is not W * 4; the assert makes sure
    // the rows really are padded.
    juce::Image parent (juce::Image::ARGB, 800, 200, true);
    parent.clear (parent.getBounds(), juce::Colour (0xff102030));
    auto padded = parent.getClippedImage ({ 10, 20, W, H });
    {
        const juce::Image::BitmapData bits (padded, juce::Image::BitmapData::readOnly);
        ASSERT_NE (bits.lineStride, W * 4);
    }

    DisplayRenderer::WaveformBuffer waveform;
    waveform.writeBuffer().fill (0.3);
    waveform.publish();

    // Seeded like the Rig, so both renderers make identical random choices and their pictures can
    // be compared exactly.
    DisplayRenderer paddedRenderer;
    paddedRenderer.seedRandom (seed);
    paddedRenderer.initialise (padded, &waveform, DisplayAssets::embedded());

    Rig rig;
    rig.publish (0.3);

    auto vs = playing();
    vs.accent = true;
    // Each scene gets three accented frames. From scene 0 both renderers toggle, and their
    // snapshots must match even though one image is padded.
    for (int scene : { 1, 0, -1 })
    {
        paddedRenderer.setScene (scene);
        rig.renderer.setScene (scene);
        for (int i = 0; i < 3; ++i)
        {
            paddedRenderer.renderFrame (vs);
            rig.frames (vs);
        }
        if (scene == 0)
        {
            paddedRenderer.toggleScene();
            rig.renderer.toggleScene();
            EXPECT_EQ (paddedRenderer.fadeSnapshot, rig.renderer.fadeSnapshot);
        }
    }

    const int differing = rig.countPixels ([&] (std::uint32_t p, int x, int y)
    {
        // Reads the padded image through getPixelAt and Colour, so its memory layout does not
        // affect the comparison.
        return padded.getPixelAt (x, y).getARGB() != juce::Colour::fromRGBA ((juce::uint8) (p >> 16), (juce::uint8) (p >> 8),
                                                                              (juce::uint8) p, (juce::uint8) (p >> 24)).getARGB();
    });
    EXPECT_EQ (differing, 0);
    // Parent pixels outside the clipped region must keep the fill colour, including the first
    // column and the first row past it. This shows the renderer stayed inside its own rows.
    EXPECT_EQ (parent.getPixelAt (5, 5).getARGB(), 0xff102030u);
    EXPECT_EQ (parent.getPixelAt (10 + W, 20).getARGB(), 0xff102030u);
    EXPECT_EQ (parent.getPixelAt (10, 20 + H).getARGB(), 0xff102030u);
}
