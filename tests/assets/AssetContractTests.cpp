/*
 * Checks every embedded asset against a fixed table. The table gives each picture's file name, its
 * size from AssetSizes and the rule its alpha must keep. The first test requires the embedded
 * names to be exactly the table plus the silhouette stream. Later tests decode each PNG and check
 * its format, size and ground. Further tests check content rules for single pictures, mostly
 * through inkOf, which sums up a region's pixels with any alpha. The last group inflates the zlib
 * silhouette stream and checks it frame by frame as raw bytes.
 */
#include "AssetTestSupport.h"
#include "AssetSizes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace assettest;
namespace sz = AssetSizes;

namespace
{
    // Chooses which alpha check OpaquePicturesAreOpaqueAndCutOutsHaveClearCorners applies. Overlay
    // pictures are skipped there.
    enum class Ground
    {
        opaque,       // every pixel fully opaque
        cutOut,       // a shape on a transparent ground: the corners are clear
        overlay       // laid over the panel; no rule on its ground
    };

    struct Expected
    {
        const char* file;
        int width, height;
        Ground ground;
    };

    // Built once as a function-local static. Adding or removing an embedded picture needs a row
    // here, or EmbedsExactlyThePicturesAndTheStream fails.
    const std::vector<Expected>& pictures()
    {
        static const std::vector<Expected> list {
            { "background.png", sz::backgroundWidth, sz::backgroundHeight, Ground::opaque },
            { "display_idle.png", sz::displayWidth, sz::displayHeight, Ground::opaque },
            { "rings.png", sz::ringSize, sz::ringSize, Ground::opaque },
            { "led_on.png", sz::ledSize, sz::ledSize, Ground::cutOut },
            { "generate_pressed.png", sz::generatePressedWidth, sz::generatePressedHeight, Ground::overlay },
            { "run_indicator.png", sz::runIndicatorSize, sz::runIndicatorSize, Ground::cutOut },
            { "sparkle_strip.png", sz::sparkleStripWidth, sz::sparkleStripHeight, Ground::cutOut },
            { "type_switch_thumb.png", sz::typeThumbWidth, sz::typeThumbHeight, Ground::overlay },
            { "learn_on.png", sz::learnOnWidth, sz::learnOnHeight, Ground::overlay },
            { "diablo_on.png", sz::diabloOnWidth, sz::diabloOnHeight, Ground::cutOut },
            { "drag_icon.png", sz::dragIconWidth, sz::dragIconHeight, Ground::overlay },
            { "wordmark_tile.png", sz::tileWidth, sz::tileHeight, Ground::cutOut },
            { "character.png", sz::characterWidth, sz::characterHeight, Ground::cutOut },
            { "face_sheet.png", sz::faceSheetWidth, sz::faceSheetHeight, Ground::cutOut },
            { "knob_large_highlight.png", sz::largeKnobSize, sz::largeKnobSize, Ground::cutOut },
            { "knob_large_shade.png", sz::largeKnobSize, sz::largeKnobSize, Ground::cutOut },
            { "knob_large_centre_line.png", sz::largeKnobSize, sz::largeKnobSize, Ground::cutOut },
            { "knob_large_rim.png", sz::largeKnobSize, sz::largeKnobSize, Ground::cutOut },
            { "knob_large_pointer.png", sz::largeKnobSize, sz::largeKnobSize, Ground::cutOut },
            { "knob_small_highlight.png", sz::smallKnobSize, sz::smallKnobSize, Ground::cutOut },
            { "knob_small_shade.png", sz::smallKnobSize, sz::smallKnobSize, Ground::cutOut },
            { "knob_small_centre_line.png", sz::smallKnobSize, sz::smallKnobSize, Ground::cutOut },
            { "knob_small_rim.png", sz::smallKnobSize, sz::smallKnobSize, Ground::cutOut },
            { "knob_small_pointer.png", sz::smallKnobSize, sz::smallKnobSize, Ground::cutOut },
            { "key_knob_pointer.png", sz::keyKnobSize, sz::keyKnobSize, Ground::cutOut },
            { "note_label_00.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_01.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_02.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_03.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_04.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_05.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_06.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_07.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_08.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_09.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_10.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "note_label_11.png", sz::noteLabelSize, sz::noteLabelSize, Ground::cutOut },
            { "letter_l.png", sz::letterWidth, sz::letterHeight, Ground::cutOut },
            { "letter_e.png", sz::letterWidth, sz::letterHeight, Ground::cutOut },
            { "letter_a.png", sz::letterWidth, sz::letterHeight, Ground::cutOut },
            { "letter_r.png", sz::letterWidth, sz::letterHeight, Ground::cutOut },
            { "letter_n.png", sz::letterWidth, sz::letterHeight, Ground::cutOut },
            { "letter_i.png", sz::letterWidth, sz::letterHeight, Ground::cutOut },
            { "letter_g.png", sz::letterWidth, sz::letterHeight, Ground::cutOut },
        };
        return list;
    }

    // This is a compressed byte stream, not a PNG, so it is left out of pictures() and is checked
    // only by the SilhouetteStream tests.
    const char* const silhouetteFile = "silhouettes.zlib";

    // Summary of the pixels with alpha above 0 in a region: how many there are, the smallest box
    // around them and their centre of mass.
    struct Ink
    {
        int count = 0;
        juce::Rectangle<int> bounds;
        double centroidX = 0, centroidY = 0;   // alpha-weighted
    };

    // Scans only the given area, row by row. With no ink, count stays 0, bounds stays the default
    // rectangle and the centroid stays 0, 0.
    Ink inkOf (const juce::Image& image, juce::Rectangle<int> area)
    {
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
        Ink ink;
        double weight = 0;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (const auto a = alpha (bits, x, y); a > 0)
                {
                    // The first inked pixel (count still 0) starts the box. Each later pixel
                    // widens it by union.
                    ink.bounds = ink.count++ == 0 ? juce::Rectangle<int> (x, y, 1, 1)
                                                  : ink.bounds.getUnion ({ x, y, 1, 1 });
                    weight += a;
                    // Each pixel is weighted at its centre, x + 0.5. For example, a lone pixel at
                    // (3, 5) gives a centroid of (3.5, 5.5) whatever its alpha.
                    ink.centroidX += (x + 0.5) * a;
                    ink.centroidY += (y + 0.5) * a;
                }

        // Without ink the weight is 0, so this skips a division by zero and leaves the centroid at
        // 0.
        if (weight > 0)
        {
            ink.centroidX /= weight;
            ink.centroidY /= weight;
        }

        return ink;
    }

    juce::MemoryBlock silhouetteBytes()
    {
        const auto stream = embedded (silhouetteFile);
        // A missing stream gives an empty block. The callers' size ASSERT_EQ then fails cleanly
        // instead of inflating a null pointer.
        return stream.data == nullptr ? juce::MemoryBlock() : inflate (stream.data, (size_t) stream.size);
    }
}

//==============================================================================
TEST (AssetContract, EmbedsExactlyThePicturesAndTheStream)
{
    juce::StringArray expected;

    for (auto& p : pictures())
        expected.add (p.file);

    expected.add (silhouetteFile);
    // The two lists are compared as joined strings, so order matters. The expected side is sorted
    // case-sensitively and must match the order embeddedFileNames gives.
    expected.sort (false);

    EXPECT_EQ (embeddedFileNames().joinIntoString (" "), expected.joinIntoString (" "));
}

TEST (AssetContract, EveryPictureIsAnRgbaPngOfItsSize)
{
    for (auto& p : pictures())
    {
        SCOPED_TRACE (p.file);
        const auto e = embedded (p.file);
        ASSERT_NE (e.data, nullptr);
        // A PNG begins with an 8-byte signature, then the IHDR chunk: length in bytes 8..11, type
        // in 12..15, width and height in 16..23, bit depth at 24 and colour type at 25. More than
        // 26 bytes makes the reads below valid.
        ASSERT_GT (e.size, 26);

        // IHDR: bit depth 8, colour type 6 (RGBA), even for opaque pictures
        const auto* bytes = reinterpret_cast<const juce::uint8*> (e.data);
        EXPECT_EQ (juce::String (juce::CharPointer_ASCII (e.data + 12), 4), "IHDR");
        EXPECT_EQ (bytes[24], 8);
        EXPECT_EQ (bytes[25], 6);

        // Decoding must succeed, and the decoded size must match the table as well as the header.
        const auto image = decode (e.data, (size_t) e.size);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), p.width);
        EXPECT_EQ (image.getHeight(), p.height);
    }
}

