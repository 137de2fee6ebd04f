#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "KnobImageCache.h"

// The seven large knobs: rim, turning pointer and turning light, drawn from
// 69x69 pictures scaled to the knob's width.
class CustomLookAndFeel_RotarySliderL : public juce::LookAndFeel_V4
{
public:
    static constexpr int referenceWidth = 69;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Shared by every editor in the process; an editor clears it as it closes.
    static KnobImageMap knobImageCache;
    static float knobCacheScale;

    static KnobPictures pictures();
};
