#!/usr/bin/env bash
# Builds the benchmarks (Release, build/bench) and runs them. Extra arguments go
# to both benchmark programs (for example --benchmark_filter=IntoSilence or
# --benchmark_repetitions=5).
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

BUILD_DIR="$REPO_ROOT/build/bench"
mkdir -p "$REPO_ROOT/build"
configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DBREVAK_BUILD_TESTS=OFF -DBREVAK_BUILD_BENCHMARKS=ON
cmake --build "$BUILD_DIR" --target BrevakBenchmarks BrevakEditorBenchmarks -j "$JOBS"

"$BUILD_DIR/benchmarks/BrevakBenchmarks" "$@"
"$BUILD_DIR/benchmarks/BrevakEditorBenchmarks" "$@"
