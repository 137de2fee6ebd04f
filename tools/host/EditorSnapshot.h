#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace korvane::host
{
    // For commands that open windows under a bare X server (Xvfb): Xlib's
    // thread support and an error handler that lets the framework's requests
    // for window-manager atoms fail quietly. Must run before the framework
    // initialises; does nothing without Xlib.
    void prepareWindowSystem();

    struct SnapshotRequest
    {
        juce::File plugin;
        juce::File output;             // PNG
        int width = 0, height = 0;     // 0: the editor's own size
        double seconds = 1.0;          // shown this long before the capture
        bool play = false;             // run the audio with a playing transport meanwhile
        juce::StringArray sets;        // id=value
    };

    using ParameterSetter = bool (*) (juce::AudioPluginInstance&, const juce::String& assignment);

    // Opens the plug-in's editor in a real window at the screen's top left,
    // lets it run, and saves what the screen shows of it. The framework's own
    // snapshot of a hosted editor holds only the host's wrapper, so the
    // capture is taken from the X server (ImageMagick's import).
    int snapshotEditor (const SnapshotRequest&, ParameterSetter);
}
