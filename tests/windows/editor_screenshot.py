#!/usr/bin/env python3
"""Opens each Windows module's editor under Wine on an X screen (Xvfb when
there is none), captures the screen where the window sits and checks that
the capture holds a drawn face rather than an empty or single-colour window.
The captures stay in --work for a person to look at."""
import argparse
import os
import pathlib
import re
import subprocess
import sys
import time

# A drawn face has text, edges and shading: many colours, none covering
# nearly everything. An unpainted or blank window fails both.
MIN_COLOURS = 32
MAX_DOMINANT_SHARE = 0.9


def analyse(shot):
    histogram = subprocess.run(["convert", str(shot), "-format", "%c", "histogram:info:-"],
                               capture_output=True, text=True, check=True).stdout
    counts = [int(m.group(1)) for m in re.finditer(r"^\s*(\d+):", histogram, re.MULTILINE)]
    total = sum(counts)
    return len(counts), (max(counts) / total if total else 1.0)


def capture(args, name, module, work):
    shot = work / f"editor-{name}.png"
    shot.unlink(missing_ok=True)
    host = subprocess.Popen([args.emulator, args.host, "editor", module, "--seconds", "8"],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    output, size = [], None
    for line in host.stdout:
        output.append(line)
        match = re.match(r"editor (\d+)x(\d+)", line)
        if match:
            size = (int(match.group(1)), int(match.group(2)))
            break
    if size is None:
        host.wait()
        return f"{name}: the editor did not open\n" + "".join(output)

    # A slow machine may not have painted yet: look again while the window stays.
    colours, share, error = 0, 1.0, ""
    for _ in range(12):
        time.sleep(0.5)
        grabbed = subprocess.run(["import", "-window", "root", "-crop", f"{size[0]}x{size[1]}+0+0", "+repage",
                                  str(shot)], capture_output=True, text=True)
        if grabbed.returncode != 0:
            error = grabbed.stderr
            continue
        colours, share = analyse(shot)
        if colours >= MIN_COLOURS and share <= MAX_DOMINANT_SHARE:
            break

    output.extend(host.stdout)
    if host.wait() != 0:
        return f"{name}: the host failed\n" + "".join(output)
    if not shot.exists():
        return f"{name}: no screenshot: {error}"
    print(f"{name}: editor {size[0]}x{size[1]}, {colours} colours, the commonest covers {share:.0%} -> {shot}")
    if colours < MIN_COLOURS or share > MAX_DOMINANT_SHARE:
        return f"{name}: the capture shows no face ({colours} colours, commonest {share:.0%})"
    return None


def main():
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable] + sys.argv)

    parser = argparse.ArgumentParser()
    parser.add_argument("--emulator", required=True)
    parser.add_argument("--host", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("modules", nargs="+", help="NAME=module path as Windows sees it")
    args = parser.parse_args()

    work = pathlib.Path(args.work)
    work.mkdir(parents=True, exist_ok=True)
    failures = [f for f in (capture(args, *entry.split("=", 1), work) for entry in args.modules) if f]
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
