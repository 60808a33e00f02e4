#!/usr/bin/env bash
# Builds the state fuzzer (clang, libFuzzer, AddressSanitizer and UBSan on the shared
# code and JUCE alike) and runs it for a bounded time on a copy of the seed corpus.
# Fails on any crash, leak, sanitizer report, out-of-memory or input slower than 1 s.
#   scripts/run-fuzz.sh [seconds, default 60]
# BREVAK_FUZZ_BUILD_DIR overrides the build folder (default build/fuzz).
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

RUN_SECONDS="${1:-60}"
BUILD_DIR="${BREVAK_FUZZ_BUILD_DIR:-$REPO_ROOT/build/fuzz}"
FUZZ_DIR="$REPO_ROOT/tests/fuzz"

mkdir -p "$(dirname "$BUILD_DIR")"
configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DBREVAK_BUILD_TESTS=OFF -DBREVAK_BUILD_FUZZER=ON \
    -DBREVAK_SANITIZERS=fuzzer-no-link,address,undefined
cmake --build "$BUILD_DIR" -j "$JOBS" --target BrevakStateFuzzer

WORK_DIR="$(mktemp -d)"
trap 'rm -rf "$WORK_DIR"' EXIT
cp -R "$FUZZ_DIR/corpus" "$WORK_DIR/corpus"
mkdir "$WORK_DIR/artifacts"

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$REPO_ROOT/tests/sanitizers/lsan.supp"

# Any finding makes libFuzzer exit non-zero and leave the input in artifacts/.
status=0
"$BUILD_DIR/tests/fuzz/BrevakStateFuzzer" \
    -max_total_time="$RUN_SECONDS" \
    -timeout=1 \
    -rss_limit_mb=2048 \
    -max_len=4096 \
    -dict="$FUZZ_DIR/state.dict" \
    -artifact_prefix="$WORK_DIR/artifacts/" \
    -print_final_stats=1 \
    "$WORK_DIR/corpus" 2>&1 | tee "$WORK_DIR/fuzz.log" || status=$?

if ((status != 0)) || [[ -n "$(ls -A "$WORK_DIR/artifacts")" ]] || grep -q "runtime error:" "$WORK_DIR/fuzz.log"; then
    mkdir -p "$BUILD_DIR/findings"
    cp "$WORK_DIR/artifacts/"* "$WORK_DIR/fuzz.log" "$BUILD_DIR/findings/" 2> /dev/null || true
    echo "run-fuzz: FAILED (status $status); inputs and log in $BUILD_DIR/findings" >&2
    exit 1
fi

echo "run-fuzz: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$WORK_DIR/fuzz.log" | grep -o '[0-9]*$') inputs in ${RUN_SECONDS} s, no findings"
