#pragma once

#include "ArtKit.h"

#include <vector>

// Every picture of the plug-in, one function each.
namespace pictures
{
    using juce::Image;

    // Panel and controls.
    Image background();
    Image ledOn();
    Image generatePressed();
    Image runIndicator();
    Image sparkleStrip();
    Image typeSwitchThumb();
    Image learnOn();
    Image diabloOn();
    Image dragIcon();

    enum class KnobLayer { highlight, shade, centreLine, rim, pointer };
    Image knobLayer (int size, KnobLayer layer);   // size is 69 or 37
    Image keyKnobPointer();
    Image noteLabel (int index);                   // 0 = C ... 11 = B

    // Display.
    Image idlePicture();
    Image wordmarkTile();
    Image character();
    Image faceSheet();
    Image rings();
    Image letter (char letter);                    // one of L E A R N I G

    // 176 frames of 200x281 bytes, 0 or the ink value, one after another.
    std::vector<juce::uint8> silhouetteSheet();
    juce::MemoryBlock zlibCompress (const std::vector<juce::uint8>& bytes);
}
