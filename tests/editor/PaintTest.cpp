/*
 * Compares what the editor paints into its back buffer, which holds the face at the 800x560 canvas
 * size, with expected images built from EditorPictures: the background alone, or the background
 * with one cropped picture over it. paintCanvas forces a paint by taking a component snapshot and
 * then returns the back buffer, so every check reads the buffer as of the latest paint. The
 * snapshot itself is kept for checks on the scaled window. Lamps, the sparkle and the display
 * window are each checked pixel for pixel at their canvas positions. The last test writes PNG
 * pictures of an idle face and a busy face and reads them back.
 */
#include "EditorFixture.h"
#include "EditorPictures.h"

namespace
{
    using R = juce::Rectangle<int>;

    // Every pixel of `area` in `image` equal to `expected` at the same place
    // relative to the area's corner.
    int differingPixels (const juce::Image& image, R area, const juce::Image& expected)
    {
        // Counts every mismatch rather than stopping at the first, so 0 means the whole area
        // matches and a larger count shows how far off it is.
        int n = 0;
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                n += image.getPixelAt (area.getX() + x, area.getY() + y) != expected.getPixelAt (x, y) ? 1 : 0;
        return n;
    }

    // The background alone with `overlay` drawn at its canvas position.
    juce::Image composed (R area, const juce::Image& overlay, R overlaySource)
    {
        juce::Image out (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        juce::Graphics g (out);
        // Drawing the background at minus the area's origin puts the area's own corner at 0,0; for
        // example, area 146,451 draws the background from x -146, y -451.
        g.drawImageAt (EditorPictures::background(), -area.getX(), -area.getY());
        // The overlay's source rectangle is copied unscaled to 0,0. An invalid image, as bare
        // passes, leaves only the background.
        if (overlay.isValid())
            g.drawImage (overlay, 0, 0, overlaySource.getWidth(), overlaySource.getHeight(), overlaySource.getX(),
                         overlaySource.getY(), overlaySource.getWidth(), overlaySource.getHeight());
        return out;
    }

    // A lit lamp is the 12x12 top-left corner of the ledOn picture.
    juce::Image lampOver (R area) { return composed (area, EditorPictures::ledOn(), { 0, 0, 12, 12 }); }
    juce::Image bare (R area) { return composed (area, {}, {}); }

    // Canvas positions of the lamps, each 12x12 to match the crop that lampOver takes.
    const R accentLamp { 146, 451, 12, 12 }, slideLamp { 211, 451, 12, 12 }, restLamp { 276, 451, 12, 12 };
    const R runLamp { 520, 453, 12, 12 };

    class EditorPaintTest : public EditorTest
    {
    protected:
        const juce::Image& paintCanvas()
        {
            // Taking the snapshot paints the editor at window size, which refreshes the back
            // buffer returned below. The returned reference is to the editor's own buffer, not a
            // copy.
            snapshot = editor->createComponentSnapshot (editor->getLocalBounds());
            return Access::backBuffer (*editor);
        }

        juce::Image snapshot;
    };
}

// A fresh editor lights accent and slide and leaves rest dark. After the toggles are flipped
// without notifications, the next paint follows their new states.
TEST_F (EditorPaintTest, OptionLampsFollowTheSwitches)
{
    auto& e = openEditor();
    {
        const auto& canvas = paintCanvas();
        EXPECT_EQ (differingPixels (canvas, accentLamp, lampOver (accentLamp)), 0);
        EXPECT_EQ (differingPixels (canvas, slideLamp, lampOver (slideLamp)), 0);
        EXPECT_EQ (differingPixels (canvas, restLamp, bare (restLamp)), 0);
    }

    Access::accentOption (e).setToggleState (false, juce::dontSendNotification);
    Access::restOption (e).setToggleState (true, juce::dontSendNotification);
    const auto& canvas = paintCanvas();
    EXPECT_EQ (differingPixels (canvas, accentLamp, bare (accentLamp)), 0);
    EXPECT_EQ (differingPixels (canvas, restLamp, lampOver (restLamp)), 0);
}

// The run lamp tracks whether the processor's phrase runs, not the run/stop toggle. With the
// toggle on while stopped the lamp stays dark; with the toggle off while running it is lit, and
// the 32x32 run indicator shows as well.
TEST_F (EditorPaintTest, RunLampsFollowThePlayerNotTheButton)
{
    auto& e = openEditor();
    const R indicator { 511, 480, 32, 32 };
    const auto indicatorOver = composed (indicator, EditorPictures::runIndicator(), { 0, 0, 32, 32 });

    Access::runStop (e).setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (differingPixels (paintCanvas(), runLamp, bare (runLamp)), 0);

    processor->startPhrase();
    Access::runStop (e).setToggleState (false, juce::dontSendNotification);
    EXPECT_EQ (differingPixels (paintCanvas(), runLamp, lampOver (runLamp)), 0);
    EXPECT_EQ (differingPixels (paintCanvas(), indicator, indicatorOver), 0);

    // A new editor on a running phrase shows the lamps before any tick.
    openEditor();
    EXPECT_EQ (differingPixels (paintCanvas(), runLamp, lampOver (runLamp)), 0);
    processor->stopPhrase();
}

TEST_F (EditorPaintTest, SparklePlaysOutAndBack)
{
    auto& e = openEditor();
    const R corner { 740, 0, 32, 32 };
    // Steps 0 to 9 play frames 0 up to 5 and back down to 1. Frame f is the 32x32 cell at row f*32
    // of the vertical strip; for example, step 7 uses frame 3 at source y 96.
    const int frames[] { 0, 1, 2, 3, 4, 5, 4, 3, 2, 1 };

    for (int step = 0; step < 10; ++step)
    {
        Access::setSparkleStep (e, step);
        const auto expected = composed (corner, EditorPictures::sparkleStrip(), { 0, frames[step] * 32, 32, 32 });
        EXPECT_EQ (differingPixels (paintCanvas(), corner, expected), 0) << "step " << step;
    }

    // Step -1 means no sparkle, so the corner shows the background alone.
    Access::setSparkleStep (e, -1);
    EXPECT_EQ (differingPixels (paintCanvas(), corner, bare (corner)), 0);
}

TEST_F (EditorPaintTest, DisplayPictureLiesInTheDisplayWindow)
{
    auto& e = openEditor();
    const R window { 32, 256, 736, 144 };
    processor->displayImage.clear (processor->displayImage.getBounds(), juce::Colours::hotpink);
    {
        const auto& canvas = paintCanvas();
        // 32,256 and 767,399 are the first and last pixels of the 736x144 window (32+736-1,
        // 256+144-1). The pixels just outside must not be pink, so the picture is neither shifted
        // nor scaled.
        EXPECT_EQ (canvas.getPixelAt (32, 256), juce::Colours::hotpink);
        EXPECT_EQ (canvas.getPixelAt (767, 399), juce::Colours::hotpink);
        EXPECT_NE (canvas.getPixelAt (31, 256), juce::Colours::hotpink);
        EXPECT_NE (canvas.getPixelAt (768, 400), juce::Colours::hotpink);
    }

    // Without a display picture the background's own black window shows.
    const auto picture = processor->displayImage;
    // An empty displayImage means no picture. The original is put back afterwards.
    processor->displayImage = {};
    EXPECT_EQ (differingPixels (paintCanvas(), window, bare (window)), 0);
    processor->displayImage = picture;
    // e is needed only to open the editor.
    juce::ignoreUnused (e);
}

TEST_F (EditorPaintTest, CanvasKeepsItsAspectAndScalesByNearestNeighbour)
{
    auto& e = openEditor();
    // The look and feel's window background colour, which is expected in the letterbox bands.
    const auto margin = e.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);

