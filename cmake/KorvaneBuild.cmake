# How the build trees are put together: one copy of the framework for the
# programs that host the plug-in, a fast linker for the test trees, and the
# test suites' registration with ctest.

# lld links the large test programs in a fraction of the default linker's
# time. Not for Release: its link-time optimisation needs the GNU linker's
# plug-in for GCC's objects. Not for MinGW, whose linker is its own.
if(NOT MINGW AND NOT CMAKE_BUILD_TYPE STREQUAL "Release")
    find_program(KORVANE_LLD NAMES ld.lld)
    if(KORVANE_LLD)
        add_link_options(-fuse-ld=lld)
    endif()
endif()

# The framework's modules for every program that is not the plug-in (the host
# tool, the tests that load the built plug-in files, the asset generator and
# its tests), compiled once per build tree instead of once per program. The
# plug-in's shared code keeps a copy of its own, built as a plug-in without
# the hosting code. Programs link `target` and see the modules' headers and
# settings through it.
function(korvane_add_host_framework target)
    add_library(${target} STATIC)
    target_link_libraries(${target}
        PRIVATE
            juce::juce_audio_processors
            juce::juce_audio_formats
            juce::juce_gui_basics
            PkgConfig::KORVANE_IMAGE_LIBS
        PUBLIC
            juce::juce_recommended_config_flags)
    target_include_directories(${target} PRIVATE "${KORVANE_VST2_SDK}")
    target_compile_definitions(${target} PRIVATE
        JUCE_STANDALONE_APPLICATION=1
        JUCE_PLUGINHOST_VST3=1
        JUCE_PLUGINHOST_VST=1
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1)
    target_include_directories(${target} INTERFACE $<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>)
    target_compile_definitions(${target} INTERFACE $<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>)
endfunction()

# Registers a GoogleTest program's tests with ctest, each test its own process.
#   korvane_discover_tests(target [TIMEOUT s] [LABEL name] [WINDOWED gtest-filter])
# The tests the WINDOWED filter names put windows on the one virtual display
# and take turns with every other such test (the "display" lock), so that no
# two windows race for focus, size or the X server's time. LABEL marks a
# suite (e.g. "threads": the suites the ThreadSanitizer run covers).
function(korvane_discover_tests target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "TIMEOUT;LABEL;WINDOWED" "")
    if(NOT arg_TIMEOUT)
        set(arg_TIMEOUT 300)
    endif()
    set(properties TIMEOUT ${arg_TIMEOUT})
    if(arg_LABEL)
        list(APPEND properties LABELS ${arg_LABEL})
    endif()
    if(arg_WINDOWED)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "${arg_WINDOWED}"
            PROPERTIES ${properties} RESOURCE_LOCK display)
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${arg_WINDOWED}"
            PROPERTIES ${properties})
    else()
        gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
    endif()
endfunction()

