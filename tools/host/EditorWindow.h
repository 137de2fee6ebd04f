#pragma once

#include <juce_core/juce_core.h>

namespace korvane::host
{
    // Opens the plug-in's editor in a window of its own at the screen's top
    // left and keeps it there for `seconds`, so that the screen can be
    // captured from outside. Prints "editor <width>x<height>" once it shows.
    // Returns a process exit code.
    int showEditor (const juce::File& pluginFile, double seconds);
}
