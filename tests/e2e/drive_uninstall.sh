#!/usr/bin/env bash
# Drives the uninstaller's window on an X display with xdotool, as a person would: ticks the
# keep-data box when asked to, presses "y" to remove and Enter to finish.
#   DISPLAY=:N drive_uninstall.sh <UnInstall.exe> [keep]
# Exits 0 when the uninstaller has ended after its completion screen.
set -euo pipefail
uninstall_exe="$1"
keep="${2:-}"
client="$(dirname "$uninstall_exe")"

source "$(dirname "$0")/window_driver.sh"
start_program "$uninstall_exe"
wait_for_window "the uninstaller's window"
xdotool windowfocus --sync "$window" 2>/dev/null || true

if [ "$keep" = "keep" ]; then
  xdotool mousemove --window "$window" 19 221 click 1   # the keep-data box
  sleep 0.3
fi
xdotool key --clearmodifiers y

# The removal deletes the files directly in the client folder first.
for _ in $(seq 300); do
  [ -e "$client/KW.exe" ] || break
  if ! kill -0 "$pid" 2>/dev/null; then echo "the uninstaller ended early" >&2; exit 1; fi
  sleep 0.1
done
[ ! -e "$client/KW.exe" ] || { echo "the removal did not run" >&2; exit 1; }
sleep 1

xdotool key --clearmodifiers Return
wait_for_end "the uninstaller"
