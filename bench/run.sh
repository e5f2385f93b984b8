#!/usr/bin/env bash
# Benchmarks of the patch deployment. Builds the bench (Release, -DZVN_BUILD_BENCH=ON), makes a
# patch of FILES random files and MIB MiB (default 2000 files, 200 MiB), packs it with
# zvn_patch_builder and measures, against the usual command-line tools on the same tree:
#   (a) deployment: fDeployPatch (unpack + one copy per file + removal of the patch folder)
#       against "unzip -P" + "cp -r" + "rm -r"; and the whole update through the stand-in
#       (fGetUpdate: download from 127.0.0.1 + deployment) against curl + the same commands;
#   (b) extraction alone (fUnZipFile, on worker threads, against "unzip -P") and its peak
#       memory (VmHWM), beside the archive's size; the peak memory of the deployment and of the
#       whole update are printed too.
# Times are the best of ROUNDS runs (default 2). Nothing is asserted: the figures are printed.
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

BUILD="$BENCH_BUILD_DIR"
FILES="${FILES:-2000}"
MIB="${MIB:-200}"
ROUNDS="${ROUNDS:-2}"
BENCH_JOBS="${BENCH_JOBS:-2}"

echo "== build ($BUILD)"
configure_bench >/dev/null
cmake --build "$BUILD" -j "$BENCH_JOBS" --target zvn_bench zvn_patch_builder zvn_standin >/dev/null
BIN="$BUILD/bin"
PASSWORD="$(sed -n 's/^ZVN_ARCHIVE_PASSWORD:STRING=//p' "$BUILD/CMakeCache.txt")"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/zvn-bench.XXXXXX")"
STANDIN_PID=""
cleanup() {
  if [ -n "$STANDIN_PID" ]; then kill "$STANDIN_PID" 2>/dev/null || true; fi
  rm -rf "$WORK"
}
trap cleanup EXIT

echo "== data: $FILES files, $MIB MiB (random, incompressible)"
t0=$(date +%s%N)
"$BIN/zvn_bench" gen "$WORK/src/P1" "$FILES" "$MIB" >/dev/null
mkdir -p "$WORK/www"
"$BIN/zvn_patch_builder" "$WORK/src/P1" "$WORK/www/P1.zip" >/dev/null
ARCHIVE_BYTES=$(stat -c %s "$WORK/www/P1.zip")
echo "   made in $(( ($(date +%s%N) - t0) / 1000000 )) ms; archive $ARCHIVE_BYTES bytes"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
value() { sed -n "s/^$1=//p" <<<"$2"; }
best() { if [ -z "$1" ] || [ "$2" -lt "$1" ]; then echo "$2"; else echo "$1"; fi; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }

fresh_client() {
  rm -rf "$1"
  mkdir -p "$1/update" "$1/data"
}

echo "== (a) deployment of the archive already in update/"
ours_deploy=""; base_deploy=""
for round in $(seq "$ROUNDS"); do
  fresh_client "$WORK/c1"
  cp "$WORK/www/P1.zip" "$WORK/c1/update/"
  sync
  out="$("$BIN/zvn_bench" deploy "$WORK/c1" P1.zip)"
  [ "$(value ok "$out")" = 1 ] || { echo "deployment failed"; exit 1; }
  [ "$(find "$WORK/c1/bench" -type f | wc -l)" -eq "$FILES" ] || { echo "deployment incomplete"; exit 1; }
  ours_deploy=$(best "$ours_deploy" "$(value ms "$out")")
  deploy_hwm="$(value vmhwm_kib "$out")"

  fresh_client "$WORK/c2"
  cp "$WORK/www/P1.zip" "$WORK/c2/update/"
  sync
  t0=$(now_ms)
  unzip -q -o -P "$PASSWORD" "$WORK/c2/update/P1.zip" -d "$WORK/c2/update"
  mkdir -p "$WORK/c2/bench"
  cp -r "$WORK/c2/update/P1/files/." "$WORK/c2/bench/"
  rm -rf "$WORK/c2/update/P1"
  elapsed=$(( $(now_ms) - t0 ))
  base_deploy=$(best "$base_deploy" "$elapsed")
  echo "   round $round: fDeployPatch $(value ms "$out") ms, unzip+cp -r $elapsed ms"
done

