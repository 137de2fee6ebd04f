# 64-bit Windows from Linux with Debian's MinGW-w64 (posix threads: the
# framework uses std::thread and std::mutex).
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#         -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
#         -DKORVANE_MINGW_PREFIX=<where scripts/build-mingw-deps.sh installed>
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KORVANE_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KORVANE_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KORVANE_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${KORVANE_MINGW_TRIPLE}-windres)

# Try-compiles see the cache of the outer project only through this list.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES KORVANE_MINGW_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${KORVANE_MINGW_TRIPLE} ${KORVANE_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# Host packages (Linux GTest and the like) must not leak in; the framework
# itself is found through JUCE_DIR, and its juceaide is a native program.
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config answers for the cross libraries only.
set(ENV{PKG_CONFIG_LIBDIR} "${KORVANE_MINGW_PREFIX}/lib/pkgconfig:/usr/${KORVANE_MINGW_TRIPLE}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The modules must import nothing but Windows' own DLLs: the compiler's
# runtime, winpthread and zlib go in statically.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Shipped modules carry no symbols (half their size).
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")

# ctest runs the cross-built programs under Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run.sh")
