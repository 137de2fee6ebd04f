/*
 * Maps the fixed design canvas onto any window: it finds the largest centred area with the
 * design's aspect ratio, then places design rectangles in it by their fractions of the design
 * size. It also gives repaint areas for the top-right corner and the display, the painted canvas
 * height, and each parameter's control and LEARN rectangles looked up by ID.
 */
#include "EditorLayout.h"

namespace EditorLayout
{
    // Dividing by the design size turns a design rectangle into fractions that no longer depend on
    // any window size.
    Fractions fractionsOf (juce::Rectangle<int> r) noexcept
    {
        return { (float) r.getX() / (float) designWidth, (float) r.getY() / (float) designHeight,
                 (float) r.getWidth() / (float) designWidth, (float) r.getHeight() / (float) designHeight };
    }

    // Takes the smaller of the two ratios so the whole design fits, then centres the leftover; in
    // a window twice the design width and three times its height, s is 2, the area spans the full
    // width and half a design height stays empty above and below.
    juce::Rectangle<int> contentAreaFor (int windowWidth, int windowHeight) noexcept
    {
        const float a = (float) windowHeight / (float) designHeight;
        const float b = (float) windowWidth / (float) designWidth;
        const float s = a < b ? a : b;

        const int w = (int) ((double) s * (double) designWidth);
        const int h = (int) ((double) s * (double) designHeight);
        return { (windowWidth - w) / 2, (windowHeight - h) / 2, w, h };
    }

    juce::Rectangle<int> place (Fractions f, juce::Rectangle<int> content) noexcept
    {
        const auto cx = (float) content.getX(), cy = (float) content.getY();
        const auto cw = (float) content.getWidth(), ch = (float) content.getHeight();

        // Values are truncated toward zero, not rounded.
        const float x = cw * f.x + cx;
        const float y = ch * f.y + cy;
        const float w = cw * f.w;
        const float h = ch * f.h;
        return { (int) x, (int) y, (int) w, (int) h };
    }

    juce::Rectangle<int> place (juce::Rectangle<int> designRect, juce::Rectangle<int> content) noexcept
    {
        return place (fractionsOf (designRect), content);
    }

    // The display keeps its fixed design position but takes its size from the picture actually
    // loaded.
    Fractions displayFractions (int imageWidth, int imageHeight) noexcept
    {
        return { (float) AssetSizes::displayX / (float) designWidth, (float) AssetSizes::displayY / (float) designHeight,
                 (float) imageWidth / (float) designWidth, (float) imageHeight / (float) designHeight };
    }

    // Covers the rightmost 7.5% of the content's width and its top 6.25%.
    juce::Rectangle<int> cornerRepaintArea (juce::Rectangle<int> content) noexcept
    {
        const auto x = (float) content.getX(), w = (float) content.getWidth(), h = (float) content.getHeight();
        return { (int) (x + w * 0.925f), content.getY(), (int) (w * 0.075f), (int) (h * 0.0625f) };
    }

    // Starts 4% across and about 45.7% down the content, sized like the display picture scaled to
    // the content.
    juce::Rectangle<int> displayRepaintArea (juce::Rectangle<int> content, int imageWidth, int imageHeight) noexcept
    {
        const auto x = (float) content.getX(), y = (float) content.getY();
        const auto w = (float) content.getWidth(), h = (float) content.getHeight();
        return { (int) (x + w * 0.04f), (int) (y + h * 0.45714286f),
                 (int) ((float) imageWidth / (float) designWidth * w),
                 (int) (h * ((float) imageHeight / (float) designHeight)) };
    }

    // The height the design's aspect ratio gives for that width, truncated.
    int paintedCanvasHeight (int contentWidth) noexcept
    {
        return (int) ((float) contentWidth / ((float) designWidth / (float) designHeight));
    }

    namespace
    {
        struct Placement
        {
            const char* id;
            const layout::Knob* knob;   // null for the type switch
        };

        // Design placement for each parameter ID; the type switch has no knob entry and uses its
        // own rectangle.
        const std::array<Placement, 13> placements { {
            { "osc", &layout::smallKnobs[0] },
            { "detune", &layout::smallKnobs[1] },
            { "subAmount", &layout::smallKnobs[2] },
            { "drive", &layout::smallKnobs[3] },
            { "output", &layout::smallKnobs[4] },
            { "tune", &layout::largeKnobs[0] },
            { "cutoff", &layout::largeKnobs[1] },
            { "resonance", &layout::largeKnobs[2] },
            { "envMod", &layout::largeKnobs[3] },
            { "decay", &layout::largeKnobs[4] },
            { "release", &layout::largeKnobs[5] },
            { "accent", &layout::largeKnobs[6] },
            { "type", nullptr },
        } };

        // A linear search with exact, case-sensitive comparison; an unknown ID gives null.
        const Placement* find (const juce::String& id)
        {
            for (const auto& p : placements)
                if (id == p.id)
                    return &p;
            return nullptr;
        }
    }

    juce::Rectangle<int> controlRect (const juce::String& parameterID)
    {
        if (const auto* p = find (parameterID))
            return p->knob != nullptr ? p->knob->bounds : layout::typeSwitch;
        // Unknown IDs give an empty rectangle.
        return {};
    }

    juce::Rectangle<int> learnRect (const juce::String& parameterID)
    {
        // The type switch has a LEARN toggle but no place for it on the face.
        if (const auto* p = find (parameterID))
            return p->knob != nullptr ? p->knob->learn : juce::Rectangle<int>();
        // Unknown IDs and the type switch both give an empty rectangle, so callers cannot tell
        // them apart by the result.
        return {};
    }
}
