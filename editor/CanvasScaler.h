#pragma once

#include <juce_graphics/juce_graphics.h>

// Nearest-neighbour scaling of the opaque design canvas into a picture the
// size of its place in the window. The framework's transformed image fill
// does the same pixel by pixel through the general path, three to four times
// slower at twice the design size; this works row by row and only over the
// area that is being repainted.
class CanvasScaler
{
public:
    // Brings `scaled` to `size` (reallocating only when the size changes) and
    // fills `area` of it (in its own coordinates) from `canvas`. Each target
    // pixel takes the canvas pixel under its centre.
    void scale (const juce::Image& canvas, juce::Rectangle<int> area, juce::Point<int> size);

    const juce::Image& getScaled() const noexcept { return scaled; }

private:
    juce::Image scaled;
    std::vector<int> sourceColumns;
};
