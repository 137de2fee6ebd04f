/*
 * Paints the plug-in's panel background and each separate overlay picture with JUCE Graphics. The
 * background is built from the bottom up: brushed-metal fills, then the knob bodies, keys, lamp
 * sockets, emblem, wordmark, bezel and screws. Overlays such as lit lamps, pressed states, knob
 * layers and labels go onto transparent images sized from AssetSizes. Positions come from layout
 * and AssetSizes, so an overlay lands exactly where its unlit part was drawn; knobGeometry and
 * diabloEmblem serve both sides, so static and moving parts match. Shadows and glows are masks
 * from maskOf, softened by blurred and painted in one colour with paintMask.
 */
#include "../../assets/PanelLayout.h"
#include "Pictures.h"
#include "../../assets/AssetSizes.h"

#include <cmath>

namespace pictures
{
using namespace juce;
using namespace art;

namespace palette
{
    // Opaque shared colours; lampOff and lampOn are the unlit and lit states of the same lamps,
    // and orange marks accents on both the panel and the overlays.
    const Colour graphite { 0xff25272b };
    const Colour graphiteDeep { 0xff1b1c1f };
    const Colour aluminium { 0xffc9c8c2 };
    const Colour inkDark { 0xff1d1e22 };
    const Colour inkLight { 0xffe6e3da };
    const Colour inkMuted { 0xff8d8f94 };
    const Colour orange { 0xfff2661f };
    const Colour keyFace { 0xffdcdad3 };
    const Colour lampOff { 0xff4a1613 };
    const Colour lampOn { 0xffff3a22 };
    const Colour learnGreen { 0xff4dff7c };
    const Colour capMetal { 0xffc4c6c9 };
    const Colour cream { 0xffeee9dc };
}

namespace
{
    // The knurled skirt belongs to the panel; the cap's edge is where the rim
    // layer sits, so both are shared by the panel and the knob layers.
    struct KnobGeometry
    {
        // skirtRadius is the outer edge of the knurled ring and capRadius the edge of the metal
        // cap inside it.
        float skirtRadius, capRadius;
    };

    // Only smallKnobSize gets the smaller geometry; every other size, the key knob's included,
    // gets 31 and 22.5.
    KnobGeometry knobGeometry (int size)
    {
        if (size == AssetSizes::smallKnobSize)
            return { 16.5f, 11.5f };

        return { 31.0f, 22.5f };
    }

    // caption is the style for control labels and smallPrint for secondary lines.
    const TextStyle caption { true, 7.0f, 0.92f, 0.9f };
    const TextStyle smallPrint { true, 5.5f, 0.95f, 0.8f };

    Point<float> centreOf (layout::R r)
    {
        // For an odd-sized rectangle the centre falls on a half pixel.
        return r.toFloat().getCentre();
    }

