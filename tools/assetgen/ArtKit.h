#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Small drawing toolkit shared by every picture of the generator. Everything
// here is deterministic: randomness comes only from seeded juce::Random.
namespace art
{
    using juce::Colour;
    using juce::Graphics;
    using juce::Image;
    using juce::Path;
    using juce::Point;
    using juce::Rectangle;

    // Transparent 32-bit software image; never a native one, so the pixels
    // cannot depend on the machine's graphics back end.
    Image newImage (int width, int height);
    Image copyOf (const Image& source);

    // --- text ---------------------------------------------------------------
    // Loads DejaVu from the given folder; throws std::runtime_error when missing.
    void loadFonts (const juce::File& folder);
    void releaseFonts();

    struct TextStyle
    {
        bool bold = true;
        float capHeight = 7.0f;       // height of a capital letter in pixels
        float widthScale = 1.0f;      // < 1 condenses
        float tracking = 0.0f;        // extra space between letters, in pixels
    };

    // The outline of a line of text, laid out with its baseline at y = 0 and
    // its left edge at x = 0.
    Path textPath (const juce::String& text, const TextStyle& style);

    enum class Align { left, centre, right };

    // Fills a text path whose capitals are vertically centred on centreY.
    void drawText (Graphics& g, const juce::String& text, const TextStyle& style,
                   float x, float centreY, Align align);
    Rectangle<float> textBounds (const juce::String& text, const TextStyle& style);

    // --- the house alphabet ------------------------------------------------------
    // The maker's and the product's wordmarks are built from these shapes, not
    // from a font. Letters are one unit tall; stroke is the stem thickness.
    struct GlyphStyle
    {
        float height = 40.0f;
        float stroke = 0.22f;          // relative to the height
        float spacing = 0.14f;         // relative to the height
        bool serifI = false;           // I with bars, for wide cells
    };

    // The filled parts of one word (each part painted on its own, so overlaps
    // never cancel), laid out from (0, 0) at the top left.
    std::vector<Path> wordParts (const juce::String& text, const GlyphStyle& style);
    float wordWidth (const juce::String& text, const GlyphStyle& style);

    // White, anti-aliased mask of shapes, for compositing with any brush.
    Image maskOf (const std::vector<Path>& parts, int width, int height,
                  juce::AffineTransform t = {});
    Image maskOf (const Path& path, int width, int height, juce::AffineTransform t = {});

    // --- pixel operations ------------------------------------------------------
    // Separable Gaussian blur of the premultiplied channels (radius = sigma * 3).
    Image blurred (const Image& source, float sigma);
    // Morphological growth of the alpha channel by a round element.
    Image dilatedAlpha (const Image& mask, float radius);
    // Draws the alpha of mask filled with the graphics context's current brush.
    void paintMask (Graphics& g, const Image& mask, float x = 0.0f, float y = 0.0f);
    // A mask whose alpha is multiplied by (1 - alpha of cutter).
    Image subtractMask (const Image& mask, const Image& cutter, int dx = 0, int dy = 0);
    void forceOpaque (Image& image);

    // Deterministic value noise in [0, 1).
    float hashNoise (int x, int y, int seed);

    // --- shapes ----------------------------------------------------------------
    Path circle (Point<float> centre, float radius);
    Path ring (Point<float> centre, float outerRadius, float innerRadius);
    // Radial direction of a knob angle in degrees (0 = 12 o'clock, clockwise).
    Point<float> polar (Point<float> centre, float radius, float angleDegrees);

    Colour mix (Colour a, Colour b, float amount);

    // --- output --------------------------------------------------------------------
    // PNG written through the framework's writer: an image with an alpha
    // channel is stored as 8-bit RGBA.
    void writePng (const Image& image, const juce::File& file);
}
