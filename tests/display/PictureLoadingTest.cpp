/*
 * Checks how embedded pictures become the renderer's straight 32-bit ARGB words, and what the
 * renderer does when a picture is missing, of the wrong size or cut short. decodePicture turns
 * embedded bytes into a framework image. pictureWords flattens that image at an expected size and
 * gives an empty list when the size or the image is wrong. The renderer tests break one asset at a
 * time, build a rig from the changed set, check the fields that mark the picture as not loaded,
 * then run frames in each scene to show drawing still completes. The last test checks the renderer
 * that the audio processor owns and binds to its display image.
 */
#include "DisplayPictures.h"
#include "DisplayTestSupport.h"
#include "KorvaneAudioProcessor.h"

using namespace displaytest;

// Opaque PNGs decode to 24-bit RGB and pictures with alpha come
// premultiplied: the renderer's words must be the straight 32-bit colours.
TEST (PictureLoading, WordsAreStraightArgbWhateverTheDecodedFormat)
{
    const auto assets = DisplayAssets::embedded();

    // The embedded pictures all carry alpha; an opaque one is made here.
    juce::Image opaque (juce::Image::RGB, 736, 144, false);
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 736; ++x)
            opaque.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) (y * 2), (juce::uint8) (x ^ y)));
    // Static: the framework's image cache knows pictures by their address.
    static juce::MemoryOutputStream png;
    // The PNG is written once and kept, so each run of the test passes the same bytes at the same
    // address.
    if (png.getDataSize() == 0)
    {
        ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (opaque, png));
    }

    struct Case { EmbeddedData data; int w, h; juce::Image::PixelFormat decodedAs; };
    const Case cases[] = {
        { { png.getData(), png.getDataSize() }, 736, 144, juce::Image::RGB },
        { assets.letters[0], 96, 112, juce::Image::ARGB },
        { assets.faceSheet, 76, 228, juce::Image::ARGB },
    };

    for (const auto& c : cases)
    {
        const auto picture = decodePicture (c.data);
        // The decoded format is checked first, so each case truly covers the form it names.
        ASSERT_EQ (picture.getFormat(), c.decodedAs);
        const auto words = pictureWords (picture, c.w, c.h);
        ASSERT_EQ (words.size(), (size_t) (c.w * c.h));

        int partial = 0;
        for (int y = 0; y < c.h; ++y)
        {
            for (int x = 0; x < c.w; ++x)
            {
                // getPixelAt gives the straight colour for both formats, and the words must match
                // it exactly.
                const auto expected = picture.getPixelAt (x, y).getARGB();
                ASSERT_EQ (words[(size_t) (y * c.w + x)], expected) << x << "," << y;
                const auto a = expected >> 24;
                // Pixels with alpha from 1 to 254 are the only ones where premultiplying can
                // change the colour.
                partial += (a != 0 && a != 255) ? 1 : 0;
            }
        }

        if (c.decodedAs == juce::Image::ARGB)
        {
            EXPECT_GT (partial, 0) << "soft edges exercise the unpremultiplying";
        }
        else
        {
            EXPECT_EQ (words[(size_t) (3 * 736 + 5)], 0xff050606u);
        }
    }
}

TEST (PictureLoading, WrongSizeOrUndecodableCountsAsNotLoaded)
{
    const auto assets = DisplayAssets::embedded();
    const auto idle = decodePicture (assets.idle);
    // The idle picture is 736 x 144, and a size one row or one column short is rejected rather
    // than cropped.
    EXPECT_TRUE (pictureWords (idle, 736, 143).empty());
    EXPECT_TRUE (pictureWords (idle, 735, 144).empty());
    // An empty image gives no words even when 0 x 0 is asked for.
    EXPECT_TRUE (pictureWords ({}, 0, 0).empty());

    const char garbage[] = "PNG? no";
    EXPECT_FALSE (decodePicture ({ garbage, sizeof (garbage) }).isValid());
    EXPECT_FALSE (decodePicture ({}).isValid());
}