    // Brushed metal: fine horizontal streaks over a soft top-to-bottom falloff.
    void brushedMetal (Image& image, Rectangle<int> area, Colour base, float streak, int seed)
    {
        // Pixels are written directly through BitmapData, so this ignores any Graphics clip and
        // overwrites the area fully; the area must lie inside the image.
        Image::BitmapData bd (image, Image::BitmapData::readWrite);
        Random rng (seed);
        // One random offset per row gives the horizontal streaks; a fixed seed makes every run
        // produce the same pixels.
        std::vector<float> rowShade ((size_t) area.getHeight());

        for (auto& s : rowShade)
            s = (rng.nextFloat() - 0.5f) * streak;

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            // fy runs from 0 on the first row to 1 on the last; jmax keeps a one-row area from
            // dividing by zero.
            const auto fy = (float) (y - area.getY()) / (float) jmax (1, area.getHeight() - 1);
            const auto rowTone = rowShade[(size_t) (y - area.getY())];

            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                // Integer division by 7 holds the first noise term constant over runs of seven
                // pixels, stretching it into streaks, while the second term varies per pixel.
                const auto grain = (hashNoise (x / 7, y, seed) - 0.5f) * streak * 0.6f
                                 + (hashNoise (x, y, seed + 1) - 0.5f) * streak * 0.35f;
                // The falloff alone gives +0.03 on the top row and −0.03 on the bottom, so with no
                // streak the top row becomes base.brighter (0.06).
                const auto light = 0.06f * (0.5f - fy) + rowTone + grain;
                auto c = light >= 0.0f ? base.brighter (light * 2.0f) : base.darker (-light * 2.0f);
                auto* p = reinterpret_cast<PixelARGB*> (bd.getPixelPointer (x, y));
                // Alpha is always 255, so the raw channel values need no premultiplying.
                p->setARGB (255, c.getRed(), c.getGreen(), c.getBlue());
            }
        }
    }

    void softShadow (Graphics& g, const Path& shape, float sigma, float dx, float dy, float alpha)
    {
        // The mask is padded by three sigma plus 2 so the blur tail is not cut off: sigma 2 gives
        // 8 pixels on each side.
        const auto bounds = shape.getBounds().expanded (sigma * 3.0f + 2.0f).getSmallestIntegerContainer();
        // The shape is drawn into a local mask and painted back at the bounds' origin plus the dx,
        // dy offset.
        auto mask = maskOf (shape, bounds.getWidth(), bounds.getHeight(),
                            AffineTransform::translation ((float) -bounds.getX(), (float) -bounds.getY()));
        auto soft = blurred (mask, sigma);
        g.setColour (Colours::black.withAlpha (alpha));
        paintMask (g, soft, (float) bounds.getX() + dx, (float) bounds.getY() + dy);
    }

    void glow (Graphics& g, const Path& shape, Colour colour, float sigma, int canvasW, int canvasH, float strength = 1.0f)
    {
        // The mask spans the whole canvas, so the shape must already be in canvas coordinates;
        // strength scales the colour's alpha.
        auto mask = maskOf (shape, canvasW, canvasH);
        auto soft = blurred (mask, sigma);
        g.setColour (colour.withMultipliedAlpha (strength));
        paintMask (g, soft);
    }

    void screw (Graphics& g, Point<float> c, float angle)
    {
        softShadow (g, circle (c, 4.5f), 1.2f, 0.6f, 1.0f, 0.5f);
        g.setGradientFill (ColourGradient (Colour (0xffe4e4e2), c.x - 3, c.y - 3, Colour (0xff75777b), c.x + 3, c.y + 4, false));
        g.fillPath (circle (c, 4.5f));
        g.setColour (Colour (0xff3a3b3f));
        g.drawEllipse (c.x - 4.5f, c.y - 4.5f, 9.0f, 9.0f, 0.6f);
        Path slot;
        // The slot is built around the origin and rotated before it is translated, so it turns
        // about the screw's centre by angle degrees.
        slot.addRectangle (-3.4f, -0.7f, 6.8f, 1.4f);
        slot.addRectangle (-0.7f, -3.4f, 1.4f, 6.8f);
        g.setColour (Colour (0xff2a2b2f));
        g.fillPath (slot, AffineTransform::rotation (degreesToRadians (angle)).translated (c));
    }

    //==========================================================================
    // Knob bodies: everything of a knob that does not move.
    void knobTicks (Graphics& g, Point<float> c, float inner, float outer, float longOuter, int count,
                    Colour colour, float width)
    {
        // The ticks are spread evenly from knobStartAngle to knobEndAngle, which needs count of at
        // least 2. With 11 ticks the long ones are at indices 0, 5 and 10.
        g.setColour (colour);

        for (int i = 0; i < count; ++i)
        {
            const auto angle = jmap ((float) i, 0.0f, (float) (count - 1), layout::knobStartAngle, layout::knobEndAngle);
            const auto isLong = (i == 0 || i == count - 1 || i == count / 2);
            Path tick;
            tick.startNewSubPath (polar (c, inner, angle));
            tick.lineTo (polar (c, isLong ? longOuter : outer, angle));
            g.strokePath (tick, PathStrokeType (isLong ? width * 1.35f : width, PathStrokeType::curved, PathStrokeType::rounded));
        }
    }

    void knobBody (Graphics& g, Point<float> c, float skirt, float cap, Colour capColour, float shadowStrength)
    {
        // Layers are painted in order: shadow, skirt, ribs, bevel, gap disc, cap, cap rings; each
        // one covers the inner part of the previous.
        softShadow (g, circle (c, skirt), skirt * 0.09f + 0.8f, skirt * 0.04f, skirt * 0.1f, shadowStrength);

        // knurled skirt
        g.setGradientFill (ColourGradient (Colour (0xff45474c), c.x - skirt * 0.6f, c.y - skirt * 0.8f,
                                           Colour (0xff0e0f11), c.x + skirt * 0.5f, c.y + skirt, false));
        g.fillPath (circle (c, skirt));

        // Skirts wider than 20 get more, thicker ribs: radius 31 gives 56, radius 16.5 gives 36.
        const int ribs = skirt > 20.0f ? 56 : 36;

        for (int i = 0; i < ribs; ++i)
        {
            const auto angle = 360.0f * (float) i / (float) ribs;
            // Lightness follows a cosine from 0 to 1 around the skirt, so rib alpha runs from 0.05
            // to 0.18 and one side looks lit.
            const auto lightness = 0.5f + 0.5f * std::cos (degreesToRadians (angle + 40.0f));
            Path rib;
            rib.startNewSubPath (polar (c, cap + 1.5f, angle));
            rib.lineTo (polar (c, skirt - 0.6f, angle));
            g.setColour (Colours::white.withAlpha (0.05f + 0.13f * lightness));
            g.strokePath (rib, PathStrokeType (skirt > 20.0f ? 0.9f : 0.7f));
        }

        // outer bevel: a lit upper-left edge
        Path edge;
        // JUCE measures arc angles clockwise from twelve o'clock, so −110° to 20° covers the
        // upper-left and top edge.
        edge.addCentredArc (c.x, c.y, skirt - 0.5f, skirt - 0.5f, 0.0f, degreesToRadians (-110.0f), degreesToRadians (20.0f), true);
        g.setColour (Colours::white.withAlpha (0.28f));
        g.strokePath (edge, PathStrokeType (1.0f));

        // gap between skirt and cap
        g.setColour (Colour (0xff08090a));
        // A black disc 1.2 wider than the cap; the cap painted over it leaves a dark ring of that
        // width.
        g.fillPath (circle (c, cap + 1.2f));

        // spun-metal cap
        g.setGradientFill (ColourGradient (capColour.brighter (0.35f), c.x - cap * 0.7f, c.y - cap * 0.9f,
                                           capColour.darker (0.45f), c.x + cap * 0.6f, c.y + cap, false));
        g.fillPath (circle (c, cap));

        // Faint rings every 1.3 pixels imitate spun metal; the tone of each follows the parity of
        // r times ten, truncated, so the rings vary between light and dark.
        for (float r = 2.0f; r < cap - 0.5f; r += 1.3f)
        {
            g.setColour ((((int) (r * 10.0f)) % 2 == 0 ? Colours::white : Colours::black).withAlpha (0.035f));
            g.drawEllipse (c.x - r, c.y - r, r * 2.0f, r * 2.0f, 0.6f);
        }
    }

    //==========================================================================
    void smallKnob (Graphics& g, const layout::Knob& k, bool waveIcons)
    {
        // The caption sits at a fixed y of 25.5, so every small knob is labelled in the top band.
        const auto c = centreOf (k.bounds);
        const auto geo = knobGeometry (AssetSizes::smallKnobSize);
        knobTicks (g, c, geo.skirtRadius + 2.2f, geo.skirtRadius + 4.6f, geo.skirtRadius + 5.8f, 11,
                   palette::inkLight.withAlpha (0.75f), 1.0f);
        knobBody (g, c, geo.skirtRadius, geo.capRadius, palette::capMetal, 0.75f);

        g.setColour (palette::inkLight);
        drawText (g, k.caption, caption, c.x, 25.5f, Align::centre);

        if (waveIcons)
        {
            // saw at the start of the travel, square at the end
            const auto left = polar (c, geo.skirtRadius + 9.5f, -132.0f);
            const auto right = polar (c, geo.skirtRadius + 9.5f, 132.0f);
            Path saw;
            saw.startNewSubPath (left.x - 5.0f, left.y + 2.5f);
            saw.lineTo (left.x, left.y - 2.5f);
            saw.lineTo (left.x, left.y + 2.5f);
            saw.lineTo (left.x + 5.0f, left.y - 2.5f);
            saw.lineTo (left.x + 5.0f, left.y + 2.5f);
            Path square;
            square.startNewSubPath (right.x - 5.0f, right.y + 2.5f);
            square.lineTo (right.x - 5.0f, right.y - 2.5f);
            square.lineTo (right.x, right.y - 2.5f);
            square.lineTo (right.x, right.y + 2.5f);
            square.lineTo (right.x + 5.0f, right.y + 2.5f);
            square.lineTo (right.x + 5.0f, right.y - 2.5f);
            g.setColour (palette::orange);
            g.strokePath (saw, PathStrokeType (1.1f, PathStrokeType::mitered));
            g.strokePath (square, PathStrokeType (1.1f, PathStrokeType::mitered));
        }
    }

    void largeKnob (Graphics& g, const layout::Knob& k)
    {
        // Large knobs sit on the aluminium, so their ticks and caption use the dark ink, with the
        // caption at y 132.5.
        const auto c = centreOf (k.bounds);
        const auto geo = knobGeometry (AssetSizes::largeKnobSize);
        knobTicks (g, c, geo.skirtRadius + 3.2f, geo.skirtRadius + 6.6f, geo.skirtRadius + 8.4f, 11,
                   palette::inkDark, 1.2f);
        knobBody (g, c, geo.skirtRadius, geo.capRadius, palette::capMetal, 0.55f);

        g.setColour (palette::inkDark);
        drawText (g, k.caption, caption, c.x, 132.5f, Align::centre);
    }

    //==========================================================================
    void key (Graphics& g, Rectangle<float> r, Colour face, float corner = 4.0f)
    {
        // A drop shadow, a black border one pixel larger, a top-to-bottom gradient face, then a
        // highlight and a lip inset by the corner radius so they stay inside the rounded corners.
        Path body;
        body.addRoundedRectangle (r, corner);
        softShadow (g, body, 1.6f, 0.0f, 2.0f, 0.7f);

        g.setColour (Colour (0xff0b0c0d));
        g.fillRoundedRectangle (r.expanded (1.0f), corner + 1.0f);
        g.setGradientFill (ColourGradient (face.brighter (0.12f), r.getX(), r.getY(),
                                           face.darker (0.22f), r.getX(), r.getBottom(), false));
        g.fillPath (body);

        // a lit top edge and a darker lip at the bottom
        g.setColour (Colours::white.withAlpha (0.55f));
        g.fillRect (r.getX() + corner, r.getY() + 0.6f, r.getWidth() - corner * 2.0f, 0.9f);
        g.setColour (Colours::black.withAlpha (0.22f));
        g.fillRect (r.getX() + corner * 0.5f, r.getBottom() - 3.0f, r.getWidth() - corner, 2.0f);
    }

    void lampSocket (Graphics& g, Point<float> c, float radius)
    {
        // The unlit lamp is a black surround, a metal bezel ring, a dark red lens and a glint; lit
        // lamps are separate overlays painted over it.
        g.setColour (Colour (0xff0a0a0b));
        g.fillPath (circle (c, radius + 1.6f));
        g.setGradientFill (ColourGradient (Colour (0xff7b7d82), c.x, c.y - radius - 1.5f,
                                           Colour (0xff2a2b2e), c.x, c.y + radius + 1.5f, false));
        g.fillPath (ring (c, radius + 1.4f, radius + 0.2f));
        g.setGradientFill (ColourGradient (palette::lampOff.brighter (0.3f), c.x - radius * 0.4f, c.y - radius * 0.5f,
                                           palette::lampOff.darker (0.6f), c.x + radius * 0.5f, c.y + radius, true));
        g.fillPath (circle (c, radius));
        g.setColour (Colours::white.withAlpha (0.25f));
        g.fillPath (circle ({ c.x - radius * 0.35f, c.y - radius * 0.35f }, radius * 0.28f));
    }

    void learnKey (Graphics& g, layout::R r, bool onDark)
    {
        // The same 2 by 3 inset that learnOn uses for its lit frame.
        auto f = r.toFloat().reduced (2.0f, 3.0f);
        Path body;
        body.addRoundedRectangle (f, 3.0f);
        // onDark picks the heavier shadow; background passes true for the keys under the small
        // knobs in the dark band and false under the large ones.
        softShadow (g, body, 1.2f, 0.0f, 1.2f, onDark ? 0.8f : 0.45f);
        g.setGradientFill (ColourGradient (Colour (0xff3a3c41), f.getX(), f.getY(), Colour (0xff222327), f.getX(), f.getBottom(), false));
        g.fillPath (body);
        g.setColour (Colours::black);
        g.strokePath (body, PathStrokeType (0.8f));
        g.setColour (Colours::white.withAlpha (0.12f));
        g.fillRect (f.getX() + 3.0f, f.getY() + 0.8f, f.getWidth() - 6.0f, 0.8f);
        g.setColour (palette::inkMuted);
        drawText (g, "LEARN", { true, 5.6f, 0.95f, 1.1f }, f.getCentreX(), f.getCentreY(), Align::centre);
    }

    //==========================================================================
    void diabloEmblem (Graphics& g, bool lit)
    {
        // Unlit, this draws the plate, horned head and dark eyes into the background; lit, only
        // the glowing eyes and lamp. The y positions are absolute panel coordinates, so both
        // assume layout::diablo's placement.
        const auto area = layout::diablo.toFloat();
        const auto cx = area.getCentreX();

        if (! lit)
        {
            Path plate;
            plate.addRoundedRectangle (area.reduced (3.0f, 2.0f), 6.0f);
            softShadow (g, plate, 1.5f, 0.0f, 1.5f, 0.8f);
            g.setGradientFill (ColourGradient (Colour (0xff2d2f34), 0, area.getY(), Colour (0xff15161a), 0, area.getBottom(), false));
            g.fillPath (plate);
            g.setColour (Colours::black);
            g.strokePath (plate, PathStrokeType (1.0f));
            g.setColour (Colours::white.withAlpha (0.1f));
            g.drawHorizontalLine ((int) area.getY() + 3, area.getX() + 8.0f, area.getRight() - 8.0f);

            // horned head
            Path head;
            head.startNewSubPath (cx - 17.0f, 57.0f);
            head.quadraticTo (cx, 50.0f, cx + 17.0f, 57.0f);
            head.quadraticTo (cx + 17.0f, 72.0f, cx + 7.0f, 82.0f);
            head.lineTo (cx, 87.0f);
            head.lineTo (cx - 7.0f, 82.0f);
            head.quadraticTo (cx - 17.0f, 72.0f, cx - 17.0f, 57.0f);
            head.closeSubPath();

            Path horns;
            for (float side : { -1.0f, 1.0f })
            {
                horns.startNewSubPath (cx + side * 8.0f, 54.0f);
                horns.quadraticTo (cx + side * 21.0f, 54.0f, cx + side * 24.0f, 42.0f);
                horns.quadraticTo (cx + side * 25.0f, 56.0f, cx + side * 16.0f, 62.0f);
                horns.closeSubPath();
            }

            g.setGradientFill (ColourGradient (Colour (0xff6b6d73), cx, 42.0f, Colour (0xff2c2d31), cx, 62.0f, false));
            g.fillPath (horns);
            g.setGradientFill (ColourGradient (Colour (0xff55575d), cx - 10.0f, 52.0f, Colour (0xff1e1f22), cx + 8.0f, 86.0f, false));
            g.fillPath (head);
            g.setColour (Colours::black.withAlpha (0.8f));
            g.strokePath (head, PathStrokeType (0.8f));
        }

        // The same eye shape serves both states, so the lit eyes cover the dark ones exactly.
        Path eyes;
        for (float side : { -1.0f, 1.0f })
        {
            eyes.startNewSubPath (cx + side * 3.0f, 69.0f);
            eyes.lineTo (cx + side * 13.0f, 63.0f);
            eyes.lineTo (cx + side * 11.5f, 69.5f);
            eyes.lineTo (cx + side * 4.5f, 71.5f);
            eyes.closeSubPath();
        }

        const Point<float> lamp { cx, 95.0f };

        if (! lit)
        {
            g.setColour (Colour (0xff100707));
            g.fillPath (eyes);
            g.setColour (palette::lampOff.darker (0.2f));
            // The inner fill is shrunk to 0.92 about the eye centre and moved 0.4 down, leaving a
            // darker rim.
            g.fillPath (eyes, AffineTransform::translation (0.0f, 0.4f).scaled (0.92f, 0.92f, cx, 67.5f));
            lampSocket (g, lamp, 3.2f);
            return;
        }

        // lit: drawn into the 62x67 overlay, whose origin is the switch's corner
        glow (g, eyes, palette::lampOn, 2.5f, layout::diablo.getRight() + 8, layout::diablo.getBottom() + 8, 0.9f);
        g.setColour (palette::lampOn);
        g.fillPath (eyes);
        g.setColour (Colour (0xffffd0a0));
        // A pale core, scaled about the eyes' centre, makes the middle look hotter.
        g.fillPath (eyes, AffineTransform::scale (0.55f, 0.45f, cx, 67.5f));
        glow (g, circle (lamp, 3.0f), palette::lampOn, 3.0f, layout::diablo.getRight() + 8, layout::diablo.getBottom() + 8, 1.0f);
        g.setGradientFill (ColourGradient (Colour (0xffffe0d0), lamp.x - 1.0f, lamp.y - 1.2f, palette::lampOn, lamp.x + 2.0f, lamp.y + 3.0f, true));
        g.fillPath (circle (lamp, 3.2f));
    }

    //==========================================================================
    void logo (Graphics& g, int canvasW, int canvasH)
    {
        const GlyphStyle big { 34.0f, 0.2f, 0.16f, false };
        const auto name = String ("KORVANE");
        // The wordmark is right-aligned to x 758 by starting it one word width to the left.
        const auto width = wordWidth (name, big);
        const float right = 758.0f, top = 19.0f;
        const float left = right - width;

        auto parts = wordParts (name, big);
        auto mask = maskOf (parts, canvasW, canvasH, AffineTransform::translation (left, top));

        // a faint engraved shadow, then the wordmark
        g.setColour (Colours::black.withAlpha (0.7f));
        // The same mask is painted twice: once 1.5 pixels lower in translucent black, then on top
        // with the gradient.
        paintMask (g, mask, 0.0f, 1.5f);
        g.setGradientFill (ColourGradient (Colour (0xfffbf8ef), 0, top, Colour (0xffbdb9ad), 0, top + big.height, false));
        paintMask (g, mask);

        // maker and product line under the wordmark, right-aligned with it
        const GlyphStyle maker { 7.0f, 0.22f, 0.2f, false };
        const auto makerName = String ("VELTO-AUDIO");
        const auto makerWidth = wordWidth (makerName, maker);
        const float lineY = 63.0f;
        const TextStyle tagline { true, 5.6f, 0.95f, 1.2f };
        const auto taglineText = String ("MONOPHONIC BASS SYNTHESIZER");
        const auto taglineWidth = textBounds (taglineText, tagline).getWidth();
        // The maker name, a 14-pixel gap and the tagline together end at the right edge.
        const auto makerLeft = right - taglineWidth - 14.0f - makerWidth;

        g.setColour (palette::orange);
        for (auto& p : wordParts (makerName, maker))
            g.fillPath (p, AffineTransform::translation (makerLeft, lineY));

        g.setColour (palette::inkMuted.brighter (0.3f));
        drawText (g, taglineText, tagline, right, lineY + maker.height * 0.5f, Align::right);

        g.setColour (palette::orange.withAlpha (0.85f));
        // The orange dash fills pixels 4 to 10 of that 14-pixel gap.
        g.fillRect (makerLeft + makerWidth + 4.0f, lineY + 3.0f, 6.0f, 1.0f);

        // cooling vents under the maker's block
        for (int i = 0; i < 24; ++i)
        {
            // Twenty-four vents, 9 pixels apart, run leftwards: the first slot spans x 753 to 756,
            // the last ends at 549.
            const auto x = right - 2.0f - (float) i * 9.0f;
            Path slot;
            slot.addRoundedRectangle (x - 3.0f, 84.0f, 3.0f, 18.0f, 1.5f);
            g.setColour (Colours::black.withAlpha (0.85f));
            g.fillPath (slot);
            g.setColour (Colours::white.withAlpha (0.12f));
            g.fillRect (x - 2.5f, 102.2f, 2.0f, 0.8f);
        }
    }

    //==========================================================================
    void typeSwitch (Graphics& g)
    {
        const auto r = layout::typeSwitch.toFloat();
        const auto cx = r.getCentreX() + 0.5f;   // the thumb is drawn from a rounded half-pixel offset

        Path plate;
        plate.addRoundedRectangle (r.reduced (1.0f, 0.0f), 4.0f);
        softShadow (g, plate, 1.4f, 0.0f, 1.5f, 0.45f);
        g.setGradientFill (ColourGradient (Colour (0xff34363b), 0, r.getY(), Colour (0xff1e1f23), 0, r.getBottom(), false));
        g.fillPath (plate);

        // slot the thumb slides in; the thumb's centre travels from 12 to 57
        g.setColour (Colours::black);
        // The slot is 4 wide, centred on cx, and stops 8 pixels short of each end of the plate.
        g.fillRoundedRectangle (cx - 2.0f, r.getY() + 8.0f, 4.0f, r.getHeight() - 16.0f, 2.0f);
        g.setColour (Colours::white.withAlpha (0.15f));
        g.drawVerticalLine ((int) (cx + 2.0f), r.getY() + 9.0f, r.getBottom() - 9.0f);

        for (int i = 0; i < 5; ++i)
        {
            // Five marks spaced 45 / 4 = 11.25 pixels from y 12 to y 57, on each side of the slot.
            const auto y = r.getY() + 12.0f + 45.0f * (float) i / 4.0f;
            g.setColour (palette::inkMuted);
            g.fillRect (r.getX() + 2.5f, y - 0.5f, 3.0f, 1.0f);
            g.fillRect (r.getRight() - 5.5f, y - 0.5f, 3.0f, 1.0f);
        }

        g.setColour (palette::inkDark);
        drawText (g, "A", caption, cx, 139.5f, Align::centre);
        drawText (g, "B", caption, cx, 220.0f, Align::centre);
        drawText (g, "TYPE", { true, 6.0f, 0.9f, 0.6f }, cx, 231.0f, Align::centre);
    }

    //==========================================================================
    void keyKnob (Graphics& g)
    {
        const auto c = centreOf (layout::keyKnob);
        // keyKnobSize is not smallKnobSize here, so this uses the 31 / 22.5 geometry.
        const auto geo = knobGeometry (AssetSizes::keyKnobSize);

        // one dot per semitone, C at the start of the travel, B at its end
        for (int i = 0; i < 12; ++i)
        {
            // Twelve dots over a fixed 300°, 300 / 11 ≈ 27.3° apart, with the first (C) larger and
            // orange.
            const auto angle = layout::knobStartAngle + 300.0f * (float) i / 11.0f;
            const auto isC = (i == 0);
            g.setColour (isC ? palette::orange : palette::inkLight.withAlpha (0.8f));
            g.fillPath (circle (polar (c, geo.skirtRadius + 5.0f, angle), isC ? 1.8f : 1.2f));
        }

        knobBody (g, c, geo.skirtRadius, geo.capRadius, palette::cream.darker (0.05f), 0.8f);

        g.setColour (palette::inkLight);
        drawText (g, "KEY", caption, c.x, 436.0f, Align::centre);
        g.setColour (palette::inkMuted);
        // The C and B labels sit 11 pixels beyond the skirt at −150° and 150°.
        drawText (g, "C", smallPrint, polar (c, geo.skirtRadius + 11.0f, -150.0f).x, polar (c, geo.skirtRadius + 11.0f, -150.0f).y, Align::centre);
        drawText (g, "B", smallPrint, polar (c, geo.skirtRadius + 11.0f, 150.0f).x, polar (c, geo.skirtRadius + 11.0f, 150.0f).y, Align::centre);
    }

    void phraseSection (Graphics& g)
    {
        g.setColour (palette::inkLight);
        drawText (g, "PHRASE OPTIONS", caption, 217.0f, 436.0f, Align::centre);

        // bracket joining the three options
        g.setColour (palette::inkMuted.withAlpha (0.7f));
        g.fillRect (150.0f, 441.5f, 134.0f, 0.8f);

        for (size_t i = 0; i < layout::optionButtons.size(); ++i)
        {
            const auto r = layout::optionButtons[i];
            // Each option lamp is centred 6 pixels below optionLedY, and the option captions are
            // drawn at y 475.
            lampSocket (g, { (float) r.getCentreX(), (float) AssetSizes::optionLedY + 6.0f }, 4.2f);
            g.setColour (palette::inkLight);
            drawText (g, layout::optionCaptions[i], { true, 6.2f, 0.92f, 0.8f }, (float) r.getCentreX(), 475.0f, Align::centre);
            key (g, r.toFloat().reduced (2.0f, 2.0f), palette::keyFace);
        }

        // GENERATE: the window between its two lamps darkens when pressed
        g.setColour (palette::inkLight);
        drawText (g, "GENERATE", caption, (float) layout::generate.getCentreX(), 436.0f, Align::centre);
        key (g, layout::generate.toFloat(), palette::keyFace);
        // The window and both lamps reuse the offsets and sizes that generatePressed draws at its
        // own origin (16, 3, 64 by 10; lamps at x 9 and 87, y 8), so the pressed image covers them
        // exactly.
        const auto stripX = (float) AssetSizes::generatePressedX, stripY = (float) AssetSizes::generatePressedY;
        g.setColour (Colour (0xff0b0c0d));
        g.fillRoundedRectangle (stripX + 16.0f, stripY + 3.0f, 64.0f, 10.0f, 2.5f);
        g.setColour (Colours::white.withAlpha (0.35f));
        g.fillRect (stripX + 18.0f, stripY + 13.2f, 60.0f, 0.8f);
        lampSocket (g, { stripX + 9.0f, stripY + 8.0f }, 3.6f);
        lampSocket (g, { stripX + 87.0f, stripY + 8.0f }, 3.6f);

        // RUN / STOP
        const auto run = layout::runStop.toFloat();
        g.setColour (palette::inkLight);
        drawText (g, "RUN / STOP", caption, run.getCentreX(), 436.0f, Align::centre);
        lampSocket (g, { (float) AssetSizes::runLedX + 6.0f, (float) AssetSizes::runLedY + 6.0f }, 4.2f);
        key (g, run, palette::keyFace);
        // The triangle is centred 16 pixels into the run indicator's area, which is the centre of
        // runIndicator's 8 to 24 square.
        const Point<float> play { (float) AssetSizes::runIndicatorX + 16.0f, (float) AssetSizes::runIndicatorY + 16.0f };
        Path triangle;
        triangle.addTriangle (play.x - 5.0f, play.y - 7.0f, play.x - 5.0f, play.y + 7.0f, play.x + 8.0f, play.y);
        g.setColour (palette::inkDark);
        g.fillPath (triangle);
    }

    void dragArea (Graphics& g)
    {
        const auto r = layout::dragSource.toFloat();
        Path well;
        // The well is dark and recessed, with a shadow strip along its top edge and a light strip
        // along its bottom edge.
        well.addRoundedRectangle (r.reduced (1.0f), 6.0f);
        g.setColour (Colour (0xff111214));
        g.fillPath (well);
        // recessed: shadow along the top, light along the bottom
        g.setColour (Colours::black.withAlpha (0.6f));
        g.fillRect (r.getX() + 6.0f, r.getY() + 1.5f, r.getWidth() - 12.0f, 1.5f);
        g.setColour (Colours::white.withAlpha (0.14f));
        g.fillRect (r.getX() + 6.0f, r.getBottom() - 2.0f, r.getWidth() - 12.0f, 1.0f);

        g.setColour (palette::inkLight);
        drawText (g, "DRAG MIDI", caption, r.getCentreX(), 437.0f, Align::centre);

        g.setColour (palette::inkMuted);
        drawText (g, "PHRASE TO DAW", smallPrint, r.getCentreX(), 511.0f, Align::centre);

        // dotted guide under the icon
        for (int i = 0; i < 9; ++i)
            g.fillRect (r.getX() + 19.0f + (float) i * 9.0f, 503.0f, 4.0f, 0.9f);
    }

    void resetKey (Graphics& g)
    {
        const auto r = layout::reset.toFloat();
        // A larger corner radius of 5 and a thinner 2 by 1 inset than the option keys.
        key (g, r.reduced (2.0f, 1.0f), palette::keyFace, 5.0f);
        g.setColour (Colour (0xffc8321c));
        drawText (g, "!", { true, 24.0f, 1.0f, 0.0f }, r.getCentreX(), 462.0f, Align::centre);
        g.setColour (palette::inkDark);
        drawText (g, "RESET", { true, 5.6f, 0.9f, 0.6f }, r.getCentreX(), 504.0f, Align::centre);
    }

    void displayBezel (Graphics& g)
    {
        // The bezel extends 10 pixels left and right and 7 above and below the display window.
        const auto d = layout::display.toFloat();
        auto outer = d.expanded (10.0f, 7.0f);
        Path bezel;
        bezel.addRoundedRectangle (outer, 7.0f);
        softShadow (g, bezel, 2.0f, 0.0f, 2.0f, 0.55f);
        g.setGradientFill (ColourGradient (Colour (0xff2b2d31), 0, outer.getY(), Colour (0xff121315), 0, outer.getBottom(), false));
        g.fillPath (bezel);
        g.setColour (Colours::white.withAlpha (0.16f));
        g.fillRect (outer.getX() + 8.0f, outer.getY() + 0.8f, outer.getWidth() - 16.0f, 0.9f);

        // glass edge, then the window itself, exactly black
        g.setColour (Colour (0xff3b3e44));
        g.drawRect (d.expanded (1.0f), 1.0f);
        g.setColour (Colours::black);
        // The window is filled last so nothing earlier can tint it.
        g.fillRect (layout::display);
    }
}

