#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine in the project's own prefix
# (created on first use), without Wine's chatter, its Mono/Gecko prompts or
# its debugger, which would hold a crashed test until its time-out.
set -euo pipefail
export WINEPREFIX="${WINEPREFIX:-${KORVANE_MINGW_CACHE:-$HOME/.cache/korvane-mingw}/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}"
export WINEARCH=win64
exec wine "$@"
