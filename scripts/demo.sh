#!/usr/bin/env bash
# scripts/demo.sh [updater|setup|portal]
#
# Without an argument: the three parts below, one after the other (updater, setup, portal).
#
# With "updater": the updater's whole run against the local stand-in update service:
#   1. a component patch (copy, delete, move, two database scripts) downloaded and deployed;
#   2. a patch carrying a newer updater: hand-over to the finisher, restart, deployment;
#   3. a tampered patch: its signature does not match, it is refused and nothing changes.
# The client is built with the development patch key and every patch is signed with it.
# With a display the windows are visible and the confirmation waits for a person; without
# one they run offscreen, where nobody can click, so the client starts with Runned = "1"
# (the mark that skips the confirmation).
#
# With "portal": the portal against the stand-in's pages. A client folder is laid out in
# out/demo-portal/, the stand-in starts with an account that is printed, then ZorvanJG.exe. With a
# display a person logs on; without one the portal runs offscreen, its logon page logs on by itself,
# and the pages the portal loaded from the service are printed.
#
# With "setup": the installer and the uninstaller. The sample installation package is laid out
# from the built programs and Setup.exe is started. With a display it waits for you; without one
# it runs on a virtual display, driven like the end-to-end test, installs into out/demo-setup/
# (launchers and settings store there too) and prints the installed tree, the launchers and the
# values written; then UnInstall.exe removes the installation again, keeping the pupils' data,
# and what is left is printed; last, the same unattended (Setup.exe --silent, UnInstall.exe
# --silent --keep-data).
set -euo pipefail
source "$(dirname "$0")/common.sh"

"$ROOT/scripts/deps.sh"

if [ -z "${1:-}" ]; then
  status=0
  for part in updater setup portal; do
    echo
    echo "######## demo: $part"
    "$0" "$part" || status=1
  done
  exit $status
fi
case "$1" in
  updater|setup|portal) ;;
  *) echo "usage: scripts/demo.sh [updater|setup|portal]" >&2; exit 2 ;;
esac