// Each picture, swapped for one of the wrong size, must leave its layer out
// without reading past anything, in every scene and effect.
TEST (PictureLoading, MissingPicturesLeaveTheirLayersOut)
{
    const auto good = DisplayAssets::embedded();
    // At 86 x 30 the tile matches no other picture's size, so swapping it in makes each of those
    // pictures fail its size check.
    const auto wrong = good.wordmarkTile;   // 86x30 fits none of the others

    struct Case { const char* name; std::function<void (DisplayAssets&)> breakIt;
                  std::function<void (const DisplayRenderer&)> check; };
    // Each case pairs one broken asset with the renderer fields that show its layer was left out;
    // the tile case swaps in the face sheet, since the tile is the wrong picture for the others.
    const Case cases[] = {
        { "background", [&] (DisplayAssets& a) { a.background = wrong; },
          [] (const DisplayRenderer& r) { EXPECT_EQ (r.backgroundWidth, 0); EXPECT_TRUE (r.backgroundPixels.empty()); } },
        { "idle", [&] (DisplayAssets& a) { a.idle = wrong; },
          [] (const DisplayRenderer& r) { EXPECT_EQ (r.idlePicture.size(), (size_t) (W * H)); EXPECT_EQ (r.idlePicture[500], 0u); } },
        { "tile", [&] (DisplayAssets& a) { a.wordmarkTile = good.faceSheet; },
          [] (const DisplayRenderer& r) { EXPECT_EQ (r.tileWidth, 0); EXPECT_EQ (r.tileHeight, 0); } },
        { "character", [&] (DisplayAssets& a) { a.character = wrong; },
          [] (const DisplayRenderer& r) { EXPECT_EQ (r.characterWidth, 0); EXPECT_EQ (r.characterHeight, 0); } },
        { "faces", [&] (DisplayAssets& a) { a.faceSheet = wrong; },
          [] (const DisplayRenderer& r) { EXPECT_TRUE (r.faceSheet.empty()); } },
        { "rings", [&] (DisplayAssets& a) { a.rings = wrong; },
          [] (const DisplayRenderer& r) { EXPECT_EQ (r.ringMapWidth, 0); EXPECT_EQ (r.ringQuarter->size, 0); } },
        { "silhouettes", [&] (DisplayAssets& a) { a.silhouettes = {}; },
          [] (const DisplayRenderer& r) { EXPECT_EQ (r.silhouetteSheet->inflatedBytes, 0u); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto assets = good;
        c.breakIt (assets);
        Rig rig (true, assets);
        c.check (rig.renderer);

        // Publishing a cycle and showing the banner make the trace and the letters take part in
        // the frames that follow.
        rig.publish (0.3);
        rig.renderer.showLearningBanner();
        for (int scene = 0; scene < 3; ++scene)
        {
            rig.renderer.setScene (scene);
            // Full resonance with accent and legato set turns on the effects these flags control.
            auto vs = playing (0.7f, 1.0f);
            vs.accent = true;
            vs.legato = true;
            rig.frames (vs, 12);
        }
        rig.frames (stopped(), 2);
        EXPECT_FALSE (rig.renderer.previousState.hostPlaying) << "every frame ran to its end";
    }
}

TEST (PictureLoading, TileSceneWithoutATileShowsBlackAndTheCharacter)
{
    auto assets = DisplayAssets::embedded();
    // With no tile at all, the tile scene must still draw.
    assets.wordmarkTile = {};
    Rig rig (false, assets);
    rig.renderer.setScene (1);
    rig.frames (playing());

    // No pixel may be pure blue.
    const int tinted = rig.countPixels ([] (std::uint32_t p, int, int) { return p == 0xff0000ffu; });
    EXPECT_EQ (tinted, 0);
    EXPECT_GT (rig.countPixels ([] (std::uint32_t p, int, int) { return p == black; }), 1000);
}

TEST (PictureLoading, ShortSilhouetteStreamKeepsWhatInflated)
{
    auto assets = DisplayAssets::embedded();
    // A third of the stream can inflate only part of the sheet.
    assets.silhouettes.size /= 3;
    Rig rig (false, assets);
    auto& r = rig.renderer;

    EXPECT_EQ (r.silhouetteFrameCount, 176) << "the sheet keeps its size";
    EXPECT_GT (r.silhouetteSheet->inflatedBytes, 0u);
    EXPECT_LT (r.silhouetteSheet->inflatedBytes, 200u * 49456u);

    // Shows one sheet frame and counts its nonzero mask bytes.
    auto inkOf = [&] (int frame)
    {
        r.showSilhouetteFrame (frame);
        int ink = 0;
        for (auto v : r.silhouetteFrame)
            ink += v != 0 ? 1 : 0;
        return ink;
    };
    EXPECT_GT (inkOf (0), 0) << "the start of the stream inflated";
    EXPECT_EQ (inkOf (175), 0) << "the rest stayed empty";

    // Frames must still run with the sheet partly empty.
    rig.frames (playing(), 20);
}

TEST (ProcessorBinding, ProcessorOwnsABoundRenderer)
{
    // Constructing the processor initialises its renderer, bound to the processor's own 736 x 144
    // image.
    KorvaneAudioProcessor processor;
    auto& r = processor.displayRenderer;
    ASSERT_TRUE (r.initialised);
    EXPECT_EQ (r.imageWidth, 736);
    EXPECT_EQ (r.imageHeight, 144);

    // The audio side publishes a silent cycle; the editor's frame draws into
    // the processor's own image, tracing that cycle.
    processor.displayBuffer.writeBuffer().fill (0.5);
    processor.displayBuffer.publish();
    r.renderFrame (stopped());

    // The flat cycle is traced on the centre row 72. Row 0 is away from the trace and shows the
    // idle picture.
    EXPECT_EQ (processor.displayImage.getPixelAt (300, 72).getARGB(), 0xff4cff00u);
    EXPECT_EQ (processor.displayImage.getPixelAt (300, 0).getARGB(), r.idlePicture[300]);
}
