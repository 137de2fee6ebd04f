/*
 * Checks the banner that drops eight letter sprites onto the display: the letter path, the frame
 * clock that drives the drop, hiding and showing again, and how letters that fail to load are
 * reported and left out. BannerRig blacks out the idle picture so that any lit pixel belongs to a
 * letter. checkLetter compares drawn pixels with a letter's sprite placed at a given corner. Each
 * test shows the banner and runs frames with the host stopped, then reads pixels or the renderer's
 * clock and sprite fields.
 */
#include "DisplayTestSupport.h"

#include <vector>

using namespace displaytest;

namespace
{
    // Left edge of each letter at rest. The steps of 86 and 71 are less than the 96-pixel letter
    // width, so neighbours overlap and a letter's check stops at the next letter's column.
    const int restingColumns[8] = { 35, 121, 207, 293, 379, 450, 521, 607 };

    // Black idle picture, no trace: only the banner draws.
    struct BannerRig : Rig
    {
        explicit BannerRig (const DisplayAssets& assets = DisplayAssets::embedded()) : Rig (false, assets)
        {
            std::fill (renderer.idlePicture.begin(), renderer.idlePicture.end(), black);
        }

        int litPixels() const
        {
            // Alpha is ignored: a pixel counts as lit when any of its red, green or blue bits is
            // set.
            return countPixels ([] (std::uint32_t p, int, int) { return (p & 0x00ffffffu) != 0; });
        }

        // Checks every opaque sprite pixel of letter i on an even row of the
        // picture when the letter's top-left corner is at (left, top). Later
        // letters overlap earlier ones, so columns from `right` on are skipped.
        int checkLetter (int i, int left, int top, int right = W) const
        {
            const auto& sprite = renderer.letterSprites[(size_t) i];
            int checked = 0;
            for (int r = 0; r < renderer.letterHeight; ++r)
            {
                const int y = top + r;
                // Odd rows carry a scanline shade rather than the sprite's own colour, so only
                // even rows are compared.
                if (y < 0 || y >= H || y % 2 != 0)
                    continue;
                for (int c = 0; c < renderer.letterWidth; ++c)
                {
                    const auto s = sprite[(size_t) (r * renderer.letterWidth + c)];
                    // Only fully opaque sprite pixels are compared, since the softer ones are
                    // blended with what lies beneath.
                    if ((s >> 24) == 0xff && left + c < right)
                    {
                        EXPECT_EQ (pixel (left + c, y), s) << "letter " << i << " at " << c << "," << r;
                        ++checked;
                    }
                }
            }
            return checked;
        }
    };
}

TEST (LearningBanner, PathFallsSwingsAndSettlesOnTheCentreRow)
{
    BannerRig rig;
    const auto& path = rig.renderer.letterPath;
    // The path's y reads as the letter's centre, so with 112 rows the top is y - 56. At -112 the
    // top is -168, wholly above the display. At 163 the top is 107, the lowest point checked
    // below. At 72 the top is 16, the resting row.
    EXPECT_FLOAT_EQ (path[0].y, -112.0f);
    EXPECT_NEAR (path[22].y, 163.0f, 1.0f);
    EXPECT_EQ (path[59].y, 72.0f);
    for (const auto& p : path)
        EXPECT_EQ (p.x, 0.0f);
}

TEST (LearningBanner, DropsLetterByLetterAndRestsAtClock200)
{
    BannerRig rig;
    rig.renderer.showLearningBanner();

    rig.frames (stopped());
    EXPECT_EQ (rig.litPixels(), 0) << "frame 0: the L is wholly above the display";
    EXPECT_EQ (rig.renderer.learningBannerFrame, 1);

    // After frame 0 the clock is 1, so 21 more frames leave it at 22, and the next frame draws the
    // L at the bottom of its swing.
    rig.frames (stopped(), 21);   // clock 22 drawn next
    rig.frames (stopped());
    // The bound 121 stops the check where the E starts. With its top at 107 the letter reaches row
    // 219, and rows from 144 on fall outside the picture and are skipped.
    EXPECT_GT (rig.checkLetter (0, 35, 107, 121), 100) << "the L at its lowest point, cut off below";

    // 200 more frames would take the clock from 22 to 222, but it holds at 200 once the last
    // letter rests.
    rig.frames (stopped(), 200);
    EXPECT_EQ (rig.renderer.learningBannerFrame, 200) << "the clock stops when the G rests";
    for (int i = 0; i < 8; ++i)
        EXPECT_GT (rig.checkLetter (i, restingColumns[i], 16, i < 7 ? restingColumns[i + 1] : W), 100) << "letter " << i;
}

