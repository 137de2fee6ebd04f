#!/usr/bin/env bash
# Builds the plug-in, the tools and the tests (Debug), runs the threading
# tests under ThreadSanitizer, then runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build-debug -DCMAKE_BUILD_TYPE=Debug -DKORVANE_BUILD_TESTS=ON
cmake --build build-debug --parallel "$jobs"

cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_BUILD_TESTS=ON -DKORVANE_SANITIZE=thread
cmake --build build-tsan --parallel "$jobs" --target korvane_engine_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    build-tsan/tests/korvane_engine_tests --gtest_filter='*Concurrent*'

ctest --test-dir build-debug --output-on-failure --parallel "$jobs"
