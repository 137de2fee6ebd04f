#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Reads a state block (the framework's binary XML) as `getXmlFromBinary`
// does, but hands its text to the framework's parser only when the screen
// accepts it. Anything else yields nothing, like any other unreadable block.
std::unique_ptr<juce::XmlElement> readStateXml (const void* data, int sizeInBytes);
