/*
 * Provides the image-making helpers of an asset generator. It loads a regular and a bold typeface
 * into shared state and sets text by cap height, and it builds a fixed set of capital letters from
 * boxes and strokes. It renders paths into white alpha masks and reworks images with a Gaussian
 * blur, a soft-disc dilation, mask subtraction, forced opacity, hash noise and PNG output.
 * loadFonts must run before textPath, textBounds or drawText. Its per-weight cap-ratio cache is
 * cleared whenever the fonts are loaded or released. Every image comes from newImage, so it is a
 * software ARGB image that starts fully transparent.
 */
#include "ArtKit.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace art
{
using namespace juce;

Image newImage (int width, int height)
{
    // The last flag clears the pixels, so callers can draw onto a transparent background without
    // erasing it first.
    return Image (Image::ARGB, width, height, true, SoftwareImageType());
}

Image copyOf (const Image& source)
{
    // Drawing onto a new image gives a separate pixel buffer, so blurred and subtractMask can
    // return a result without touching their input.
    auto result = newImage (source.getWidth(), source.getHeight());
    Graphics g (result);
    g.drawImageAt (source, 0, 0);
    return result;
}

//==============================================================================
namespace
{
    // Both typefaces stay null until loadFonts succeeds, and releaseFonts sets them back to null.
    struct Fonts
    {
        Typeface::Ptr regular, bold;
    };

    Fonts loadedFonts;
    // Keyed by the bold flag, so it holds at most two entries, one for each weight.
    std::map<bool, float> capRatios;   // cap height per unit of font height

    Typeface::Ptr loadTypeface (const File& file)
    {
        MemoryBlock data;

        // An empty file is treated as unreadable, so the typeface is never built from zero bytes.
        if (! file.loadFileAsData (data) || data.getSize() == 0)
            throw std::runtime_error (("cannot read font " + file.getFullPathName()).toStdString());

        auto face = Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

        // Either failure throws, naming the path, so a caller never receives a null typeface from
        // here.
        if (face == nullptr)
            throw std::runtime_error (("cannot load font " + file.getFullPathName()).toStdString());

        return face;
    }

    Font fontFor (bool bold, float height)
    {
        Font f (bold ? loadedFonts.bold : loadedFonts.regular);
        return f.withHeight (height);
    }

    float capRatio (bool bold)
    {
        // The ratio is measured once per weight and reused until loadFonts or releaseFonts clears
        // the cache.
        auto found = capRatios.find (bold);

        if (found != capRatios.end())
            return found->second;

        // Sets a capital H at height 100 and takes the height of its outline. For example, an
        // outline 73 units tall gives a ratio of 0.73.
        GlyphArrangement ga;
        ga.addLineOfText (fontFor (bold, 100.0f), "H", 0.0f, 0.0f);
        Path p;
        ga.createPath (p);
        const auto ratio = p.getBounds().getHeight() / 100.0f;
        capRatios[bold] = ratio;
        return ratio;
    }
}

void loadFonts (const File& folder)
{
    // If the regular face throws, the bold face and the cache keep their previous values.
    loadedFonts.regular = loadTypeface (folder.getChildFile ("DejaVuSans.ttf"));
    loadedFonts.bold = loadTypeface (folder.getChildFile ("DejaVuSans-Bold.ttf"));
    // The cached ratios were measured from the previous faces, so they must be dropped here.
    capRatios.clear();
}

void releaseFonts()
{
    loadedFonts = {};
    capRatios.clear();
}

Path textPath (const String& text, const TextStyle& style)
{
    // Converts the wanted cap height into a font height. With capHeight 20 and a ratio of 0.73,
    // the font height is about 27.4.
    const auto height = style.capHeight / capRatio (style.bold);
    auto font = fontFor (style.bold, height);
    font.setHorizontalScale (style.widthScale);
    // The kerning factor is a fraction of the font height, so tracking given in pixels is divided
    // by the height.
    font.setExtraKerningFactor (style.tracking / height);

    GlyphArrangement ga;
    // The text sits on a baseline at y = 0, so capitals rise to about -capHeight.
    ga.addLineOfText (font, text, 0.0f, 0.0f);
    Path p;
    ga.createPath (p);
    return p;
}

Rectangle<float> textBounds (const String& text, const TextStyle& style)
{
    return textPath (text, style).getBounds();
}

void drawText (Graphics& g, const String& text, const TextStyle& style,
               float x, float centreY, Align align)
{
    auto p = textPath (text, style);
    const auto bounds = p.getBounds();
    // By default the left edge of the ink, not the origin of the path, lands on x. Centre and
    // right alignment use the middle or right edge of the bounds instead.
    auto left = x - bounds.getX();

    if (align == Align::centre)
        left = x - bounds.getCentreX();
    else if (align == Align::right)
        left = x - bounds.getRight();

    // Puts the baseline half a cap height below centreY, so capitals are centred on it. With
    // centreY 50 and capHeight 20, the baseline is at 60 and the caps span 40 to 60.
    g.fillPath (p, AffineTransform::translation (left, centreY + style.capHeight * 0.5f));
}

//==============================================================================
namespace
{
    // The width is the advance in units of the glyph height. Each part is filled on its own.
    struct Glyph
    {
        float width;
        std::vector<Path> parts;
    };

    Path box (float x, float y, float w, float h)
    {
        Path p;
        p.addRectangle (x, y, w, h);
        return p;
    }

    // A stroke between two points whose ends are cut horizontally.
    Path slant (float xTop, float yTop, float xBottom, float yBottom, float t)
    {
        const auto dx = xBottom - xTop, dy = yBottom - yTop;
        // Widens the horizontal half-width by length over dy, so the stroke measures t across its
        // direction. A vertical stroke (dx 0, dy 1) gives half = t/2. All callers give the two
        // ends different y values.
        const auto half = 0.5f * t * std::sqrt (dx * dx + dy * dy) / dy;
        Path p;
        p.startNewSubPath (xTop - half, yTop);
        p.lineTo (xTop + half, yTop);
        p.lineTo (xBottom + half, yBottom);
        p.lineTo (xBottom - half, yBottom);
        p.closeSubPath();
        return p;
    }

    Path bent (std::initializer_list<Point<float>> points, float cornerRadius, float t, bool closed = false)
    {
        // The points form a centre line that is rounded at its corners and then stroked with width
        // t. Because of the butt caps, open strokes end flat at their first and last points.
        Path centre;
        bool first = true;

        for (auto pt : points)
        {
            if (first)
                centre.startNewSubPath (pt);
            else
                centre.lineTo (pt);

            first = false;
        }

        if (closed)
            centre.closeSubPath();

        auto rounded = centre.createPathWithRoundedCorners (cornerRadius);
        Path out;
        PathStrokeType (t, PathStrokeType::mitered, PathStrokeType::butt).createStrokedPath (out, rounded);
        return out;
    }

    Glyph glyphFor (juce_wchar c, float t, bool serifI)
    {
        // Glyphs span 0 to 1 in height, with y growing downward, and t is the stroke as a fraction
        // of that height. Centre lines that sit h in from an edge keep the outer edge of the
        // stroke exactly on that edge.
        const auto h = t * 0.5f;

        switch (c)
        {
            case 'A':
            {
                const float w = 0.82f;
                return { w, { slant (w * 0.5f, 0.0f, t * 0.52f, 1.0f, t),
                              slant (w * 0.5f, 0.0f, w - t * 0.52f, 1.0f, t),
                              box (w * 0.2f, 0.6f, w * 0.6f, t * 0.85f) } };
            }
            case 'V':
            {
                const float w = 0.82f;
                return { w, { slant (t * 0.52f, 0.0f, w * 0.5f, 1.0f, t),
                              slant (w - t * 0.52f, 0.0f, w * 0.5f, 1.0f, t) } };
            }
            case 'N':
            {
                const float w = 0.76f;
                return { w, { box (0, 0, t, 1), box (w - t, 0, t, 1),
                              slant (t * 0.62f, 0.0f, w - t * 0.62f, 1.0f, t * 1.05f) } };
            }
            case 'K':
            {
                const float w = 0.74f;
                return { w, { box (0, 0, t, 1),
                              slant (w - t * 0.55f, 0.0f, t * 0.55f, 0.66f, t),
                              slant (t * 1.45f, 0.42f, w - t * 0.55f, 1.0f, t) } };
            }
            case 'O':
            {
                const float w = 0.84f;
                return { w, { bent ({ { h, 0.5f }, { h, h }, { w - h, h }, { w - h, 1 - h }, { h, 1 - h } },
                                    0.26f, t, true) } };
            }
            case 'R':
            {
                const float w = 0.74f;
                return { w, { box (0, 0, t, 1),
                              bent ({ { 0.0f, h }, { w - h, h }, { w - h, 0.56f - h }, { 0.0f, 0.56f - h } }, 0.22f, t),
                              slant (w * 0.5f, 0.5f, w - t * 0.55f, 1.0f, t) } };
            }
            case 'E':
            {
                const float w = 0.64f;
                return { w, { box (0, 0, t, 1), box (0, 0, w, t),
                              box (0, 0.5f - t * 0.45f, w * 0.84f, t * 0.9f), box (0, 1 - t, w, t) } };
            }
            case 'L':
            {
                const float w = 0.6f;
                return { w, { box (0, 0, t, 1), box (0, 1 - t, w, t) } };
            }
            case 'T':
            {
                const float w = 0.72f;
                return { w, { box (0, 0, w, t), box (w * 0.5f - h, 0, t, 1) } };
            }
            case 'I':
            {
                if (! serifI)
                    return { t, { box (0, 0, t, 1) } };

                const float w = 0.44f;
                return { w, { box (w * 0.5f - h, 0, t, 1), box (0, 0, w, t * 0.8f), box (0, 1 - t * 0.8f, w, t * 0.8f) } };
            }
            case 'U':
            {
                const float w = 0.76f;
                return { w, { bent ({ { h, 0.0f }, { h, 1 - h }, { w - h, 1 - h }, { w - h, 0.0f } }, 0.28f, t) } };
            }
            case 'D':
            {
                const float w = 0.78f;
                return { w, { box (0, 0, t, 1),
                              bent ({ { 0.0f, h }, { w - h, h }, { w - h, 1 - h }, { 0.0f, 1 - h } }, 0.3f, t) } };
            }
            case 'G':
            {
                const float w = 0.8f;
                return { w, { bent ({ { w, h }, { h, h }, { h, 1 - h }, { w - h, 1 - h }, { w - h, 0.5f } }, 0.28f, t),
                              box (w * 0.44f, 0.5f - t * 0.05f, w * 0.56f, t * 0.9f) } };
            }
            case '-':
                return { 0.4f, { box (0, 0.5f - t * 0.45f, 0.4f, t * 0.9f) } };

            case ' ':
                return { 0.3f, {} };

            // A character outside this set triggers a debug assertion and otherwise gives a blank
            // glyph with a 0.5 advance.
            default:
                jassertfalse;
                return { 0.5f, {} };
        }
    }
}

std::vector<Path> wordParts (const String& text, const GlyphStyle& style)
{
    std::vector<Path> parts;
    float x = 0.0f;

    for (auto c : text)
    {
        auto glyph = glyphFor (c, style.stroke, style.serifI);
        // Translating before scaling keeps x in glyph-height units. With height 40 and a first
        // glyph of width 0.82 plus spacing 0.1, the second glyph starts at 0.92 × 40 = 36.8
        // pixels.
        const auto t = AffineTransform::translation (x, 0.0f).scaled (style.height);

        for (auto& p : glyph.parts)
        {
            // The glyph is a fresh copy from glyphFor, so transforming its parts in place is local
            // to this loop.
            p.applyTransform (t);
            parts.push_back (p);
        }

        x += glyph.width + style.spacing;
    }

    return parts;
}

float wordWidth (const String& text, const GlyphStyle& style)
{
    float x = 0.0f;

    for (auto c : text)
        x += glyphFor (c, style.stroke, style.serifI).width + style.spacing;

    // Drops the spacing after the last glyph. For "L" with spacing 0.1 and height 40, the result
    // is (0.6 + 0.1 − 0.1) × 40 = 24.
    return (x - style.spacing) * style.height;
}

Image maskOf (const std::vector<Path>& parts, int width, int height, AffineTransform t)
{
    auto mask = newImage (width, height);
    Graphics g (mask);
    g.setColour (Colours::white);

    // Each part is filled in white through the same transform, so the alpha of the mask is the
    // coverage of the union of the parts.
    for (auto& p : parts)
        g.fillPath (p, t);

    return mask;
}

Image maskOf (const Path& path, int width, int height, AffineTransform t)
{
    return maskOf (std::vector<Path> { path }, width, height, t);
}

//==============================================================================
namespace
{
    // Holds the four channels in separate float planes with values from 0 to 255, exactly as the
    // pixels store them. This lets the blur run without losing precision between passes.
    struct FloatPixels
    {
        int w, h;
        std::vector<float> a, r, g, b;

        explicit FloatPixels (const Image& image)
            : w (image.getWidth()), h (image.getHeight()),
              a ((size_t) (w * h)), r (a.size()), g (a.size()), b (a.size())
        {
            const Image::BitmapData bd (image, Image::BitmapData::readOnly);

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    auto* p = reinterpret_cast<const PixelARGB*> (bd.getPixelPointer (x, y));
                    const auto i = (size_t) (y * w + x);
                    a[i] = p->getAlpha();
                    r[i] = p->getRed();
                    g[i] = p->getGreen();
                    b[i] = p->getBlue();
                }
        }

        Image toImage() const
        {
            auto image = newImage (w, h);
            Image::BitmapData bd (image, Image::BitmapData::writeOnly);

            auto clampByte = [] (float v) { return (uint8) jlimit (0, 255, (int) std::lround (v)); };

            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const auto i = (size_t) (y * w + x);
                    const auto alpha = clampByte (a[i]);
                    auto* p = reinterpret_cast<PixelARGB*> (bd.getPixelPointer (x, y));
                    // Rounds each value and clamps it to a byte. Each colour is then capped at
                    // alpha, so blurred values never exceed the alpha of their pixel.
                    p->setARGB (alpha, jmin (alpha, clampByte (r[i])), jmin (alpha, clampByte (g[i])),
                                jmin (alpha, clampByte (b[i])));
                }

            return image;
        }
    };

    void blurChannel (std::vector<float>& c, int w, int h, const std::vector<float>& kernel)
    {
        // The blur is separable: a horizontal pass writes into tmp, and a vertical pass writes
        // back into c.
        const auto radius = (int) kernel.size() / 2;
        std::vector<float> tmp (c.size());

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0.0f;

                for (int k = -radius; k <= radius; ++k)
                {
                    const auto sx = x + k;

                    // Taps that fall outside the image are skipped without renormalising, so
                    // content fades toward transparent at the borders.
                    if (sx >= 0 && sx < w)
                        sum += c[(size_t) (y * w + sx)] * kernel[(size_t) (k + radius)];
                }

                tmp[(size_t) (y * w + x)] = sum;
            }

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0.0f;

                for (int k = -radius; k <= radius; ++k)
                {
                    const auto sy = y + k;

                    if (sy >= 0 && sy < h)
                        sum += tmp[(size_t) (sy * w + x)] * kernel[(size_t) (k + radius)];
                }

                c[(size_t) (y * w + x)] = sum;
            }
    }
}