//==============================================================================
Image background()
{
    // Built in layers: three brushed-metal passes, the stripes, repair of the plate corners, the
    // controls in panel order, the footer, the screws, then forceOpaque.
    constexpr int W = AssetSizes::backgroundWidth, H = AssetSizes::backgroundHeight;
    auto image = newImage (W, H);
    // Full aluminium first, then a graphite top band 116 pixels high and a graphite lower-plate
    // area; each pass uses its own seed so the streaks differ.
    brushedMetal (image, { 0, 0, W, H }, palette::aluminium, 0.045f, 11);
    brushedMetal (image, { 0, 0, W, 116 }, palette::graphite, 0.05f, 12);
    brushedMetal (image, { 14, 414, 772, 120 }, palette::graphite, 0.05f, 13);

    Graphics g (image);

    // top band edges and the accent stripe
    g.setColour (Colours::white.withAlpha (0.08f));
    g.fillRect (0, 0, W, 1);
    g.setColour (palette::orange);
    g.fillRect (0, 116, W, 3);
    g.setColour (Colours::black.withAlpha (0.35f));
    g.fillRect (0, 119, W, 1);

    // the lower plate is a separate, rounded panel
    {
        Path plate;
        plate.addRoundedRectangle (14.0f, 414.0f, 772.0f, 120.0f, 7.0f);
        Path outside;
        // Even-odd filling of a rectangle plus the rounded plate leaves only the strip outside the
        // plate, so the clip repaints the four corner slivers where the square graphite fill
        // showed past the rounded corners.
        outside.addRectangle (0.0f, 408.0f, (float) W, 152.0f);
        outside.addPath (plate);
        outside.setUsingNonZeroWinding (false);
        // restore the metal outside the plate's rounded corners
        Graphics::ScopedSaveState s (g);
        g.reduceClipRegion (outside);
        // A full-size scratch image, so drawImageAt at 0, 0 keeps rows in place; it uses the same
        // base, streak and seed as the first aluminium pass.
        auto metal = newImage (W, H);
        brushedMetal (metal, { 0, 400, W, 160 }, palette::aluminium, 0.045f, 11);
        g.drawImageAt (metal, 0, 0);
    }
    {
        Path plate;
        plate.addRoundedRectangle (14.0f, 414.0f, 772.0f, 120.0f, 7.0f);
        g.setColour (Colours::black.withAlpha (0.8f));
        g.strokePath (plate, PathStrokeType (1.0f));
        g.setColour (Colours::white.withAlpha (0.1f));
        g.fillRect (22.0f, 415.0f, 756.0f, 0.8f);
    }

    for (size_t i = 0; i < layout::smallKnobs.size(); ++i)
    {
        // Only the first small knob, index 0, gets the wave icons.
        smallKnob (g, layout::smallKnobs[i], i == 0);
        learnKey (g, layout::smallKnobs[i].learn, true);
    }

    g.setColour (palette::inkLight);
    drawText (g, "DIABLO", caption, (float) layout::diablo.getCentreX(), 25.5f, Align::centre);
    diabloEmblem (g, false);

    // thin divider between the voice controls and the maker's block
    g.setColour (Colours::black.withAlpha (0.5f));
    g.fillRect (484, 14, 1, 88);
    g.setColour (Colours::white.withAlpha (0.07f));
    g.fillRect (485, 14, 1, 88);

    // The logo's mask is allocated at the full background size.
    logo (g, W, H);

    for (auto& k : layout::largeKnobs)
    {
        largeKnob (g, k);
        learnKey (g, k.learn, false);
    }

    typeSwitch (g);
    displayBezel (g);
    keyKnob (g);
    phraseSection (g);
    dragArea (g);
    resetKey (g);

    // footer
    g.setColour (palette::inkDark.withAlpha (0.85f));
    // The footer line starts at x 30; the maker mark below ends at x 770.
    drawText (g, "KORVANE  MONOPHONIC BASS SYNTHESIZER", smallPrint, 30.0f, 547.0f, Align::left);
    {
        const GlyphStyle maker { 7.0f, 0.22f, 0.2f, false };
        const auto width = wordWidth ("VELTO-AUDIO", maker);
        for (auto& p : wordParts ("VELTO-AUDIO", maker))
            g.fillPath (p, AffineTransform::translation (770.0f - width, 543.5f));
    }

    // The slot angles vary so the screws do not look identical.
    screw (g, { 9.0f, 9.0f }, 20.0f);
    screw (g, { 9.0f, 107.0f }, 65.0f);
    screw (g, { 9.0f, 549.0f }, 40.0f);
    screw (g, { 791.0f, 549.0f }, 75.0f);
    screw (g, { 791.0f, 107.0f }, 10.0f);

    // Makes the background fully opaque, since the shadows and glows may leave partial alpha.
    forceOpaque (image);
    return image;
}

