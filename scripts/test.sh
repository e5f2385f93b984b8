#!/usr/bin/env bash
# Builds the suite and runs every test: the full build, then the core tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short run of every fuzz target.
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/deps.sh"

export QT_QPA_PLATFORM=offscreen
export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox --disable-gpu"

echo "== full build"
configure_main
cmake --build "$BUILD_DIR" -j "$JOBS"

echo "== sanitizer build of the core tests"
configure_asan
cmake --build "$ASAN_BUILD_DIR" -j "$JOBS" --target zvn_core_tests

status=0
# Every fuzz target replays its corpus (the inputs that once failed among them) and then fuzzes
# for a few seconds: about a minute in all.
"$ROOT/scripts/fuzz.sh" 10 || status=1

echo "== tests"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300 || status=1
echo "== core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$ASAN_BUILD_DIR" --output-on-failure -j "$JOBS" --timeout 300 || status=1
exit $status
