/*
 * Draws the display's pictures from fixed coordinates and colours with the art toolkit. The
 * pictures are the idle screen, a wordmark mask for tiling, a cartoon singer sticker with music
 * notes, a vertical sheet of faces, one quarter of a ring pattern, and one extruded letter. The
 * helpers in the anonymous namespace are shared building blocks: part fills a shape and inks its
 * outline, vertical makes a top-to-bottom gradient, ellipse builds a path from a centre and radii,
 * sticker wraps a finished drawing in white and ink borders, and musicNote shapes a single or
 * beamed note. Each public function makes its own image and returns it, with nothing random and no
 * state kept between calls.
 */
#include "Pictures.h"
#include "../../assets/AssetSizes.h"

#include <cmath>

namespace pictures
{
using namespace juce;
using namespace art;

namespace
{
    const Colour orange { 0xfff2661f };
    const Colour ink { 0xff0e0c1c };

    // Outlined cartoon part: fill, then an ink stroke around it.
    void part (Graphics& g, const Path& p, const FillType& fill, float outline = 5.0f)
    {
        // The stroke is centred on the edge, so half of outline spills outside the filled shape.
        // An outline of 0 or less leaves the fill alone, as the belly uses.
        g.setFillType (fill);
        g.fillPath (p);

        if (outline > 0.0f)
        {
            g.setColour (ink);
            g.strokePath (p, PathStrokeType (outline, PathStrokeType::curved, PathStrokeType::rounded));
        }
    }

    FillType vertical (Colour top, Colour bottom, float y0, float y1)
    {
        // Both end points share x = 0, so the colour changes only with y and stays flat above y0
        // and below y1.
        return ColourGradient (top, 0.0f, y0, bottom, 0.0f, y1, false);
    }

    Path ellipse (float cx, float cy, float rx, float ry)
    {
        Path p;
        p.addEllipse (cx - rx, cy - ry, rx * 2.0f, ry * 2.0f);
        return p;
    }

    // A sticker: the drawing on a white border with a thin ink edge, so it reads
    // over any of the display's colours.
    Image sticker (const Image& drawing, float border, float edge)
    {
        // Two growths of the drawing's alpha: the larger is painted in ink and the smaller in
        // white over it. This leaves a white band border pixels wide and an ink band edge pixels
        // wide beyond it; with 7 and 3 the ink reaches 10 pixels out. The result keeps the
        // drawing's size, so the drawing needs that much empty margin or the border is cut at the
        // image edge.
        auto outer = dilatedAlpha (drawing, border + edge);
        auto white = dilatedAlpha (drawing, border);
        auto result = newImage (drawing.getWidth(), drawing.getHeight());
        Graphics g (result);
        g.setColour (ink);
        paintMask (g, outer);
        g.setColour (Colour (0xfffbfaf5));
        paintMask (g, white);
        g.drawImageAt (drawing, 0, 0);
        return result;
    }