//==============================================================================
Image ledOn()
{
    constexpr int S = AssetSizes::ledSize;
    // A glow of radius 3.6, then a 4.2 lens with an off-centre radial gradient and a white glint
    // toward the upper left.
    auto image = newImage (S, S);
    Graphics g (image);
    const Point<float> c { S * 0.5f, S * 0.5f };
    glow (g, circle (c, 3.6f), palette::lampOn, 1.6f, S, S, 1.0f);
    g.setGradientFill (ColourGradient (Colour (0xffffe6d8), c.x - 1.2f, c.y - 1.4f, palette::lampOn, c.x + 3.0f, c.y + 3.5f, true));
    g.fillPath (circle (c, 4.2f));
    g.setColour (Colours::white.withAlpha (0.75f));
    g.fillPath (circle ({ c.x - 1.4f, c.y - 1.5f }, 1.1f));
    return image;
}

Image generatePressed()
{
    // Coordinates are local to the overlay; phraseSection paints the unpressed window at the same
    // offsets from generatePressedX and generatePressedY.
    constexpr int W = AssetSizes::generatePressedWidth, H = AssetSizes::generatePressedHeight;
    auto image = newImage (W, H);
    Graphics g (image);

    // the window between the lamps, pressed into shadow
    g.setColour (Colour (0xff060607));
    g.fillRoundedRectangle (16.0f, 3.0f, 64.0f, 10.0f, 2.5f);
    g.setColour (Colours::black.withAlpha (0.35f));
    // A 35% black rounded rectangle slightly larger than the window darkens its surroundings as
    // well.
    g.fillRoundedRectangle (14.0f, 1.0f, 68.0f, 14.0f, 4.0f);

    for (float x : { 9.0f, 87.0f })
    {
        const Point<float> c { x, 8.0f };
        glow (g, circle (c, 3.6f), palette::lampOn, 2.2f, W, H, 1.0f);
        g.setGradientFill (ColourGradient (Colour (0xffffe6d8), c.x - 1.0f, c.y - 1.2f, palette::lampOn, c.x + 2.6f, c.y + 3.0f, true));
        g.fillPath (circle (c, 3.7f));
    }

    return image;
}

