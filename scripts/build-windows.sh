#!/usr/bin/env bash
# Cross-builds the 64-bit Windows modules (Release) on this Linux machine:
#   build-win/Korvane_artefacts/Release/VST3/Korvane.vst3   (bundle)
#   build-win/Korvane_artefacts/Release/VST/Korvane.dll     (VST 2.4)
# and lists their sizes and the DLLs they import.
#
#   scripts/build-windows.sh [--test [--build-only] [--reference <native build dir>]] [--jobs n]
#
# --test also cross-builds the host tool and the tests and runs them under
# Wine with ctest: the host-code, VST2 entry-point and hostile-input tests
# against both modules, their render against the Linux build's (the native korvane_host
# and VST3 of the reference build, default build-debug, built there if
# missing) and the editor on an X screen (Xvfb). --build-only builds all that
# and stops before the tests.
set -euo pipefail
cd "$(dirname "$0")/.."

test=0
build_only=0
reference=build-debug
jobs=$(nproc)
while [ $# -gt 0 ]; do
    case "$1" in
        --test) test=1 ;;
        --build-only) build_only=1 ;;
        --reference) reference="$2"; shift ;;
        --jobs) jobs="$2"; shift ;;
        *) echo "usage: $0 [--test [--build-only] [--reference <native build dir>]] [--jobs n]" >&2; exit 2 ;;
    esac
    shift
done

scripts/install-deps.sh --windows
prefix="$(KORVANE_JOBS="$jobs" scripts/build-mingw-deps.sh)"

# Paths relative to the clone, so that later clones hit the compiler cache.
export CCACHE_BASEDIR="$PWD"

build=build-win
juce_dir="$(dirname "$(find /usr/lib -path '*/cmake/JUCE-7*/JUCEConfig.cmake' -print -quit)")"
# The first match of a pattern, or nothing (the shell's own globbing: no pipe
# whose reader could close early).
first() { [ -e "$1" ] && echo "$1" || true; }
reference_options=()
if [ $test = 1 ]; then
    host="$(first "$reference"/tools/host/korvane_host_artefacts/*/korvane_host)"
    vst3="$(first "$reference"/Korvane_artefacts/*/VST3/Korvane.vst3)"
    if [ -z "$host" ] || [ -z "$vst3" ]; then
        cmake -S . -B "$reference" -DCMAKE_BUILD_TYPE=Debug
        cmake --build "$reference" --parallel "$jobs" --target Korvane_VST3 korvane_host
        host="$(first "$reference"/tools/host/korvane_host_artefacts/*/korvane_host)"
        vst3="$(first "$reference"/Korvane_artefacts/*/VST3/Korvane.vst3)"
    fi
    reference_options=(-DKORVANE_REFERENCE_HOST="$(realpath "$host")" -DKORVANE_REFERENCE_VST3="$(realpath "$vst3")")
fi

generator=()
[ ! -f "$build/CMakeCache.txt" ] && command -v ninja > /dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw64.cmake" \
    -DJUCE_DIR="$juce_dir" -DKORVANE_MINGW_PREFIX="$prefix" "${reference_options[@]}"
targets=(Korvane_VST3 Korvane_VST)
[ $test = 1 ] && targets+=(korvane_host korvane_win_host_tests korvane_win_vst2_tests korvane_win_vst3_tests korvane_win_hostile_tests)
cmake --build "$build" --parallel "$jobs" --target "${targets[@]}"

for module in "$build"/Korvane_artefacts/Release/VST3/Korvane.vst3/Contents/x86_64-win/Korvane.vst3 \
              "$build"/Korvane_artefacts/Release/VST/Korvane.dll; do
    echo "$module: $(stat -c %s "$module") bytes, imports:" \
         $(x86_64-w64-mingw32-objdump -p "$module" | sed -n 's/^\s*DLL Name: //p' | sort -f)
done

[ $test = 1 ] && [ $build_only = 0 ] || exit 0

# A fresh Wine prefix takes a while to set up: do it once, before tests run
# side by side. Stop this prefix's Wine server when done.
scripts/wine-run.sh wineboot --init
trap 'WINEPREFIX="${WINEPREFIX:-${KORVANE_MINGW_CACHE:-$HOME/.cache/korvane-mingw}/wine-prefix}" wineserver -k 2>/dev/null || true' EXIT
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --test-dir "$build" --output-on-failure --parallel "$jobs"
