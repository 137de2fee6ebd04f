#pragma once

#include "ArtKit.h"

#include <map>
#include <vector>

// A review sheet: the editor's face with every overlay at its canvas position,
// each display scene as the renderer composes it, and every picture on its own.
namespace contact
{
    // Pictures by file name without the extension.
    using PictureSet = std::map<juce::String, juce::Image>;

    juce::Image sheet (const PictureSet& pictures, const std::vector<juce::uint8>& silhouettes);

    // The editor's face in enlarged quarters, for checking detail by eye.
    std::vector<juce::Image> closeUps (const PictureSet& pictures, const std::vector<juce::uint8>& silhouettes);
}