Image runIndicator()
{
    // The 16-pixel square spans 8 to 24 around the centre 16; the play triangle under it spans x
    // 11 to 24 and y 9 to 23, so it is fully hidden.
    constexpr int S = AssetSizes::runIndicatorSize;
    auto image = newImage (S, S);
    Graphics g (image);
    // large enough to hide the play symbol beneath it
    const Rectangle<float> square (8.0f, 8.0f, 16.0f, 16.0f);
    // An immediately invoked lambda builds the rounded path, because glow takes a Path.
    glow (g, [&] { Path p; p.addRoundedRectangle (square.expanded (1.6f), 2.5f); return p; }(),
          Colours::black, 1.2f, S, S, 0.5f);
    g.setColour (Colour (0xfff4f2ea));
    g.fillRoundedRectangle (square.expanded (1.6f), 2.5f);
    g.setColour (Colour (0xff17181b));
    g.fillRoundedRectangle (square, 1.8f);
    return image;
}

Image sparkleStrip()
{
    constexpr int S = AssetSizes::sparkleFrameSize;
    // The frames are stacked vertically, each S by S, frame n starting at y n times S.
    auto image = newImage (S, S * AssetSizes::sparkleFrameCount);
    Graphics g (image);

    for (int frame = 0; frame < AssetSizes::sparkleFrameCount; ++frame)
    {
        // t runs from 0 on the first frame to 1 on the last, which needs at least two frames; the
        // arm reach grows from 1.5 to 14.5.
        const auto t = (float) frame / (float) (AssetSizes::sparkleFrameCount - 1);
        const Point<float> c { S * 0.5f, (float) (frame * S) + S * 0.5f };
        const auto reach = 1.5f + 13.0f * t;
        const auto waist = 0.9f + 1.4f * t;

        Path star;
        for (int arm = 0; arm < 4; ++arm)
        {
            const auto a = (float) arm * MathConstants<float>::halfPi;
            // With a at 0°, 90°, 180° and 270°, sin and cos put the tips up, right, down and left
            // of the centre.
            const auto tip = Point<float> (c.x + reach * std::sin (a), c.y - reach * std::cos (a));
            // 0.785 is about π/4, so a waist point sits halfway between each pair of tips, and the
            // outline alternates tip and waist into a four-pointed star.
            const auto side1 = Point<float> (c.x + waist * std::sin (a + 0.785f), c.y - waist * std::cos (a + 0.785f));
            if (arm == 0)
                star.startNewSubPath (tip);
            else
                star.lineTo (tip);
            star.lineTo (side1);
        }
        star.closeSubPath();

        Path diagonals;
        const auto short_ = reach * 0.45f;
        for (int arm = 0; arm < 4; ++arm)
        {
            const auto a = (float) arm * MathConstants<float>::halfPi + MathConstants<float>::pi * 0.25f;
            diagonals.startNewSubPath (c);
            diagonals.lineTo (c.x + short_ * std::sin (a), c.y - short_ * std::cos (a));
        }

        // Clipping to the frame's own square keeps the glow, whose mask spans the whole strip,
        // from bleeding into the neighbouring frames.
        Graphics::ScopedSaveState s (g);
        g.reduceClipRegion (0, frame * S, S, S);
        glow (g, circle (c, 1.5f + 3.0f * t), Colour (0xfffff0c0), 1.5f + 2.0f * t, S, S * AssetSizes::sparkleFrameCount, 0.9f);
        g.setColour (Colour (0xfffffbe8));
        g.fillPath (star);
        // Diagonal rays appear only from the third frame on.
        if (frame >= 2)
            g.strokePath (diagonals, PathStrokeType (0.8f));
        g.setColour (Colours::white);
        g.fillPath (circle (c, 0.8f + 0.9f * t));
    }

    return image;
}

