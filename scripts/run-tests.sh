#!/usr/bin/env bash
# Builds and runs every test of the plain Release build: unit tests on the
# shared code and host tests against the built bundle, under Xvfb.
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD_DIR="$REPO_ROOT/build/release"
mkdir -p "$REPO_ROOT/build"
configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBREVAK_BUILD_BENCHMARKS=ON
cmake --build "$BUILD_DIR" -j "$JOBS"

cd "$BUILD_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$JOBS" --timeout 600 "$@"
