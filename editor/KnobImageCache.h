#pragma once

#include <juce_graphics/juce_graphics.h>

#include <unordered_map>

// Knob drawing shared by the look-and-feels of the large, small and KEY
// knobs: the pointer angle, the angle-dependent light and the cache of
// composed knob pictures.
namespace KnobGeometry
{
    // 300 degrees of travel centred on 12 o'clock. The large and small knobs
    // work out the angle in double precision, the KEY knob in single.
    float angleFor (float sliderPosProportional) noexcept;
    float keyAngleFor (float sliderPosProportional) noexcept;

    // Tenths of a degree, truncated toward zero.
    int cacheKey (float angleDegrees) noexcept;

    struct LayerOpacities
    {
        float highlight = 0.0f;
        float shade = 0.0f;
        float centreLine = 0.0f;
    };

    // The light falls from above, so the highlight fades as the face turns
    // away from 12 o'clock and the shade grows towards the ends of travel.
    LayerOpacities layerOpacities (float angleDegrees) noexcept;

    // Maps a picture of `referenceWidth` onto the knob's width-by-width square
    // and turns it about the knob's centre (clockwise for positive angles).
    juce::AffineTransform knobTransform (float scale, float angleDegrees, int width, int height) noexcept;
}

// The five layers of a large or small knob.
struct KnobPictures
{
    juce::Image highlight, shade, centreLine, rim, pointer;
};

// Composed knob pictures by cache key, all for one scale. The large and the
// small knob's look-and-feel keep one map each, shared by every editor in the
// process; only the message thread touches them.
using KnobImageMap = std::unordered_map<int, juce::Image>;

namespace KnobImageCache
{
    // Past this many entries the next new angle clears the map first.
    constexpr size_t maxEntries = 100;

    // Draws the knob at the component's origin. A picture not yet composed
    // for this angle at this scale is composed and stored first; a change of
    // scale empties the map.
    void draw (juce::Graphics& g, int width, int height, float sliderPosProportional, int referenceWidth,
               KnobImageMap& cache, float& cacheScale, KnobPictures (*loadPictures)());

    juce::Image compose (const KnobPictures& pictures, int width, int height, float scale, float angleDegrees);
}
