/*
 * Hands each compiled-in picture's bytes and byte count to the framework's image cache and returns
 * what it decodes. A macro stamps out one accessor per picture. noteLabel picks one of twelve
 * table entries and returns an invalid image for any other index, so callers should check isValid
 * before drawing.
 */
#include "EditorPictures.h"

#include "KorvaneAssets.h"

#include <array>

namespace EditorPictures
{
    namespace
    {
        juce::Image fromMemory (const char* data, int size)
        {
            return juce::ImageCache::getFromMemory (data, size);
        }
    }

// Each use defines a function named by the first argument that reads the symbol and the symbol
// with Size appended: KORVANE_PICTURE (ledOn, led_on_png) reads led_on_png and led_on_pngSize.
#define KORVANE_PICTURE(function, symbol) \
    juce::Image function() { return fromMemory (KorvaneAssets::symbol, KorvaneAssets::symbol##Size); }

    KORVANE_PICTURE (background, background_png)
    KORVANE_PICTURE (ledOn, led_on_png)
    KORVANE_PICTURE (generatePressed, generate_pressed_png)
    KORVANE_PICTURE (runIndicator, run_indicator_png)
    KORVANE_PICTURE (sparkleStrip, sparkle_strip_png)
    KORVANE_PICTURE (typeSwitchThumb, type_switch_thumb_png)
    KORVANE_PICTURE (learnOn, learn_on_png)
    KORVANE_PICTURE (diabloOn, diablo_on_png)
    KORVANE_PICTURE (dragIcon, drag_icon_png)
    KORVANE_PICTURE (keyKnobPointer, key_knob_pointer_png)
    KORVANE_PICTURE (largeKnobRim, knob_large_rim_png)

#undef KORVANE_PICTURE

    juce::Image noteLabel (int index)
    {
        using namespace KorvaneAssets;
        // Built once, on the first call; a label's position in the table is the index callers
        // pass.
        static const std::array<std::pair<const char*, int>, 12> labels { {
            { note_label_00_png, note_label_00_pngSize }, { note_label_01_png, note_label_01_pngSize },
            { note_label_02_png, note_label_02_pngSize }, { note_label_03_png, note_label_03_pngSize },
            { note_label_04_png, note_label_04_pngSize }, { note_label_05_png, note_label_05_pngSize },
            { note_label_06_png, note_label_06_pngSize }, { note_label_07_png, note_label_07_pngSize },
            { note_label_08_png, note_label_08_pngSize }, { note_label_09_png, note_label_09_pngSize },
            { note_label_10_png, note_label_10_pngSize }, { note_label_11_png, note_label_11_pngSize },
        } };

        // For example, -1 or 12 gives a default-constructed, invalid image rather than a table
        // read.
        if (index < 0 || index >= (int) labels.size())
            return {};
        return fromMemory (labels[(size_t) index].first, labels[(size_t) index].second);
    }
}
