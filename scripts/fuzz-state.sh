#!/usr/bin/env bash
# Builds the plug-in state fuzzer with clang (address and undefined-behaviour
# sanitizers) and runs it for a bounded time.
#   scripts/fuzz-state.sh [seconds, default 300] [jobs, default 1] [build jobs, default all cores]
# Findings are written to build-fuzz/findings/; the corpus grows in
# build-fuzz/state-corpus/ and is reused by the next run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
jobs=${2:-1}
build_jobs=${3:-$(nproc)}
build=build-fuzz

scripts/install-deps.sh

generator=()
[ ! -f "$build/CMakeCache.txt" ] && command -v ninja > /dev/null && generator=(-G Ninja)
cmake -S . -B "$build" "${generator[@]}" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
    -DKORVANE_BUILD_FUZZERS=ON -DKORVANE_BUILD_TESTS=OFF -DKORVANE_BUILD_TOOLS=OFF \
    -DKORVANE_SANITIZE="address,undefined" \
    -DCMAKE_CXX_FLAGS="-fno-sanitize-recover=undefined"
cmake --build "$build" --parallel "$build_jobs" --target korvane_state_fuzzer

corpus="$build/state-corpus"
findings="$build/findings"
mkdir -p "$corpus" "$findings"

# Seeds: a state as the plug-in writes it, and one with values that are not
# numbers, in the framework's block form ("VC2!", length, text, zero).
python3 - "$corpus" <<'PY'
import struct, sys, os
ids = ["osc", "tune", "detune", "cutoff", "resonance", "envMod", "decay",
       "release", "accent", "subAmount", "drive", "output", "diablo", "type"]
ccs = {"decay": 16, "release": 72, "accent": 17, "envMod": 19, "resonance": 71, "cutoff": 74,
       "osc": 75, "subAmount": 79, "drive": 81, "output": 85, "tune": 76, "detune": 77, "diablo": 83}
def block(value):
    attrs = "".join(f' {k}_midi_cc="{v}"' for k, v in ccs.items())
    params = "".join(f'<PARAM id="{i}" value="{value}"/>' for i in ids)
    text = f'<?xml version="1.0" encoding="UTF-8"?> <Korvane{attrs}>{params}</Korvane>'.encode()
    return b"VC2!" + struct.pack("<I", len(text)) + text + b"\0"
for name, value in (("seed-default", "0.5"), ("seed-nan", "nan")):
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(block(value))
PY

# More than one job runs in parallel processes that log to fuzz-<n>.log.
parallel=()
[ "$jobs" -gt 1 ] && parallel=(-jobs="$jobs" -workers="$jobs")

"$build/tests/fuzz/korvane_state_fuzzer" \
    -max_total_time="$seconds" -timeout=10 "${parallel[@]}" \
    -dict=tests/fuzz/state.dict -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$findings/" "$corpus"