    struct Case
    {
        int w, h;
        juce::Point<int> inBand;
    };
    // x 50 lies in the 100-pixel left band at 1000x560, and y 30 lies in the 70-row top band at
    // 800x700. 1600x1120 has no band, which the -1 marks.
    for (auto c : { Case { 1000, 560, { 50, 300 } }, Case { 800, 700, { 400, 30 } }, Case { 1600, 1120, { -1, -1 } } })
    {
        e.setSize (c.w, c.h);
        const auto& canvas = paintCanvas();
        const auto area = Access::contentArea (e);
        if (c.inBand.x >= 0)
        {
            EXPECT_EQ (snapshot.getPixelAt (c.inBand.x, c.inBand.y), margin) << c.w << "x" << c.h;
        }

        // Background points with no control on them.
        const int scale = area.getWidth() / 800;
        // Each canvas pixel becomes a scale-by-scale block, so sampling the block's centre must
        // give the canvas pixel. For example, at 1600x1120 the scale is 2, and canvas point
        // 400,130 is read at 801,261.
        for (auto p : { juce::Point<int> (20, 20), juce::Point<int> (400, 130), juce::Point<int> (790, 550) })
            EXPECT_EQ (snapshot.getPixelAt (area.getX() + p.x * scale + scale / 2, area.getY() + p.y * scale + scale / 2),
                       canvas.getPixelAt (p.x, p.y))
                << c.w << "x" << c.h << " at " << p.x << "," << p.y;
    }
}