if [ "${1:-}" = "setup" ]; then
  echo "== building the installer and the sample package"
  configure_main >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS" --target zvn_sample_package
  PACKAGE="$BUILD_DIR/package"
  if [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null && xdpyinfo >/dev/null 2>&1; then
    echo "== starting $PACKAGE/Setup.exe"
    "$PACKAGE/Setup.exe"
    exit 0
  fi
  DEMO="$ROOT/out/demo-setup"
  rm -rf "$DEMO"
  mkdir -p "$DEMO/home/.config"
  printf 'XDG_DESKTOP_DIR="$HOME/桌面"\n' > "$DEMO/home/.config/user-dirs.dirs"
  TARGET="$DEMO/opt/ZorvanKW"
  echo "== no display: installing into $TARGET on a virtual display, driven by xdotool"
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u DBUS_SESSION_BUS_ADDRESS HOME="$DEMO/home" \
    XDG_CONFIG_DIRS="$DEMO/etc-xdg" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x800x24" "$ROOT/tests/e2e/drive_setup.sh" "$PACKAGE/Setup.exe" "$TARGET"
  echo "-- installed tree"
  (cd "$TARGET" && find . -type f -printf '   %M %7s  %p\n' | sort -k3)
  echo "-- launchers"
  for f in "$DEMO"/home/桌面/*.desktop "$DEMO"/home/.local/share/applications/*.desktop; do
    echo "   $f"
    sed 's/^/      /' "$f"
  done
  echo "-- settings store ($DEMO/etc-xdg/Zorvan/ZorvanClient.conf)"
  sed 's/^/   /' "$DEMO/etc-xdg/Zorvan/ZorvanClient.conf"

  mkdir -p "$TARGET/response/unit1"
  echo "第一单元录音" > "$TARGET/response/unit1/answer.txt"
  echo
  echo "== removing it with $TARGET/UnInstall.exe: keep-data ticked, \"y\", Enter"
  env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u DBUS_SESSION_BUS_ADDRESS HOME="$DEMO/home" \
    XDG_CONFIG_DIRS="$DEMO/etc-xdg" QT_QPA_PLATFORM=xcb \
    xvfb-run -a -s "-screen 0 1280x800x24" "$ROOT/tests/e2e/drive_uninstall.sh" "$TARGET/UnInstall.exe" keep
  echo "-- left in $TARGET (the pupils' data)"
  (cd "$TARGET" && find . -type f -printf '   %M %7s  %p\n' | sort -k3)
  echo "-- launchers left"
  find "$DEMO/home/桌面" "$DEMO/home/.local/share/applications" -name '*.desktop' -printf '   %p\n' 2>/dev/null || true

  # The same, unattended, as IT staff run it: no window, no display, an exit code.
  SILENT="$DEMO/opt/ZorvanKW-silent"
  session=(env -u DISPLAY -u QT_QPA_PLATFORM -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u DBUS_SESSION_BUS_ADDRESS
           HOME="$DEMO/home" XDG_CONFIG_DIRS="$DEMO/etc-xdg")
  echo
  echo "== unattended: Setup.exe --silent --dir=$SILENT --log=$DEMO/setup.log"
  status=0
  "${session[@]}" "$PACKAGE/Setup.exe" --silent --dir="$SILENT" --log="$DEMO/setup.log" || status=$?
  echo "   exit code $status"
  echo "== unattended: UnInstall.exe --silent --keep-data"
  status=0
  "${session[@]}" "$SILENT/UnInstall.exe" --silent --keep-data || status=$?
  echo "   exit code $status; left in $SILENT:"
  (cd "$SILENT" && find . -type f -printf '   %p\n')
  exit 0
fi

if [ "${1:-}" = "portal" ]; then
  echo "== building the portal and the stand-in"
  configure_main >/dev/null
  cmake --build "$BUILD_DIR" -j "$JOBS" --target ZorvanJG zvn_standin
  DEMO="$ROOT/out/demo-portal"
  CLIENT="$DEMO/client"
  PORT=$PROBE_PORT
  ACCOUNT_USER=teacher
  ACCOUNT_PASSWORD=zorvan2024
  rm -rf "$DEMO"
  mkdir -p "$CLIENT" "$DEMO/www"
  echo "== laying out a client folder in $CLIENT"
  cp -r "$ROOT/sample/client/." "$CLIENT/"
  cp "$BUILD_DIR/client/ZorvanJG.exe" "$CLIENT/"
  # The sample's addresses, at the stand-in's port.
  sed -i "s#http://127.0.0.1:9998/portal/#http://127.0.0.1:$PORT/portal/#" "$CLIENT/data/System.ini"

  headless=1
  if [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null && xdpyinfo >/dev/null 2>&1; then
    headless=0
  fi
  standin_args=(--root "$DEMO/www" --port "$PORT" --portal-account "$ACCOUNT_USER:$ACCOUNT_PASSWORD" --verbose)
  if [ $headless -eq 1 ]; then
    # Nobody can type: the logon page sends the account by itself.
    standin_args+=(--portal-autologon "$ACCOUNT_USER:$ACCOUNT_PASSWORD")
  fi
  echo "== starting the stand-in service on 127.0.0.1:$PORT"
  "$BUILD_DIR/bin/zvn_standin" "${standin_args[@]}" > "$DEMO/standin.out" 2> "$DEMO/standin.log" &
  standin_pid=$!
  portal_pid=""
  trap '[ -n "$portal_pid" ] && kill "$portal_pid" 2>/dev/null; kill "$standin_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 50); do
    grep -q '^listening' "$DEMO/standin.out" 2>/dev/null && break
    sleep 0.1
  done
  grep -q '^listening' "$DEMO/standin.out" || { cat "$DEMO/standin.log"; exit 1; }

  # The browser's data of the demo stays in the demo's folder. As root the engine runs only with
  # its sandbox switched off, which the demo does for it.
  export XDG_CACHE_HOME="$DEMO/cache" XDG_DATA_HOME="$DEMO/data"
  if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
  echo
  echo "   log on with  用户名: $ACCOUNT_USER   密码: $ACCOUNT_PASSWORD"
  echo
  if [ $headless -eq 0 ]; then
    echo "== starting $CLIENT/ZorvanJG.exe (close its window to end the demo)"
    (cd "$CLIENT" && "$CLIENT/ZorvanJG.exe") || true
  else
    echo "== no display: the portal runs offscreen and the logon page logs on by itself"
    export QT_QPA_PLATFORM=offscreen QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
    export QT_LOGGING_RULES="qt.webenginecontext.info=false"
    (cd "$CLIENT" && exec "$CLIENT/ZorvanJG.exe") > "$DEMO/portal.log" 2>&1 &
    portal_pid=$!
    # The home page is the portal's first page after a successful logon.
    for _ in $(seq 300); do
      grep -q 'GET .*/portal/index' "$DEMO/standin.log" && break
      sleep 0.1
    done
    sleep 1
  fi
  echo "-- what the portal loaded from the service"
  grep '/portal/' "$DEMO/standin.log" | sed 's/^/   /' || true
  if grep -q 'GET .*/portal/index' "$DEMO/standin.log"; then
    echo "-- logged on: the main window opened its home page"
  else
    echo "-- no logon happened"
  fi
  exit 0
fi

echo "== building"
configure_demo >/dev/null
cmake --build "$DEMO_BUILD_DIR" -j "$JOBS" --target ZvnCntUpd ZvnCntUpdEx KW zvn_standin zvn_patch_builder \
  zvn_dbtool zvn_versionstamp

BIN="$DEMO_BUILD_DIR/bin"
PROGRAMS="$DEMO_BUILD_DIR/client"
DEMO="$ROOT/out/demo"
CLIENT="$DEMO/client"
SERVER="$DEMO/server"
PORT=$PROBE_PORT  # the stand-in is also the demo's probe site

headless=1
if [ -n "${DISPLAY:-}" ] && command -v xdpyinfo >/dev/null && xdpyinfo >/dev/null 2>&1; then
  headless=0
fi
if [ $headless -eq 1 ]; then
  export QT_QPA_PLATFORM=offscreen
fi

standin_pid=""
cleanup() {
  [ -n "$standin_pid" ] && kill "$standin_pid" 2>/dev/null || true
  stop_client_programs
}
# Ends the programs started from the demo's client folder (the sample main application keeps
# running after the updater has started it).
stop_client_programs() {
  local pid exe
  for pid in $(ls /proc | grep -E '^[0-9]+$'); do
    exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
    case "$exe" in "$CLIENT"/*) kill "$pid" 2>/dev/null || true ;; esac
  done
}
trap cleanup EXIT

crlf() { sed 's/$/\r/'; }
# Tells for each client file whether it is there.
show_files() {
  local f
  for f in "$@"; do
    if [ -e "$CLIENT/$f" ]; then echo "   present: $f"; else echo "   absent:  $f"; fi
  done
}

echo "== laying out a fresh client folder in $CLIENT"
rm -rf "$DEMO"
mkdir -p "$CLIENT" "$SERVER/download"
cp -r "$ROOT/sample/client/." "$CLIENT/"
cp "$PROGRAMS/ZvnCntUpd.exe" "$PROGRAMS/ZvnCntUpdEx.exe" "$PROGRAMS/KW.exe" "$CLIENT/"
crlf > "$CLIENT/data/System.ini" <<EOF
[config]
ServeIP=127.0.0.1
ServePort=$PORT
DownloadUrl=download/
defURL=http://127.0.0.1:$PORT/Zorvan/webservice/ZorvanClient
defWSDL=http://127.0.0.1:$PORT/Zorvan/webservice/ZorvanClient?wsdl
defSvc=ZorvanClientService
defPrt=ZorvanClientPort

[version]
version=1.0.0.1
DeployTime=201301010000
EOF
mkdir -p "$CLIENT/Resource" "$CLIENT/data"
echo "旧版帮助" > "$CLIENT/Resource/old_help.txt"
echo "本周练习报告" > "$CLIENT/data/report.tmp"
cat > "$DEMO/init.sql" <<'EOF'
CREATE TABLE student (id INTEGER PRIMARY KEY, name TEXT NOT NULL);
INSERT INTO student (name) VALUES ('王小明'), ('李华');
EOF
"$BIN/zvn_dbtool" --create "$CLIENT/data/KW.db" --sql "$DEMO/init.sql"
if [ $headless -eq 1 ]; then
  sed -i 's/^Runned=.*/Runned=1\r/' "$CLIENT/ZvnCntUpd.exe.cfg"
  echo "   no display: the updater runs offscreen and Runned is set to 1, so it does not ask"
fi

echo "== building the sample patch demo_patch1"
P1="$DEMO/src/demo_patch1"
mkdir -p "$P1/lib" "$P1/doc" "$P1/sql"
echo "listening exercises, unit 1-12" > "$P1/lib/listening.dat"
echo "更新说明：新增听力练习。" > "$P1/doc/notes.txt"
crlf > "$P1/sql/01_add_column.sql" <<'EOF'
/* 学生表增加班级号 */
ALTER TABLE student ADD COLUMN class_no TEXT
go
UPDATE student SET class_no = '初二(3)班'
go
EOF
crlf > "$P1/sql/02_practice_log.sql" <<'EOF'
/* the column again: tolerated as already there */
ALTER TABLE student ADD COLUMN class_no TEXT
go
CREATE TABLE practice_log (id INTEGER PRIMARY KEY, student_id INTEGER, unit TEXT, score INTEGER)
go
EOF
crlf > "$P1/UpdateList.lst" <<'EOF'
[update]
updateEx=0

[copy]
cnt=2
copy1=lib\listening.dat-lib\listening.dat
copy2=doc\notes.txt-"doc\read me.txt"

[delete]
cnt=1
delete1=Resource\old_help.txt

[move]
cnt=1
move1=data\report.tmp-data\reports\report.txt

[upddb]
cnt=2
upddb1=sql\01_add_column.sql
upddb2=sql\02_practice_log.sql
EOF
"$BIN/zvn_patch_builder" "$P1" "$SERVER/download/demo_patch1.zip" --sign "$DEV_PATCH_KEY" --manifest "$SERVER/patches.jsonl" \
  --time 201401010800 --description "新增听力练习" --downuri demo_patch1.zip

echo "== starting the stand-in update service on 127.0.0.1:$PORT"
"$BIN/zvn_standin" --root "$SERVER/download" --manifest "$SERVER/patches.jsonl" --port "$PORT" \
  --download-url download > "$DEMO/standin.out" 2> "$DEMO/standin.err" &
standin_pid=$!
for _ in $(seq 50); do
  grep -q '^listening' "$DEMO/standin.out" 2>/dev/null && break
  sleep 0.1
done
grep '^listening' "$DEMO/standin.out" || { cat "$DEMO/standin.err"; exit 1; }

# Runs the updater and waits until the run (with any hand-over and restart) has finished.
run_updater() {
  local log="$CLIENT/update/upd.log" lines_before=0
  [ -f "$log" ] && lines_before=$(wc -l < "$log")
  (cd "$CLIENT" && "$CLIENT/ZvnCntUpd.exe") || true
  # After a hand-over the finisher restarts the updater; wait for the programs to end.
  for _ in $(seq 120); do
    local busy=0 pid exe
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
      exe=$(readlink "/proc/$pid/exe" 2>/dev/null || true)
      case "$exe" in "$CLIENT"/ZvnCntUpd*) busy=1 ;; esac
    done
    [ $busy -eq 0 ] && break
    sleep 0.5
  done
  echo "-- update log (new lines)"
  tail -n +$((lines_before + 1)) "$log" | tr -d '\r' | sed 's/^/   /'
  stop_client_programs
}

echo
echo "== demo 1: component patch"
run_updater
echo "-- what changed"
show_files lib/listening.dat "doc/read me.txt" Resource/old_help.txt data/report.tmp data/reports/report.txt
echo "-- data/KW.db"
"$BIN/zvn_dbtool" --db "$CLIENT/data/KW.db" --header --query "SELECT id, name, class_no FROM student" | sed 's/^/   /'
"$BIN/zvn_dbtool" --db "$CLIENT/data/KW.db" --query \
  "SELECT 'table ' || name FROM sqlite_master WHERE type = 'table' ORDER BY name" | sed 's/^/   /'
echo "-- update/updateNotes.cfg"
tr -d '\r' < "$CLIENT/update/updateNotes.cfg" | sed 's/^/   /'
echo "-- Runned: $(grep -i '^Runned' "$CLIENT/ZvnCntUpd.exe.cfg" | tr -d '\r')"

echo
echo "== demo 2: a patch carrying a newer updater"
P2="$DEMO/src/demo_patch2"
mkdir -p "$P2/lib"
cp "$PROGRAMS/ZvnCntUpd.exe" "$P2/ZvnCntUpdNew.exe"
"$BIN/zvn_versionstamp" "$P2/ZvnCntUpdNew.exe" 1.0.0.2
echo "speaking exercises, unit 1-8" > "$P2/lib/speaking.dat"
crlf > "$P2/UpdateList.lst" <<'EOF'
[update]
updateEx=1

[copy]
cnt=1
copy1=lib\speaking.dat-lib\speaking.dat
EOF
"$BIN/zvn_patch_builder" "$P2" "$SERVER/download/demo_patch2.zip" --sign "$DEV_PATCH_KEY" --manifest "$SERVER/patches.jsonl" \
  --time 201402010800 --description "口语练习与新版更新程序" --downuri demo_patch2.zip
if [ $headless -eq 1 ]; then
  sed -i 's/^Runned=.*/Runned=1\r/' "$CLIENT/ZvnCntUpd.exe.cfg"
fi
echo "   installed updater version: $("$BIN/zvn_versionstamp" "$CLIENT/ZvnCntUpd.exe" 2>/dev/null || echo '?')"
run_updater
echo "-- what changed"
echo "   installed updater version: $("$BIN/zvn_versionstamp" "$CLIENT/ZvnCntUpd.exe" 2>/dev/null || echo '?')"
show_files lib/speaking.dat ZvnCntUpdNew.exe
echo "-- update/updateNotes.cfg"
tr -d '\r' < "$CLIENT/update/updateNotes.cfg" | sed 's/^/   /'
echo "-- Runned: $(grep -i '^Runned' "$CLIENT/ZvnCntUpd.exe.cfg" | tr -d '\r')"

echo
echo "== demo 3: a tampered patch"
P3="$DEMO/src/demo_patch3"
mkdir -p "$P3"
echo "a program nobody published" > "$P3/KW.exe"
crlf > "$P3/UpdateList.lst" <<'EOF'
[copy]
cnt=1
copy1=KW.exe-KW.exe
EOF
"$BIN/zvn_patch_builder" "$P3" "$SERVER/download/demo_patch3.zip" --sign "$DEV_PATCH_KEY" \
  --manifest "$SERVER/patches.jsonl" --time 201403010800 --description "被篡改的补丁" --downuri demo_patch3.zip
# Someone between the server and the client changes one byte of the signed archive.
offset=$(( $(stat -c %s "$SERVER/download/demo_patch3.zip") / 2 ))
byte=$(od -An -tu1 -j "$offset" -N 1 "$SERVER/download/demo_patch3.zip" | tr -d ' ')
printf "\\$(printf '%03o' $(( byte ^ 1 )))" \
  | dd of="$SERVER/download/demo_patch3.zip" bs=1 seek="$offset" conv=notrunc status=none
echo "   one byte of demo_patch3.zip changed after signing"
if [ $headless -eq 1 ]; then
  sed -i 's/^Runned=.*/Runned=1\r/' "$CLIENT/ZvnCntUpd.exe.cfg"
fi
kw_before=$(sha256sum < "$CLIENT/KW.exe")
run_updater
echo "-- what changed"
if [ "$(sha256sum < "$CLIENT/KW.exe")" = "$kw_before" ]; then echo "   KW.exe unchanged"; else echo "   KW.exe CHANGED"; fi
show_files update/demo_patch3.zip update/demo_patch3.zip.sig update/demo_patch3
echo "-- update/updateNotes.cfg"
tr -d '\r' < "$CLIENT/update/updateNotes.cfg" | sed 's/^/   /'

echo
echo "== stopping the stand-in service"
