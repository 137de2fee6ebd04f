# The voices as they sounded and ran before their speed-up, taken from the
# project's history at configure time and moved into namespace
# korvane::baseline: the benchmarks measure the live code against them in the
# same run, and korvane_voice_ab checks that the live code still renders the
# same sound.
set(KORVANE_BASELINE_REVISION 2dbb1e428adcbb6ae172af7de13d5eb5164b0d92 CACHE STRING
    "Revision whose voices the benchmarks measure against")

find_package(Git REQUIRED)
set(baseline_dir "${CMAKE_CURRENT_BINARY_DIR}/baseline")
# The voices' files as that revision has them, so that any revision can be the baseline.
execute_process(COMMAND "${GIT_EXECUTABLE}" ls-tree --name-only "${KORVANE_BASELINE_REVISION}" engine/voice/
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE listing ERROR_QUIET)
string(REPLACE "\n" ";" listing "${listing}")
set(baseline_headers)
set(baseline_sources)
foreach(path IN LISTS listing)
    get_filename_component(file "${path}" NAME)
    if(file MATCHES "\\.h$")
        list(APPEND baseline_headers "${file}")
    elseif(file MATCHES "\\.cpp$")
        list(APPEND baseline_sources "${file}")
    endif()
endforeach()
if(NOT baseline_sources)
    message(FATAL_ERROR "The voice benchmarks measure against engine/voice/ of revision "
        "${KORVANE_BASELINE_REVISION}, which this clone does not have (a shallow clone? "
        "git fetch --unshallow)")
endif()

set(generated)
foreach(file IN LISTS baseline_headers baseline_sources)
    execute_process(COMMAND "${GIT_EXECUTABLE}" show "${KORVANE_BASELINE_REVISION}:engine/voice/${file}"
        WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}" OUTPUT_VARIABLE text RESULT_VARIABLE failed ERROR_QUIET)
    if(failed)
        message(FATAL_ERROR "The voice benchmarks measure against engine/voice/${file} of revision "
            "${KORVANE_BASELINE_REVISION}, which this clone does not have (a shallow clone? "
            "git fetch --unshallow)")
    endif()
    string(REPLACE "korvane::" "korvane::baseline::" text "${text}")
    if(text MATCHES "\nnamespace korvane\n")
        string(REPLACE "\nnamespace korvane\n" "\nnamespace korvane::baseline\n" text "${text}")
        string(REPLACE "} // namespace korvane\n" "} // namespace korvane::baseline\n" text "${text}")
    else()
        # The voices themselves stood in the global namespace: wrap what
        # follows their includes.
        string(REGEX MATCH "^(.*#include [^\n]*\n)(.*)$" whole "${text}")
        set(text "${CMAKE_MATCH_1}\nnamespace korvane::baseline\n{\n${CMAKE_MATCH_2}\n} // namespace korvane::baseline\n")
    endif()
    file(CONFIGURE OUTPUT "${baseline_dir}/${file}" CONTENT "${text}" @ONLY)
    list(APPEND generated "${baseline_dir}/${file}")
endforeach()

list(TRANSFORM baseline_sources PREPEND "${baseline_dir}/")
add_library(korvane_voices_baseline STATIC ${baseline_sources})
target_include_directories(korvane_voices_baseline INTERFACE "${CMAKE_CURRENT_BINARY_DIR}")
target_compile_features(korvane_voices_baseline PUBLIC cxx_std_17)
set_target_properties(korvane_voices_baseline PROPERTIES CXX_EXTENSIONS OFF)
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    # Public, as for the live voices: their headers round the same way wherever compiled.
    target_compile_options(korvane_voices_baseline PUBLIC -ffp-contract=off)
endif()
