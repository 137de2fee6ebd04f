#!/usr/bin/env bash
# Renders the reference phrase on both voices at 44.1, 48, 96 and 192 kHz
# with two builds and lists how far the second differs from the first, in dB
# (budget -60 dB). Use it to show that a change meant to keep the sound (a
# faster formula, a cached coefficient) keeps it at every rate.
#
#   tools/reference/compare-builds.sh BUILD_BEFORE BUILD_AFTER
# Each build must have the target korvane_voice_render built.
set -euo pipefail
before="$1"
after="$2"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
find_tool() { find "$1" -name korvane_voice_render -type f -perm -u+x -print -quit; }
"$(find_tool "$before")" write "$tmp/before" >/dev/null
"$(find_tool "$after")" write "$tmp/after" >/dev/null
"$(find_tool "$after")" compare "$tmp/before" "$tmp/after"
