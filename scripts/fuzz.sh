#!/usr/bin/env bash
# Builds the fuzz targets listed in fuzz/targets.txt (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build/fuzz) and runs each for the given seconds (default 60) on
# its corpus: first every sample of fuzz/corpus/<name>/ (so an input that once crashed is a
# regression test), then new inputs. New inputs go to build/fuzz/run/<name>/new/, a crash, hang
# or sanitizer report to build/fuzz/run/<name>/artifacts/; fix it and add that input to the
# target's corpus. Exits non-zero when a target found something.
#
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
source "$(dirname "$0")/common.sh"

seconds="${1:-60}"
[ $# -gt 0 ] && shift
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -lt 1 ]; then
  echo "usage: scripts/fuzz.sh [seconds] [target...]" >&2
  exit 2
fi

"$ROOT/scripts/deps.sh"

mapfile -t targets < <(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$ROOT/fuzz/targets.txt" | grep -v '^$')
[ $# -gt 0 ] && targets=("$@")

echo "== building the fuzz targets"
configure_fuzz >/dev/null
cmake --build "$FUZZ_BUILD_DIR" -j "$JOBS" --target "${targets[@]/#/zvn_fuzz_}"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

# The targets' scratch folders (written on every input) go to memory where the machine has it.
scratch_root="$FUZZ_BUILD_DIR/run"
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_root=/dev/shm
scratch=""
trap '[ -n "$scratch" ] && rm -rf "$scratch"' EXIT

echo "== fuzzing, $seconds s per target"
status=0
for target in "${targets[@]}"; do
  work="$FUZZ_BUILD_DIR/run/$target"
  rm -rf "$work"
  mkdir -p "$work/new" "$work/artifacts" "$FUZZ_BUILD_DIR/run"
  scratch=$(mktemp -d "$scratch_root/zvn_fuzz_$target.XXXXXX")
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
        -artifact_prefix="$work/artifacts/")
  [ -f "$ROOT/fuzz/$target.dict" ] && args+=(-dict="$ROOT/fuzz/$target.dict")
  if TMPDIR="$scratch" "$FUZZ_BUILD_DIR/bin/zvn_fuzz_$target" "${args[@]}" "$work/new" "$ROOT/fuzz/corpus/$target" \
      > "$work/fuzz.log" 2>&1; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/fuzz.log")
    cov=$(grep -Eo 'cov: [0-9]+' "$work/fuzz.log" | tail -n 1 || true)
    echo "   $target: ${runs:-?} inputs, ${cov:-cov: ?}, nothing found"
  else
    status=1
    echo "   $target: FOUND a failure; the input is in $work/artifacts/:"
    ls "$work/artifacts" | sed 's/^/     /'
    grep -E 'ERROR|SUMMARY|fuzz check failed|runtime error' "$work/fuzz.log" | head -n 10 | sed 's/^/     /'
    echo "     (whole log: $work/fuzz.log)"
  fi
  rm -rf "$scratch"
  scratch=""
done
exit $status