Image blurred (const Image& source, float sigma)
{
    if (sigma <= 0.0f)
        return copyOf (source);

    // The kernel reaches three sigma on each side. A sigma of 1.5 gives radius 5 and 11 taps.
    const auto radius = (int) std::ceil (sigma * 3.0f);
    std::vector<float> kernel ((size_t) (radius * 2 + 1));
    float total = 0.0f;

    for (int k = -radius; k <= radius; ++k)
    {
        const auto v = std::exp (-(float) (k * k) / (2.0f * sigma * sigma));
        kernel[(size_t) (k + radius)] = v;
        total += v;
    }

    // Normalising to a sum of 1 keeps the total brightness of a flat area unchanged.
    for (auto& v : kernel)
        v /= total;

    FloatPixels px (source);

    // All four channels use the same kernel, so colour and alpha spread together.
    for (auto* c : { &px.a, &px.r, &px.g, &px.b })
        blurChannel (*c, px.w, px.h, kernel);

    return px.toImage();
}

Image dilatedAlpha (const Image& mask, float radius)
{
    const auto w = mask.getWidth(), h = mask.getHeight();
    std::vector<uint8> alpha ((size_t) (w * h));

    {
        const Image::BitmapData bd (mask, Image::BitmapData::readOnly);

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                alpha[(size_t) (y * w + x)] = reinterpret_cast<const PixelARGB*> (bd.getPixelPointer (x, y))->getAlpha();
    }

    struct Tap { int dx, dy; float weight; };
    std::vector<Tap> taps;
    // A tap's weight is radius + 0.5 − distance, clamped to 0 to 1. With radius 2, a tap at
    // distance 1 weighs 1, one at distance 2 weighs 0.5, and one at 2.5 weighs 0, so reach =
    // ceil(2.5) = 3.
    const auto reach = (int) std::ceil (radius + 0.5f);

    for (int dy = -reach; dy <= reach; ++dy)
        for (int dx = -reach; dx <= reach; ++dx)
        {
            const auto d = std::sqrt ((float) (dx * dx + dy * dy));
            const auto weight = jlimit (0.0f, 1.0f, radius + 0.5f - d);

            if (weight > 0.0f)
                taps.push_back ({ dx, dy, weight });
        }

    auto out = newImage (w, h);
    Image::BitmapData bd (out, Image::BitmapData::writeOnly);

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            // Each output pixel is the largest weighted alpha under the disc. The loop stops early
            // once full coverage is reached.
            float best = 0.0f;

            for (auto& tap : taps)
            {
                const auto sx = x + tap.dx, sy = y + tap.dy;

                if (sx >= 0 && sx < w && sy >= 0 && sy < h)
                    best = jmax (best, (float) alpha[(size_t) (sy * w + sx)] * tap.weight);

                if (best >= 255.0f)
                    break;
            }

            const auto v = (uint8) jlimit (0, 255, (int) std::lround (best));
            // Writes the value into all four channels, so the result is a white mask like those
            // from maskOf.
            reinterpret_cast<PixelARGB*> (bd.getPixelPointer (x, y))->setARGB (v, v, v, v);
        }

    return out;
}

