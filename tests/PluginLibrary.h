#pragma once

// Loads a built plug-in module and finds its exports, as a host does.
#ifdef _WIN32
 #include <windows.h>
#else
 #include <dlfcn.h>
#endif

#include <string>

#ifdef _WIN32
inline void* openLibrary (const char* path) { return (void*) LoadLibraryA (path); }
inline void* findSymbol (void* library, const char* name) { return (void*) GetProcAddress ((HMODULE) library, name); }
inline std::string loadError() { return "error " + std::to_string (GetLastError()); }
#else
inline void* openLibrary (const char* path) { return dlopen (path, RTLD_NOW | RTLD_LOCAL); }
inline void* findSymbol (void* library, const char* name) { return dlsym (library, name); }
inline std::string loadError() { return dlerror(); }
#endif
