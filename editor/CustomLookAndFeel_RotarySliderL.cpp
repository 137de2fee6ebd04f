/*
 * Draws the large knobs through the shared knob cache, handing it the 69-unit reference width,
 * this class's own cache and scale, and a factory for the five large-knob pictures.
 */
#include "CustomLookAndFeel_RotarySliderL.h"

#include "KorvaneAssets.h"

// Static, so one cache and its scale serve every large knob in the process.
KnobImageMap CustomLookAndFeel_RotarySliderL::knobImageCache;
float CustomLookAndFeel_RotarySliderL::knobCacheScale = 0.0f;

// The framework's image cache hands back already decoded pictures on later calls instead of
// decoding the embedded data again.
KnobPictures CustomLookAndFeel_RotarySliderL::pictures()
{
    using namespace KorvaneAssets;
    auto get = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };
    return { get (knob_large_highlight_png, knob_large_highlight_pngSize),
             get (knob_large_shade_png, knob_large_shade_pngSize),
             get (knob_large_centre_line_png, knob_large_centre_line_pngSize),
             get (knob_large_rim_png, knob_large_rim_pngSize),
             get (knob_large_pointer_png, knob_large_pointer_pngSize) };
}

void CustomLookAndFeel_RotarySliderL::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                                        float sliderPosProportional, float, float, juce::Slider&)
{
    KnobImageCache::draw (g, width, height, sliderPosProportional, referenceWidth, knobImageCache, knobCacheScale,
                          &pictures);
}