Image typeSwitchThumb()
{
    constexpr int W = AssetSizes::typeThumbWidth, H = AssetSizes::typeThumbHeight;
    auto image = newImage (W, H);
    Graphics g (image);
    // A body inset by half a pixel, a black outline, a gradient face inset by a further 0.8, grip
    // ridges, then a red stripe at y 9 to 11.
    const Rectangle<float> r (0.5f, 0.5f, (float) W - 1.0f, (float) H - 1.0f);
    g.setColour (Colour (0xff0c0c0d));
    g.fillRoundedRectangle (r, 2.0f);
    g.setGradientFill (ColourGradient (Colour (0xffe9e9e7), 0, 1, Colour (0xff7f8186), 0, (float) H - 1.0f, false));
    g.fillRoundedRectangle (r.reduced (0.8f), 1.5f);

    // grip ridges above and below the stripe
    for (float y : { 3.5f, 5.5f, 14.5f, 16.5f })
    {
        g.setColour (Colours::black.withAlpha (0.35f));
        g.fillRect (2.0f, y, (float) W - 4.0f, 0.7f);
        g.setColour (Colours::white.withAlpha (0.5f));
        g.fillRect (2.0f, y + 0.7f, (float) W - 4.0f, 0.5f);
    }

    g.setColour (Colour (0xffe0301e));
    g.fillRect (1.3f, 9.0f, (float) W - 2.6f, 2.0f);
    return image;
}