TEST (AssetContract, OpaquePicturesAreOpaqueAndCutOutsHaveClearCorners)
{
    for (auto& p : pictures())
    {
        SCOPED_TRACE (p.file);
        const auto image = decodeEmbedded (p.file);
        ASSERT_TRUE (image.isValid());
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
        const auto w = image.getWidth(), h = image.getHeight();

        // Opaque means alpha is exactly 255 everywhere. A single pixel at 254 fails.
        if (p.ground == Ground::opaque)
        {
            int translucent = 0;

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    translucent += alpha (bits, x, y) != 255 ? 1 : 0;

            EXPECT_EQ (translucent, 0);
        }
        else if (p.ground == Ground::cutOut)
        {
            // All four corner pixels must be fully clear.
            for (auto corner : { juce::Point<int> (0, 0), { w - 1, 0 }, { 0, h - 1 }, { w - 1, h - 1 } })
                EXPECT_EQ (alpha (bits, corner.x, corner.y), 0) << "corner " << corner.x << "," << corner.y;

            // A cut-out must also hold some ink, so an all-clear picture cannot pass the corner
            // check.
            EXPECT_GT (inkOf (image, image.getBounds()).count, 0);
        }
    }
}

TEST (AssetContract, DisplayWindowOfTheBackgroundIsBlackAndTheIdlePictureSitsOnBlack)
{
    const auto background = decodeEmbedded ("background.png");
    ASSERT_TRUE (background.isValid());
    const juce::Image::BitmapData bits (background, juce::Image::BitmapData::readOnly);
    int notBlack = 0;

    // Every pixel inside the display window, placed by AssetSizes, must be exactly opaque black,
    // 0xff000000.
    for (int y = sz::displayY; y < sz::displayY + sz::displayHeight; ++y)
        for (int x = sz::displayX; x < sz::displayX + sz::displayWidth; ++x)
            notBlack += argb (bits, x, y) != 0xff000000 ? 1 : 0;

    EXPECT_EQ (notBlack, 0);

    // the pixels around the window are the bezel, not more window
    EXPECT_NE (argb (bits, sz::displayX - 1, sz::displayY - 1), 0xff000000u);
    EXPECT_NE (argb (bits, sz::displayX + sz::displayWidth, sz::displayY + sz::displayHeight), 0xff000000u);

    const auto idle = decodeEmbedded ("display_idle.png");
    ASSERT_TRUE (idle.isValid());
    const juce::Image::BitmapData idleBits (idle, juce::Image::BitmapData::readOnly);
    int edgeNotBlack = 0, logo = 0;

    for (int y = 0; y < idle.getHeight(); ++y)
        for (int x = 0; x < idle.getWidth(); ++x)
        {
            const auto black = argb (idleBits, x, y) == 0xff000000;
            // A band 4 pixels wide on each side must stay black, so the logo cannot touch the
            // edge.
            const auto onEdge = x < 4 || y < 4 || x >= idle.getWidth() - 4 || y >= idle.getHeight() - 4;
            edgeNotBlack += onEdge && ! black ? 1 : 0;
            logo += black ? 0 : 1;
        }

    EXPECT_EQ (edgeNotBlack, 0);
    // More than 1000 non-black pixels stand for a visible logo, so a plain black picture fails.
    EXPECT_GT (logo, 1000);
}