void paintMask (Graphics& g, const Image& mask, float x, float y)
{
    g.drawImageTransformed (mask, AffineTransform::translation (x, y), true);
}

Image subtractMask (const Image& mask, const Image& cutter, int dx, int dy)
{
    auto out = copyOf (mask);
    Image::BitmapData bd (out, Image::BitmapData::readWrite);
    const Image::BitmapData cut (cutter, Image::BitmapData::readOnly);

    for (int y = 0; y < out.getHeight(); ++y)
        for (int x = 0; x < out.getWidth(); ++x)
        {
            // The cutter is placed with its origin at (dx, dy) in the mask. Pixels that lie
            // outside it are kept unchanged.
            const auto cx = x - dx, cy = y - dy;

            if (cx < 0 || cy < 0 || cx >= cutter.getWidth() || cy >= cutter.getHeight())
                continue;

            const auto keep = 255 - reinterpret_cast<const PixelARGB*> (cut.getPixelPointer (cx, cy))->getAlpha();
            auto* p = reinterpret_cast<PixelARGB*> (bd.getPixelPointer (x, y));
            // Scales the pixel by 255 minus the cutter's alpha. A fully opaque cutter pixel clears
            // it, and a transparent one leaves it as it was.
            p->multiplyAlpha (keep);
        }

    return out;
}

