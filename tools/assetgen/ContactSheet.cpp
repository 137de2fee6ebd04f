/*
 * Composes review pictures from a set of finished pictures keyed by name and the raw silhouette
 * frames, rebuilding each display scene and the editor face layer by layer. Every helper reads
 * pictures through get, so each name it asks for must be present in the set. plasmaFrame,
 * tileScene, particleScene and banner each produce a display-sized scene. editorFace pastes one
 * such scene into the background and adds knobs, switches and the playing-state overlays. sheet
 * lays all of these out with captions on one large canvas through Sheet, and closeUps cuts two
 * editor faces into enlarged quarters.
 */
#include "ContactSheet.h"
#include "../../assets/PanelLayout.h"
#include "../../assets/AssetSizes.h"

#include <cmath>

namespace contact
{
using namespace juce;
using namespace art;

namespace
{
    // Looks a picture up by name. The name must be in the set; debug builds assert this before the
    // result is dereferenced.
    const Image& get (const PictureSet& pictures, const String& name)
    {
        auto found = pictures.find (name);
        jassert (found != pictures.end());
        return found->second;
    }

    // The knob the editor composes: light layers turned with the pointer and
    // faded by angle, the rim upright, the pointer on top.
    void knob (Graphics& g, const PictureSet& pics, const String& prefix, layout::R r, int reference, float position)
    {
        // Maps position 0..1 onto -150..150 degrees, so 0.5 is upright. The transform scales from
        // the layer's reference size to the bounds, then rotates about the centre of the scaled
        // picture, then moves it into place. Rotating after scaling is what keeps the pivot at the
        // centre of the bounds.
        const auto angle = 300.0f * position - 150.0f;
        const auto s = (float) r.getWidth() / (float) reference;
        const auto t = AffineTransform::scale (s)
                           .rotated (degreesToRadians (angle), (float) r.getWidth() * 0.5f, (float) r.getHeight() * 0.5f)
                           .translated (r.getPosition().toFloat());
        // Each layer fades with the absolute angle. The highlight is gone past 60 degrees, the
        // shade appears only past 100 and reaches 0.375 at the 150-degree stop, and the centre
        // line is gone past 120. At position 0.25 (angle -75) only the centre line shows, at 1 -
        // 75/120 = 0.375.
        const auto a = std::abs (angle);
        const float opacities[] { jmax (0.0f, 1.0f - a / 60.0f), 0.6f * jmax (0.0f, (a - 100.0f) / 80.0f),
                                  jmax (0.0f, 1.0f - a / 120.0f) };
        const char* layers[] { "highlight", "shade", "centre_line" };

        for (int i = 0; i < 3; ++i)
        {
            g.setOpacity (opacities[i]);
            g.drawImageTransformed (get (pics, prefix + layers[i]), t);
        }

        // Opacity is reset first so the rim and pointer draw solid. The rim is only scaled into
        // the bounds and is never rotated, while the pointer shares the turned transform.
        g.setOpacity (1.0f);
        g.drawImage (get (pics, prefix + "rim"), r.toFloat());
        g.drawImageTransformed (get (pics, prefix + "pointer"), t);
    }

