#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The type switch: a fader cap picture on the panel's slot, scaled with the
// switch's width; the slot itself is part of the background.
class CustomLookAndFeel_TypeSlider : public juce::LookAndFeel_V4
{
public:
    static constexpr int referenceWidth = 25;

    CustomLookAndFeel_TypeSlider();

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle,
                           juce::Slider&) override;

    // The framework keeps its thumb inset fixed in pixels; the cap grows with
    // the window, so the inset has to grow too or the cap is cut off at the
    // ends of its travel.
    int getSliderThumbRadius (juce::Slider&) override;

    // Top-left corner of the cap for a slider of this width whose thumb
    // centre is at sliderPos.
    static juce::Point<int> thumbOrigin (int x, int width, float sliderPos, int thumbWidth, int thumbHeight);

    juce::Image thumbImage;
};