void forceOpaque (Image& image)
{
    Image::BitmapData bd (image, Image::BitmapData::readWrite);

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            auto* p = reinterpret_cast<PixelARGB*> (bd.getPixelPointer (x, y));
            // Only alpha changes, so a partly transparent pixel keeps its stored colour values.
            p->setAlpha (255);
        }
}

float hashNoise (int x, int y, int seed)
{
    // Mixes the coordinates and the seed with multiplies and xor-shifts, so the same inputs always
    // give the same value.
    auto h = (uint32) x * 374761393u + (uint32) y * 668265263u + (uint32) seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    // Keeps 24 bits and divides by 2^24, so the result lies in [0, 1).
    return (float) (h & 0xffffffu) / (float) 0x1000000;
}

//==============================================================================
Path circle (Point<float> centre, float radius)
{
    Path p;
    p.addEllipse (centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
    return p;
}

Path ring (Point<float> centre, float outerRadius, float innerRadius)
{
    Path p;
    p.addEllipse (centre.x - outerRadius, centre.y - outerRadius, outerRadius * 2.0f, outerRadius * 2.0f);
    p.addEllipse (centre.x - innerRadius, centre.y - innerRadius, innerRadius * 2.0f, innerRadius * 2.0f);
    // Both ellipses wind the same way, so only even-odd filling leaves the inner disc as a hole.
    p.setUsingNonZeroWinding (false);
    return p;
}

Point<float> polar (Point<float> centre, float radius, float angleDegrees)
{
    const auto a = degreesToRadians (angleDegrees);
    // 0 degrees points straight up, and angles grow clockwise on screen because y grows downward.
    // For example, 90 degrees points to the right.
    return { centre.x + radius * std::sin (a), centre.y - radius * std::cos (a) };
}

Colour mix (Colour a, Colour b, float amount)
{
    // Clamps the amount to 0 to 1, so out-of-range values give one colour or the other.
    return a.interpolatedWith (b, jlimit (0.0f, 1.0f, amount));
}

void writePng (const Image& image, const File& file)
{
    // Deletes any existing file first, so the stream writes a fresh file instead of adding to the
    // end of an old one.
    file.deleteFile();
    FileOutputStream out (file);

    // Failing to open or to encode throws with the path.
    if (out.failedToOpen())
        throw std::runtime_error (("cannot write " + file.getFullPathName()).toStdString());

    if (! PNGImageFormat().writeImageToStream (image, out))
        throw std::runtime_error (("cannot encode " + file.getFullPathName()).toStdString());
}
}
