#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The update notice: a red disc with a white exclamation mark, drawn from
// shapes at any size. The button's picture only makes the framework draw it.
class CustomLookAndFeel_NoticationBtn : public juce::LookAndFeel_V4
{
public:
    void drawImageButton (juce::Graphics&, juce::Image*, int imageX, int imageY, int imageW, int imageH,
                          const juce::Colour& overlayColour, float imageOpacity, juce::ImageButton&) override;

    struct Marks
    {
        juce::Rectangle<float> disc, bar, dot;
    };

    static Marks marksFor (float width, float height);
};
