/*
 * Draws the small knobs through the shared knob cache, handing it the 37-unit reference width,
 * this class's own cache and scale, and a factory for the five small-knob pictures.
 */
#include "CustomLookAndFeel_RotarySliderS.h"

#include "KorvaneAssets.h"

// Static, so one cache and its scale serve every small knob in the process.
KnobImageMap CustomLookAndFeel_RotarySliderS::knobImageCache;
float CustomLookAndFeel_RotarySliderS::knobCacheScale = 0.0f;

// The framework's image cache hands back already decoded pictures on later calls instead of
// decoding the embedded data again.
KnobPictures CustomLookAndFeel_RotarySliderS::pictures()
{
    using namespace KorvaneAssets;
    auto get = [] (const char* data, int size) { return juce::ImageCache::getFromMemory (data, size); };
    return { get (knob_small_highlight_png, knob_small_highlight_pngSize),
             get (knob_small_shade_png, knob_small_shade_pngSize),
             get (knob_small_centre_line_png, knob_small_centre_line_pngSize),
             get (knob_small_rim_png, knob_small_rim_pngSize),
             get (knob_small_pointer_png, knob_small_pointer_pngSize) };
}

void CustomLookAndFeel_RotarySliderS::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                                        float sliderPosProportional, float, float, juce::Slider&)
{
    KnobImageCache::draw (g, width, height, sliderPosProportional, referenceWidth, knobImageCache, knobCacheScale,
                          &pictures);
}
