#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The phrase-option toggles draw nothing: their lamps are part of the
// editor's own painting.
class CustomLookAndFeel_OptionBtn : public juce::LookAndFeel_V4
{
public:
    void drawTickBox (juce::Graphics&, juce::Component&, float, float, float, float, bool, bool, bool,
                      bool) override
    {
    }
};
