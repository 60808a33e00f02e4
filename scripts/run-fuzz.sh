#!/usr/bin/env bash
# Builds the state fuzzers (clang, libFuzzer, AddressSanitizer and UBSan on the shared
# code, JUCE and the bundle alike) and runs each for a bounded time on a copy of its
# seed corpus: BrevakStateFuzzer on the processor's setStateInformation, and
# BrevakComponentStateFuzzer on IComponent::setState of the built bundle, with the
# whole stream a host hands over. Fails on any crash, leak, sanitizer report,
# out-of-memory or input slower than 1 s.
#   scripts/run-fuzz.sh [seconds for each fuzzer, default 60]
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
cmake --build "$BUILD_DIR" -j "$JOBS" --target BrevakStateFuzzer BrevakComponentStateFuzzer

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$REPO_ROOT/tests/sanitizers/lsan.supp"

WORK_DIR="$(mktemp -d)"
trap 'rm -rf "$WORK_DIR"' EXIT

# fuzz <target> <seed corpus folder> <dictionary>
fuzz ()
{
    local target="$1" work="$WORK_DIR/$1" status=0
    mkdir -p "$work/artifacts"
    cp -R "$FUZZ_DIR/$2" "$work/corpus"

    # Any finding makes libFuzzer exit non-zero and leave the input in artifacts/.
    "$BUILD_DIR/tests/fuzz/$target" \
        -max_total_time="$RUN_SECONDS" \
        -timeout=1 \
        -rss_limit_mb=2048 \
        -max_len=4096 \
        -dict="$FUZZ_DIR/$3" \
        -artifact_prefix="$work/artifacts/" \
        -print_final_stats=1 \
        "$work/corpus" 2>&1 | tee "$work/fuzz.log" || status=$?

    if ((status != 0)) || [[ -n "$(ls -A "$work/artifacts")" ]] || grep -q "runtime error:" "$work/fuzz.log"; then
        mkdir -p "$BUILD_DIR/findings/$target"
        cp "$work/artifacts/"* "$work/fuzz.log" "$BUILD_DIR/findings/$target/" 2> /dev/null || true
        echo "run-fuzz: $target FAILED (status $status); inputs and log in $BUILD_DIR/findings/$target" >&2
        return 1
    fi

    summary+=("$target: $(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/fuzz.log" | grep -o '[0-9]*$') inputs in ${RUN_SECONDS} s, no findings")
}

summary=()
failed=0
fuzz BrevakStateFuzzer corpus state.dict || failed=1
fuzz BrevakComponentStateFuzzer component-corpus component.dict || failed=1
printf 'run-fuzz: %s\n' "${summary[@]}"
exit "$failed"
