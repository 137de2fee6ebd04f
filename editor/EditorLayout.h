#pragma once

#include <juce_graphics/juce_graphics.h>

#include "AssetSizes.h"
#include "PanelLayout.h"

// Where the face's 800x560 canvas and its controls land inside a window of
// any size. The arithmetic is single precision and truncating on purpose:
// the controls, the painted canvas and the repaint areas all use these
// functions, so they stay in register with each other at every size.
namespace EditorLayout
{
    constexpr int designWidth = AssetSizes::canvasWidth;
    constexpr int designHeight = AssetSizes::canvasHeight;

    constexpr int minimumWidth = designWidth, minimumHeight = designHeight;
    constexpr int maximumWidth = designWidth * 4, maximumHeight = designHeight * 4;

    // A rectangle as fractions of the canvas: x and width of 800, y and height of 560.
    struct Fractions
    {
        float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    };

    Fractions fractionsOf (juce::Rectangle<int> designRect) noexcept;

    // The canvas letterboxed, centred, into a window of this size.
    juce::Rectangle<int> contentAreaFor (int windowWidth, int windowHeight) noexcept;

    // A canvas rectangle mapped into the window through `contentArea`.
    juce::Rectangle<int> place (Fractions, juce::Rectangle<int> contentArea) noexcept;
    juce::Rectangle<int> place (juce::Rectangle<int> designRect, juce::Rectangle<int> contentArea) noexcept;

    // The display picture's place: its width and height follow the image.
    Fractions displayFractions (int imageWidth, int imageHeight) noexcept;

    // Repaint areas of the timer: the top-right corner (update notice and
    // sparkle) and the display.
    juce::Rectangle<int> cornerRepaintArea (juce::Rectangle<int> contentArea) noexcept;
    juce::Rectangle<int> displayRepaintArea (juce::Rectangle<int> contentArea, int imageWidth, int imageHeight) noexcept;

    // Height of the scaled canvas in paint: it follows the content width.
    int paintedCanvasHeight (int contentWidth) noexcept;

    // Canvas rectangles of a parameter's knob (or the type switch) and of its
    // LEARN toggle; empty for an ID that has none.
    juce::Rectangle<int> controlRect (const juce::String& parameterID);
    juce::Rectangle<int> learnRect (const juce::String& parameterID);
}
