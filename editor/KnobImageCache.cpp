/*
 * Turns a knob's proportional position into a pointer angle and three light-layer opacities, then
 * composes the rotated layers, rim and pointer into one picture. draw keeps those pictures in a
 * caller-owned map keyed by tenths of a degree, valid for one scale only: a new scale empties the
 * map, and a new angle is composed and stored. The map and its scale live with the caller, so
 * several knobs drawn with the same arguments share the composed pictures.
 */
#include "KnobImageCache.h"

#include <cmath>

namespace KnobGeometry
{
    float angleFor (float pos) noexcept
    {
        // For example, pos 0 gives -150, 0.5 gives 0 and 1 gives 150.
        return (float) (300.0 * (double) pos - 150.0);
    }

    float keyAngleFor (float pos) noexcept
    {
        return 300.0f * pos - 150.0f;
    }

    int cacheKey (float angleDegrees) noexcept
    {
        // For example, 12.37 gives 123. Angles from -0.09 to 0.09 all give key 0, so they share
        // one picture.
        return (int) (angleDegrees * 10.0f);
    }

    LayerOpacities layerOpacities (float angle) noexcept
    {
        // fmod keeps the sign of its input, so the angle is wrapped into 0..360; -60 becomes 300.
        float m = std::fmod (angle, 360.0f);
        if (m < 0.0f)
            m += 360.0f;

        LayerOpacities o;

        // The half-turn shift puts 12 o'clock at t = 180. The highlight is 1 there and reaches 0
        // sixty degrees either side: angle 30 gives t = 210 and highlight 0.5.
        const float t = std::fmod (m + 180.0f, 360.0f);
        if (t >= 120.0f && t <= 180.0f)
            o.highlight = (t - 120.0f) / 60.0f;
        else if (t > 180.0f && t <= 240.0f)
            o.highlight = 1.0f - (t - 180.0f) / 60.0f;

        const float ms = std::fmod (m, 360.0f);
        float shade = 0.0f;
        if (ms >= 100.0f && ms <= 180.0f)
            shade = (ms - 100.0f) / 80.0f;
        else if (ms > 180.0f && ms <= 260.0f)
            shade = 1.0f - (ms - 180.0f) / 80.0f;
        // At the ends of travel, 150 and -150 (wrapped to 210), the ramp reaches 0.625, giving a
        // shade of 0.375.
        o.shade = 0.6f * shade;

        // The centre line is 1 at 12 o'clock and falls to 0 by 120 degrees either side: an angle
        // of 60 or -60 gives r = 0.5 and an opacity of 0.5.
        const float r = juce::jlimit (0.0f, 1.0f, 1.5f * (m <= 180.0f ? m / 180.0f : 1.0f - (m - 180.0f) / 180.0f));
        o.centreLine = (float) (1.0 - (double) r);
        return o;
    }

    juce::AffineTransform knobTransform (float scale, float angleDegrees, int width, int height) noexcept
    {
        // The scale is applied before the rotation, so the pivot is given in the knob's own
        // pixels.
        return juce::AffineTransform::scale (scale)
                   .rotated (angleDegrees * 3.1415927f / 180.0f, (float) width * 0.5f, (float) height * 0.5f);
    }
}

namespace KnobImageCache
{
    namespace
    {
        void drawStored (juce::Graphics& g, const juce::Image& picture)
        {
            if (picture.isValid() && ! g.isClipEmpty())
                g.drawImageAt (picture, 0, 0);
        }

        // Through an intermediate image, so the transformed draw carries the
        // layer's opacity exactly as the layer itself would.
        void drawLayer (juce::Graphics& g, const juce::Image& layer, float opacity, const juce::AffineTransform& t)
        {
            if (! layer.isValid())
                return;

            juce::Image faded (juce::Image::ARGB, layer.getWidth(), layer.getHeight(), true);
            {
                // The inner scope ends this drawing context before faded is drawn onto g.
                juce::Graphics fg (faded);
                fg.setOpacity (opacity);
                fg.drawImageAt (layer, 0, 0);
            }
            g.drawImageTransformed (faded, t);
        }
    }

    juce::Image compose (const KnobPictures& p, int width, int height, float scale, float angle)
    {
        juce::Image knob (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true,
                          juce::NativeImageType());
        juce::Graphics kg (knob);

        const auto t = KnobGeometry::knobTransform (scale, angle, width, height);
        const auto light = KnobGeometry::layerOpacities (angle);

        drawLayer (kg, p.highlight, light.highlight, t);
        drawLayer (kg, p.shade, light.shade, t);
        drawLayer (kg, p.centreLine, light.centreLine, t);

        // The rim is stretched onto the whole knob and never rotated. It is drawn over the light
        // layers and under the pointer.
        if (p.rim.isValid())
            kg.drawImage (p.rim, 0, 0, width, height, 0, 0, p.rim.getWidth(), p.rim.getHeight());

        if (p.pointer.isValid())
            kg.drawImageTransformed (p.pointer, t);

        return knob;
    }

    void draw (juce::Graphics& g, int width, int height, float pos, int referenceWidth,
               KnobImageMap& cache, float& cacheScale, KnobPictures (*loadPictures)())
    {
        const float angle = KnobGeometry::angleFor (pos);
        const float scale = (float) width / (float) referenceWidth;

        // Any scale change beyond a thousandth discards every stored picture, because they were
        // composed at the old size.
        if (std::abs (cacheScale - scale) > 0.001f)
        {
            cache.clear();
            cacheScale = scale;
        }

        const int key = KnobGeometry::cacheKey (angle);
        if (const auto found = cache.find (key); found != cache.end())
        {
            drawStored (g, found->second);
            return;
        }

        auto picture = compose (loadPictures(), width, height, scale, angle);

        // The check runs before the insert, so the map can hold 101 pictures; the 102nd new angle
        // clears it and starts again at one.
        if (cache.size() > maxEntries)
            cache.clear();

        cache.emplace (key, picture);
        drawStored (g, picture);
    }
}
