#!/usr/bin/env bash
# Debian 12 packages the build, the tests and the demo need.
#   install-deps.sh [--windows]       installs those not yet installed
#   install-deps.sh --check PACKAGE…  installs nothing: says of each package
#                                     whether it is installed, installable or
#                                     not to be had
# Exits 3, naming them, when some are not to be had from the machine's
# package sources (scripts/test.sh skips the Windows stages then), and 4 when
# packages are missing and neither root nor sudo can install them.
set -euo pipefail

# apt's own words are translated; ours must read the untranslated ones.
export LC_ALL=C DEBIAN_FRONTEND=noninteractive

packages=(
    juce-modules-source fst-dev cmake g++ make ninja-build lld pkg-config ccache
    libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
    libpng-dev libjpeg-dev zlib1g-dev libcurl4-openssl-dev libfreetype-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libasound2-dev
    fonts-dejavu-core xvfb xauth imagemagick python3
    # The fresh-machine stage of scripts/test.sh makes its Debian root with it.
    mmdebstrap
)
check_only=0
case "${1:-}" in
    # The 64-bit Windows cross build and its tests under Wine (dpkg-dev
    # unpacks the codec sources that scripts/build-mingw-deps.sh fetches).
    --windows) packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev wine wine64) ;;
    --check) check_only=1; shift; packages=("$@") ;;
    "") ;;
    *) echo "usage: $0 [--windows | --check PACKAGE...]" >&2; exit 2 ;;
esac

# The checks read a command's whole output before matching: a matcher that
# stops at the first line would kill a writer still writing (SIGPIPE), and
# under pipefail that reads as "no".
is_installed() {
    local status
    status="$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" || return 1
    [ "$status" = "install ok installed" ]
}

has_candidate() {
    local policy candidate=$'(^|\n) *Candidate: [^(]'
    policy="$(apt-cache policy "$1" 2>/dev/null)" || return 1
    [[ "$policy" =~ $candidate ]]
}

missing=()
for p in "${packages[@]}"; do
    if is_installed "$p"; then
        [ $check_only -eq 1 ] && echo "installed: $p"
    else
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo > /dev/null; then
        sudo=(sudo)
    elif [ $check_only -eq 0 ]; then
        echo "These Debian packages are missing; install them as root, then run this again:" >&2
        echo "    apt-get install --no-install-recommends ${missing[*]}" >&2
        exit 4
    fi
fi
# An old or empty package list would call new packages unavailable.
if [ $check_only -eq 0 ] || [ "$(id -u)" -eq 0 ]; then
    "${sudo[@]}" apt-get update -qq
fi

installable=() unavailable=()
for p in "${missing[@]}"; do
    if has_candidate "$p"; then installable+=("$p"); else unavailable+=("$p"); fi
done
if [ $check_only -eq 1 ]; then
    for p in "${installable[@]}"; do echo "installable: $p"; done
    for p in "${unavailable[@]}"; do echo "unavailable: $p"; done
fi
if [ ${#unavailable[@]} -gt 0 ]; then
    echo "not available from this machine's package sources: ${unavailable[*]}" >&2
    exit 3
fi
[ $check_only -eq 1 ] && exit 0
"${sudo[@]}" apt-get install -y --no-install-recommends "${installable[@]}"
