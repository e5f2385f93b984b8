#!/usr/bin/env bash
# The portal's start: from the process's own start to the logon page revealed (zvn_portal_bench
# portal: the real start-up, runtime check, profile on disk, logon window, skin pictures),
# against a bare QWebEngineView loading the same logon page from the same stand-in
# (zvn_portal_bench bare). Also the memory of both, the engine's helper processes included
# (resident and proportional). After one warm-up run of each, ROUNDS runs (default 5) of each,
# taken in turn; the best and the median times are printed, and the ratios. Nothing is asserted.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

BUILD="$BENCH_BUILD_DIR"
ROUNDS="${ROUNDS:-5}"
BENCH_JOBS="${BENCH_JOBS:-2}"

echo "== build ($BUILD)"
configure_bench >/dev/null
cmake --build "$BUILD" -j "$BENCH_JOBS" --target zvn_portal_bench zvn_standin >/dev/null
BIN="$BUILD/bin"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/zvn-portal-bench.XXXXXX")"
STANDIN_PID=""
cleanup() {
  if [ -n "$STANDIN_PID" ]; then kill "$STANDIN_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

mkdir -p "$WORK/www"
exec 3< <("$BIN/zvn_standin" --root "$WORK/www" --port 0 --portal-account bench:bench)
STANDIN_PID=$!
read -r -t 20 line <&3 || { echo "stand-in did not start"; exit 1; }
PORT="${line##*:}"
LOGON="http://127.0.0.1:$PORT/portal/logon"

mkdir -p "$WORK/client"
cp -r "$ROOT/sample/client/." "$WORK/client/"
printf '[System_URL]\r\nLogonURL=%s\r\nLogonOverURL=http://127.0.0.1:%s/portal/result\r\n' "$LOGON" "$PORT" \
  > "$WORK/client/data/System.ini"

# Headless, as the tests run: no graphics processor; as root the engine's sandbox is off.
export QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
export QT_LOGGING_RULES="qt.webenginecontext.info=false"
export XDG_CACHE_HOME="$WORK/cache" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

value() { sed -n "s/^$1=//p" <<<"$2"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

run() {
  local out
  if [ "$1" = portal ]; then out="$("$BIN/zvn_portal_bench" portal "$WORK/client" 2>/dev/null)"
  else out="$("$BIN/zvn_portal_bench" bare "$LOGON" 2>/dev/null)"; fi
  [ "$(value ok "$out")" = 1 ] || { echo "the $1 run failed" >&2; exit 1; }
  echo "$out"
}

echo "== warm-up"
run portal >/dev/null
run bare >/dev/null

echo "== $ROUNDS rounds"
portal_ms=(); bare_ms=()
for round in $(seq "$ROUNDS"); do
  p="$(run portal)"; b="$(run bare)"
  portal_ms+=("$(value ms "$p")"); bare_ms+=("$(value ms "$b")")
  portal_rss="$(value rss_kib "$p")"; portal_pss="$(value pss_kib "$p")"
  bare_rss="$(value rss_kib "$b")"; bare_pss="$(value pss_kib "$b")"
  echo "   round $round: portal $(value ms "$p") ms, bare view $(value ms "$b") ms"
done
portal_best=$(printf '%s\n' "${portal_ms[@]}" | sort -n | head -1)
bare_best=$(printf '%s\n' "${bare_ms[@]}" | sort -n | head -1)
portal_median=$(printf '%s\n' "${portal_ms[@]}" | median)
bare_median=$(printf '%s\n' "${bare_ms[@]}" | median)

echo
echo "== results (start of the process to the logon page on screen; $ROUNDS rounds)"
printf '%-40s %6s ms   bare view %6s ms   ratio %s\n' "best: portal (logon page revealed)" \
  "$portal_best" "$bare_best" "$(ratio "$portal_best" "$bare_best")"
printf '%-40s %6s ms   bare view %6s ms   ratio %s\n' "median" \
  "$portal_median" "$bare_median" "$(ratio "$portal_median" "$bare_median")"
printf '%-40s %6s KiB  bare view %6s KiB  ratio %s\n' "resident memory, helpers included" \
  "$portal_rss" "$bare_rss" "$(ratio "$portal_rss" "$bare_rss")"
printf '%-40s %6s KiB  bare view %6s KiB  ratio %s\n' "proportional memory (Pss)" \
  "$portal_pss" "$bare_pss" "$(ratio "$portal_pss" "$bare_pss")"
