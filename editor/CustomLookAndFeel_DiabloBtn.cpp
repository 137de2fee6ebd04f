/*
 * Passes only the tick state and the diablo lit picture to the shared toggle drawing; box
 * coordinates and hover flags go unused.
 */
#include "CustomLookAndFeel_DiabloBtn.h"

#include "EditorPictures.h"
#include "ToggleArt.h"

void CustomLookAndFeel_DiabloBtn::drawTickBox (juce::Graphics& g, juce::Component& component, float, float, float,
                                               float, bool ticked, bool, bool, bool)
{
    ToggleArt::drawLit (g, component, ticked, EditorPictures::diabloOn());
}