echo "== (a) whole update through the stand-in (download from 127.0.0.1 + deployment)"
exec 3< <("$BIN/zvn_standin" --root "$WORK/www" --port 0)
STANDIN_PID=$!
read -r -t 20 line <&3 || { echo "stand-in did not start"; exit 1; }
PORT="${line##*:}"
ours_update=""; base_update=""
for round in $(seq "$ROUNDS"); do
  fresh_client "$WORK/c1"
  sync
  out="$("$BIN/zvn_bench" update "$WORK/c1" "$PORT" P1.zip "$ARCHIVE_BYTES")"
  [ "$(value ok "$out")" = 1 ] || { echo "update failed"; exit 1; }
  ours_update=$(best "$ours_update" "$(value ms "$out")")
  update_hwm="$(value vmhwm_kib "$out")"

  fresh_client "$WORK/c2"
  sync
  t0=$(now_ms)
  curl -s -f -o "$WORK/c2/update/P1.zip" "http://127.0.0.1:$PORT/P1.zip"
  unzip -q -o -P "$PASSWORD" "$WORK/c2/update/P1.zip" -d "$WORK/c2/update"
  mkdir -p "$WORK/c2/bench"
  cp -r "$WORK/c2/update/P1/files/." "$WORK/c2/bench/"
  rm -rf "$WORK/c2/update/P1"
  elapsed=$(( $(now_ms) - t0 ))
  base_update=$(best "$base_update" "$elapsed")
  echo "   round $round: fGetUpdate $(value ms "$out") ms, curl+unzip+cp -r $elapsed ms"
done
kill "$STANDIN_PID" 2>/dev/null || true
STANDIN_PID=""

echo "== (b) peak memory of extracting the archive"
rm -rf "$WORK/x"
out="$("$BIN/zvn_bench" extract "$WORK/www/P1.zip" "$WORK/x")"
[ "$(value ok "$out")" = 1 ] || { echo "extraction failed"; exit 1; }
extract_ms="$(value ms "$out")"
rm -rf "$WORK/u"
t0=$(now_ms)
unzip -q -o -P "$PASSWORD" "$WORK/www/P1.zip" -d "$WORK/u"
unzip_ms=$(( $(now_ms) - t0 ))
rm -rf "$WORK/u"
if /usr/bin/time -v true >/dev/null 2>&1; then
  rm -rf "$WORK/x"
  time_rss=$( { /usr/bin/time -v "$BIN/zvn_bench" extract "$WORK/www/P1.zip" "$WORK/x" >/dev/null; } 2>&1 \
    | sed -n 's/.*Maximum resident set size (kbytes): //p')
else
  time_rss="n/a"
fi

echo
echo "== results ($FILES files, $MIB MiB, archive $ARCHIVE_BYTES bytes; best of $ROUNDS)"
printf '%-46s %8s ms   baseline %8s ms   ratio %s\n' \
  "deployment (fDeployPatch vs unzip -P + cp -r)" "$ours_deploy" "$base_deploy" "$(ratio "$ours_deploy" "$base_deploy")"
printf '%-46s %8s ms   baseline %8s ms   ratio %s\n' \
  "update (fGetUpdate vs curl + unzip -P + cp -r)" "$ours_update" "$base_update" "$(ratio "$ours_update" "$base_update")"
printf '%-46s %8s ms   baseline %8s ms   ratio %s\n' \
  "extraction only (fUnZipFile vs unzip -P)" "$extract_ms" "$unzip_ms" "$(ratio "$extract_ms" "$unzip_ms")"
printf 'peak memory of the extraction: VmHWM %s KiB (before the extraction %s KiB; /usr/bin/time -v max RSS %s KiB) for an archive of %s KiB\n' \
  "$(value vmhwm_kib "$out")" "$(value vmhwm_before_kib "$out")" "$time_rss" "$(( ARCHIVE_BYTES / 1024 ))"
printf 'peak memory of the deployment: VmHWM %s KiB (%s%% of the archive)\n' \
  "$deploy_hwm" "$(awk -v a="$deploy_hwm" -v b="$ARCHIVE_BYTES" 'BEGIN { printf "%.1f", 100 * a * 1024 / b }')"
printf 'peak memory of the whole update (download + deployment): VmHWM %s KiB\n' "$update_hwm"
