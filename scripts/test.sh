#!/usr/bin/env bash
# Builds and runs every test, stage by stage, and ends with a table of the
# stages and their times:
#   debug    the plug-in, the tools and every test in Debug;
#   windows  the 64-bit Windows modules cross-built and tested under Wine;
#   asan     every test again under AddressSanitizer with
#            UndefinedBehaviorSanitizer (float-to-integer overflow included;
#            the framework's own modules under AddressSanitizer alone),
#            the soak rendering KORVANE_SOAK_SECONDS of audio per sample rate;
#   tsan     the suites that run threads (ctest label "threads") under
#            ThreadSanitizer, in a tree that builds only those;
#   fuzz     the two state fuzzers, each for KORVANE_FUZZ_SECONDS;
#   fresh    the README's demo command in a minimal Debian 12 root made from
#            nothing but this machine's package sources (scripts/fresh-machine.sh).
# Before all of them, the package check's decisions are tested against the
# machine's own apt (tests/packages/).
# Tests that put windows on screen run on a virtual X display, one at a time.
# A failing build stops the run; after failing tests the later stages still
# run, and the run fails at the end. A stage is skipped only when a package it
# needs is not to be had from the machine's package sources; that is said
# loudly, and any other reason to skip is a failure.
#   KORVANE_JOBS (default: the cores this process may use)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs="${KORVANE_JOBS:-$(nproc)}"
soak_seconds="${KORVANE_SOAK_SECONDS:-600}"
fuzz_seconds="${KORVANE_FUZZ_SECONDS:-120}"
# Let a fresh clone in another folder reuse the compiler cache of earlier
# runs; four build trees have to fit in it.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
sanitizers="$PWD/tests/sanitizers"
logs="$PWD/build-logs"
mkdir -p "$logs"

names=() seconds=() results=()
failed=0 stopped=0
# Each test run's "failed total" counts, for the closing line.
counts_file="$logs/ctest-counts"
: > "$counts_file"

record() {
    names+=("$1") seconds+=("$2") results+=("$3")
}

# stage [--goes-on] <name> <command...>: runs the command with errors fatal
# to it, timed. Unless --goes-on, its failure stops the stages after it.
stage() {
    local goes_on=0
    [ "$1" = --goes-on ] && { goes_on=1; shift; }
    local name=$1 start=$SECONDS rc
    shift
    if [ $stopped -ne 0 ]; then
        record "$name" - "not run (an earlier stage failed)"
        return 0
    fi
    echo "=== $name"
    set +e
    (set -e; "$@")
    rc=$?
    set -e
    if [ $rc -eq 0 ]; then
        record "$name" $((SECONDS - start)) passed
    else
        record "$name" $((SECONDS - start)) "FAILED (exit $rc)"
        failed=1
        [ $goes_on -eq 1 ] || stopped=1
    fi
    echo "=== $name: ${seconds[-1]} s, ${results[-1]}"
}

skip() {
    record "$1" - "SKIPPED: $2"
    echo "!!! $1 SKIPPED: $2 !!!" >&2
}

report() {
    local i total=0
    echo
    echo "=== stages"
    printf '%-34s %8s  %s\n' stage seconds result
    for i in "${!names[@]}"; do
        printf '%-34s %8s  %s\n' "${names[$i]}" "${seconds[$i]}" "${results[$i]}"
        [ "${seconds[$i]}" = - ] || total=$((total + seconds[i]))
    done
    printf '%-34s %8s\n' total "$total"
    local passed=0 failures=0 f n
    while read -r f n; do
        failures=$((failures + f)) passed=$((passed + n - f))
    done < "$counts_file"
    echo "tests: $passed passed, $failures failed"
}
trap report EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

