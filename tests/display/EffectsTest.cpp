/*
 * Tests the two post effects on raw pixel arrays. applyRowWave rotates whole rows by an amount
 * that eases toward a target while legato is set. applyAccentShake zooms and jitters the picture
 * around accents. Each test uses a picture where every pixel encodes its own coordinates, so any
 * output word names the source pixel it came from. matchesShake rebuilds the expected zoom mapping
 * and searches the jitter offsets. The last test drives the shake through renderFrame to see when
 * it restarts and when it is skipped.
 */
#include "DisplayTestSupport.h"

#include <vector>

using namespace displaytest;

namespace
{
    // Every pixel holds its own coordinates, opaque.
    std::vector<std::uint32_t> coordinatePicture()
    {
        // x sits in the low 12 bits and y from bit 12 up, e.g. pixel (5, 3) is 0xff003005. W is
        // below 4096, so the two fields never overlap.
        std::vector<std::uint32_t> p ((size_t) (W * H));
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                p[(size_t) (y * W + x)] = 0xff000000u | (std::uint32_t) (y << 12) | (std::uint32_t) x;
        return p;
    }

    std::uint32_t coordinate (int x, int y) { return 0xff000000u | (std::uint32_t) (y << 12) | (std::uint32_t) x; }

    // Reads column 0 of row y: every output pixel carries its source x, so that value is the row's
    // shift.
    int rowShift (const std::vector<std::uint32_t>& p, int y)
    {
        // Output x reads input column (x + shift) mod W.
        return (int) (p[(size_t) (y * W)] & 0xfff);
    }

    class Effects : public ::testing::Test
    {
    protected:
        // Built without a waveform buffer.
        Rig rig { false };
        DisplayRenderer& r = rig.renderer;
    };
}

TEST_F (Effects, RowWaveLeavesThePictureAloneWithoutLegato)
{
    auto picture = coordinatePicture();
    // playing (1.0f) sets cutoff to 1 but leaves legato false, so the picture must stay untouched
    // and the amount at 0.
    r.state = playing (1.0f);
    r.applyRowWave (picture.data());
    EXPECT_EQ (picture, coordinatePicture());
    EXPECT_EQ (r.waveAmount, 0.0f);
}

TEST_F (Effects, RowWaveEasesItsAmplitudeInAndOut)
{
    auto picture = coordinatePicture();
    r.state = playing (0.0f);
    r.state.legato = true;
    r.applyRowWave (picture.data());
    EXPECT_NEAR (r.waveAmount, 0.8f, 1e-6f) << "a fifth of the way to (0 + 0.2) * 20";

    // Cutoff 1 with diablo: target 36, the largest shift.
    r.state.cutoff = 1.0f;
    r.state.diablo = true;
    // Each call closes a fifth of the gap, so 200 calls leave 0.8^200 of it, far inside the 1e-4
    // tolerance.
    for (int i = 0; i < 200; ++i)
    {
        picture = coordinatePicture();
        r.applyRowWave (picture.data());
    }
    EXPECT_NEAR (r.waveAmount, 36.0f, 1e-4f);

    // The shape is fixed down the picture: row 0 straight, row 8 near the
    // crest (left by 35), row 24 near the trough (right by 35).
    EXPECT_EQ (rowShift (picture, 0), 0);
    EXPECT_EQ (rowShift (picture, 8), 35);
    EXPECT_EQ (rowShift (picture, 24), W - 35);
    // The whole of row 8 is checked, not just column 0, so a partial or per-pixel shift would
    // fail.
    for (int x = 0; x < W; ++x)
        ASSERT_EQ (picture[(size_t) (8 * W + x)], coordinate ((x + 35) % W, 8)) << "rows are rotated whole";

    // Legato off: down by a fifth per call until it snaps to 0, then no more work.
    r.state.legato = false;
    int calls = 0;
    // The 100-call cap keeps a missing snap to zero from looping forever. From 36, at 0.8 per
    // call, more than 20 calls show the decay is gradual rather than immediate.
    while (r.waveAmount > 0.0f && calls < 100)
    {
        picture = coordinatePicture();
        r.applyRowWave (picture.data());
        ++calls;
    }
    EXPECT_EQ (r.waveAmount, 0.0f);
    EXPECT_GT (calls, 20);
    EXPECT_EQ (picture, coordinatePicture()) << "the call that snaps to 0 changes nothing";
}

