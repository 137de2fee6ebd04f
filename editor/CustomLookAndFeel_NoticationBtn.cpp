/*
 * Draws the update notice entirely from shapes sized to the button: a red ellipse filling its
 * bounds, then a white bar and dot over it.
 */
#include "CustomLookAndFeel_NoticationBtn.h"

// Because c comes from the width alone, the marks keep their proportions whatever the height; on a
// 48-wide button c is 2, giving a bar at (20, 8) of 8 by 20 and a dot at (20, 34) of 8 by 8.
CustomLookAndFeel_NoticationBtn::Marks CustomLookAndFeel_NoticationBtn::marksFor (float w, float h)
{
    // Marks drawn on a 24-pixel grid, scaled by the width only.
    const float c = w / 24.0f;
    return { { 0.0f, 0.0f, w, h },
             { 10.0f * c, 4.0f * c, 4.0f * c, 10.0f * c },
             { 10.0f * c, 17.0f * c, 4.0f * c, 4.0f * c } };
}

void CustomLookAndFeel_NoticationBtn::drawImageButton (juce::Graphics& g, juce::Image*, int, int, int, int,
                                                       const juce::Colour&, float, juce::ImageButton& button)
{
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

    const auto marks = marksFor ((float) button.getWidth(), (float) button.getHeight());

    g.setColour (juce::Colour (0xffff0000));
    g.fillEllipse (marks.disc);

    juce::Path exclamation;
    exclamation.addRectangle (marks.bar);
    exclamation.addRectangle (marks.dot);
    g.setColour (juce::Colour (0xffffffff));
    g.fillPath (exclamation);
}
