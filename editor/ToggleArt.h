#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace ToggleArt
{
    // A toggle's lit picture over the whole toggle while it is on, whatever
    // tick box the framework proposes; nothing while it is off.
    inline void drawLit (juce::Graphics& g, juce::Component& toggle, bool ticked, const juce::Image& lit)
    {
        g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);

        if (ticked && lit.isValid())
            g.drawImage (lit, 0, 0, toggle.getWidth(), toggle.getHeight(), 0, 0, lit.getWidth(), lit.getHeight());
    }
}
