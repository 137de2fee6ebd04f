#!/usr/bin/env bash
# What scripts/install-deps.sh decides, against this machine's real apt: a
# package installed, one to be had but not installed, one that does not
# exist, and mixes of them. Ends with "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/../.."

# A small package of Debian's main archive that this machine lacks; several,
# in case one was installed by hand.
installable=""
for p in hello sl cowsay fortunes-min bsdgames; do
    status="$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null)" || status=""
    if [ "$status" != "install ok installed" ]; then installable=$p; break; fi
done
if [ -z "$installable" ]; then
    echo "every candidate package is installed: none left to test 'installable' with" >&2
    exit 1
fi
nonexistent=korvane-no-such-package-$$

passed=0 failed=0
# expect <exit code> <expected lines, ;-separated> -- <packages...>
expect() {
    local want_rc=$1 want=$2 rc=0 out
    shift 3
    out="$(scripts/install-deps.sh --check "$@" 2>/dev/null)" || rc=$?
    local got
    got="$(printf '%s' "$out" | tr '\n' ';')"
    if [ "$rc" = "$want_rc" ] && [ "$got" = "$want" ]; then
        passed=$((passed + 1))
        echo "ok      --check $*"
    else
        failed=$((failed + 1))
        echo "FAILED  --check $*: exit $rc, said '$got'; expected exit $want_rc, '$want'"
    fi
}

expect 0 "installed: bash" -- bash
expect 0 "installable: $installable" -- "$installable"
expect 3 "unavailable: $nonexistent" -- "$nonexistent"
expect 3 "installed: bash;installable: $installable;unavailable: $nonexistent" \
    -- bash "$nonexistent" "$installable"
expect 0 "installed: coreutils;installable: $installable" -- "$installable" coreutils

# Nothing was installed by asking.
status="$(dpkg-query -W -f='${Status}' "$installable" 2>/dev/null)" || status=""
if [ "$status" = "install ok installed" ]; then
    failed=$((failed + 1))
    echo "FAILED  --check installed $installable"
else
    passed=$((passed + 1))
    echo "ok      --check installs nothing"
fi

echo "availability: $passed passed, $failed failed"
[ $failed -eq 0 ]
