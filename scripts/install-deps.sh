#!/usr/bin/env bash
# Debian 12 packages the build, the tests and the demo need.
# Exits 3, naming them, when some are not to be had from the machine's
# package sources (scripts/test.sh skips the Windows stages then).
set -euo pipefail

packages=(
    juce-modules-source fst-dev cmake g++ make ninja-build lld pkg-config ccache
    libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
    libpng-dev libjpeg-dev zlib1g-dev libcurl4-openssl-dev libfreetype-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libasound2-dev
    fonts-dejavu-core xvfb xauth imagemagick python3
)
# --windows: the 64-bit Windows cross build and its tests under Wine
# (dpkg-dev unpacks the codec sources that scripts/build-mingw-deps.sh fetches).
if [ "${1:-}" = "--windows" ]; then
    packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev dpkg-dev wine wine64 imagemagick)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
unavailable=()
for p in "${missing[@]}"; do
    apt-cache policy "$p" 2>/dev/null | grep -q '^  Candidate: [^(]' || unavailable+=("$p")
done
if [ ${#unavailable[@]} -gt 0 ]; then
    echo "not available from this machine's package sources: ${unavailable[*]}" >&2
    exit 3
fi
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
