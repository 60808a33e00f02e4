#!/usr/bin/env bash
# Builds the tests with sanitizers (JUCE included) and runs them.
#   address   AddressSanitizer and UndefinedBehaviorSanitizer, every test
#   thread    ThreadSanitizer, the tests whose suite names start with "Concurrency"
set -euo pipefail
"$(dirname "${BASH_SOURCE[0]}")/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

KIND="${1:-address}"
shift || true

case "$KIND" in
    address)
        SANITIZERS="address,undefined"
        FILTER=()
        # intercept_tls_get_addr=0: GCC 12's LeakSanitizer crashes at exit on the DTLS of dlopen'ed modules.
        export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0"
        export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
        export LSAN_OPTIONS="suppressions=$REPO_ROOT/tests/sanitizers/lsan.supp"
        ;;
    thread)
        SANITIZERS="thread"
        FILTER=(-R "Concurrency")
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$REPO_ROOT/tests/sanitizers/tsan.supp"
        ;;
    *)
        echo "usage: $0 [address|thread]" >&2
        exit 2
        ;;
esac

BUILD_DIR="$REPO_ROOT/build/$KIND"
mkdir -p "$REPO_ROOT/build"
configure "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Debug -DBREVAK_SANITIZERS="$SANITIZERS"
cmake --build "$BUILD_DIR" -j "$JOBS"

cd "$BUILD_DIR"
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure -j "$JOBS" --timeout 900 "${FILTER[@]}" "$@"