// Finds the jitter of a shaken picture by trying every offset in range and
// checking the whole picture against that mapping.
static bool matchesShake (const std::vector<std::uint32_t>& out, float accentAmount, int jitterRange, int& jx, int& jy)
{
    // Rebuilds the expected zoom: scale z = 1 + accentAmount / 10, with an offset of half the
    // growth. For 0.5, z = 1.05; W * z = 772.8 truncates to 772, giving ox = 18, and H * z = 151.2
    // gives oy = (151 - 144) / 2 = 3.
    const float z = accentAmount * 0.1f + 1.0f;
    const int ox = ((int) ((float) W * z) - W) / 2;
    const int oy = ((int) ((float) H * z) - H) / 2;

    // Tries (2r + 1)^2 offset pairs, each checked against the full picture. On success it returns
    // with jx and jy holding the matching pair; on failure they end past the range.
    for (jy = -jitterRange; jy <= jitterRange; ++jy)
    {
        for (jx = -jitterRange; jx <= jitterRange; ++jx)
        {
            bool all = true;
            for (int y = 0; y < H && all; ++y)
            {
                for (int x = 0; x < W && all; ++x)
                {
                    const int sx = (int) ((float) (x + ox + jx) / z);
                    const int sy = (int) ((float) (y + oy + jy) / z);
                    // A source point outside the picture must come out opaque black.
                    const auto expected = (sx >= 0 && sx < W && sy >= 0 && sy < H) ? coordinate (sx, sy) : black;
                    all = out[(size_t) (y * W + x)] == expected;
                }
            }
            if (all)
                return true;
        }
    }
    return false;
}

TEST_F (Effects, AccentShakeZoomsAndJittersInFiveFramesOutOfSix)
{
    r.state = playing();
    r.state.accent = true;
    r.state.accentAmount = 0.5f;   // z = 1.05, jitter up to 5 pixels

    bool sawBlackEdge = false;

    // Only the largest upward jitter reaches above row 0, so watch a while.
    for (int frame = 0; frame < 120; ++frame)
    {
        auto picture = coordinatePicture();
        r.applyAccentShake (picture.data());

        int jx = 0, jy = 0;
        // The sixth frame of each cycle must show the zoom with no jitter, and shakeCounter
        // returns to 0 there; the other frames count 1 to 5.
        const bool jitterFrame = frame % 6 != 5;
        ASSERT_TRUE (matchesShake (picture, 0.5f, jitterFrame ? 5 : 0, jx, jy)) << "frame " << frame;
        EXPECT_EQ (r.shakeCounter, jitterFrame ? frame % 6 + 1 : 0);

        for (auto p : picture)
            sawBlackEdge = sawBlackEdge || p == black;
    }

    EXPECT_TRUE (sawBlackEdge) << "pixels mapped from outside the picture are opaque black";
}

TEST_F (Effects, AccentShakeRunsOutAfterTheFlagClears)
{
    r.state = playing();
    r.state.accent = true;
    r.state.accentAmount = 1.0f;

    auto picture = coordinatePicture();
    r.applyAccentShake (picture.data());
    r.applyAccentShake (picture.data());
    ASSERT_EQ (r.shakeCounter, 2);

    // With the flag cleared the counter still runs on to 5 with jitter. The jitter range of 10
    // matches accentAmount 1, as 5 matched 0.5.
    r.state.accent = false;
    for (int expected : { 3, 4, 5 })
    {
        picture = coordinatePicture();
        r.applyAccentShake (picture.data());
        EXPECT_EQ (r.shakeCounter, expected);
        int jx, jy;
        EXPECT_TRUE (matchesShake (picture, 1.0f, 10, jx, jy));
    }

    picture = coordinatePicture();
    r.applyAccentShake (picture.data());
    int jx, jy;
    EXPECT_TRUE (matchesShake (picture, 1.0f, 0, jx, jy)) << "one more enlarged frame, without jitter";
    EXPECT_EQ (r.shakeCounter, 0);

    picture = coordinatePicture();
    r.applyAccentShake (picture.data());
    EXPECT_EQ (picture, coordinatePicture()) << "then the effect stops";
}

TEST_F (Effects, AccentShakeRestartsOnARisingAccentAndOnlyWhilePlayingAScene)
{
    // Scene 5 has no drawing of its own, so the white fill stays as the picture the shake works
    // on.
    rig.renderer.setScene (5);
    rig.fill (white);
    auto vs = playing();
    vs.accent = true;
    rig.frames (vs, 3);
    EXPECT_EQ (r.shakeCounter, 3);

    vs.accent = false;
    rig.frames (vs);
    EXPECT_EQ (r.shakeCounter, 4);

    // A rising edge after one frame without accent resets the count to 1 instead of continuing
    // from 4.
    vs.accent = true;
    rig.frames (vs);
    EXPECT_EQ (r.shakeCounter, 1) << "a new accent restarts the count";

    // While stopped, the idle picture is shown and the shake is skipped, so the counter keeps its
    // last value.
    rig.frames (stopped(), 3);
    EXPECT_EQ (r.shakeCounter, 1) << "not applied to the idle picture";
}
