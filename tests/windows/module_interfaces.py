#!/usr/bin/env python3
"""Reads the Windows modules' export and import tables: each exports its
format's entry points, and imports nothing but DLLs that every 64-bit
Windows has (no compiler runtime, threading or codec DLLs to ship along)."""
import argparse
import re
import subprocess
import sys

ENTRY_POINTS = {"VST3": {"GetPluginFactory", "InitDll", "ExitDll"}, "VST": {"VSTPluginMain"}}

# A new import must be a Windows system DLL to go on this list.
SYSTEM_DLLS = {
    "advapi32.dll", "comctl32.dll", "comdlg32.dll", "crypt32.dll", "d2d1.dll", "dwrite.dll", "dxgi.dll",
    "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "opengl32.dll",
    "rpcrt4.dll", "shell32.dll", "shlwapi.dll", "user32.dll", "version.dll", "wininet.dll", "winmm.dll",
    "ws2_32.dll", "wsock32.dll",
}


def tables(objdump, module):
    text = subprocess.run([objdump, "-p", module], capture_output=True, text=True, check=True).stdout
    imports = {m.lower() for m in re.findall(r"DLL Name: (\S+)", text)}
    exports = set()
    in_names = False
    for line in text.splitlines():
        if line.startswith("[Ordinal/Name Pointer] Table"):
            in_names = True
        elif in_names:
            match = re.match(r"\s+\[\s*\d+\] (\S+)", line)
            if not match:
                break
            exports.add(match.group(1))
    return imports, exports


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--objdump", required=True)
    parser.add_argument("modules", nargs="+", help="NAME=module path")
    args = parser.parse_args()

    failures = []
    for entry in args.modules:
        name, module = entry.split("=", 1)
        imports, exports = tables(args.objdump, module)
        print(f"{name}: exports {' '.join(sorted(exports))}; imports {' '.join(sorted(imports))}")
        if not ENTRY_POINTS[name] <= exports:
            failures.append(f"{name}: missing entry points {sorted(ENTRY_POINTS[name] - exports)}")
        if imports - SYSTEM_DLLS:
            failures.append(f"{name}: imports non-system DLLs {sorted(imports - SYSTEM_DLLS)}")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
