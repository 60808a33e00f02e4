#!/usr/bin/env bash
# Obtains JUCE 8.0.6 from Debian's source package (suite trixie) with Debian's
# patches applied, into a cache outside the checkout, then applies ours from
# cmake/juce-patches (also to a tree cached before a patch was added). Prints the
# tree's path. The mirror is taken from this machine's own apt configuration; the
# system's apt state and sources are never touched.
set -euo pipefail

JUCE_DEB_VERSION="8.0.6+ds-2"
JUCE_VERSION="8.0.6"
CACHE_ROOT="${BREVAK_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/brevak}"
JUCE_DIR="$CACHE_ROOT/juce-$JUCE_VERSION"

PATCHES=("$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"/cmake/juce-patches/*.patch)

juce_tree_ok ()
{
    local cmake_file="$1/CMakeLists.txt"
    [[ -f "$cmake_file" ]] && grep -qE "project\(JUCE VERSION ${JUCE_VERSION//./\\.}" "$cmake_file"
}

# Our patches are only ever applied in name order, so a tree holds the first few of
# them: find the last one it holds and apply those after it. Each is tried before it
# is applied, so one that doesn't fit leaves the tree as it was.
apply_patches ()
{
    local tree="$1" held=0 i
    command -v patch > /dev/null || { echo "fetch-juce: patch is needed" >&2; return 1; }

    for ((i = ${#PATCHES[@]}; i > 0; --i)); do
        if patch -d "$tree" -p1 -R --dry-run -s -f -F0 < "${PATCHES[i - 1]}" > /dev/null 2>&1; then
            held=$i
            break
        fi
    done

    for ((i = held; i < ${#PATCHES[@]}; ++i)); do
        if ! patch -d "$tree" -p1 --dry-run -s -f -F0 < "${PATCHES[i]}" > /dev/null 2>&1; then
            echo "fetch-juce: ${PATCHES[i]##*/} does not apply to $tree" >&2
            return 1
        fi
        patch -d "$tree" -p1 -s -f -F0 --no-backup-if-mismatch < "${PATCHES[i]}" >&2
        echo "fetch-juce: applied ${PATCHES[i]##*/}" >&2
    done
}

mkdir -p "$CACHE_ROOT"
# One script at a time may patch or replace the cached tree.
exec 9> "$CACHE_ROOT/juce.lock"
flock 9

if juce_tree_ok "$JUCE_DIR"; then
    apply_patches "$JUCE_DIR"
    echo "$JUCE_DIR"
    exit 0
fi

# The first Debian mirror the machine's apt configuration names (deb822 or one-line form).
find_mirror ()
{
    local f uri
    for f in /etc/apt/sources.list.d/*.sources; do
        [[ -f "$f" ]] || continue
        # Only stanzas that carry the main archive (not security) are wanted.
        uri=$(awk '
            BEGIN { RS=""; FS="\n" }
            {
                uris=""; suites=""
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^URIs:/)   { sub(/^URIs:[ \t]*/, "", $i); uris=$i }
                    if ($i ~ /^Suites:/) { sub(/^Suites:[ \t]*/, "", $i); suites=$i }
                }
                if (uris != "" && suites !~ /security/ && uris ~ /debian\/?$/) { split(uris, u, " "); print u[1]; exit }
            }' "$f")
        if [[ -n "$uri" ]]; then echo "$uri"; return; fi
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [[ -f "$f" ]] || continue
        uri=$(awk '$1 == "deb" && $0 !~ /security/ {
                    for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' "$f" | grep -E 'debian/?$' | head -n 1 || true)
        if [[ -n "$uri" ]]; then echo "$uri"; return; fi
    done
}

MIRROR=$(find_mirror)
if [[ -z "$MIRROR" ]]; then
    echo "fetch-juce: no Debian mirror found in /etc/apt" >&2
    exit 1
fi

command -v dpkg-source > /dev/null || { echo "fetch-juce: dpkg-dev is needed" >&2; exit 1; }

APT_DIR="$CACHE_ROOT/apt"
mkdir -p "$APT_DIR/lists/partial" "$APT_DIR/cache/archives/partial" "$APT_DIR/sources.list.d" "$CACHE_ROOT/src"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] ${MIRROR%/} trixie main" > "$APT_DIR/sources.list"

APT_OPTS=(
    -o "Dir::Etc::SourceList=$APT_DIR/sources.list"
    -o "Dir::Etc::SourceParts=$APT_DIR/sources.list.d"
    -o "Dir::State=$APT_DIR"
    -o "Dir::State::Lists=$APT_DIR/lists"
    -o "Dir::State::status=/var/lib/dpkg/status"
    -o "Dir::Cache=$APT_DIR/cache"
    -o "Debug::NoLocking=1"
)

apt-get "${APT_OPTS[@]}" -q update >&2

WORK=$(mktemp -d "$CACHE_ROOT/src/juce.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
( cd "$WORK" && apt-get "${APT_OPTS[@]}" -q source "juce=$JUCE_DEB_VERSION" >&2 )

UNPACKED=$(find "$WORK" -mindepth 1 -maxdepth 1 -type d -name 'juce-*' | head -n 1)
if [[ -z "$UNPACKED" ]] || ! juce_tree_ok "$UNPACKED"; then
    echo "fetch-juce: the unpacked source is not JUCE $JUCE_VERSION" >&2
    exit 1
fi

apply_patches "$UNPACKED"
rm -rf "$JUCE_DIR"
mv "$UNPACKED" "$JUCE_DIR"
echo "$JUCE_DIR"