Image learnOn()
{
    constexpr int W = AssetSizes::learnOnWidth, H = AssetSizes::learnOnHeight;
    auto image = newImage (W, H);
    Graphics g (image);
    // The same 2 by 3 inset that learnKey uses, so the lit frame matches the painted key.
    const auto f = Rectangle<float> (0.0f, 0.0f, (float) W, (float) H).reduced (2.0f, 3.0f);

    Path frame;
    frame.addRoundedRectangle (f, 3.0f);
    Path outline;
    // The stroked outline gives a ring-shaped path, so the glow follows the frame's edge rather
    // than filling the key.
    PathStrokeType (1.4f).createStrokedPath (outline, frame);

    glow (g, outline, palette::learnGreen, 1.6f, W, H, 1.0f);
    g.setColour (palette::learnGreen.withAlpha (0.16f));
    g.fillPath (frame);
    g.setColour (palette::learnGreen);
    g.fillPath (outline);

    auto text = textPath ("LEARN", { true, 5.6f, 0.95f, 1.1f });
    const auto b = text.getBounds();
    // The text is moved so that its horizontal centre matches the frame's, then dropped by 2.8
    // below the frame's centre line.
    text.applyTransform (AffineTransform::translation (f.getCentreX() - b.getCentreX(), f.getCentreY() + 2.8f));
    glow (g, text, palette::learnGreen, 1.2f, W, H, 0.9f);
    g.setColour (Colour (0xffd8ffe2));
    g.fillPath (text);
    return image;
}

Image diabloOn()
{
    // The lit emblem is drawn in panel coordinates on the canvas size diabloEmblem expects for its
    // glow.
    auto canvas = newImage (layout::diablo.getRight() + 8, layout::diablo.getBottom() + 8);
    {
        Graphics g (canvas);
        diabloEmblem (g, true);
    }
    // Cropping to layout::diablo moves the origin to the switch's corner; createCopy detaches the
    // crop from the larger canvas before conversion to ARGB.
    return canvas.getClippedImage (layout::diablo).createCopy().convertedToFormat (Image::ARGB);
}

Image dragIcon()
{
    constexpr int W = AssetSizes::dragIconWidth, H = AssetSizes::dragIconHeight;
    auto image = newImage (W, H);
    Graphics g (image);

    // a clip of piano roll
    const Rectangle<float> card (4.0f, 4.0f, 52.0f, 40.0f);
    Path cardPath;
    cardPath.addRoundedRectangle (card, 4.0f);
    softShadow (g, cardPath, 1.5f, 1.0f, 2.0f, 0.8f);
    g.setGradientFill (ColourGradient (Colour (0xff3b3e44), 0, card.getY(), Colour (0xff26282c), 0, card.getBottom(), false));
    g.fillPath (cardPath);
    g.setColour (Colour (0xff5b5e65));
    g.strokePath (cardPath, PathStrokeType (1.0f));

    g.setColour (Colours::white.withAlpha (0.07f));
    for (int row = 0; row < 6; ++row)
        g.fillRect (card.getX() + 2.0f, card.getY() + 6.0f + (float) row * 5.5f, card.getWidth() - 4.0f, 0.8f);

    struct Note { float x, row, len; };
    // Each note gives a start x, a row and a length; the last entry has length 0 and is skipped by
    // the check below.
    const Note notes[] { { 8, 4, 8 }, { 17, 2, 5 }, { 23, 2, 9 }, { 33, 0, 5 }, { 39, 3, 11 }, { 8, 5, 0 } };
    g.setColour (palette::orange);
    for (auto n : notes)
        if (n.len > 0)
            g.fillRoundedRectangle (card.getX() + n.x - 4.0f, card.getY() + 4.5f + n.row * 5.5f, n.len, 4.0f, 1.2f);

    g.setColour (palette::inkLight);
    drawText (g, "MIDI", { true, 5.0f, 1.0f, 0.8f }, card.getRight() - 4.0f, card.getBottom() - 5.0f, Align::right);

    // the arrow pointing out of the plug-in
    Path arrow;
    // The arrow's shaft runs from x 60 to 68, and its head reaches out to x 78.
    arrow.startNewSubPath (60.0f, 21.0f);
    arrow.lineTo (68.0f, 21.0f);
    arrow.lineTo (68.0f, 15.0f);
    arrow.lineTo (78.0f, 24.0f);
    arrow.lineTo (68.0f, 33.0f);
    arrow.lineTo (68.0f, 27.0f);
    arrow.lineTo (60.0f, 27.0f);
    arrow.closeSubPath();
    g.setColour (palette::inkLight);
    g.fillPath (arrow);
    return image;
}

