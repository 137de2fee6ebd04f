#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The KEY knob: the chosen note's name upright in the middle, the large
// knob's rim and a turning pointer. Cheap enough to draw without a cache.
class CustomLookAndFeel_RotarySliderKEY : public juce::LookAndFeel_V4
{
public:
    static constexpr int referenceWidth = 69;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Where the note label goes on a knob of this size.
    static juce::Rectangle<int> labelArea (int width, int height);

    // Index into the note labels (0 = C) for a slider value; negative for none.
    static int noteIndex (double sliderValue);
};
