#!/usr/bin/env bash
# Builds the plug-in (Release) and the host tool, then renders a demo through
# the built VST3 into build-release/korvane-demo.wav, and a generated phrase
# into build-release/korvane-phrase.wav and .mid.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=$(nproc)
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release
cmake --build build-release --parallel "$jobs" --target Korvane_VST3 Korvane_VST korvane_host

vst3="build-release/Korvane_artefacts/Release/VST3/Korvane.vst3"
host="build-release/tools/host/korvane_host_artefacts/Release/korvane_host"
"$host" info "$vst3"
"$host" render "$vst3" build-release/korvane-demo.wav --bars 4 --bpm 126
"$host" phrase "$vst3" build-release/korvane-phrase.wav --root 50 --seed 2024 --bars 4 --bpm 126 \
    --midi-out build-release/korvane-phrase.mid