    // Builds one display frame as a palette index per pixel. Bit 0 and bit 1 come from two offset
    // copies of the ring picture, and 4 is added wherever a dancer silhouette covers the pixel,
    // giving 0..7 for the eight palette entries.
    Image plasmaFrame (const PictureSet& pics, const std::vector<uint8>& sheet, int frame, float phase)
    {
        constexpr int W = AssetSizes::displayWidth, H = AssetSizes::displayHeight;
        const auto& ringPicture = get (pics, "rings");
        const int rw = ringPicture.getWidth(), rh = ringPicture.getHeight();
        const Image::BitmapData ringBits (ringPicture, Image::BitmapData::readOnly);

        auto ringAt = [&] (int x, int y)
        {
            // The ring picture is one quarter. Coordinates from rw to 2*rw-1 are reflected back
            // (rw maps to rw-1), so the lookup sees a full disc centred on (rw, rh). Callers must
            // keep x below 2*rw and y below 2*rh.
            x = x < rw ? x : 2 * rw - 1 - x;
            y = y < rh ? y : 2 * rh - 1 - y;
            // Only exact black counts as a ring, so any grey edge pixel would read as background.
            return ringBits.getPixelColour (x, y) == Colours::black;
        };

        // Dancer coverage, 0 or 4 per pixel, so it can be added straight onto the two ring bits.
        std::vector<uint8> mask ((size_t) (W * H), 0);
        // Silhouette frames are stored back to back, one byte per pixel, so frame n starts n frame
        // sizes into the sheet. The sheet must hold at least frame + 1 frames.
        const auto* frameBytes = sheet.data() + (size_t) frame * (size_t) (AssetSizes::silhouetteFrameWidth * AssetSizes::silhouetteFrameHeight);

        auto dancer = [&] (float s, int cropStart, int xLeft, bool turned)
        {
            // Scale s sets both the drawn width (200 source columns become 200*s) and how many
            // source rows fill the display height (H / s). So s < 1 shows more of the figure and s
            // > 1 zooms in. cropStart is the first source row shown.
            const auto w = (int) (200.0f * s), h = (int) ((float) H / s);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < w; ++x)
                {
                    // Nearest-neighbour sampling. turned mirrors both axes, which turns the figure
                    // by 180 degrees.
                    auto sx = x * 200 / w, sy = cropStart + y * h / H;
                    if (turned) { sx = 199 - sx; sy = cropStart + (H - 1 - y) * h / H; }
                    // Rows before 0 or past the frame are skipped, so those display lines stay
                    // empty.
                    if (sy < 0 || sy >= AssetSizes::silhouetteFrameHeight)
                        continue;
                    const auto dx = x + xLeft;
                    // Pixels pushed past either display edge by xLeft are dropped.
                    if (dx >= 0 && dx < W && frameBytes[sy * 200 + sx] != 0)
                        mask[(size_t) (y * W + dx)] = 4;
                }
        };

        // The first dancer is 3/4 size (150 wide, xLeft 25), centred on x = 100. The second is
        // upside down and centred on x = 650. The third is 2.25 times larger and centred on the
        // display. Each crop start takes a share of the rows left over when fewer than 281 are
        // shown, and it goes negative when more are shown.
        const float sa = 0.75f, sb = 0.9f, sc = 2.25f;
        dancer (sa, (281 - (int) (H / sa)) / 5, 100 - (int) (200 * sa) / 2, false);
        dancer (sb, (int) ((281 - (int) (H / sb)) / 1.2), 650 - (int) (200 * sb) / 2, true);
        dancer (sc, (281 - (int) (H / sc)) / 10, (W - (int) (200 * sc)) / 2, false);

        const uint32 palette[] { 0xffff00ff, 0xff00ff00, 0xff00ff00, 0xff00ff00, 0xff00ffff, 0xff800080, 0xff800080, 0xff800080 };
        // The two ring copies drift a quarter turn apart: ox spans 0..150 and oy spans 0..200. At
        // phase 0, ox = 75 and oy = 200, which gives offsets (725, 600) for the first copy and
        // (75, 1000) for the second.
        const auto ox = 75.0f * (std::sin (MathConstants<float>::twoPi * phase) + 1.0f);
        const auto oy = 100.0f * (std::sin (MathConstants<float>::twoPi * (phase + 0.25f)) + 1.0f);
        const int x1 = (int) (800.0f - ox), y1 = 800 - (int) oy, x2 = (int) ox, y2 = 800 + (int) oy;

        auto image = newImage (W, H);
        Image::BitmapData out (image, Image::BitmapData::writeOnly);

        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
            {
                // Every index lands in 0..7 because the mask holds only 0 or 4.
                const int index = (ringAt (x + x1, y + y1) ? 1 : 0) + (ringAt (x + x2, y + y2) ? 2 : 0) + mask[(size_t) (y * W + x)];
                out.setPixelColour (x, y, Colour (palette[index]));
            }