    Path musicNote (float x, float y, float size, bool pair)
    {
        Path p;
        const auto head = [&] (float hx, float hy)
        {
            // A head ellipse centred on (hx, hy), with a stem 0.12 size wide rising 1.1 size from
            // the head's centre along its right side.
            p.addEllipse (hx - size * 0.32f, hy - size * 0.22f, size * 0.64f, size * 0.44f);
            p.addRectangle (hx + size * 0.2f, hy - size * 1.1f, size * 0.12f, size * 1.1f);
        };

        head (x, y);

        if (pair)
        {
            // The second head sits 0.9 size right and 0.2 up. The beam runs from the first stem (x
            // + 0.2 size) to x + 1.22 size, the right edge of the second stem (0.9 + 0.2 + 0.12),
            // and is 0.25 size thick at both ends.
            head (x + size * 0.9f, y - size * 0.2f);
            p.startNewSubPath (x + size * 0.2f, y - size * 1.1f);
            p.lineTo (x + size * 1.22f, y - size * 1.3f);
            p.lineTo (x + size * 1.22f, y - size * 1.05f);
            p.lineTo (x + size * 0.2f, y - size * 0.85f);
            p.closeSubPath();
        }
        else
        {
            // A single note gets a flag of two curves hanging from the stem top, closed back to
            // its start.
            p.startNewSubPath (x + size * 0.2f, y - size * 1.1f);
            p.quadraticTo (x + size * 0.75f, y - size * 0.8f, x + size * 0.6f, y - size * 0.35f);
            p.quadraticTo (x + size * 0.55f, y - size * 0.75f, x + size * 0.32f, y - size * 0.8f);
            p.closeSubPath();
        }

        return p;
    }
}

//==============================================================================
Image idlePicture()
{
    // The emblem, the gap and the wordmark are centred together as one line, with the left edge
    // rounded to a whole pixel.
    constexpr int W = AssetSizes::displayWidth, H = AssetSizes::displayHeight;
    auto image = newImage (W, H);
    Graphics g (image);
    g.fillAll (Colours::black);

    const GlyphStyle wordStyle { 34.0f, 0.21f, 0.18f, false };
    const auto maker = String ("VELTO-AUDIO");
    const auto textWidth = wordWidth (maker, wordStyle);
    const float emblemSize = 58.0f, gap = 22.0f;
    const auto left = std::round ((float) W * 0.5f - (emblemSize + gap + textWidth) * 0.5f);
    const float top = 52.0f;

    // emblem: a V inside a ring broken by a wave
    const Point<float> c { left + emblemSize * 0.5f, top + 17.0f };
    Path ringShape;
    // Arc angles run clockwise from 12 o'clock, so 30..330 degrees leaves a 60-degree opening at
    // the top. Its ends lie 26 * sin 30 = 13 pixels either side of c.x, and the wave spans only 12
    // either side, so it fits inside the opening.
    ringShape.addCentredArc (c.x, c.y, 26.0f, 26.0f, 0.0f, degreesToRadians (30.0f), degreesToRadians (330.0f), true);
    g.setColour (orange);
    g.strokePath (ringShape, PathStrokeType (5.0f, PathStrokeType::curved, PathStrokeType::butt));

    Path wave;
    // 41 points over one full sine period, centred on the ring's topmost point and swinging 4
    // pixels up and down.
    for (int i = 0; i <= 40; ++i)
    {
        const auto x = c.x - 12.0f + 24.0f * (float) i / 40.0f;
        const auto y = c.y - 26.0f - 4.0f * std::sin ((float) i / 40.0f * MathConstants<float>::twoPi);
        if (i == 0) wave.startNewSubPath (x, y); else wave.lineTo (x, y);
    }
    g.strokePath (wave, PathStrokeType (2.5f, PathStrokeType::curved, PathStrokeType::rounded));

    // No spacing is needed for a single letter. The V is centred on c.x and spans c.y - 12 to c.y
    // + 14.
    const GlyphStyle vStyle { 26.0f, 0.24f, 0.0f, false };
    const auto vWidth = wordWidth ("V", vStyle);
    g.setColour (Colours::white);
    for (auto& p : wordParts ("V", vStyle))
        g.fillPath (p, AffineTransform::translation (c.x - vWidth * 0.5f, c.y - 12.0f));

    // maker's wordmark
    const auto textLeft = left + emblemSize + gap;
    // The gradient runs over exactly the wordmark's height, from top to top + 34.
    g.setFillType (vertical (Colours::white, Colour (0xffb9b6c4), top, top + wordStyle.height));
    for (auto& p : wordParts (maker, wordStyle))
        g.fillPath (p, AffineTransform::translation (textLeft, top));

    g.setColour (orange);
    // A 40 by 2 rule from top + 46 to top + 48, followed 8 pixels later by the subtitle, whose
    // capitals are centred on top + 47, the rule's middle.
    g.fillRect (textLeft, top + 46.0f, 40.0f, 2.0f);
    g.setColour (Colour (0xff9a98a6));
    drawText (g, "KORVANE  BASS SYNTHESIZER", { true, 7.0f, 1.0f, 2.6f }, textLeft + 48.0f, top + 47.0f, Align::left);

    forceOpaque (image);
    return image;
}

Image wordmarkTile()
{
    // Returns only a mask of the word, centred across the tile and 10 pixels from the top, so
    // whoever draws it chooses the colour.
    constexpr int W = AssetSizes::tileWidth, H = AssetSizes::tileHeight;
    const GlyphStyle style { 10.0f, 0.25f, 0.2f, false };
    const auto width = wordWidth ("KORVANE", style);
    return maskOf (wordParts ("KORVANE", style), W, H,
                   AffineTransform::translation (std::round (((float) W - width) * 0.5f), 10.0f));
}

//==============================================================================
Image character()
{
    // Paints back to front on one canvas: tail, wings, feet, body and belly, scallops, tuft, head,
    // headphones, eyes, cheeks and beak. cx = 368 is the figure's vertical axis, and mirrored
    // parts loop over side = -1 and 1.
    constexpr int S = AssetSizes::characterWidth;
    auto drawing = newImage (S, S);

    {
        Graphics g (drawing);
        const float cx = 368.0f;
        const Colour plumage { 0xff2a2660 }, plumageDark { 0xff15133a }, sheen { 0xff4b46a8 };
        const Colour beak { 0xffffb21e }, beakDark { 0xffe0701a }, phones { 0xffe5392c };

        // tail
        Path tail;
        // Three feathers whose bases sit dx/2 from the axis and whose tips reach 1.6 dx, so the
        // outer two fan out to about 74 pixels either side.
        for (float dx : { -46.0f, 0.0f, 46.0f })
        {
            tail.startNewSubPath (cx + dx * 0.5f - 24.0f, 600.0f);
            tail.quadraticTo (cx + dx * 1.5f - 6.0f, 690.0f, cx + dx * 1.6f, 706.0f);
            tail.quadraticTo (cx + dx * 1.5f + 12.0f, 680.0f, cx + dx * 0.5f + 24.0f, 600.0f);
            tail.closeSubPath();
        }
        part (g, tail, vertical (plumage, plumageDark, 600, 706));

        // raised wings, feathers fanned out
        for (float side : { -1.0f, 1.0f })
        {
            Path wing;
            wing.startNewSubPath (cx + side * 110.0f, 430.0f);
            wing.quadraticTo (cx + side * 190.0f, 340.0f, cx + side * 262.0f, 214.0f);
            // feather tips along the lower edge
            const Point<float> tips[] { { 270, 262 }, { 262, 312 }, { 240, 356 }, { 210, 396 }, { 170, 430 } };
            const Point<float> notches[] { { 240, 270 }, { 232, 316 }, { 212, 352 }, { 184, 388 }, { 150, 420 } };
            // The outline zigzags out to each tip and back to the notch after it, giving five
            // pointed feathers along the lower edge before it closes at the body.
            for (int i = 0; i < 5; ++i)
            {
                wing.lineTo (cx + side * tips[i].x, tips[i].y);
                wing.lineTo (cx + side * notches[i].x, notches[i].y);
            }
            wing.lineTo (cx + side * 120.0f, 470.0f);
            wing.closeSubPath();
            part (g, wing, ColourGradient (sheen, cx + side * 250.0f, 220.0f, plumageDark, cx + side * 130.0f, 450.0f, false));

            Path quills;
            // Four dark strokes across the wing, each starting 40 higher than the last.
            for (int i = 0; i < 4; ++i)
            {
                quills.startNewSubPath (cx + side * (140.0f + (float) i * 8.0f), 430.0f - (float) i * 40.0f);
                quills.lineTo (cx + side * (205.0f + (float) i * 12.0f), 380.0f - (float) i * 44.0f);
            }
            g.setColour (plumageDark);
            g.strokePath (quills, PathStrokeType (4.0f, PathStrokeType::curved, PathStrokeType::rounded));
        }

        // feet
        for (float side : { -1.0f, 1.0f })
        {
            Path foot;
            const auto fx = cx + side * 52.0f;
            foot.startNewSubPath (fx, 618.0f);
            foot.lineTo (fx, 676.0f);
            for (float toe : { -26.0f, 0.0f, 26.0f })
            {
                foot.startNewSubPath (fx, 672.0f);
                foot.lineTo (fx + toe + side * 6.0f, 700.0f);
            }
            Path thick;
            // The leg and toes are open lines. createStrokedPath turns them into a 13-pixel-wide
            // closed outline, so part can fill it and ink its edge like any other shape.
            PathStrokeType (13.0f, PathStrokeType::curved, PathStrokeType::rounded).createStrokedPath (thick, foot);
            part (g, thick, FillType (beak), 4.0f);
        }

        // body and belly
        auto body = ellipse (cx, 480.0f, 150.0f, 168.0f);
        part (g, body, ColourGradient (sheen, cx - 90.0f, 340.0f, plumageDark, cx + 80.0f, 640.0f, false));
        auto belly = ellipse (cx, 512.0f, 96.0f, 112.0f);
        part (g, belly, vertical (Colour (0xff6a65c4), Colour (0xff3b3785), 400, 624), 0.0f);

        Path scallops;
        // Scallops sit in a brick pattern: odd rows shift 17, half the 34 spacing, and each row
        // drops marks farther than 80 - 4 * row from the axis. Row 0 keeps all five (at most 68
        // out). Row 1 drops the mark at 85, which is past its limit of 76.
        for (int row = 0; row < 4; ++row)
            for (int col = -2; col <= 2; ++col)
            {
                const auto x = cx + (float) col * 34.0f + (row % 2 == 0 ? 0.0f : 17.0f);
                const auto y = 440.0f + (float) row * 38.0f;
                if (std::abs (x - cx) > 80.0f - (float) row * 4.0f)
                    continue;
                // The 100..260 degree arc is the lower half of a small ellipse, so each mark is a
                // cup shape.
                scallops.addCentredArc (x, y, 15.0f, 12.0f, 0.0f, degreesToRadians (100.0f), degreesToRadians (260.0f), true);
            }
        g.setColour (Colour (0x6613113a));
        g.strokePath (scallops, PathStrokeType (3.5f, PathStrokeType::curved, PathStrokeType::rounded));

        // headphone band goes behind the head's tuft but over the skull
        auto head = ellipse (cx, 250.0f, 128.0f, 120.0f);

        Path tuft;
        const Point<float> tufts[] { { -40, 66 }, { 8, 44 }, { 52, 70 } };
        for (auto t : tufts)
        {
            tuft.startNewSubPath (cx + t.x - 30.0f, 150.0f);
            tuft.quadraticTo (cx + t.x - 10.0f, 110.0f, cx + t.x, t.y);
            tuft.quadraticTo (cx + t.x + 4.0f, 110.0f, cx + t.x + 26.0f, 148.0f);
            tuft.closeSubPath();
        }
        // The tuft is drawn before the head, so the head hides the tuft's base.
        part (g, tuft, vertical (sheen, plumage, 40, 150));
        part (g, head, ColourGradient (sheen, cx - 70.0f, 150.0f, plumageDark, cx + 90.0f, 370.0f, false));

        // gloss on the crown
        g.setColour (Colours::white.withAlpha (0.16f));
        g.fillPath (ellipse (cx - 52.0f, 178.0f, 42.0f, 20.0f), AffineTransform::rotation (-0.45f, cx - 52.0f, 178.0f));

        Path band;
        // The band arc is stroked 26 wide into a closed shape and drawn after the head and tuft,
        // over both. Its ends at plus and minus 78 degrees land near x = cx ± 143, y = 231. That
        // is inside the ear cups drawn next (cx ± 140, y 222 to 326), which cover the band's cut
        // ends.
        band.addCentredArc (cx, 262.0f, 146.0f, 150.0f, 0.0f, degreesToRadians (-78.0f), degreesToRadians (78.0f), true);
        Path bandShape;
        PathStrokeType (26.0f, PathStrokeType::curved, PathStrokeType::butt).createStrokedPath (bandShape, band);
        part (g, bandShape, vertical (Colour (0xffff6b55), Colour (0xffb8231a), 100, 240));
        Path bandShine;
        bandShine.addCentredArc (cx, 262.0f, 146.0f, 150.0f, 0.0f, degreesToRadians (-55.0f), degreesToRadians (-10.0f), true);
        g.setColour (Colours::white.withAlpha (0.45f));
        g.strokePath (bandShine, PathStrokeType (5.0f, PathStrokeType::curved, PathStrokeType::rounded));

        for (float side : { -1.0f, 1.0f })
        {
            Path cup;
            cup.addRoundedRectangle (cx + side * 140.0f - 32.0f, 222.0f, 64.0f, 104.0f, 26.0f);
            part (g, cup, vertical (Colour (0xffff6b55), phones.darker (0.4f), 222, 326));
            Path disc = ellipse (cx + side * 140.0f, 274.0f, 18.0f, 32.0f);
            part (g, disc, FillType (Colour (0xfffbfaf5)), 3.5f);
            g.setColour (orange);
            g.fillPath (ellipse (cx + side * 140.0f, 274.0f, 8.0f, 14.0f));
        }

        // eyes, looking up and to the right, singing along
        for (float side : { -1.0f, 1.0f })
        {
            // Pupils are offset 9 right and 10 up inside each eye, with two white glints, so both
            // eyes look up and to the right.
            const auto ex = cx + side * 46.0f;
            auto eye = ellipse (ex, 236.0f, 36.0f, 42.0f);
            part (g, eye, vertical (Colours::white, Colour (0xffdcdaf0), 200, 280), 4.5f);
            g.setColour (ink);
            g.fillPath (ellipse (ex + 9.0f, 226.0f, 19.0f, 22.0f));
            g.setColour (Colours::white);
            g.fillPath (ellipse (ex + 15.0f, 216.0f, 6.5f, 7.0f));
            g.fillPath (ellipse (ex + 3.0f, 236.0f, 3.0f, 3.0f));

            Path brow;
            brow.addCentredArc (ex, 196.0f, 30.0f, 14.0f, 0.0f, degreesToRadians (-60.0f), degreesToRadians (60.0f), true);
            g.setColour (ink);
            g.strokePath (brow, PathStrokeType (7.0f, PathStrokeType::curved, PathStrokeType::rounded));
        }

        // cheeks
        g.setColour (Colour (0x66ff7aa8));
        g.fillPath (ellipse (cx - 92.0f, 300.0f, 22.0f, 13.0f));
        g.fillPath (ellipse (cx + 92.0f, 300.0f, 22.0f, 13.0f));

        // open beak
        Path mouth;
        // The dark mouth and tongue go down first. The upper and lower beak halves then cover its
        // top and bottom, leaving the opening between y = 326 and 336 visible.
        mouth.startNewSubPath (cx - 40.0f, 290.0f);
        mouth.lineTo (cx + 40.0f, 290.0f);
        mouth.lineTo (cx, 352.0f);
        mouth.closeSubPath();
        part (g, mouth, FillType (Colour (0xff8c1d2a)), 4.0f);
        g.setColour (Colour (0xffff7d8f));
        g.fillPath (ellipse (cx, 328.0f, 12.0f, 8.0f));

        Path upper;
        upper.startNewSubPath (cx - 46.0f, 282.0f);
        upper.quadraticTo (cx, 262.0f, cx + 46.0f, 282.0f);
        upper.quadraticTo (cx + 20.0f, 300.0f, cx + 4.0f, 326.0f);
        upper.lineTo (cx - 4.0f, 326.0f);
        upper.quadraticTo (cx - 20.0f, 300.0f, cx - 46.0f, 282.0f);
        upper.closeSubPath();
        part (g, upper, vertical (Colour (0xffffd25a), beak, 262, 326), 4.5f);

        Path lower;
        lower.startNewSubPath (cx - 26.0f, 336.0f);
        lower.quadraticTo (cx, 344.0f, cx + 26.0f, 336.0f);
        lower.lineTo (cx, 372.0f);
        lower.closeSubPath();
        part (g, lower, vertical (beak, beakDark, 336, 372), 4.5f);

        g.setColour (Colours::white.withAlpha (0.6f));
        g.fillPath (ellipse (cx - 16.0f, 279.0f, 10.0f, 4.0f));
    }

    // The figure gets one border of 7 white plus 3 ink around its whole silhouette.
    auto result = sticker (drawing, 7.0f, 3.0f);

    // notes drifting around the singer, each a sticker of its own
    auto notes = newImage (S, S);
    {
        Graphics g (notes);
        struct N { float x, y, size; bool pair; Colour colour; };
        const N list[] { { 96, 150, 70, false, orange }, { 580, 96, 60, true, Colour (0xff46e0ff) },
                         { 70, 560, 62, true, Colour (0xffffe14d) }, { 600, 600, 74, false, Colour (0xffff5fa2) },
                         { 640, 380, 44, false, Colours::white } };
        for (auto& n : list)
        {
            // Each note is filled in its colour and edged with a 3-pixel ink stroke.
            auto p = musicNote (n.x, n.y, n.size, n.pair);
            g.setColour (n.colour);
            g.fillPath (p);
            g.setColour (ink);
            g.strokePath (p, PathStrokeType (3.0f));
        }
    }
    Graphics g (result);
    // The notes were drawn on their own canvas and get a thinner sticker border (4 white, 2.5 ink)
    // around each note, not merged with the singer's border, before landing on top.
    g.drawImageAt (sticker (notes, 4.0f, 2.5f), 0, 0);
    return result;
}

//==============================================================================
Image faceSheet()
{
    // Faces are stacked vertically in S-square cells. The saved state is restored at the end of
    // every pass, which matters because setOrigin is relative: without it the origins would add up
    // to 0, S, 3S instead of 0, S, 2S.
    constexpr int S = AssetSizes::faceSize;
    auto sheet = newImage (S, S * AssetSizes::faceCount);
    Graphics g (sheet);

    for (int face = 0; face < AssetSizes::faceCount; ++face)
    {
        Graphics::ScopedSaveState state (g);
        g.setOrigin (0, face * S);
        const float c = S * 0.5f;
        // Only face 2 takes the red colours, but the eye and mouth branches send every face past 1
        // down the angry path.
        const bool angry = face == 2;

        // Radius 33.5 plus half the 3-pixel stroke reaches 35 from the centre, so cells must be at
        // least 70 pixels.
        auto disc = ellipse (c, c, 33.5f, 33.5f);
        const auto light = angry ? Colour (0xffff8a5c) : Colour (0xffffeb7a);
        const auto dark = angry ? Colour (0xffc91f1a) : Colour (0xfff29a1e);
        g.setGradientFill (ColourGradient (light, c - 10.0f, c - 16.0f, dark, c + 22.0f, c + 30.0f, true));
        g.fillPath (disc);
        g.setColour (ink);
        g.strokePath (disc, PathStrokeType (3.0f));
        g.setColour (Colours::white.withAlpha (0.45f));
        g.fillPath (ellipse (c - 13.0f, c - 21.0f, 10.0f, 5.0f), AffineTransform::rotation (-0.5f, c - 13.0f, c - 21.0f));

        g.setColour (Colour (angry ? 0x44800000 : 0x55ff6f91));
        g.fillPath (ellipse (c - 20.0f, c + 7.0f, 6.5f, 4.0f));
        g.fillPath (ellipse (c + 20.0f, c + 7.0f, 6.5f, 4.0f));

        auto openEye = [&] (float x, float y)
        {
            g.setColour (ink);
            g.fillPath (ellipse (x, y, 4.6f, 6.8f));
            g.setColour (Colours::white);
            g.fillPath (ellipse (x + 1.4f, y - 2.4f, 1.6f, 1.8f));
        };

        if (face == 0)
        {
            openEye (c - 11.0f, c - 6.0f);
            openEye (c + 11.0f, c - 6.0f);
        }
        else if (face == 1)
        {
            Path shut;
            // Face 1 replaces the left eye with a closed arc, a wink.
            shut.addCentredArc (c - 11.0f, c - 3.0f, 6.0f, 5.0f, 0.0f, degreesToRadians (-80.0f), degreesToRadians (80.0f), true);
            g.setColour (ink);
            g.strokePath (shut, PathStrokeType (2.6f, PathStrokeType::curved, PathStrokeType::rounded));
            openEye (c + 11.0f, c - 6.0f);
        }
        else
        {
            for (float side : { -1.0f, 1.0f })
            {
                Path brow;
                brow.startNewSubPath (c + side * 19.0f, c - 17.0f);
                brow.lineTo (c + side * 4.0f, c - 10.0f);
                g.setColour (ink);
                g.strokePath (brow, PathStrokeType (3.6f, PathStrokeType::curved, PathStrokeType::rounded));
                g.fillPath (ellipse (c + side * 11.0f, c - 3.5f, 3.6f, 4.2f));
            }
        }

        Path mouth;
        if (face == 0)
        {
            mouth.startNewSubPath (c - 15.0f, c + 7.0f);
            mouth.quadraticTo (c, c + 28.0f, c + 15.0f, c + 7.0f);
            mouth.closeSubPath();
            g.setColour (Colour (0xff6b1518));
            g.fillPath (mouth);
            g.setColour (Colour (0xffff7d8f));
            g.fillPath (ellipse (c, c + 15.5f, 6.0f, 3.0f));
            g.setColour (ink);
            g.strokePath (mouth, PathStrokeType (2.4f, PathStrokeType::curved, PathStrokeType::rounded));
        }
        else if (face == 1)
        {
            mouth.startNewSubPath (c - 12.0f, c + 10.0f);
            mouth.quadraticTo (c + 2.0f, c + 20.0f, c + 14.0f, c + 7.0f);
            g.setColour (ink);
            g.strokePath (mouth, PathStrokeType (2.8f, PathStrokeType::curved, PathStrokeType::rounded));
            Path tongue = ellipse (c + 5.0f, c + 17.0f, 4.5f, 5.0f);
            g.setColour (Colour (0xffff5f7a));
            g.fillPath (tongue);
            g.setColour (ink);
            g.strokePath (tongue, PathStrokeType (1.6f));
        }
        else
        {
            // A rounded 24 by 9 box split by a horizontal line and by three vertical ones at 6, 12
            // and 18, giving two rows of four teeth.
            Rectangle<float> teeth (c - 12.0f, c + 9.0f, 24.0f, 9.0f);
            g.setColour (Colours::white);
            g.fillRoundedRectangle (teeth, 2.5f);
            g.setColour (ink);
            g.drawRoundedRectangle (teeth, 2.5f, 2.2f);
            g.fillRect (teeth.getX() + 1.0f, teeth.getCentreY() - 0.6f, teeth.getWidth() - 2.0f, 1.2f);
            for (int i = 1; i < 4; ++i)
                g.fillRect (teeth.getX() + (float) i * 6.0f - 0.5f, teeth.getY() + 1.0f, 1.0f, teeth.getHeight() - 2.0f);
        }
    }

    return sheet;
}

//==============================================================================
Image rings()
{
    constexpr int S = AssetSizes::ringSize;
    auto image = newImage (S, S);
    Image::BitmapData bd (image, Image::BitmapData::writeOnly);

    // The quarter is mirrored into a full disc by the renderer, so the rings
    // are centred on this picture's bottom-right corner. No anti-aliasing: the
    // renderer tests for exact black.
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x)
        {
            // Distances are measured from pixel centres. Every 22-pixel band of distance
            // alternates, with odd bands black: the corner pixel, about 0.7 away, is white, and
            // distances 22 to 44 are black. Each pixel is written fully opaque straight into the
            // ARGB bits.
            const auto dx = (double) S - ((double) x + 0.5), dy = (double) S - ((double) y + 0.5);
            const auto d = std::sqrt (dx * dx + dy * dy);
            const auto band = (int) (d / 22.0);
            const auto black = band % 2 == 1;
            const uint8 v = black ? 0 : 255;
            reinterpret_cast<PixelARGB*> (bd.getPixelPointer (x, y))->setARGB (255, v, v, v);
        }

