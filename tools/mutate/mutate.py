#!/usr/bin/env python3
"""One-line changes to the voice and phrase-generator sources, and which of
them the tests notice.

Each mutant changes one numeric constant (times 1.1; integers of the phrase
generator plus 1) or one operator in a copy of engine/, rebuilds the small
build of tools/mutate/CMakeLists.txt (voice tests, phrase-generator tests,
the render tool; no plug-in), measures how far the change moves the output
(voices: the reference phrase against tests/voice/reference/*.ref, in dB;
generator: whether any of 4800 seeded phrases changes) and runs the tests.

    tools/mutate/mutate.py [--jobs 4] [--operators 80] [--work /tmp/korvane-mutants]
                           [--only FILE_SUBSTRING] [--report report.tsv]

Prints every mutant and a summary: the share of mutants that change the
output by more than the budget (-60 dB) which some test catches, and the
ones that survive.
"""
import argparse
import concurrent.futures as futures
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
BUDGET_DB = -60.0

VOICE_FILES = [
    "voice/SynthVoiceA.cpp", "voice/SynthVoiceB.cpp", "voice/SynthVoiceA.h", "voice/SynthVoiceB.h",
    "voice/AccentEnvelope.h", "voice/CompressorStage.h", "voice/CompressorStage.cpp", "voice/DcBlocker.h",
    "voice/HighPassBiquad.h", "voice/HighPassBiquad.cpp", "voice/OnePoleSmoother.cpp", "voice/OnePoleSmoother.h",
    "voice/SoftClip.h", "voice/TimeCoefficient.cpp", "voice/DiodeLadderFilter.h", "voice/CascadeLadderFilter.h",
]
PHRASE_FILES = ["phrase/PhraseGenerator.cpp"]

NUMBER = re.compile(r"(?<![A-Za-z0-9_.])(\d+\.\d*(?:[eE][-+]?\d+)?|\d+(?:[eE][-+]?\d+)?)(f?)(?![A-Za-z0-9_.])")
OPERATORS = [(r" \+ ", " - "), (r" - ", " + "), (r" \* ", " / "), (r" / ", " * "), (r" < ", " <= "),
             (r" <= ", " < "), (r" > ", " >= "), (r" >= ", " > "), (r" && ", " || "), (r" \|\| ", " && "),
             (r"\btrue\b", "false"), (r"\bfalse\b", "true"), (r" == ", " != "), (r" != ", " == ")]
# Member defaults that prepare() or setParameters() overwrite, caches, and
# switches between the fast and the library functions: not the sound.
SKIP = re.compile(r"^\s*(#|//)|quiet_NaN|setExactMath|math\.exact|static_assert|"
                  r"^\s*(double|float|bool|int)\s+\w+(\[\d+\])?\s*=[^;]*;\s*(//.*)?$")


def code_part(line):
    i = line.find("//")
    return line if i < 0 else line[:i]


