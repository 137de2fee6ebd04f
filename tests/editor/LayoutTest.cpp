/*
 * Checks the editor's letterboxed layout against fixed tables of window sizes and expected
 * rectangles. Each check goes both through the live editor, using the fixture's Access helpers,
 * and through EditorLayout's free functions, and the two must agree. The canvas is 800x560, each
 * window size gives a scaled content area, and every control is expected at its design rectangle
 * scaled and shifted into that area. The later tests follow the stored size: setSize on an open
 * editor writes savedEditorWidth and savedEditorHeight, and the next openEditor on the same
 * processor reads them back.
 */
#include "EditorFixture.h"
#include "EditorLayout.h"

using R = juce::Rectangle<int>;

namespace
{
    // Worked from the table: at 1000x560 the height limits the scale to 1, so the content is 800
    // wide and the 200 spare columns split 100 on each side. At 800x700 the 140 spare rows split
    // 70 above and 70 below. 1120x784 is an exact 1.4 scale, but it comes out 1119x783 because the
    // factor is computed in single precision.
    struct ContentCase
    {
        int w, h;
        R content;
    };

    // Letterboxing: bands left and right for wide windows, above and below
    // for tall ones; 1.4 in single precision lies just below 1.4.
    const ContentCase contentCases[] {
        { 800, 560, { 0, 0, 800, 560 } },
        { 1000, 560, { 100, 0, 800, 560 } },
        { 800, 700, { 0, 70, 800, 560 } },
        { 1200, 840, { 0, 0, 1200, 840 } },
        { 1120, 784, { 0, 0, 1119, 783 } },
        { 2400, 1680, { 0, 0, 2400, 1680 } },
        { 3200, 2240, { 0, 0, 3200, 2240 } },
    };

    struct ControlCase
    {
        int w, h;
        const char* what;
        // Bounds in window coordinates of the component that boundsOf resolves from `what`.
        R expected;
    };

    // Where single-precision truncation gives a pixel less than exact
    // arithmetic, the face was drawn for the truncated place.
    const ControlCase controlCases[] {
        { 800, 560, "dragSource", { 603, 424, 105, 101 } },
        { 1600, 1120, "dragSource", { 1206, 848, 211, 202 } },
        { 3200, 2240, "dragSource", { 2412, 1696, 423, 404 } },
        { 1000, 560, "dragSource", { 703, 424, 105, 101 } },
        { 1200, 840, "osc", { 69, 61, 55, 55 } },
        { 1200, 840, "learn osc", { 58, 127, 78, 33 } },
        { 1200, 840, "tune", { 82, 219, 103, 103 } },
        { 1200, 840, "type", { 7, 217, 37, 103 } },
        { 1200, 840, "displayButton", { 48, 384, 1104, 216 } },
        { 1200, 840, "dragSource", { 904, 636, 158, 151 } },
        { 1200, 840, "resetButton", { 1083, 636, 62, 151 } },
    };

    // Three names pick special components. A "learn " prefix picks the learn toggle of the control
    // named after the first space, so "learn osc" looks up "osc". Any other name is looked up as a
    // control id.
    R boundsOf (KorvaneAudioProcessorEditor& e, const juce::String& what)
    {
        if (what == "dragSource") return Access::dragSource (e).getBounds();
        if (what == "displayButton") return Access::displayButton (e).getBounds();
        if (what == "resetButton") return Access::reset (e).getBounds();
        if (what.startsWith ("learn ")) return Access::learn (e, what.fromFirstOccurrenceOf (" ", false, false)).getBounds();
        return Access::control (e, what).getBounds();
    }

