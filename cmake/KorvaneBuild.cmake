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

# The programs that host the plug-in only drive it: -O1 serves them even in
# Release builds, at half the compile time of the framework's largest files.
function(korvane_host_side_optimisation target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O1>)
endfunction()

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
            PkgConfig::KORVANE_IMAGE_LIBS)
    # Not the framework's recommended flags: their -O3 would come after ours.
    korvane_host_side_optimisation(${target})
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

# The host code, for every program that hosts the plug-in: the host tool and
# the tests that load the built plug-in files, which are built with or
# without the tools. The phrase generator is plain code: the host builds
# phrases itself, since it cannot reach into the loaded plug-in.
function(korvane_add_host_code target)
    set(host "${PROJECT_SOURCE_DIR}/tools/host")
    set(phrase "${PROJECT_SOURCE_DIR}/engine/phrase")
    target_sources(${target} PRIVATE "${host}/PluginHost.cpp" "${phrase}/PhraseGenerator.cpp")
    target_include_directories(${target} PRIVATE "${host}" "${phrase}" "${KORVANE_VST2_SDK}")
    target_link_libraries(${target} PRIVATE korvane_host_framework)
    korvane_host_side_optimisation(${target})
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

# A test program's sources by pattern. None found means the folder has lost
# its files: that fails the configure rather than leave a suite out.
function(korvane_glob_test_sources out pattern)
    file(GLOB sources CONFIGURE_DEPENDS "${pattern}")
    if(NOT sources)
        message(FATAL_ERROR "No test sources match ${pattern}")
    endif()
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The framework's module sources: the files a target compiles from the
# framework's folder rather than from ours.
function(korvane_framework_sources out)
    file(GLOB sources "${JUCE_MODULES_DIR}/*/juce_*.cpp")
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# Every target this project defines, in this folder and the ones below it.
function(korvane_project_targets out dir)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(subdir IN LISTS subdirs)
        korvane_project_targets(more "${subdir}")
        list(APPEND targets ${more})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Our sources compiled in batches: most of a file's compile time goes to the
# framework's headers, which a batch reads once. The framework's modules stay
# one file each: they are written to be compiled apart.
#   korvane_use_unity_builds([EXCEPT target...])
function(korvane_use_unity_builds)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "" "EXCEPT")
    korvane_project_targets(targets "${PROJECT_SOURCE_DIR}")
    korvane_framework_sources(framework)
    foreach(target IN LISTS targets)
        get_target_property(type ${target} TYPE)
        if(NOT target IN_LIST arg_EXCEPT AND type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
            set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
            # GCC takes the batched files for headers and warns of every
            # type in their unnamed namespaces.
            if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
                target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
            endif()
            get_target_property(dir ${target} SOURCE_DIR)
            set_source_files_properties(${framework} DIRECTORY "${dir}" PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
        endif()
    endforeach()
endfunction()

# Sanitizers for the framework's modules, which may differ from ours: the
# undefined-behaviour checks multiply the compile time of the framework's
# large files, and what they find there is the framework's own (see
# tests/sanitizers). Our code, and the framework's inline code it
# instantiates, keeps every check of KORVANE_SANITIZE.
function(korvane_sanitize_framework sanitizers)
    korvane_framework_sources(framework)
    set(options -fno-sanitize=all)
    if(sanitizers)
        list(APPEND options -fsanitize=${sanitizers})
    endif()
    set_property(SOURCE ${framework} DIRECTORY "${PROJECT_SOURCE_DIR}" APPEND PROPERTY COMPILE_OPTIONS ${options})
endfunction()
