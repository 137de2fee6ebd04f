#!/usr/bin/env bash
# Runs the README's demo command on a fresh Debian 12 machine: a minimal root
# made with mmdebstrap from this machine's own package sources (git and
# certificates added, nothing else), a clean clone of the commit under test
# inside it, scripts/demo.sh run there as root, and its demo and phrase files
# checked to be written and not silent. The root lives outside the work tree
# and is removed afterwards.
#   fresh-machine.sh [commit]   (default: HEAD; uncommitted changes are not
#                                part of it)
#   fresh-machine.sh --can-run  says why not and exits 3 when this machine
#                               cannot make such a root
# Exits 3 for those reasons; any other failure is a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

cannot_run() {
    if [ "$(id -u)" -ne 0 ]; then
        echo "mounting and chroot need root"
    elif ! command -v mmdebstrap > /dev/null; then
        echo "mmdebstrap is not installed"
    elif ! command -v chroot > /dev/null || ! command -v mount > /dev/null; then
        echo "chroot or mount is missing"
    fi
}
reason="$(cannot_run)"
if [ -n "$reason" ]; then
    echo "fresh-machine: cannot run here: $reason"
    exit 3
fi
[ "${1:-}" = --can-run ] && exit 0

commit="$(git rev-parse --verify "${1:-HEAD}^{commit}")"

# This machine's apt sources as one-line "deb" entries: the deb822 files
# first, then the classic list.
machine_sources() {
    local f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && tolower(enabled) != "no") {
                    opts = signedby != "" ? "[signed-by=" signedby "] " : ""
                    n = split(uris, u, " "); m = split(suites, s, " ")
                    for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
                        print "deb " opts u[i] " " s[j] " " components
                }
                types = uris = suites = components = signedby = enabled = ""
            }
            /^#/ { next }
            /^[ \t]*$/ { flush(); next }
            {
                key = tolower($1); sub(/:$/, "", key)
                value = $0; sub(/^[^:]*:[ \t]*/, "", value)
                if (key == "types") types = value
                else if (key == "uris") uris = value
                else if (key == "suites") suites = value
                else if (key == "components") components = value
                else if (key == "signed-by") signedby = value
                else if (key == "enabled") enabled = value
            }
            END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -n 's/^[ \t]*\(deb[ \t].*\)/\1/p' "$f"
    done
}

sources="$(machine_sources)"
if [ -z "$sources" ]; then
    echo "fresh-machine: this machine has no apt sources to make a root from" >&2
    exit 1
fi

root="$(mktemp -d /var/tmp/korvane-fresh.XXXXXX)"
mounted=()

# Unmounts what was bound and removes the root, on every way out. Removal
# stays within the root's own file system and is refused while anything is
# still mounted below it: a bound /dev must never be emptied.
cleanup() {
    local rc=$? i
    set +e
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[$i]}" 2> /dev/null || umount --lazy "${mounted[$i]}"
    done
    if awk -v r="$root/" 'index($5 "/", r) == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; then
        echo "fresh-machine: $root still has mounts below it; left in place" >&2
        [ $rc -eq 0 ] && rc=1
    else
        rm -rf --one-file-system "$root"
    fi
    exit $rc
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

bind() {
    mkdir -p "$root$1"
    mount --bind "$1" "$root$1"
    mounted+=("$root$1")
}

echo "--- fresh root in $root from:"
echo "$sources"
start=$SECONDS
# The machine's own settings for reaching its sources (say, leave stale
# release files be) go along; nothing else of this machine's does.
aptopts=()
for f in /etc/apt/apt.conf.d/*; do
    if [ -f "$f" ] && grep -qs '^[[:space:]]*Acquire::' "$f"; then aptopts+=("--aptopt=$f"); fi
done
mmdebstrap --variant=minbase --include=ca-certificates,git "${aptopts[@]}" \
    bookworm "$root" - <<< "$sources"
echo "--- root made in $((SECONDS - start)) s"

git clone --quiet --no-local "$PWD" "$root/root/korvane"
git -C "$root/root/korvane" checkout --quiet --detach "$commit"
cp /etc/resolv.conf "$root/etc/resolv.conf"
for dir in /proc /sys /dev /dev/pts; do bind "$dir"; done

echo "--- scripts/demo.sh in the fresh root, at $commit"
start=$SECONDS
chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd /root/korvane && scripts/demo.sh'
echo "--- demo ran in $((SECONDS - start)) s"

out="$root/root/korvane/build-release"
python3 scripts/check-demo-output.py \
    "$out/korvane-demo.wav" "$out/korvane-phrase.wav" "$out/korvane-phrase.mid"
