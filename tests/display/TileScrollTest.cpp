/*
 * Checks the tile scene (scene 1), which resamples an 86 x 30 alpha tile at fractional scroll
 * offsets into scrolledTileAlpha and then combines that tile with the character pixels for each
 * display pixel. Each test drives the renderer through Rig frames built from playing() or
 * stopped() states. Some tests also set renderer fields directly and then run a stopped frame, so
 * that the picture is drawn from exactly those values. Resampling only happens when an offset has
 * moved by more than 0.001 since the last resampling, and the character only scrolls when a
 * resampling happens.
 */
#include "DisplayTestSupport.h"

using namespace displaytest;

namespace
{
    // Scene 1 with the host stopped: the editor may set it, and it then
    // renders without moving.
    void showStoppedTileScene (Rig& rig)
    {
        // The stopped frame has to come before setScene, so that the renderer already sees the
        // host stopped when the scene is set.
        rig.frames (stopped());
        rig.renderer.setScene (1);
    }
}

TEST (TileScroll, OffsetsWrapAfterAWholeTile)
{
    Rig rig (false);
    rig.renderer.setScene (1);

    int wrapX = 0, wrapY = 0;
    // Frames are counted from 1, so a 0 still means that no wrap has been seen. The loop ends once
    // both wraps are found, or after 500 frames.
    for (int frame = 1; frame <= 500 && (wrapX == 0 || wrapY == 0); ++frame)
    {
        rig.frames (playing());
        if (wrapX == 0 && rig.renderer.tileScrollX == 0.0f) wrapX = frame;
        if (wrapY == 0 && rig.renderer.tileScrollY == 0.0f) wrapY = frame;
    }

    // A wrap is only counted when an offset reads exactly 0.0f. An offset that stepped past the
    // tile edge without being reset to 0 would never be counted.
    EXPECT_EQ (wrapX, 431) << "below -86 after 431 steps of 0.2";
    EXPECT_EQ (wrapY, 150) << "below -30 after 150 steps";
}

TEST (TileScroll, TileAlphaAndCharacterAlphaDecideEachPixel)
{
    Rig rig (false);
    auto& r = rig.renderer;
    showStoppedTileScene (rig);

    std::fill (r.scrolledTileAlpha.begin(), r.scrolledTileAlpha.end(), (std::uint8_t) 0);
    // Row 0 is the test strip. Index 0 is opaque, 1 is clear, 2 is half, and 3 is opaque but under
    // a transparent character pixel.
    r.scrolledTileAlpha[0] = 255;
    r.scrolledTileAlpha[2] = 128;
    r.scrolledTileAlpha[3] = 255;
    std::fill (r.characterPixels.begin(), r.characterPixels.end(), 0x00ffffffu);
    r.characterPixels[3] = 0x00ff0000u;   // transparent: leaves the tile colour
    r.characterPixels[4] = 0xff123456u;
    r.characterPixels[5] = 0x80ffffffu;

    // The offsets have not moved since the scene was set, so this frame does no resampling and
    // draws the hand-set alpha values as they are.
    rig.frames (stopped());

    EXPECT_EQ (rig.pixel (0, 0), 0xff0000ffu) << "alpha 255: opaque tint";
    EXPECT_EQ (rig.pixel (1, 0), black) << "alpha 0: background";
    // 128 of 255 over black comes out as 0x7f, which is rounded down.
    EXPECT_EQ (rig.pixel (2, 0), 0xff00007fu) << "alpha 128 over black";
    EXPECT_EQ (rig.pixel (3, 0), 0xff0000ffu);
    EXPECT_EQ (rig.pixel (4, 0), 0xff123456u) << "opaque character pixel";
    EXPECT_EQ (rig.pixel (5, 0), 0xff7f7f7fu) << "half-transparent character over black";
    EXPECT_EQ (rig.pixel (86, 0), 0xff0000ffu) << "the tile repeats every 86 columns";
    EXPECT_EQ (rig.pixel (0, 30), 0xff0000ffu) << "and every 30 rows";

    // sixteenthToggle switches the tint to orange even though the host is stopped.
    auto offbeat = stopped();
    offbeat.sixteenthToggle = true;
    rig.frames (offbeat);
    EXPECT_EQ (rig.pixel (0, 0), 0xffffa500u) << "orange on alternate sixteenths, also while stopped";
}

TEST (TileScroll, StoppedSceneDoesNotMoveOrResample)
{
    Rig rig (false);
    auto& r = rig.renderer;
    r.setScene (1);
    rig.frames (playing(), 5);
    const float x = r.tileScrollX, y = r.tileScrollY, character = r.characterScroll;

    showStoppedTileScene (rig);
    // This takes the tile after the scene switch, so any later resampling would show up as a
    // difference.
    const auto resampled = r.scrolledTileAlpha;
    rig.frames (stopped(), 10);

    EXPECT_EQ (r.tileScrollX, x);
    EXPECT_EQ (r.tileScrollY, y);
    EXPECT_EQ (r.characterScroll, character);
    EXPECT_EQ (r.scrolledTileAlpha, resampled);
}

TEST (TileScroll, CharacterMovesHalfARowPerResampledFrame)
{
    Rig rig (false);
    auto& r = rig.renderer;
    r.setScene (1);
    ASSERT_EQ (r.characterScroll, 0.0f);

    rig.frames (playing());
    // 0 minus half a row wraps to 736. The next four resamplings take 4 x 0.5 = 2 rows off, giving
    // 734.
    EXPECT_EQ (r.characterScroll, 736.0f) << "the first resampling wraps 0 to the bottom";
    rig.frames (playing(), 4);
    EXPECT_EQ (r.characterScroll, 734.0f);

    // Offsets moved by no more than 0.001 since the last resampling: no
    // resampling, no character movement.
    r.tileScrollX = r.lastTileScrollX + 0.0005f;
    // 0.0005 is below the 0.001 threshold, so the next frame neither resamples nor moves the
    // character.
    r.tileScrollY = r.lastTileScrollY;
    showStoppedTileScene (rig);
    rig.frames (stopped());
    EXPECT_EQ (r.characterScroll, 734.0f);
}

TEST (TileScroll, ResamplingIsBilinearAndWraps)
{
    Rig rig (false);
    auto& r = rig.renderer;
    const int tw = r.tileWidth, th = r.tileHeight;
    ASSERT_EQ (tw, 86);
    ASSERT_EQ (th, 30);

    // One bright column at x = 10; a half-pixel offset spreads it over two.
    std::fill (r.tileAlpha.begin(), r.tileAlpha.end(), (std::uint8_t) 0);
    for (int y = 0; y < th; ++y)
        r.tileAlpha[(size_t) (y * tw + 10)] = 200;

    showStoppedTileScene (rig);
    // Half a pixel splits column 10's value of 200 evenly, 100 to column 10 and 100 to column 11.
    r.tileScrollX = 0.5f;   // fx = x - 0.5
    r.tileScrollY = 0.0f;
    rig.frames (stopped());

    EXPECT_EQ (r.scrolledTileAlpha[10], 100);
    EXPECT_EQ (r.scrolledTileAlpha[11], 100);
    EXPECT_EQ (r.scrolledTileAlpha[12], 0);

    // Whole-pixel offsets shift and wrap around the tile.
    r.tileScrollX = -80.0f;   // column 10 shows at x = 10 - 80 + 86 = 16
    // Column 10 moves to 10 - 80 = -70, which wraps to -70 + 86 = 16.
    rig.frames (stopped());
    EXPECT_EQ (r.scrolledTileAlpha[16], 200);
    EXPECT_EQ (r.scrolledTileAlpha[10], 0);
}
