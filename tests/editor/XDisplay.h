#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX || JUCE_BSD
 #include <dlfcn.h>
#endif

// For tests that put real windows on screen. scripts/test.sh runs them under
// xvfb-run; without a display they skip.
inline bool haveDisplay()
{
   #if JUCE_LINUX || JUCE_BSD
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return false;
   #endif
    return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr;
}

// A bare X server has no window manager, and the framework asks for its
// properties; a plug-in's host would ignore the resulting errors, and
// Xlib's default handler ends the process. Once the display is open.
inline void ignoreXErrors()
{
   #if JUCE_LINUX || JUCE_BSD
    using Handler = int (*) (void*, void*);
    using SetHandler = Handler (*) (Handler);
    if (auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD))
    {
        if (auto setHandler = reinterpret_cast<SetHandler> (dlsym (x11, "XSetErrorHandler")))
            setHandler ([] (void*, void*) { return 0; });
        dlclose (x11);
    }
   #endif
}

// For a test's set-up: false when no window can open; otherwise X errors are
// ignored from here on.
inline bool openDisplay()
{
    if (! haveDisplay())
        return false;
    ignoreXErrors();
    return true;
}
