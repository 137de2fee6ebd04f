#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "KnobImageCache.h"

// The five small knobs: rim, turning pointer and turning light, drawn from
// 37x37 pictures scaled to the knob's width.
class CustomLookAndFeel_RotarySliderS : public juce::LookAndFeel_V4
{
public:
    static constexpr int referenceWidth = 37;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    // Shared by every editor in the process; an editor clears it as it closes.
    static KnobImageMap knobImageCache;
    static float knobCacheScale;

    static KnobPictures pictures();
};