    // Every control's design rectangle, in the order of the face.
    std::vector<std::pair<juce::Component*, R>> designRects (KorvaneAudioProcessorEditor& e)
    {
        std::vector<std::pair<juce::Component*, R>> all;
        for (auto id : { "osc", "tune", "detune", "cutoff", "resonance", "envMod", "decay", "release", "accent",
                         "subAmount", "drive", "output", "type" })
        {
            all.push_back ({ &Access::control (e, id), EditorLayout::controlRect (id) });
            // The type switch gets no learn entry, because its learn toggle never receives bounds
            // (see TypeSwitchLearnToggleNeverGetsBounds).
            if (juce::String (id) != "type")
                all.push_back ({ &Access::learn (e, id), EditorLayout::learnRect (id) });
        }
        all.push_back ({ &Access::diablo (e), layout::diablo });
        all.push_back ({ &Access::displayButton (e), layout::display });
        all.push_back ({ &Access::logo (e), layout::logo });
        all.push_back ({ &Access::key (e), layout::keyKnob });
        all.push_back ({ &Access::accentOption (e), layout::optionButtons[0] });
        all.push_back ({ &Access::slideOption (e), layout::optionButtons[1] });
        all.push_back ({ &Access::restOption (e), layout::optionButtons[2] });
        all.push_back ({ &Access::generate (e), layout::generate });
        all.push_back ({ &Access::runStop (e), layout::runStop });
        // The drag source is compared at width 105, the width controlCases expect for it at
        // 800x560 and at 1000x560.
        all.push_back ({ &Access::dragSource (e), layout::dragSource.withWidth (105) });
        all.push_back ({ &Access::reset (e), layout::reset });
        all.push_back ({ &Access::notice (e), layout::notice });
        return all;
    }
}

// Checking both routes at every size keeps the editor's own content area and
// EditorLayout::contentAreaFor from drifting apart.
TEST_F (EditorTest, ContentAreaLetterboxesTheCanvas)
{
    auto& e = openEditor();
    for (const auto& c : contentCases)
    {
        e.setSize (c.w, c.h);
        EXPECT_EQ (Access::contentArea (e), c.content) << c.w << "x" << c.h;
        EXPECT_EQ (EditorLayout::contentAreaFor (c.w, c.h), c.content) << c.w << "x" << c.h;
    }
}

TEST_F (EditorTest, ControlsSitOnTheirDesignRectanglesAtTheDesignSize)
{
    auto& e = openEditor();
    // A fresh editor without a stored size must open at exactly the canvas size, which means scale
    // 1 and no bands; the plain rectangle comparisons below depend on this.
    ASSERT_EQ (e.getBounds(), R (0, 0, 800, 560));

    for (const auto& [component, rect] : designRects (e))
        EXPECT_EQ (component->getBounds(), rect) << component->getName();

    // A window wider than the canvas shifts everything by the band.
    e.setSize (1000, 560);
    // 1000x560 keeps scale 1 with a 100-pixel band on the left (the second contentCases row), so
    // each rectangle only moves right by 100.
    for (const auto& [component, rect] : designRects (e))
        EXPECT_EQ (component->getBounds(), rect.translated (100, 0)) << component->getName();
}

TEST_F (EditorTest, ControlRectanglesFollowSinglePrecisionTruncation)
{
    auto& e = openEditor();
    for (const auto& c : controlCases)
    {
        // All cases share one editor and run in table order, so each one starts from the previous
        // case's size.
        e.setSize (c.w, c.h);
        EXPECT_EQ (boundsOf (e, c.what), c.expected) << c.what << " at " << c.w << "x" << c.h;
    }

    // At 2400x1680 the scale is 3. These spot checks cover sizes with no table row; for example,
    // the drag source comes out 317 wide, which is not three times 105.
    e.setSize (2400, 1680);
    EXPECT_EQ (Access::learn (e, "osc").getX(), 116);
    EXPECT_EQ (Access::control (e, "resonance").getX(), 782);
    EXPECT_EQ (Access::dragSource (e).getWidth(), 317);
    EXPECT_EQ (Access::reset (e).getWidth(), 125);
}

TEST_F (EditorTest, TypeSwitchLearnToggleNeverGetsBounds)
{
    auto& e = openEditor();
    for (const auto& c : contentCases)
    {
        e.setSize (c.w, c.h);
        // The toggle's bounds stay empty at every letterbox size, including the non-integer
        // 1120x784 scale.
        EXPECT_TRUE (Access::learn (e, "type").getBounds().isEmpty());
    }
}

TEST_F (EditorTest, SizeLimitsAreTheCanvasAndFourTimesIt)
{
    auto& e = openEditor();
    auto* constrainer = e.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 800);
    EXPECT_EQ (constrainer->getMinimumHeight(), 560);
    // The maximums are exactly four times the 800x560 minimum.
    EXPECT_EQ (constrainer->getMaximumWidth(), 3200);
    EXPECT_EQ (constrainer->getMaximumHeight(), 2240);
    EXPECT_TRUE (e.isResizable());
}