        return image;
    }

    Image tileScene (const PictureSet& pics, bool orange, int characterRow)
    {
        constexpr int W = AssetSizes::displayWidth, H = AssetSizes::displayHeight;
        auto image = newImage (W, H);
        Graphics g (image);
        g.fillAll (Colours::black);
        const auto& tile = get (pics, "wordmark_tile");
        g.setColour (orange ? Colour (0xffffa500) : Colour (0xff0000ff));

        // drawImageAt is told to fill the tile's alpha with the current colour. Tiles start at
        // multiples of the tile size, so the last column and row may be cut at the edge.
        for (int y = 0; y < H; y += tile.getHeight())
            for (int x = 0; x < W; x += tile.getWidth())
                g.drawImageAt (tile, x, y, true);

        // Draws a display-sized band of the character picture starting at characterRow, so the row
        // chooses which part of the figure shows.
        g.drawImageAt (get (pics, "character").getClippedImage ({ 0, characterRow, W, H }), 0, 0);
        return image;
    }

    Image particleScene (const PictureSet& pics)
    {
        constexpr int W = AssetSizes::displayWidth, H = AssetSizes::displayHeight;
        auto image = newImage (W, H);
        Graphics g (image);
        g.fillAll (Colours::black);
        // A fixed seed makes the scene identical on every run. The stars consume random numbers
        // first, so changing their count also moves every face.
        Random rng (7);
        g.setColour (Colours::white);

        for (int i = 0; i < 150; ++i)
            g.fillRect (rng.nextInt (W), rng.nextInt (H), 1, 1);

        const auto& faces = get (pics, "face_sheet");

        for (int i = 0; i < 14; ++i)
        {
            // Cycles through the three 76-pixel cells stacked in the face sheet. Positions stop 76
            // short of each edge, so whole faces stay inside.
            const auto face = i % 3;
            g.drawImageAt (faces.getClippedImage ({ 0, face * 76, 76, 76 }), rng.nextInt (W - 76), rng.nextInt (H - 76));
        }

        return image;
    }

    Image banner (const PictureSet& pics, const Image& under)
    {
        auto image = copyOf (under);
        Graphics g (image);
        const char* word = "LEARNING";
        // Each letter picture is named by its lowercased letter, so the repeated N reuses one
        // picture. The columns step 86 apart except around the I (379, 450, 521), where the
        // narrower letter gets 71.
        const int columns[] { 35, 121, 207, 293, 379, 450, 521, 607 };

        for (int i = 0; i < 8; ++i)
            g.drawImageAt (get (pics, String ("letter_") + String::charToString ((juce_wchar) std::tolower (word[i]))), columns[i], 16);

        return image;
    }

    Image scaled (const Image& image, float factor)
    {
        // Output size is the rounded product; for example, 200 by 281 at 0.25 becomes 50 by 70.
        auto out = newImage (roundToInt ((float) image.getWidth() * factor), roundToInt ((float) image.getHeight() * factor));
        Graphics g (out);
        g.setImageResamplingQuality (Graphics::highResamplingQuality);
        g.drawImage (image, out.getBounds().toFloat());
        return out;
    }

