#!/usr/bin/env bash
# Static 64-bit MinGW builds of libpng and libjpeg from Debian's own source
# packages (Debian ships MinGW zlib, but neither of these). The framework as
# Debian packages it leaves its bundled copies out, so the Windows modules
# link these. Built once into a cache outside the work tree, so fresh clones
# on the same machine reuse them:
#   scripts/build-mingw-deps.sh          prints the install prefix
# KORVANE_MINGW_CACHE overrides the cache folder (default ~/.cache/korvane-mingw).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cache="${KORVANE_MINGW_CACHE:-$HOME/.cache/korvane-mingw}"
prefix="$cache/prefix"
mkdir -p "$cache"

# Rebuild when this script, the toolchain or the compiler changes.
key="$(cat "$0" "$here/cmake/toolchain-mingw64.cmake" | sha256sum | cut -c1-16)-$(x86_64-w64-mingw32-gcc-posix -dumpfullversion)"

exec 9>"$cache/lock"
flock 9
if [ "$(cat "$prefix/.built" 2>/dev/null)" = "$key" ]; then
    echo "$prefix"
    exit 0
fi

work="$cache/work"
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/apt/parts" "$work/src"

# A private apt set-up holding deb-src twins of the machine's own Debian
# entries: the system's configuration is left as it is, and no root is needed.
python3 - "$work/apt/sources.list" <<'PY' >&2
import glob, pathlib, re, sys

codename = ""
for line in pathlib.Path("/etc/os-release").read_text().splitlines():
    if line.startswith("VERSION_CODENAME="):
        codename = line.split("=", 1)[1].strip('"')

def ours(suite):
    return codename and (suite == codename or suite.startswith(codename + "-") or suite.startswith(codename + "/"))

entries = []
one_line = ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list"))
for path in one_line:
    try:
        text = pathlib.Path(path).read_text()
    except OSError:
        continue
    for line in text.splitlines():
        m = re.match(r"\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.+)", line.split("#", 1)[0])
        if m and ours(m.group(3)):
            entries.append(f"deb-src {m.group(1) or ''}{m.group(2)} {m.group(3)} {m.group(4).strip()}")

for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", pathlib.Path(path).read_text()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[:1].isspace():
                continue
            name, value = line.split(":", 1)
            fields[name.strip().lower()] = value.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes").lower() == "no":
            continue
        options = f"[signed-by={fields['signed-by']}] " if fields.get("signed-by", "").startswith("/") else ""
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                if ours(suite):
                    entries.append(f"deb-src {options}{uri} {suite} {fields.get('components', 'main')}")

if not entries:
    sys.exit("no Debian apt entries for '%s' to derive deb-src entries from" % codename)
pathlib.Path(sys.argv[1]).write_text("\n".join(entries) + "\n")
print("\n".join(entries))
PY

apt_options=(
    -o "Dir::Etc::SourceList=$work/apt/sources.list"
    -o "Dir::Etc::SourceParts=$work/apt/parts"
    -o "Dir::State::Lists=$work/apt/lists"
    -o "Dir::Cache=$work/apt/cache"
    -o "APT::Sandbox::User=$(id -un)"
)
apt-get "${apt_options[@]}" -qq update >&2
# A mirror's index can run ahead of its pool: take the newest version that
# can actually be fetched.
fetch_source() {
    local versions version
    versions="$(apt-cache "${apt_options[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -u -r -V)"
    for version in $versions; do
        (cd "$work/src" && apt-get "${apt_options[@]}" -qq source "$1=$version" >&2) && return 0
        rm -rf "$work/src"/*
    done
    echo "cannot fetch the source of $1" >&2
    return 1
}
fetch_source libjpeg-turbo
mv "$work/src" "$work/src-jpeg" && mkdir "$work/src"
fetch_source libpng1.6
mv "$work/src" "$work/src-png"

toolchain=(-DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-mingw64.cmake" -DKORVANE_MINGW_PREFIX="$prefix"
           -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix"
           -DCMAKE_INSTALL_LIBDIR="$prefix/lib" -DCMAKE_INSTALL_INCLUDEDIR="$prefix/include")
jobs="${KORVANE_JOBS:-$(nproc)}"

jpeg_src="$(find "$work/src-jpeg" -maxdepth 1 -type d -name 'libjpeg-turbo-*' -print -quit)"
cmake -S "$jpeg_src" -B "$work/build-jpeg" "${toolchain[@]}" \
    -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF >&2
cmake --build "$work/build-jpeg" --parallel "$jobs" >&2
cmake --install "$work/build-jpeg" >&2
# The framework includes jpegint.h (it defines JPEG_INTERNALS) and includes
# jpeglib.h inside a namespace of its own after windows.h: jconfig.h's
# `boolean` typedef, skipped once rpcndr.h is read, must be declared there
# all the same (the same type the library was built with).
cp "$jpeg_src/jpegint.h" "$prefix/include/"
sed -i '/^#ifndef __RPCNDR_H__/{N;N;s/^#ifndef __RPCNDR_H__[^\n]*\n\(typedef unsigned char boolean;\)\n#endif/\1/}' \
    "$prefix/include/jconfig.h"
grep -q '^typedef unsigned char boolean;' "$prefix/include/jconfig.h" && ! grep -q '__RPCNDR_H__' "$prefix/include/jconfig.h" ||
    { echo "jconfig.h: unexpected boolean declaration" >&2; exit 1; }

png_src="$(find "$work/src-png" -maxdepth 1 -type d -name 'libpng1.6-*' -print -quit)"
cmake -S "$png_src" -B "$work/build-png" "${toolchain[@]}" \
    -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF >&2
cmake --build "$work/build-png" --parallel "$jobs" >&2
cmake --install "$work/build-png" >&2

echo "$key" > "$prefix/.built"
rm -rf "$work"
echo "$prefix"
