#!/usr/bin/env bash
# Builds the plug-in, the tools and the tests (Debug), runs the threading
# tests under ThreadSanitizer and the display soak under Address- and
# UndefinedBehaviorSanitizer, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
# Let a fresh clone in another folder reuse the compiler cache of earlier runs.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DKORVANE_BUILD_TESTS=ON
cmake --build build-debug --parallel "$jobs"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BUILD_TESTS=ON -DKORVANE_SANITIZE=thread
cmake --build build-tsan --parallel "$jobs" --target korvane_engine_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    build-tsan/tests/korvane_engine_tests --gtest_filter='*Concurrent*'

# The display renderer's soak under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BUILD_TESTS=ON -DKORVANE_SANITIZE=address,undefined
cmake --build build-asan --parallel "$jobs" --target korvane_display_tests
ASAN_OPTIONS="halt_on_error=1" UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1" \
    build-asan/tests/display/korvane_display_tests --gtest_filter='*Soak*'

# The editor's dialog windows need a display; without one (in ctest below)
# those tests skip.
xvfb-run -a build-debug/tests/editor/korvane_editor_tests --gtest_filter='DialogWindow*' --gtest_brief=1

ctest --test-dir build-debug --output-on-failure --parallel "$jobs"
