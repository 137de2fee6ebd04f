#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's compiled-in pictures, decoded through the framework's image
// cache: each call is a cache lookup once a picture has been decoded.
namespace EditorPictures
{
    juce::Image background();
    juce::Image ledOn();
    juce::Image generatePressed();
    juce::Image runIndicator();
    juce::Image sparkleStrip();
    juce::Image typeSwitchThumb();
    juce::Image learnOn();
    juce::Image diabloOn();
    juce::Image dragIcon();
    juce::Image keyKnobPointer();
    juce::Image largeKnobRim();
    juce::Image noteLabel (int index);   // 0 = C ... 11 = B; invalid outside

}
