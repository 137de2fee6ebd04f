/*
 * Draws the KEY knob in three layers: the note label for the value's pitch class fitted into a
 * centred square, the large rim stretched over the whole knob, and the pointer placed by the
 * shared knob geometry for the current position.
 */
#include "CustomLookAndFeel_RotarySliderKEY.h"

#include "EditorPictures.h"
#include "KnobImageCache.h"

// A 32-unit square scaled by width/69, centred and raised by one scaled unit; on a 138 by 138 knob
// s is 2, m is 64 and the area is (37, 35, 64, 64).
juce::Rectangle<int> CustomLookAndFeel_RotarySliderKEY::labelArea (int width, int height)
{
    const float s = (float) width / (float) referenceWidth;
    const int m = (int) (32.0f * s);
    return { (width - m) / 2, (height - m) / 2 - (int) s, m, m };
}

// The cast truncates toward zero and % keeps the sign, so 14 gives 2 while -3.5 gives -3, which
// the drawer skips.
int CustomLookAndFeel_RotarySliderKEY::noteIndex (double sliderValue)
{
    return (int) sliderValue % 12;
}

void CustomLookAndFeel_RotarySliderKEY::drawRotarySlider (juce::Graphics& g, int, int, int width, int height,
                                                          float sliderPosProportional, float, float,
                                                          juce::Slider& slider)
{
    const float s = (float) width / (float) referenceWidth;

    if (const int k = noteIndex (slider.getValue()); k >= 0 && k <= 11)
    {
        const auto label = EditorPictures::noteLabel (k);
        const auto area = labelArea (width, height);
        if (label.isValid())
            g.drawImage (label, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                         0, 0, label.getWidth(), label.getHeight());
    }

    if (const auto rim = EditorPictures::largeKnobRim(); rim.isValid())
        g.drawImage (rim, 0, 0, width, height, 0, 0, rim.getWidth(), rim.getHeight());

    const auto pointer = EditorPictures::keyKnobPointer();
    // The transformed draw is skipped when the knob lies wholly outside the area being repainted.
    if (pointer.isValid() && ! g.isClipEmpty())
        g.drawImageTransformed (pointer, KnobGeometry::knobTransform (s, KnobGeometry::keyAngleFor (sliderPosProportional),
                                                                      width, height));
}
