#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine in the project's own prefix
# (created on first use), without Wine's chatter, its Mono/Gecko prompts or
# its debugger, which would hold a crashed test until its time-out.
#
# Now and then Wine 8 cannot set up a new process at all ("failed to map the
# shared user data"), before the program runs: that start is tried again,
# up to three times. Only that error of Wine's own is shown.
set -uo pipefail
export WINEPREFIX="${WINEPREFIX:-${KORVANE_MINGW_CACHE:-$HOME/.cache/korvane-mingw}/wine-prefix}"
export WINEDEBUG="${WINEDEBUG:--all,err+virtual}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}"
export WINEARCH=win64

# The program's errors are passed on when it ends.
errors="$(mktemp)"
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3; do
    wine "$@" 2> "$errors"
    status=$?
    cat "$errors" >&2
    if [ $status -eq 0 ] || ! grep -q "failed to map the shared user data" "$errors"; then
        exit $status
    fi
    echo "wine-run: Wine could not start the process (attempt $attempt); starting it again" >&2
done
exit $status