    Image editorFace (const PictureSet& pics, const Image& display, bool busy)
    {
        // Layers, bottom to top: the background, the given display at its window, the knobs, the
        // type switch, the KEY knob, the drag icon, and then the playing-state lamps and buttons.
        auto face = copyOf (get (pics, "background"));
        Graphics g (face);
        g.drawImageAt (display, AssetSizes::displayX, AssetSizes::displayY);

        const float smallPositions[] { 0.0f, 0.35f, 0.6f, 0.25f, 0.8f };
        const float largePositions[] { 0.5f, 0.3f, 0.9f, 0.75f, 0.12f, 0.5f, 1.0f };

        // Idle faces put every knob at 0.5, upright. Busy ones index the position tables, which
        // hold 5 and 7 entries, so the layout lists must not be longer than that.
        for (size_t i = 0; i < layout::smallKnobs.size(); ++i)
            knob (g, pics, "knob_small_", layout::smallKnobs[i].bounds, AssetSizes::smallKnobSize, busy ? smallPositions[i] : 0.5f);

        for (size_t i = 0; i < layout::largeKnobs.size(); ++i)
            knob (g, pics, "knob_large_", layout::largeKnobs[i].bounds, AssetSizes::largeKnobSize, busy ? largePositions[i] : 0.5f);

        // type switch thumb, from the framework's travel of 12..57 inside the slider
        const auto& thumb = get (pics, "type_switch_thumb");
        // The thumb picture is placed 10 pixels above its centre line, which sits 24 below the
        // switch top when busy and 57 below it when idle.
        const auto thumbCentre = (float) layout::typeSwitch.getY() + (busy ? 24.0f : 57.0f);
        g.drawImageAt (thumb, layout::typeSwitch.getX() + 6, roundToInt (thumbCentre - 10.0f));

        // KEY knob showing E
        {
            const auto r = layout::keyKnob;
            // The KEY knob spreads 12 notes over the same 300 degrees. Note 4 gives -150 + 300 * 4
            // / 11, about -40.9 degrees, and uses the picture note_label_04. The label goes down
            // before the rim, and the pointer pivots at 34.5 in its own unscaled coordinates.
            const int note = busy ? 4 : 0;
            g.drawImageAt (get (pics, "note_label_" + String (note).paddedLeft ('0', 2)), r.getX() + 18, r.getY() + 17);
            g.drawImage (get (pics, "knob_large_rim"), r.toFloat());
            const auto angle = -150.0f + 300.0f * (float) note / 11.0f;
            g.drawImageTransformed (get (pics, "key_knob_pointer"),
                                    AffineTransform::rotation (degreesToRadians (angle), 34.5f, 34.5f).translated (r.getPosition().toFloat()));
        }

        g.drawImageAt (get (pics, "drag_icon"), layout::dragSource.getX() + 10, layout::dragSource.getY() + 27);

        if (busy)
        {
            g.drawImage (get (pics, "learn_on"), layout::largeKnobs[1].learn.toFloat());
            g.drawImage (get (pics, "diablo_on"), layout::diablo.toFloat());
            g.drawImageAt (get (pics, "led_on"), AssetSizes::accentLedX, AssetSizes::optionLedY);
            g.drawImageAt (get (pics, "led_on"), AssetSizes::slideLedX, AssetSizes::optionLedY);
            g.drawImageAt (get (pics, "generate_pressed"), AssetSizes::generatePressedX, AssetSizes::generatePressedY);
            g.drawImageAt (get (pics, "led_on"), AssetSizes::runLedX, AssetSizes::runLedY);
            g.drawImageAt (get (pics, "run_indicator"), AssetSizes::runIndicatorX, AssetSizes::runIndicatorY);
            // Cell 5 of the sparkle strip: cells are 32 pixels tall, so it starts at y = 160.
            g.drawImageAt (get (pics, "sparkle_strip").getClippedImage ({ 0, 5 * 32, 32, 32 }), AssetSizes::sparkleX, AssetSizes::sparkleY);
        }

        return face;
    }

    // A captioned canvas. image is declared before g, and members initialise in declaration order,
    // so the graphics context is built on an image that already exists. Swapping the two would
    // build g before the image is made.
    struct Sheet
    {
        Image image;
        Graphics g { image };

        explicit Sheet (int w, int h) : image (newImage (w, h)) { g.fillAll (Colour (0xff505258)); }

        void label (const String& text, int x, int y)
        {
            g.setColour (Colour (0xffeceae4));
            // Captions are bold 9-pixel capitals with 0.5 extra tracking, centred 6 below y, so
            // they span about y + 1.5 to y + 10.5.
            drawText (g, text, { true, 9.0f, 1.0f, 0.5f }, (float) x, (float) y + 6.0f, Align::left);
        }

