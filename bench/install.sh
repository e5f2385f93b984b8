#!/usr/bin/env bash
# Benchmark of the installation: the installer's procedure (copy of the client tree, read-only
# clearing, settings-store values) against "cp -r" of the same tree. The package's client tree
# holds FILES random files of MIB MiB in all (default 2000 files, 200 MiB), in 40 folders.
# Times are the best of ROUNDS runs (default 3); the result is printed as a ratio (goal: at most
# 1.1). The settings store goes to a temporary folder (XDG_CONFIG_DIRS).
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

BUILD="$BENCH_BUILD_DIR"
FILES="${FILES:-2000}"
MIB="${MIB:-200}"
ROUNDS="${ROUNDS:-3}"
BENCH_JOBS="${BENCH_JOBS:-2}"

echo "== build ($BUILD)"
configure_bench >/dev/null
cmake --build "$BUILD" -j "$BENCH_JOBS" --target zvn_bench >/dev/null
BIN="$BUILD/bin"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/zvn-install-bench.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_DIRS="$WORK/etc-xdg"

echo "== package: $FILES files, $MIB MiB"
"$BIN/zvn_bench" gen "$WORK/gen" "$FILES" "$MIB" >/dev/null
mkdir -p "$WORK/pkg/Resource"
mv "$WORK/gen/files" "$WORK/pkg/Client"
printf '[installtitle]\r\ntitle=bench\r\n[install]\r\nins1=Client\\-\\\r\n[reg]\r\nregPath=SOFTWARE\\Zorvan\\Bench\r\nregkey=Version\r\nregkeyval=1\r\n' \
  > "$WORK/pkg/Resource/Install.qvr"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
value() { sed -n "s/^$1=//p" <<<"$2"; }
best() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }

ours=""; base=""
for round in $(seq "$ROUNDS"); do
  rm -rf "$WORK/t1" "$WORK/t2"
  sync
  out="$("$BIN/zvn_bench" install "$WORK/pkg" "$WORK/t1")"
  [ "$(value ok "$out")" = 1 ] || { echo "installation failed"; exit 1; }
  [ "$(find "$WORK/t1" -type f | wc -l)" -eq "$FILES" ] || { echo "installation incomplete"; exit 1; }
  ours=$(best "$ours" "$(value ms "$out")")
  sync
  t0=$(now_ms)
  mkdir -p "$WORK/t2"
  cp -r "$WORK/pkg/Client/." "$WORK/t2/"
  elapsed=$(( $(now_ms) - t0 ))
  base=$(best "$base" "$elapsed")
  echo "   round $round: pInstall $(value ms "$out") ms, cp -r $elapsed ms"
done

echo
echo "== results ($FILES files, $MIB MiB; best of $ROUNDS)"
printf '%-40s %8s ms   baseline %8s ms   ratio %s\n' "installation (pInstall vs cp -r)" "$ours" "$base" \
  "$(awk -v a="$ours" -v b="$base" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }')"
