#!/usr/bin/env bash
# Builds and runs every test:
#   1. the plug-in, the tools and the tests in Debug;
#   2. all tests again under AddressSanitizer with UndefinedBehaviorSanitizer
#      (plus ten minutes of audio per sample rate), and under ThreadSanitizer;
#   3. the state fuzzer, for a bounded time;
#   4. the 64-bit Windows modules, cross-built and tested under Wine;
#   5. the Debug tests.
# Tests that put windows on screen run on a virtual X display.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
# Let a fresh clone in another folder reuse the compiler cache of earlier
# runs; five build trees have to fit in it.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
sanitizers="$PWD/tests/sanitizers"

build() {
    local dir=$1
    shift
    cmake -S . -B "$dir" -DKORVANE_BUILD_TESTS=ON "$@"
    cmake --build "$dir" --parallel "$jobs"
}

run_tests() {
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --test-dir "$1" --output-on-failure --parallel "$jobs"
}

timed() {
    local start=$SECONDS
    "$@"
    echo "=== $* : $((SECONDS - start)) s"
}

timed build build-debug -DCMAKE_BUILD_TYPE=Debug

# GCC leaves float-to-integer overflow out of "undefined".
timed build build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=address,undefined,float-cast-overflow
ASAN_OPTIONS="halt_on_error=1" LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp" \
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 suppressions=$sanitizers/ubsan.supp" KORVANE_SOAK_SECONDS=600 \
    timed run_tests build-asan

timed build build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANE_SANITIZE=thread
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$sanitizers/tsan.supp" \
    timed run_tests build-tsan

timed scripts/fuzz-state.sh 120

if scripts/install-deps.sh --windows && scripts/build-mingw-deps.sh > /dev/null; then
    timed scripts/build-windows.sh --test --reference build-debug --jobs "$jobs"
else
    echo "!!! WINDOWS BUILD AND TESTS SKIPPED: their packages could not be installed !!!" >&2
fi

timed run_tests build-debug