    return image;
}

//==============================================================================
Image letter (char letter)
{
    constexpr int W = AssetSizes::letterWidth, H = AssetSizes::letterHeight;
    const GlyphStyle style { 80.0f, 0.25f, 0.0f, true };
    const auto text = String::charToString ((juce_wchar) letter);
    const auto width = wordWidth (text, style);
    // The glyph is centred in the cell and then moved 2 pixels left, because the extrusion below
    // reaches up to 4.2 right and 6 down.
    const auto left = std::round (((float) W - width) * 0.5f) - 2.0f;
    const float top = 10.0f;

    auto glyph = maskOf (wordParts (text, style), W, H, AffineTransform::translation (left, top));
    // A copy grown by 3.5 pixels serves both as the ink outline and as the shape of every depth
    // copy.
    auto outline = dilatedAlpha (glyph, 3.5f);

    auto image = newImage (W, H);
    Graphics g (image);

    // extruded depth, then the ink outline
    for (int step = 6; step >= 1; --step)
    {
        // The deepest copy goes first (step 6, offset 4.2 right and 6 down) and the nearest last,
        // each painted over the one before. The mix amount falls from 1 to 1/6 toward the front.
        g.setColour (mix (Colour (0xff5a1f8c), Colour (0xff1c0b33), (float) step / 6.0f));
        paintMask (g, outline, (float) step * 0.7f, (float) step);
    }

    g.setColour (Colour (0xff140a22));
    // The outline itself sits at no offset, above all six depth copies and under the fill.
    paintMask (g, outline);

    // A three-stop vertical gradient over the glyph's height, from top to top + 80, with a middle
    // stop at 0.45.
    ColourGradient fill (Colour (0xfffff6a0), 0.0f, top, Colour (0xffff4f1f), 0.0f, top + style.height, false);
    fill.addColour (0.45, Colour (0xffffc22e));
    g.setGradientFill (fill);
    paintMask (g, glyph);

    // glossy upper half
    {
        Graphics::ScopedSaveState state (g);
        // The gloss is clipped above top + 0.42 * 80 = 43.6, truncated to row 43.
        g.reduceClipRegion (0, 0, W, (int) (top + style.height * 0.42f));
        g.setColour (Colours::white.withAlpha (0.32f));
        paintMask (g, glyph);
    }

    // a bright rim along the top-left edges
    auto inner = subtractMask (glyph, glyph, 1, 2);
    // The glyph minus a copy of itself offset by (1, 2) keeps only a strip one or two pixels wide
    // along the edges that the offset uncovers. That strip is then brightened with white at 0.7
    // alpha.
    g.setColour (Colours::white.withAlpha (0.7f));
    paintMask (g, inner);
    return image;
}
}