def mutants(operators, only):
    found = []
    for rel in VOICE_FILES + PHRASE_FILES:
        if only and not any(part in rel for part in only.split(",")):
            continue
        lines = open(os.path.join(ROOT, "engine", rel)).read().split("\n")
        ops = []
        for n, line in enumerate(lines):
            if SKIP.search(line) and not rel.endswith("DcBlocker.h"):
                continue
            code = code_part(line)
            for m in NUMBER.finditer(code):
                text, suffix = m.group(1), m.group(2)
                if rel.startswith("phrase/") and "." not in text and "e" not in text.lower():
                    new = str(int(text) + 1)
                else:
                    value = float(text) * 1.1 if float(text) != 0.0 else 0.1
                    new = repr(value) if "." in repr(value) or "e" in repr(value) else repr(value) + ".0"
                mutated = code[:m.start()] + new + suffix + code[m.end():] + line[len(code):]
                found.append((rel, n, mutated, f"{text}{suffix} -> {new}{suffix}"))
            for pattern, replacement in OPERATORS:
                for m in re.finditer(pattern, code):
                    mutated = code[:m.start()] + replacement + code[m.end():] + line[len(code):]
                    ops.append((rel, n, mutated, f"'{m.group(0).strip()}' -> '{replacement.strip()}'"))
        random.Random(rel).shuffle(ops)
        share = operators if rel.startswith("phrase/") else max(1, operators // 8)
        found.extend(ops[:share])
    return found


def run(cmd, cwd=None, timeout=600, env=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, timeout=timeout, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True, errors="replace")
        return p.returncode, p.stdout
    except subprocess.TimeoutExpired as e:
        return None, (e.stdout or "") if isinstance(e.stdout, str) else ""


class Worker:
    def __init__(self, work, index):
        self.dir = os.path.join(work, f"w{index}")
        self.engine = os.path.join(self.dir, "engine")
        self.build = os.path.join(self.dir, "build")
        if os.path.exists(self.engine):
            shutil.rmtree(self.engine)
        os.makedirs(self.dir, exist_ok=True)
        shutil.copytree(os.path.join(ROOT, "engine", "voice"), os.path.join(self.engine, "voice"), copy_function=shutil.copy)
        shutil.copytree(os.path.join(ROOT, "engine", "phrase"), os.path.join(self.engine, "phrase"), copy_function=shutil.copy)
        rc, out = run(["cmake", "-S", os.path.join(ROOT, "tools", "mutate"), "-B", self.build,
                       "-DCMAKE_BUILD_TYPE=None", "-DCMAKE_CXX_FLAGS=-O1", f"-DKORVANE_ENGINE_DIR={self.engine}"])
        if rc != 0:
            sys.exit("configure failed:\n" + out)

    def make(self, targets):
        return run(["cmake", "--build", self.build, "--parallel", "1", "--target"] + targets)

    def output_change(self, phrase, baseline_dump):
        if phrase:
            dump = os.path.join(self.dir, "phrases.txt")
            rc, _ = run([os.path.join(self.build, "phrase_tests"), "--gtest_filter=PhraseGenerator.RootPicksTheBaseNote"], timeout=120,
                        env=dict(os.environ, KORVANE_PHRASE_DUMP=dump))
            if rc is None:
                return "hangs", True
            return ("changed", True) if open(dump).read() != baseline_dump else ("same", False)
        renders = os.path.join(self.dir, "renders")
        shutil.rmtree(renders, ignore_errors=True)
        rc, _ = run([os.path.join(self.build, "voice_render"), "write", renders, "48000"], timeout=120)
        if rc is None:
            return "hangs", True
        rc, out = run([os.path.join(self.build, "voice_render"), "compare",
                       os.path.join(ROOT, "tests", "voice", "reference"), renders])
        worst = -400.0
        for line in out.splitlines():
            m = re.search(r"(-?[\d.]+|nan|inf) dB", line)
            if m:
                v = float(m.group(1))
                worst = max(worst, v) if v == v else 0.0
            elif "missing" in line:
                worst = 0.0
        return f"{worst:.1f} dB", worst > BUDGET_DB

    def tests(self, phrase):
        """Whether a test fails, and which: the property tests first (stopping
        at the first failure), the kept renders only if they all pass."""
        if phrase:
            runs = [("phrase_tests", [])]
        else:
            runs = [("voice_tests", ["--gtest_filter=-ReferenceRender.*"]),
                    ("voice_tests", ["--gtest_filter=ReferenceRender.*"])]
        for binary, flags in runs:
            rc, out = run([os.path.join(self.build, binary), "--gtest_fail_fast"] + flags, timeout=300)
            if rc is None:
                return True, ["(timed out)"]
            failed = sorted(set(t for t in re.findall(r"^\[  FAILED  \] (\S+)", out, re.M) if not t.isdigit()))
            if rc != 0:
                return True, failed or ["(crashed)"]
        return False, []


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--operators", type=int, default=80, help="operator changes sampled (phrase file; voice files share an eighth each)")
    ap.add_argument("--work", default=os.path.join(tempfile.gettempdir(), "korvane-mutants"))
    ap.add_argument("--only", default="")
    ap.add_argument("--report", default="")
    ap.add_argument("--sample", type=int, default=0, help="run only this many, chosen at random (fixed seed)")
    ap.add_argument("--done", default="", help="a log of an earlier run whose mutants are not run again")
    ap.add_argument("--list", action="store_true")
    args = ap.parse_args()

    todo = mutants(args.operators, args.only)
    if args.sample and args.sample < len(todo):
        todo = random.Random(18).sample(todo, args.sample)
    if args.done:
        done = set(tuple(line.split("\t")[:2]) for line in open(args.done) if "\t" in line)
        todo = [m for m in todo if (f"{m[0]}:{m[1] + 1}", m[3]) not in done]
    if args.list:
        for rel, n, mutated, what in todo:
            print(f"{rel}:{n + 1}\t{what}\t{mutated.strip()}")
        print(len(todo), "mutants")
        return

    os.makedirs(args.work, exist_ok=True)
    workers = [Worker(args.work, i) for i in range(args.jobs)]
    with futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for rc, out in pool.map(lambda w: w.make(["voice_tests", "voice_render", "phrase_tests"]), workers):
            if rc != 0:
                sys.exit("the unchanged sources do not build:\n" + out[-3000:])
    for phrase in (False, True):
        if workers[0].tests(phrase)[0]:
            sys.exit("the unchanged sources fail their tests")
    baseline_dump_path = os.path.join(args.work, "baseline-phrases.txt")
    run([os.path.join(workers[0].build, "phrase_tests"), "--gtest_filter=PhraseGenerator.RootPicksTheBaseNote"],
        env=dict(os.environ, KORVANE_PHRASE_DUMP=baseline_dump_path))
    baseline_dump = open(baseline_dump_path).read()

    free = list(workers)
    lock = threading.Lock()
    results = []

    def one(item):
        rel, n, mutated, what = item
        with lock:
            w = free.pop()
        try:
            path = os.path.join(w.engine, rel)
            original = open(path).read()
            lines = original.split("\n")
            lines[n] = mutated
            open(path, "w").write("\n".join(lines))
            phrase = rel.startswith("phrase/")
            rc, out = w.make(["phrase_tests"] if phrase else ["voice_tests", "voice_render"])
            if rc != 0:
                result = (rel, n, what, "does not build", False, False, [])
            else:
                change, alters = w.output_change(phrase, baseline_dump)
                caught, failed = w.tests(phrase)
                result = (rel, n, what, change, alters, caught, failed)
            open(path, "w").write(original)
        finally:
            with lock:
                free.append(w)
        with lock:
            results.append(result)
            r = result
            verdict = "-" if r[3] == "does not build" else "caught" if r[5] else "SURVIVED"
            print(f"{r[0]}:{r[1] + 1}\t{r[2]}\t{r[3]}\t{verdict}\t{' '.join(r[6][:4])}", flush=True)
        return result

    with futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        list(pool.map(one, todo))

    built = [r for r in results if r[3] != "does not build"]
    audible = [r for r in built if r[4]]
    caught = [r for r in audible if r[5]]
    by_properties = [r for r in audible if r[5] and any(not t.startswith("ReferenceRender.") for t in r[6])]
    print()
    print(f"{len(results)} mutants, {len(built)} build, {len(audible)} change the output by more than {BUDGET_DB:.0f} dB "
          f"(generator: any phrase)")
    if audible:
        print(f"caught: {len(caught)} of {len(audible)} = {100.0 * len(caught) / len(audible):.1f} %")
        print(f"caught by a test other than the kept renders: {len(by_properties)} of {len(audible)} = "
              f"{100.0 * len(by_properties) / len(audible):.1f} %")
    print(f"caught although the output stays within the budget: {len([r for r in built if r[5] and not r[4]])}")
    print("survivors that change the output:")
    for r in sorted(audible, key=lambda r: (r[0], r[1])):
        if not r[5]:
            print(f"  {r[0]}:{r[1] + 1}\t{r[2]}\t{r[3]}")
    if args.report:
        with open(args.report, "w") as f:
            for r in sorted(results, key=lambda r: (r[0], r[1])):
                f.write("\t".join([f"{r[0]}:{r[1] + 1}", r[2], r[3], "alters" if r[4] else "-",
                                   "caught" if r[5] else "survived", " ".join(r[6])]) + "\n")


if __name__ == "__main__":
    main()