        void put (const Image& picture, int x, int y, float factor = 1.0f, bool checker = false)
        {
            // At factor 1 the picture is drawn as given, with no resampling.
            auto shown = factor == 1.0f ? picture : scaled (picture, factor);

            // A grey checkerboard of 8-pixel squares under the picture shows its transparent
            // parts. Edge squares shrink to fit, so a 20-pixel-wide picture ends with a 4-pixel
            // column.
            if (checker)
                for (int cy = 0; cy < shown.getHeight(); cy += 8)
                    for (int cx = 0; cx < shown.getWidth(); cx += 8)
                    {
                        g.setColour (((cx + cy) / 8) % 2 == 0 ? Colour (0xff8a8c92) : Colour (0xff6e7076));
                        g.fillRect (x + cx, y + cy, jmin (8, shown.getWidth() - cx), jmin (8, shown.getHeight() - cy));
                    }

            g.drawImageAt (shown, x, y);
        }
    };
}

// Returns eight crops: the busy face's four quarters first, then the idle face's. Each set runs
// top-left, top-right, bottom-left, bottom-right.
std::vector<Image> closeUps (const PictureSet& pics, const std::vector<uint8>& silhouettes)
{
    std::vector<Image> crops;

    for (bool busy : { true, false })
    {
        // The busy face shows the same plasma frame the sheet uses (frame 40, phase 0.1). The idle
        // face shows the idle picture.
        const auto face = editorFace (pics, busy ? plasmaFrame (pics, silhouettes, 40, 0.1f) : get (pics, "display_idle"), busy);

        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
            {
                auto crop = newImage (1000, 700);
                Graphics g (crop);
                g.setImageResamplingQuality (Graphics::lowResamplingQuality);
                // Each 1000 by 700 crop covers a 400 by 280 region of the face enlarged 2.5 times.
                // The shift is applied before the scale, so it is measured in face pixels. Low
                // resampling quality keeps pixels as hard blocks.
                g.drawImageTransformed (face, AffineTransform::translation ((float) (-x * 400), (float) (-y * 280)).scaled (2.5f));
                crops.push_back (crop);
            }
    }

    return crops;
}

