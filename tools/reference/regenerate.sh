#!/usr/bin/env bash
# Rewrites the kept renders in tests/voice/reference/ from the current code,
# with the standard library's functions. Run it only when a change to the
# sound is intended, listen to the result, and commit the new files with the
# change.
#
#   tools/reference/regenerate.sh [BUILD_DIR]   (default: build-debug)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build-debug}"

cmake --build "$build" --target korvane_voice_render korvane_engine_tests --parallel 4
"$build/tests/voice/korvane_voice_render" write "$root/tests/voice/reference" --exact 48000
KORVANE_REGENERATE_REFERENCES=1 "$build/tests/korvane_engine_tests" \
    --gtest_filter='VoiceMixTest.MixedOutputMatchesItsKeptRender'
ls -l "$root/tests/voice/reference"
