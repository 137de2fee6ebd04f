#pragma once

#include <ostream>

// The plug-in files this build made, one per format, as the host tests load
// them (their paths come from the build).
struct PluginFormat { const char* label; const char* path; bool isVst3; };

inline void PrintTo (const PluginFormat& format, std::ostream* os) { *os << format.label; }

inline const PluginFormat builtPluginFiles[] {
    { "VST3", KORVANE_VST3_PATH, true },
    { "VST", KORVANE_VST2_PATH, false },
};
