#!/usr/bin/env python3
"""Checks files the demo wrote: each WAV holds sound (not silence, no NaN),
each Standard MIDI File holds notes. Prints what it measured; exits 1 on the
first file that fails."""
import math
import struct
import sys

# -40 dBFS: far below any bass line, far above dither or a denormal tail.
QUIET_PEAK = 0.01


def wav_levels(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a RIFF WAVE file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack_from("<I", data, pos + 4)[0]
        body = data[pos + 8:pos + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif cid == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError("no fmt or data chunk")
    tag, channels, rate, _, _, bits = fmt
    if tag == 0xFFFE:  # extensible: the real format is in the sub-format GUID
        tag = struct.unpack_from("<H", data, data.index(b"fmt ") + 8 + 24)[0]
    width = bits // 8
    count = len(samples) // width
    if tag == 3 and bits in (32, 64):
        values = struct.unpack_from("<%d%s" % (count, "f" if bits == 32 else "d"), samples)
    elif tag == 1 and bits in (16, 24, 32):
        scale = float(1 << (bits - 1))
        values = [int.from_bytes(samples[i:i + width], "little", signed=True) / scale
                  for i in range(0, count * width, width)]
    else:
        raise ValueError("unsupported format %d/%d bits" % (tag, bits))
    if any(math.isnan(v) or math.isinf(v) for v in values):
        raise ValueError("NaN or infinity in the samples")
    peak = max((abs(v) for v in values), default=0.0)
    rms = math.sqrt(sum(v * v for v in values) / max(1, len(values)))
    return rate, channels, count / max(1, channels) / rate, peak, rms


def midi_note_ons(path):
    data = open(path, "rb").read()
    if data[:4] != b"MThd":
        raise ValueError("not a Standard MIDI File")
    pos = 8 + struct.unpack_from(">I", data, 4)[0]
    notes = 0
    while pos + 8 <= len(data):
        cid, size = data[pos:pos + 4], struct.unpack_from(">I", data, pos + 4)[0]
        track, pos = data[pos + 8:pos + 8 + size], pos + 8 + size
        if cid != b"MTrk":
            continue
        i, status = 0, 0

        def varlen():
            nonlocal i
            value = 0
            while True:
                byte = track[i]
                i += 1
                value = (value << 7) | (byte & 0x7F)
                if byte < 0x80:
                    return value

        while i < len(track):
            varlen()  # delta time
            if track[i] >= 0x80:
                status = track[i]
                i += 1
            if status == 0xFF:
                i += 1
                length = varlen()
                i += length
            elif status in (0xF0, 0xF7):
                length = varlen()
                i += length
            else:
                length = 1 if status & 0xF0 in (0xC0, 0xD0) else 2
                if status & 0xF0 == 0x90 and track[i + 1] > 0:
                    notes += 1
                i += length
    return notes


def main(paths):
    for path in paths:
        try:
            if path.endswith(".mid"):
                notes = midi_note_ons(path)
                if notes == 0:
                    raise ValueError("no notes")
                print("%s: %d notes" % (path, notes))
            else:
                rate, channels, seconds, peak, rms = wav_levels(path)
                print("%s: %d Hz, %d channels, %.2f s, peak %.3f, RMS %.4f"
                      % (path, rate, channels, seconds, peak, rms))
                if seconds <= 0 or peak < QUIET_PEAK:
                    raise ValueError("silent")
        except (OSError, ValueError, IndexError, struct.error) as error:
            print("%s: %s" % (path, error), file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