TEST (AssetContract, KnobLayersTurnAboutTheirCentreWithoutClipping)
{
    // upperHalf layers must have all their ink above the centre. The others must be centred
    // vertically.
    struct Layer { const char* file; bool upperHalf; };
    const Layer layers[] {
        { "knob_large_highlight.png", true }, { "knob_large_shade.png", true }, { "knob_large_centre_line.png", false },
        { "knob_large_rim.png", false }, { "knob_large_pointer.png", true },
        { "knob_small_highlight.png", true }, { "knob_small_shade.png", true }, { "knob_small_centre_line.png", false },
        { "knob_small_rim.png", false }, { "knob_small_pointer.png", true },
        { "key_knob_pointer.png", true },
    };

    for (auto& layer : layers)
    {
        SCOPED_TRACE (layer.file);
        const auto image = decodeEmbedded (layer.file);
        ASSERT_TRUE (image.isValid());
        const juce::Image::BitmapData bits (image, juce::Image::BitmapData::readOnly);
        // Only the width is read, since every layer in the table is square.
        const auto size = image.getWidth();
        const auto centre = size * 0.5;

        // anything outside the inscribed circle would be cut off when turned
        int outside = 0;

        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (alpha (bits, x, y) > 0 && std::hypot (x + 0.5 - centre, y + 0.5 - centre) > centre)
                    ++outside;

        EXPECT_EQ (outside, 0);

        const auto ink = inkOf (image, image.getBounds());
        ASSERT_GT (ink.count, 0);
        const auto box = ink.bounds.toDouble();
        // The ink's box must be centred horizontally on the pivot, within one pixel.
        EXPECT_NEAR (box.getCentreX(), centre, 1.0) << "not on the vertical through the pivot";

        if (layer.upperHalf)
            EXPECT_LE (ink.bounds.getBottom(), (int) std::ceil (centre)) << "should point to 12 o'clock";
        else
            EXPECT_NEAR (box.getCentreY(), centre, 1.0);
    }
}

