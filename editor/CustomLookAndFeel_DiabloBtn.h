#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The diablo switch: lit eyes and lamp over the panel's mask while it is on.
class CustomLookAndFeel_DiabloBtn : public juce::LookAndFeel_V4
{
public:
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