// Both repaint areas scale with the content area. Doubling to 1600x1120 turns the corner from
// 60x35 into 120x70 at x 1480. It also turns the display window (736x144 at 32,256 for a 736x144
// picture) into 1472x288 at 64,512. A 100-pixel band shifts only x, and a 0x0 picture gives zero
// width.
TEST_F (EditorTest, RepaintAreasCoverTheCornerAndTheDisplay)
{
    EXPECT_EQ (EditorLayout::cornerRepaintArea ({ 0, 0, 800, 560 }), R (740, 0, 60, 35));
    EXPECT_EQ (EditorLayout::displayRepaintArea ({ 0, 0, 800, 560 }, 736, 144), R (32, 256, 736, 144));
    EXPECT_EQ (EditorLayout::displayRepaintArea ({ 100, 0, 800, 560 }, 736, 144), R (132, 256, 736, 144));
    EXPECT_EQ (EditorLayout::cornerRepaintArea ({ 0, 0, 1600, 1120 }), R (1480, 0, 120, 70));
    EXPECT_EQ (EditorLayout::displayRepaintArea ({ 0, 0, 1600, 1120 }, 736, 144), R (64, 512, 1472, 288));
    EXPECT_EQ (EditorLayout::displayRepaintArea ({ 0, 0, 800, 560 }, 0, 0).getWidth(), 0);
}

//==============================================================================
// The stored size: the first resize (the size limits growing the empty
// editor) stores nothing, every later one does, and the next editor of the
// same processor opens at it.
TEST_F (EditorTest, NewEditorWithoutStoredSizeOpensAtTheCanvasAndStoresNothing)
{
    auto& e = openEditor();
    EXPECT_EQ (e.getWidth(), 800);
    EXPECT_EQ (e.getHeight(), 560);
    // Zero in both saved fields means nothing was stored; the first resize, which grows the empty
    // editor to 800x560, must leave them so.
    EXPECT_EQ (processor->savedEditorWidth, 0.0f);
    EXPECT_EQ (processor->savedEditorHeight, 0.0f);
}

TEST_F (EditorTest, ResizeIsStoredAndReopensAtThatSize)
{
    openEditor().setSize (1200, 840);
    EXPECT_EQ (processor->savedEditorWidth, 1200.0f);
    EXPECT_EQ (processor->savedEditorHeight, 840.0f);

    // Destroying the editor keeps the processor, and with it the saved size, for the next
    // openEditor.
    editor.reset();
    auto& reopened = openEditor();
    EXPECT_EQ (reopened.getBounds(), R (0, 0, 1200, 840));
    // The reopened osc matches the 1200x840 row of controlCases, so the stored size also drives
    // control placement and not only the window size.
    EXPECT_EQ (Access::control (reopened, "osc").getBounds(), R (69, 61, 55, 55));
    EXPECT_EQ (processor->savedEditorWidth, 1200.0f);
}

TEST_F (EditorTest, SizesOutsideTheLimitsAreNotStored)
{
    // e.g. a host collapsing its window to 0x0 as it closes the editor
    const R outside[] { { 0, 0, 0, 0 }, { 0, 0, 400, 280 }, { 0, 0, 1200, 100 }, { 0, 0, 4000, 2800 } };

    // Each size breaks a limit: zero, both dimensions below the minimum, only the height below it,
    // and both above the maximum. After each one, the reopened editor must still be at the
    // 1200x840 stored just before.
    for (const auto& bounds : outside)
    {
        openEditor().setSize (1200, 840);
        editor->setSize (bounds.getWidth(), bounds.getHeight());
        editor.reset();
        EXPECT_EQ (openEditor().getBounds(), R (0, 0, 1200, 840)) << bounds.toString();
    }
}

TEST_F (EditorTest, StoredSizeOpensTruncatedOrFallsBackToTheCanvas)
{
    struct Case
    {
        float w, h;
        R opened;
    };
    // 1000.9x700.5 opens at 1000x700, with the fractions dropped rather than rounded. A zero in
    // either field counts as nothing stored and opens at the canvas size.
    const Case cases[] {
        { 1000.9f, 700.5f, { 0, 0, 1000, 700 } },
        { 0.0f, 700.0f, { 0, 0, 800, 560 } },
        { 1000.0f, 0.0f, { 0, 0, 800, 560 } },
    };

    for (const auto& c : cases)
    {
        processor->savedEditorWidth = c.w;
        processor->savedEditorHeight = c.h;
        EXPECT_EQ (openEditor().getBounds(), c.opened) << c.w << "x" << c.h;
    }
}