//==============================================================================
// Pictures of the whole face for looking at: a fresh editor, and one with
// the host playing, a phrase running, a learn pending and diablo on. Each
// file must read back as the picture taken, and the two faces must show
// their run lamp as the player stands.
TEST_F (EditorPaintTest, WritesSnapshots)
{
    const juce::File dir (KORVANE_EDITOR_SNAPSHOT_DIR);
    ASSERT_TRUE (dir.createDirectory());

    // The ASSERTs inside return only from this lambda, so a failed write ends that picture's
    // checks but not the test.
    auto write = [&] (const juce::Image& image, int w, int h, const juce::String& name)
    {
        ASSERT_EQ (image.getWidth(), w);
        ASSERT_EQ (image.getHeight(), h);
        const auto file = dir.getChildFile (name);
        // FileOutputStream appends to an existing file, so without this deletion old bytes would
        // remain after the new picture.
        file.deleteFile();
        {
            // The stream's scope closes at the brace, so the file is flushed and closed before it
            // is read back below.
            juce::FileOutputStream out (file);
            ASSERT_TRUE (out.openedOk());
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
        }
        const auto readBack = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (readBack.isValid()) << name;
        ASSERT_EQ (readBack.getBounds(), image.getBounds()) << name;
        // The whole image is compared, so any pixel that writing and reading the PNG altered would
        // count.
        EXPECT_EQ (differingPixels (readBack, image.getBounds(), image), 0) << name;
    };

    juce::Image idleFace, busyFace;
    auto& e = openEditor();
    // Three timer ticks let timer-driven drawing advance before the idle pictures are taken.
    for (int i = 0; i < 3; ++i)
        e.timerCallback();
    for (auto [w, h] : { std::pair { 800, 560 }, std::pair { 1600, 1120 }, std::pair { 1000, 560 } })
    {
        e.setSize (w, h);
        const auto image = e.createComponentSnapshot (e.getLocalBounds());
        write (image, w, h, "editor_" + juce::String (w) + "x" + juce::String (h) + ".png");
        if (w == 800)
            idleFace = image;
    }

    // Parameters and a generated, running phrase are set before the second editor opens, so that
    // editor starts on this state.
    setParameter ("diablo", 1.0f);
    setParameter ("cutoff", 0.7f);
    setParameter ("envMod", 0.3f);
    setParameter ("type", 1.0f);
    processor->restsEnabled = true;
    processor->generatePhrase (52);
    processor->startPhrase();
    auto& busy = openEditor();
    processor->hostPlaying = true;
    processor->eighthToggle = true;
    // Clicking the cutoff learn toggle leaves a MIDI learn pending, which shows in the pictures
    // and is cancelled after them.
    busy.buttonClicked (&Access::learn (busy, "cutoff"));
    for (int i = 0; i < 40; ++i)
        busy.timerCallback();
    for (auto [w, h] : { std::pair { 800, 560 }, std::pair { 1600, 1120 } })
    {
        busy.setSize (w, h);
        const auto image = busy.createComponentSnapshot (busy.getLocalBounds());
        write (image, w, h, "editor_busy_" + juce::String (w) + "x" + juce::String (h) + ".png");
        if (w == 800)
            busyFace = image;
    }
    processor->cancelMidiLearn();

    // The written faces follow the same run-lamp rule as RunLampsFollowThePlayerNotTheButton, and
    // the busy face must differ from the idle one in more than 1000 pixels.
    EXPECT_EQ (differingPixels (idleFace, runLamp, bare (runLamp)), 0);
    EXPECT_EQ (differingPixels (busyFace, runLamp, lampOver (runLamp)), 0);
    EXPECT_GT (differingPixels (busyFace, idleFace.getBounds(), idleFace), 1000);
    processor->stopPhrase();
}