//==============================================================================
Image knobLayer (int size, KnobLayer layer)
{
    // Each layer is drawn alone and centred on a transparent square, using the same knobGeometry
    // as the background's knob bodies so the rim lands on the cap edge.
    auto image = newImage (size, size);
    Graphics g (image);
    const auto geo = knobGeometry (size);
    const Point<float> c { size * 0.5f, size * 0.5f };
    const auto cap = geo.capRadius;
    const auto small = size == AssetSizes::smallKnobSize;

    switch (layer)
    {
        case KnobLayer::highlight:
        case KnobLayer::shade:
        {
            Path half;
            // With JUCE's angles measured clockwise from twelve o'clock, −π/2 to π/2 is the upper
            // half of the cap.
            half.addPieSegment (c.x - cap, c.y - cap, cap * 2.0f, cap * 2.0f,
                                -MathConstants<float>::halfPi, MathConstants<float>::halfPi, 0.0f);
            const auto tone = layer == KnobLayer::highlight ? Colours::white : Colours::black;
            // The highlight fades from 0.62 at the top to 0.08 at the centre; the shade is
            // stronger, from 0.9 to 0.35.
            const auto topAlpha = layer == KnobLayer::highlight ? 0.62f : 0.9f;
            const auto centreAlpha = layer == KnobLayer::highlight ? 0.08f : 0.35f;
            g.setGradientFill (ColourGradient (tone.withAlpha (topAlpha), c.x, c.y - cap,
                                               tone.withAlpha (centreAlpha), c.x, c.y, false));
            g.fillPath (half);
            break;
        }

        case KnobLayer::centreLine:
        {
            // Transparent at both ends and 0.75 between 20% and 80% of the cap's width, so the
            // line fades out toward the cap's edge.
            ColourGradient fade (Colours::white.withAlpha (0.0f), c.x - cap, c.y, Colours::white.withAlpha (0.0f), c.x + cap, c.y, false);
            fade.addColour (0.2, Colours::white.withAlpha (0.75f));
            fade.addColour (0.8, Colours::white.withAlpha (0.75f));
            g.setGradientFill (fade);
            const auto thickness = small ? 1.0f : 1.4f;
            // For the large cap of 22.5 the line starts 21.5 left of centre and is 43 long.
            g.fillRect (c.x - cap + 1.0f, c.y - thickness * 0.5f, cap * 2.0f - 2.0f, thickness);
            break;
        }

        case KnobLayer::rim:
        {
            g.setColour (Colour (0xff0a0a0c));
            // A dark ring from cap − 0.2 to cap + 1.3, then a lit ring just inside it that fades
            // from top to bottom.
            g.fillPath (ring (c, cap + 1.3f, cap - 0.2f));
            g.setGradientFill (ColourGradient (Colours::white.withAlpha (0.7f), c.x, c.y - cap,
                                               Colours::white.withAlpha (0.08f), c.x, c.y + cap, false));
            g.fillPath (ring (c, cap - 0.2f, cap - (small ? 1.0f : 1.3f)));
            break;
        }

        case KnobLayer::pointer:
        {
            // For the large cap, outer is 20.3 and inner 10.125, so the bar runs about 10.2 pixels
            // inward from near the cap's edge, 3.6 wide.
            const auto outer = cap - (small ? 1.6f : 2.2f);
            const auto inner = small ? cap * 0.42f : cap * 0.45f;
            const auto width = small ? 2.4f : 3.6f;
            Path bar;
            bar.addRoundedRectangle (c.x - width * 0.5f, c.y - outer, width, outer - inner, width * 0.5f);
            g.setColour (Colour (0xff121316));
            g.fillPath (bar);
            g.setColour (Colours::white.withAlpha (0.22f));
            // A thin highlight along the bar's right side, 1 pixel short at each end.
            g.fillRect (c.x + width * 0.5f, c.y - outer + 1.0f, small ? 0.5f : 0.7f, outer - inner - 2.0f);
            break;
        }
    }

    return image;
}

Image keyKnobPointer()
{
    constexpr int S = AssetSizes::keyKnobSize;
    auto image = newImage (S, S);
    Graphics g (image);
    // The cap radius comes from knobGeometry (keyKnobSize), the same one keyKnob uses on the
    // background.
    const auto cap = knobGeometry (S).capRadius;
    const Point<float> c { S * 0.5f, S * 0.5f };
    const auto width = 4.4f;
    Path bar;
    // The dark bar starts 1.2 inside the cap's top and is 7.5 long; the orange inlay sits 1.2
    // further in.
    bar.addRoundedRectangle (c.x - width * 0.5f, c.y - cap + 1.2f, width, 7.5f, 2.0f);
    g.setColour (Colour (0xff121316));
    g.fillPath (bar);
    g.setColour (palette::orange);
    g.fillRoundedRectangle (c.x - 0.9f, c.y - cap + 2.4f, 1.8f, 5.0f, 0.9f);
    return image;
}

Image noteLabel (int index)
{
    static const char* names[] { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    constexpr int S = AssetSizes::noteLabelSize;
    auto image = newImage (S, S);
    Graphics g (image);
    // The index is clamped, so anything below 0 draws C and anything above 11 draws B.
    const String name (names[jlimit (0, 11, index)]);
    g.setColour (palette::inkDark);

    // The baseline is half the cap height below the centre, so a 14-high capital is vertically
    // centred.
    const float capHeight = 14.0f, baseline = S * 0.5f + capHeight * 0.5f;
    auto letterPath = textPath (name.substring (0, 1), { true, capHeight, 0.95f, 0.0f });
    const auto lb = letterPath.getBounds();

    // the sharp sign is drawn as bars: the font's own is too thin at this size
    const float sw = 7.0f, sh = 10.0f;

    const auto gap = name.length() > 1 ? 1.2f : 0.0f;
    // For a sharp the width is the letter plus a 1.2 gap plus the 7-wide sign, and the whole group
    // is centred.
    const auto total = lb.getWidth() + (name.length() > 1 ? gap + sw : 0.0f);
    // Rounding the left edge to a whole pixel keeps the letter's vertical strokes sharp.
    const auto left = std::round (S * 0.5f - total * 0.5f);
    g.fillPath (letterPath, AffineTransform::translation (left - lb.getX(), baseline));

    if (name.length() > 1)
    {
        for (int i = 0; i < 2; ++i)
            g.fillRect (left + lb.getWidth() + gap + (i == 0 ? 2.0f : 5.0f) - 0.8f, baseline - capHeight - 1.0f, 1.6f, sh);

        for (float y : { 3.4f, 6.8f })
        {
            Path bar;
            // The bars sit 3.4 and 6.8 below the sign's top; each rises 1.8 across its 7-pixel
            // width.
            const auto x0 = left + lb.getWidth() + gap, y0 = baseline - capHeight - 1.0f + y;
            bar.startNewSubPath (x0, y0 + 0.9f);
            bar.lineTo (x0 + sw, y0 - 0.9f);
            bar.lineTo (x0 + sw, y0 + 1.0f);
            bar.lineTo (x0, y0 + 2.8f);
            bar.closeSubPath();
            g.fillPath (bar);
        }
    }

    return image;
}
}
