/*
 * Passes only the tick state and the LEARN lit picture to the shared toggle drawing; box
 * coordinates and hover flags go unused.
 */
#include "CustomLookAndFeel_LearnBtn.h"

#include "EditorPictures.h"
#include "ToggleArt.h"

void CustomLookAndFeel_LearnBtn::drawTickBox (juce::Graphics& g, juce::Component& component, float, float, float,
                                              float, bool ticked, bool, bool, bool)
{
    ToggleArt::drawLit (g, component, ticked, EditorPictures::learnOn());
}
