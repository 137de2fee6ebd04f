#!/usr/bin/env bash
# Builds the plug-in's state fuzzers with clang (address and undefined-behaviour
# sanitizers) and runs each for a bounded time, one after the other:
#   korvane_state_fuzzer      any bytes as saved state, then audio;
#   korvane_state_xml_fuzzer  any XML text: the state screen and the
#                             framework's parser must agree on it, within the
#                             stack legitimate texts need.
#   scripts/fuzz-state.sh [seconds each, default 300] [jobs, default 1] [build jobs, default all cores]
# Both must pass. Findings are written to build-fuzz/findings/ (state-… and
# state-xml-…); the corpora grow in build-fuzz/state-corpus/ and
# build-fuzz/state-xml-corpus/ and are reused by the next run. Both are seeded
# with a state a fresh processor saves (korvane_saved_state), the XML text's
# also with texts at the screen's size and depth bounds.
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
cmake --build "$build" --parallel "$build_jobs" \
    --target korvane_state_fuzzer korvane_state_xml_fuzzer korvane_saved_state

corpus="$build/state-corpus"
xml_corpus="$build/state-xml-corpus"
findings="$build/findings"
mkdir -p "$corpus" "$xml_corpus" "$findings"

# Seeds: the state a fresh processor saves, as the block the host keeps and
# as the text inside it, and texts at the screen's size and depth bounds.
"$build/tests/fuzz/korvane_saved_state" "$corpus" "$xml_corpus"

# And, in the framework's block form ("VC2!", length, text, zero), one as
# the plug-in writes it and one with values that are not numbers.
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

# The second runs even when the first finds something, for the record.
status=0
"$build/tests/fuzz/korvane_state_fuzzer" \
    -max_total_time="$seconds" -timeout=10 "${parallel[@]}" \
    -dict=tests/fuzz/state.dict -max_len=4096 -print_final_stats=1 \
    -artifact_prefix="$findings/state-" "$corpus" || status=1

# Texts a little over the screen's 64 KiB reach its size bound.
"$build/tests/fuzz/korvane_state_xml_fuzzer" \
    -max_total_time="$seconds" -timeout=10 "${parallel[@]}" \
    -dict=tests/fuzz/state-xml.dict -max_len=70000 -print_final_stats=1 \
    -artifact_prefix="$findings/state-xml-" "$xml_corpus" || status=1
exit $status
