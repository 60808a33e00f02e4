# Shared by the build and test scripts.
REPO_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
JUCE_DIR="$("$REPO_ROOT/scripts/fetch-juce.sh")"
JOBS="${BREVAK_JOBS:-$(nproc)}"

# Let ccache reuse objects across checkouts in other folders (CI clones afresh).
export CCACHE_BASEDIR="$REPO_ROOT"
export CCACHE_NOHASHDIR=1

# configure <build dir> <cmake args...>
configure ()
{
    local dir="$1"
    shift
    local launcher=()
    if command -v ccache > /dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$REPO_ROOT" -B "$dir" -G Ninja -DBREVAK_JUCE_DIR="$JUCE_DIR" "${launcher[@]}" "$@" > "$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
}
