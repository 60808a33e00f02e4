#!/usr/bin/env bash
# Renders the editor, with eight seconds of signal in its history, into
# docs/editor.png (the README's picture) or into the file given. Uses the plain
# Release build folder of run-tests.sh.
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

OUTPUT="$(realpath -m "${1:-$REPO_ROOT/docs/editor.png}")"
BUILD_DIR="$REPO_ROOT/build/release"
mkdir -p "$REPO_ROOT/build"
configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBREVAK_BUILD_BENCHMARKS=ON
cmake --build "$BUILD_DIR" --target BrevakEditorPicture -j "$JOBS"

xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD_DIR/tests/BrevakEditorPicture" "$OUTPUT"
echo "wrote $OUTPUT"