TEST (AssetContract, LettersShareOneCellWithANarrowerI)
{
    auto inkWidth = [] (const juce::Image& image) { return inkOf (image, image.getBounds()).bounds.getWidth(); };
    const auto i = decodeEmbedded ("letter_i.png");
    ASSERT_TRUE (i.isValid());

    for (auto l : { "l", "e", "a", "r", "n", "g" })
    {
        SCOPED_TRACE (l);
        const auto image = decodeEmbedded (juce::String ("letter_") + l + ".png");
        ASSERT_TRUE (image.isValid());
        // Every letter must share the I's exact image bounds and have wider ink than the I.
        EXPECT_EQ (image.getBounds(), i.getBounds());
        EXPECT_GT (inkWidth (image), inkWidth (i));
    }

    // in LEARNING the I's neighbours are both N, whose columns close up on
    // the I by 15 pixels each: the I must leave room for that
    EXPECT_GE (inkWidth (decodeEmbedded ("letter_n.png")) - inkWidth (i), 20);
}

TEST (AssetContract, RingPixelsAreExactlyBlackOrWhite)
{
    const auto rings = decodeEmbedded ("rings.png");
    ASSERT_TRUE (rings.isValid());
    const juce::Image::BitmapData bits (rings, juce::Image::BitmapData::readOnly);
    int black = 0, white = 0, other = 0;

    for (int y = 0; y < rings.getHeight(); ++y)
        for (int x = 0; x < rings.getWidth(); ++x)
        {
            const auto p = argb (bits, x, y);
            black += p == 0xff000000 ? 1 : 0;
            white += p == 0xffffffff ? 1 : 0;
            other += p != 0xff000000 && p != 0xffffffff ? 1 : 0;
        }

    EXPECT_EQ (other, 0);
    // Besides allowing only pure black and pure white, each colour must cover more than a quarter
    // of the picture.
    EXPECT_GT (black, rings.getWidth() * rings.getHeight() / 4);
    EXPECT_GT (white, rings.getWidth() * rings.getHeight() / 4);
}

TEST (AssetContract, FaceSheetHoldsThreeSeparateFaces)
{
    const auto sheet = decodeEmbedded ("face_sheet.png");
    ASSERT_TRUE (sheet.isValid());
    const juce::Image::BitmapData bits (sheet, juce::Image::BitmapData::readOnly);

    // the particle scene copies every pixel with any alpha, so a face must
    // not spill into its neighbour's frame or leave a box around itself
    for (int face = 0; face < sz::faceCount; ++face)
    {
        SCOPED_TRACE (face);
        // Faces are stacked vertically, each a faceSize square, so face n starts at row n times
        // faceSize.
        const juce::Rectangle<int> frame (0, face * sz::faceSize, sz::faceSize, sz::faceSize);
        // More than half of each frame must be inked.
        EXPECT_GT (inkOf (sheet, frame).count, sz::faceSize * sz::faceSize / 2);

        for (int x = 0; x < sz::faceSize; ++x)
        {
            // The top and bottom rows of each frame must be fully clear.
            EXPECT_EQ (alpha (bits, x, frame.getY()), 0);
            EXPECT_EQ (alpha (bits, x, frame.getBottom() - 1), 0);
        }
    }

    // three different expressions
    const auto a = sheet.getClippedImage ({ 0, 0, 76, 76 }), b = sheet.getClippedImage ({ 0, 76, 76, 76 });
    const juce::Image::BitmapData ab (a, juce::Image::BitmapData::readOnly), bb (b, juce::Image::BitmapData::readOnly);
    int differing = 0;

    for (int y = 0; y < 76; ++y)
        for (int x = 0; x < 76; ++x)
            differing += argb (ab, x, y) != argb (bb, x, y) ? 1 : 0;

    EXPECT_GT (differing, 100);
}