TEST (LearningBanner, HideStopsAtOnceAndShowRestartsTheDrop)
{
    BannerRig rig;
    rig.renderer.showLearningBanner();
    // 210 frames run past the clock's stop at 200, so every letter rests before the banner is
    // hidden.
    rig.frames (stopped(), 210);
    ASSERT_GT (rig.litPixels(), 0);

    rig.renderer.hideLearningBanner();
    rig.frames (stopped());
    EXPECT_EQ (rig.litPixels(), 0);
    EXPECT_EQ (rig.renderer.learningBannerFrame, 200) << "hiding keeps the clock";

    rig.frames (stopped(), 5);
    EXPECT_EQ (rig.renderer.learningBannerFrame, 200) << "the clock moves only while drawn";

    rig.renderer.showLearningBanner();
    // Showing resets the clock at once, before any frame is drawn.
    EXPECT_EQ (rig.renderer.learningBannerFrame, 0);
    rig.frames (stopped());
    EXPECT_EQ (rig.litPixels(), 0) << "from above again";
}

TEST (LearningBanner, UndecodableLetterIsReportedAndLeftOut)
{
    const char garbage[] = "not a picture at all";

    struct Case { int position; bool othersDrawn; };
    // Positions are 1-based, as in the error message, so 3 is the A and 8 is the G; the array
    // index is one less.
    const Case cases[] = { { 3, true }, { 8, false } };   // the G sets the letter size

    for (const auto& c : cases)
    {
        auto assets = DisplayAssets::embedded();
        assets.letters[(size_t) c.position - 1] = { garbage, sizeof (garbage) };

        ::testing::internal::CaptureStderr();
        BannerRig rig (assets);
        const auto err = ::testing::internal::GetCapturedStderr();
        // Pictures load while the rig is built, so stderr is captured around its construction.
        EXPECT_EQ (err, "Failed to load image " + std::to_string (c.position) + "\n");

        rig.renderer.showLearningBanner();
        // 201 frames bring the clock to its stop at 200.
        rig.frames (stopped(), 201);

        if (c.othersDrawn)
        {
            EXPECT_TRUE (rig.renderer.letterSprites[2].empty());
            // A sample of the letters that did load, each bounded by its right neighbour's column.
            for (int i : { 0, 1, 3, 7 })
                EXPECT_GT (rig.checkLetter (i, restingColumns[i], 16, i < 7 ? restingColumns[i + 1] : W), 100) << "letter " << i;
            const int aColumns = rig.countPixels ([] (std::uint32_t p, int x, int y)
            {
                // Columns 219 to 290 lie between the E's right edge (121 + 96 = 217) and the R at
                // 293, so any light there could only come from the A.
                return x >= 207 + 12 && x < 207 + 84 && y >= 16 && y < 128 && (p & 0x00ffffffu) != 0;
            });
            EXPECT_EQ (aColumns, 0) << "nothing where the A would be";
        }
        else
        {
            // Without the G the letter size stays 0, so no letter is drawn at all.
            EXPECT_EQ (rig.renderer.letterWidth, 0);
            EXPECT_EQ (rig.litPixels(), 0);
        }
    }
}

TEST (LearningBanner, LetterOfTheWrongSizeCountsAsNotLoaded)
{
    auto assets = DisplayAssets::embedded();
    // The face sheet is 76 x 228, not the 96 x 112 of a letter, so letter 5 is rejected while the
    // letter size still comes from the others.
    assets.letters[4] = assets.faceSheet;

    ::testing::internal::CaptureStderr();
    BannerRig rig (assets);
    EXPECT_EQ (::testing::internal::GetCapturedStderr(), "Failed to load image 5\n");
    EXPECT_TRUE (rig.renderer.letterSprites[4].empty());
    EXPECT_EQ (rig.renderer.letterWidth, 96);
    EXPECT_EQ (rig.renderer.letterHeight, 112);
}
