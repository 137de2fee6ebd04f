/*
 * Holds fixed integer rectangles (x, y, width, height) in design-canvas pixels and the knob
 * pointer's angle range. Nothing here scales, so moving a control means changing its numbers here
 * and keeping the matching sizes in AssetSizes in step.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor lays its controls on the 800x560 canvas. The panel art is
// drawn to these rectangles so that every control sits exactly on its picture.
namespace layout
{
    using R = juce::Rectangle<int>;

    // Pairs a caption with the knob's own square and the frame of its LEARN light below it.
    struct Knob
    {
        const char* caption;
        R bounds;
        // 52x22, the same as learnOnWidth and learnOnHeight, so the lit LEARN picture fills it
        // exactly.
        R learn;
    };

    // Knobs are 73 px apart, and each LEARN frame is the knob shifted 7 left and 44 down: 46-7=39,
    // 41+44=85.
    inline const std::array<Knob, 5> smallKnobs { {
        { "WAVE",    { 46, 41, 37, 37 },  { 39, 85, 52, 22 } },
        { "DETUNE",  { 119, 41, 37, 37 }, { 112, 85, 52, 22 } },
        { "SUB OSC", { 192, 41, 37, 37 }, { 185, 85, 52, 22 } },
        { "DRIVE",   { 265, 41, 37, 37 }, { 258, 85, 52, 22 } },
        { "OUTPUT",  { 338, 41, 37, 37 }, { 331, 85, 52, 22 } },
    } };

    // Knobs are 103 px apart, and each LEARN frame is the knob shifted 8 right and 77 down:
    // 55+8=63, 146+77=223.
    inline const std::array<Knob, 7> largeKnobs { {
        { "TUNING",    { 55, 146, 69, 69 },  { 63, 223, 52, 22 } },
        { "CUTOFF",    { 158, 146, 69, 69 }, { 166, 223, 52, 22 } },
        { "RESONANCE", { 261, 146, 69, 69 }, { 269, 223, 52, 22 } },
        { "ENV MOD",   { 364, 146, 69, 69 }, { 372, 223, 52, 22 } },
        { "DECAY",     { 467, 146, 69, 69 }, { 475, 223, 52, 22 } },
        { "RELEASE",   { 570, 146, 69, 69 }, { 578, 223, 52, 22 } },
        { "ACCENT",    { 673, 146, 69, 69 }, { 681, 223, 52, 22 } },
    } };

    inline const R typeSwitch { 5, 145, 25, 69 };
    // 62x67, matching diabloOnWidth and diabloOnHeight.
    inline const R diablo { 404, 37, 62, 67 };
    // Must equal displayX, displayY, displayWidth and displayHeight in AssetSizes.
    inline const R display { 32, 256, 736, 144 };
    inline const R logo { 500, 8, 294, 78 };
    inline const R keyKnob { 43, 448, 69, 69 };
    // Indexed in step with optionCaptions.
    inline const std::array<R, 3> optionButtons { { { 128, 487, 48, 31 }, { 193, 487, 48, 31 }, { 258, 487, 48, 31 } } };
    inline const std::array<const char*, 3> optionCaptions { { "ACCENT", "SLIDE", "REST" } };
    inline const R generate { 344, 453, 92, 44 };
    inline const R runStop { 494, 473, 66, 44 };
    inline const R dragSource { 603, 424, 106, 101 };
    inline const R reset { 722, 424, 42, 101 };
    inline const R notice { 770, 6, 24, 24 };

    // Knob travel: 300 degrees, centred on 12 o'clock.
    constexpr float knobStartAngle = -150.0f;
    constexpr float knobEndAngle = 150.0f;
}