configure() {
    local dir=$1
    shift
    local generator=()
    # Ninja schedules the whole tree at once; a tree made earlier keeps its own generator.
    [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja > /dev/null && generator=(-G Ninja)
    cmake -S . -B "$dir" "${generator[@]}" -DKORVANE_BUILD_TESTS=ON "$@"
}

build() {
    local dir=$1
    shift
    configure "$dir" "$@"
    cmake --build "$dir" --parallel "$jobs"
}

# run_tests <build dir> [ctest options]: under a virtual X display; the
# counts go into the closing line.
run_tests() {
    local dir=$1 log
    shift
    log="$logs/ctest-$(basename "$dir").log"
    local rc=0
    # Many tests wait on a paced audio thread or the display; more of them
    # than cores keeps the cores busy.
    xvfb-run -a -s "-screen 0 1280x1024x24" \
        ctest --test-dir "$dir" --output-on-failure --parallel $((jobs * 2)) "$@" 2>&1 | tee "$log" || rc=$?
    local counts
    counts="$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\).*/\1 \2/p' "$log" | tail -1)"
    [ -n "$counts" ] && echo "$counts" >> "$counts_file"
    # ctest closing on no test at all is a failure, not a pass.
    [ $rc -eq 0 ] && [ -n "$counts" ] && [ "${counts#* }" -gt 0 ]
}

asan_env() {
    ASAN_OPTIONS="halt_on_error=1" LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp" \
    UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 suppressions=$sanitizers/ubsan.supp" \
    KORVANE_SOAK_SECONDS="$soak_seconds" "$@"
}

tsan_env() {
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$sanitizers/tsan.supp" "$@"
}

# The sanitizer trees: line tables are all a report's stack needs, and -O1
# is what the sanitizers are meant for; both compile faster than -O2 -g.
sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo
                 "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")
tsan_targets=(korvane_engine_tests korvane_validation_tests)

stage "packages" scripts/install-deps.sh

check_packages() {
    local log="$logs/install-deps-check.log" rc=0 counts
    tests/packages/install-deps-check.sh 2>&1 | tee "$log" || rc=$?
    counts="$(sed -n 's/^availability: \([0-9]*\) passed, \([0-9]*\) failed$/\2 \1/p' "$log")"
    [ -n "$counts" ] && echo "${counts% *} $((${counts% *} + ${counts#* }))" >> "$counts_file"
    [ $rc -eq 0 ] && [ -n "$counts" ]
}
stage --goes-on "packages: availability check" check_packages

stage "debug: build" build build-debug -DCMAKE_BUILD_TYPE=Debug
stage --goes-on "debug: tests" run_tests build-debug

# The Windows stages: a package that this machine's sources do not have is a
# loud skip (install-deps.sh exits 3 then); anything else that fails, fails.
windows=1
if [ $stopped -eq 0 ]; then
    start=$SECONDS rc=0
    scripts/install-deps.sh --windows || rc=$?
    if [ $rc -eq 3 ]; then
        windows=0
        skip "windows" "its packages are not available from this machine's package sources"
    elif [ $rc -ne 0 ]; then
        record "windows: packages" $((SECONDS - start)) "FAILED (exit $rc)"
        failed=1 stopped=1
    else
        record "windows: packages" $((SECONDS - start)) passed
    fi
fi
if [ $windows -eq 1 ]; then
    stage "windows: MinGW codecs" scripts/build-mingw-deps.sh
    stage "windows: build" scripts/build-windows.sh --test --build-only --reference build-debug --jobs "$jobs"
    stage --goes-on "windows: tests under Wine" scripts/build-windows.sh --test --reference build-debug --jobs "$jobs"
fi

# GCC leaves float-to-integer overflow out of "undefined". The framework's
# modules get AddressSanitizer only: its undefined-behaviour checks quadruple
# their compile time and find nothing of ours there.
stage "asan+ubsan: build" build build-asan "${sanitizer_flags[@]}" \
    -DKORVANE_SANITIZE=address,undefined,float-cast-overflow -DKORVANE_SANITIZE_FRAMEWORK=address
stage --goes-on "asan+ubsan: tests" asan_env run_tests build-asan

tsan_build() {
    configure build-tsan "${sanitizer_flags[@]}" -DKORVANE_SANITIZE=thread
    cmake --build build-tsan --parallel "$jobs" --target "${tsan_targets[@]}"
}
stage "tsan: build (threaded suites)" tsan_build
stage --goes-on "tsan: tests" tsan_env run_tests build-tsan -L threads

stage --goes-on "fuzz: build and 2 x ${fuzz_seconds} s runs" scripts/fuzz-state.sh "$fuzz_seconds" 1 "$jobs"

# A machine that cannot make a Debian root skips the stage loudly, saying why.
rc=0
why="$(scripts/fresh-machine.sh --can-run)" || rc=$?
if [ $rc -eq 3 ] && [ $stopped -eq 0 ]; then
    skip "fresh machine: demo" "${why#fresh-machine: }"
else
    stage --goes-on "fresh machine: demo" scripts/fresh-machine.sh
fi

[ $failed -eq 0 ]
