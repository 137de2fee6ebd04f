#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A LEARN toggle: the lit frame over the panel's caption while it is on,
// nothing while it is off.
class CustomLookAndFeel_LearnBtn : public juce::LookAndFeel_V4
{
public:
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
};