Image sheet (const PictureSet& pics, const std::vector<uint8>& silhouettes)
{
    Sheet s (1660, 2000);
    // Computed once and shared by the playing editor face and the scene 0 slot. The left column
    // starts at x = 20 and the right at 840.
    const auto plasma = plasmaFrame (pics, silhouettes, 40, 0.1f);

    s.label ("EDITOR, HOST STOPPED", 20, 14);
    s.put (editorFace (pics, get (pics, "display_idle"), false), 20, 34);
    s.label ("EDITOR, PLAYING (LAMPS LIT, GENERATE HELD, LEARN ON CUTOFF, DIABLO ON)", 840, 14);
    s.put (editorFace (pics, plasma, true), 840, 34);

    int y = 620;
    s.label ("SCENE 0: RING PLASMA", 20, y);
    s.put (plasma, 20, y + 20);
    s.label ("SCENE 1: TILES AND CHARACTER", 840, y);
    s.put (tileScene (pics, false, 250), 840, y + 20);
    y += 180;
    s.label ("SCENE 1 ON AN OFF-BEAT", 20, y);
    s.put (tileScene (pics, true, 40), 20, y + 20);
    s.label ("SCENE 2: PARTICLES", 840, y);
    s.put (particleScene (pics), 840, y + 20);
    y += 180;
    s.label ("LEARNING BANNER", 20, y);
    s.put (banner (pics, plasmaFrame (pics, silhouettes, 120, 0.6f)), 20, y + 20);
    s.label ("IDLE PICTURE", 840, y);
    s.put (get (pics, "display_idle"), 840, y + 20);

    y += 190;
    s.label ("SILHOUETTES, EVERY 16TH FRAME", 20, y);
    // Frames 0, 16, ..., 160, so the silhouette data must hold at least 161 frames of 200 by 281
    // bytes. Non-zero bytes show white on a dark ground, halved to 100 wide on a 106-pixel pitch.
    for (int i = 0; i < 11; ++i)
    {
        auto frame = newImage (200, 281);
        Image::BitmapData bd (frame, Image::BitmapData::writeOnly);
        const auto* bytes = silhouettes.data() + (size_t) (i * 16) * 200 * 281;
        for (int py = 0; py < 281; ++py)
            for (int px = 0; px < 200; ++px)
                bd.setPixelColour (px, py, bytes[py * 200 + px] != 0 ? Colours::white : Colour (0xff202124));
        s.put (frame, 20 + i * 106, y + 20, 0.5f);
    }
    s.label ("RINGS (1/4)", 1200, y);
    s.put (get (pics, "rings"), 1200, y + 20, 0.25f);

    y += 190;
    s.label ("CHARACTER (1/2)", 20, y);
    s.put (get (pics, "character"), 20, y + 20, 0.5f, true);
    s.label ("FACES", 410, y);
    s.put (get (pics, "face_sheet"), 410, y + 20, 1.0f, true);
    s.label ("LETTERS", 510, y);
    // The seven distinct letters of the banner word, each shown once.
    for (int i = 0; i < 7; ++i)
        s.put (get (pics, String ("letter_") + String::charToString ((juce_wchar) "learnig"[i])), 510 + i * 100, y + 20, 1.0f, true);

    s.label ("WORDMARK TILE (2x)", 510, y + 150);
    s.put (get (pics, "wordmark_tile"), 510, y + 170, 2.0f, true);
    s.label ("SPARKLE (2x)", 700, y + 150);
    for (int i = 0; i < 6; ++i)
        s.put (get (pics, "sparkle_strip").getClippedImage ({ 0, i * 32, 32, 32 }), 700 + i * 70, y + 170, 2.0f, true);

    s.label ("KNOB LAYERS (2x)", 510, y + 250);
    const char* layers[] { "highlight", "shade", "centre_line", "rim", "pointer" };
    // Large layers on the upper row and small ones 145 pixels below, in the order knob stacks
    // them.
    for (int i = 0; i < 5; ++i)
    {
        s.put (get (pics, String ("knob_large_") + layers[i]), 510 + i * 145, y + 270, 2.0f, true);
        s.put (get (pics, String ("knob_small_") + layers[i]), 510 + i * 145, y + 415, 2.0f, true);
    }
    s.put (get (pics, "key_knob_pointer"), 1240, y + 270, 2.0f, true);

    s.label ("NOTE LABELS (2x)", 20, y + 410);
    // Twelve labels, 00 to 11, in two rows of six on a 70-pixel grid.
    for (int i = 0; i < 12; ++i)
        s.put (get (pics, "note_label_" + String (i).paddedLeft ('0', 2)), 20 + (i % 6) * 70, y + 430 + (i / 6) * 70, 2.0f, true);

    s.label ("LAMPS, BUTTONS, SWITCHES (3x)", 1240, y + 415);
    s.put (get (pics, "led_on"), 1240, y + 435, 3.0f, true);
    s.put (get (pics, "type_switch_thumb"), 1290, y + 435, 3.0f, true);
    s.put (get (pics, "run_indicator"), 1350, y + 435, 3.0f, true);
    s.put (get (pics, "learn_on"), 1460, y + 435, 3.0f, true);
    s.put (get (pics, "generate_pressed"), 1240, y + 540, 3.0f, true);
    s.put (get (pics, "diablo_on"), 1240 + 300, y + 520, 1.5f, true);
    // The drag icon sits at y - 60, above this row's caption, inside the band of the row before.
    s.put (get (pics, "drag_icon"), 1240 + 200, y - 60, 2.0f, true);

    return s.image;
}
}
