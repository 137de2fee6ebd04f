#!/usr/bin/env python3
"""Renders the built-in bass line through each Windows module (under Wine)
and through the Linux VST3, and checks that the Windows renders sound and
match the Linux one. Libm differences between the platforms allow a small
deviation; a wrong sample rate, a lost note or a broken voice does not fit."""
import argparse
import array
import pathlib
import subprocess
import sys
import wave

# Full scale is 1.0. The platforms' maths libraries round differently; what
# reaches the output stays far below this.
MAX_DIFFERENCE = 1e-3
MIN_RMS = 1e-2


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        assert w.getsampwidth() == 3, f"{path}: expected 24-bit samples"
        rate, channels, raw = w.getframerate(), w.getnchannels(), w.readframes(w.getnframes())
    # 24-bit little-endian to int32 by padding a low byte, then scaling.
    padded = bytearray(len(raw) // 3 * 4)
    padded[1::4], padded[2::4], padded[3::4] = raw[0::3], raw[1::3], raw[2::3]
    samples = array.array("i", bytes(padded))
    return rate, channels, [s / 2147483648.0 for s in samples]


def render(command, out):
    result = subprocess.run(command, capture_output=True, text=True, timeout=240)
    if result.returncode != 0 or not out.exists():
        sys.exit(f"render failed ({result.returncode}): {' '.join(command)}\n{result.stdout}{result.stderr}")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--reference-host", required=True)
    parser.add_argument("--reference-plugin", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("modules", nargs="+", help="NAME=module path as Windows sees it")
    args = parser.parse_args()

    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    settings = ["--bars", "2", "--rate", "48000", "--block", "256", "--bpm", "126"]

    reference = work / "linux.wav"
    reference.unlink(missing_ok=True)
    render([args.reference_host, "render", args.reference_plugin, str(reference)] + settings, reference)
    ref_rate, ref_channels, ref = read_wav(reference)

    failures = []
    for entry in args.modules:
        name, module = entry.split("=", 1)
        out = work / f"windows-{name}.wav"
        out.unlink(missing_ok=True)
        render([args.emulator, args.host, "render", module, "Z:" + str(out)] + settings, out)
        rate, channels, win = read_wav(out)

        rms = (sum(s * s for s in win) / max(1, len(win))) ** 0.5
        worst = max((abs(a - b) for a, b in zip(win, ref)), default=1.0)
        print(f"{name}: {len(win) // channels} frames, rms {rms:.4f}, largest difference from Linux {worst:.3g}")
        if (rate, channels, len(win)) != (ref_rate, ref_channels, len(ref)):
            failures.append(f"{name}: {rate} Hz x {channels} x {len(win)} samples, Linux has "
                            f"{ref_rate} Hz x {ref_channels} x {len(ref)}")
        elif rms < MIN_RMS:
            failures.append(f"{name}: silent (rms {rms:.3g})")
        elif worst > MAX_DIFFERENCE:
            failures.append(f"{name}: differs from the Linux render by up to {worst:.3g}")

    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