TEST (AssetContract, SparkleGrowsFromADotFrameByFrame)
{
    const auto strip = decodeEmbedded ("sparkle_strip.png");
    ASSERT_TRUE (strip.isValid());
    // previous starts at 0, so the first frame needs at least one inked pixel. After that each
    // frame needs strictly more than the one before it.
    int previous = 0;

    for (int frame = 0; frame < sz::sparkleFrameCount; ++frame)
    {
        SCOPED_TRACE (frame);
        // Frames are stacked vertically, each sparkleFrameSize square.
        const auto ink = inkOf (strip, { 0, frame * sz::sparkleFrameSize, sz::sparkleFrameSize, sz::sparkleFrameSize });
        EXPECT_GT (ink.count, previous);
        previous = ink.count;
    }
}

//==============================================================================
TEST (SilhouetteStream, IsAZlibStreamWithAWindowOf15)
{
    const auto stream = embedded (silhouetteFile);
    ASSERT_NE (stream.data, nullptr);
    // More than 6 bytes is the zlib minimum of a 2-byte header plus a 4-byte Adler-32 trailer,
    // with room for at least one data byte.
    ASSERT_GT (stream.size, 6);
    const auto* bytes = reinterpret_cast<const juce::uint8*> (stream.data);

    EXPECT_EQ (bytes[0], 0x78);                        // deflate, 32 KB window
    EXPECT_EQ ((bytes[0] * 256 + bytes[1]) % 31, 0);   // header check bits
    EXPECT_EQ (bytes[1] & 0x20, 0);                    // no preset dictionary
}

TEST (SilhouetteStream, InflatesToWholeFramesOfInkOrNothing)
{
    const auto sheet = silhouetteBytes();
    // The inflated size must equal the full sheet exactly.
    ASSERT_EQ ((int) sheet.getSize(), sz::silhouetteSheetBytes);

    const auto* bytes = static_cast<const juce::uint8*> (sheet.getData());
    int strayBytes = 0;

    for (size_t i = 0; i < sheet.getSize(); ++i)
        strayBytes += bytes[i] != 0 && bytes[i] != sz::silhouetteInk ? 1 : 0;

    EXPECT_EQ (strayBytes, 0);
    EXPECT_EQ (sz::silhouetteSheetRows / sz::silhouetteFrameHeight, sz::silhouetteFrameCount);
}

TEST (SilhouetteStream, EveryFrameIsADancerFromHeadToFeetMovingSmoothly)
{
    const auto sheet = silhouetteBytes();
    ASSERT_EQ ((int) sheet.getSize(), sz::silhouetteSheetBytes);
    const auto* bytes = static_cast<const juce::uint8*> (sheet.getData());
    // Frames follow each other in one byte per pixel, row-major, so frame f starts at f times
    // frameBytes and row i / width holds byte i.
    constexpr int frameBytes = sz::silhouetteFrameWidth * sz::silhouetteFrameHeight;

    for (int frame = 0; frame < sz::silhouetteFrameCount; ++frame)
    {
        SCOPED_TRACE (frame);
        const auto* f = bytes + (size_t) frame * frameBytes;
        int ink = 0, top = sz::silhouetteFrameHeight, bottom = -1;

        for (int i = 0; i < frameBytes; ++i)
            if (f[i] != 0)
            {
                ++ink;
                top = std::min (top, i / sz::silhouetteFrameWidth);
                bottom = std::max (bottom, i / sz::silhouetteFrameWidth);
            }

        // This guarantees both frames of each pair below hold ink, so either is never 0 in the
        // ratio.
        ASSERT_GT (ink, 0) << "empty frame";

        // the renderer's crops expect the head near the top, the feet near the bottom
        EXPECT_LT (top, 45);
        EXPECT_GT (bottom, sz::silhouetteFrameHeight - 20);

        // consecutive frames overlap mostly; poses half a beat apart do not
        if (frame > 0)
        {
            int both = 0, either = 0;

            for (int i = 0; i < frameBytes; ++i)
            {
                const bool now = f[i] != 0, before = f[i - frameBytes] != 0;
                both += now && before ? 1 : 0;
                either += now || before ? 1 : 0;
            }

            // Shared ink over combined ink must exceed 0.6. For example, 600 shared of 900 inked
            // in either gives 0.67 and passes, while 500 of 900 gives 0.56 and fails.
            EXPECT_GT ((double) both / either, 0.6) << "a jump between frames";
        }
    }
}
