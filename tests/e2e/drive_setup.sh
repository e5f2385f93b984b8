#!/usr/bin/env bash
# Drives the installer's window on an X display with xdotool, as a person would: ticks the
# agreement, opens the custom layout, types the installation folder, installs, unticks run-now
# and show-new-features and finishes.
#   DISPLAY=:N drive_setup.sh <Setup.exe> <installation folder>
# The launchers and the settings store land where HOME and the XDG variables of the environment
# say. Exits 0 when the installer has ended after its completion screen.
set -euo pipefail
setup_exe="$1"
target="$2"
store="${XDG_CONFIG_DIRS%%:*}"
store="${store:-/etc/xdg}/Zorvan/ZorvanClient.conf"

source "$(dirname "$0")/window_driver.sh"
start_program "$setup_exe"
wait_for_window "the installer's window"

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }

click 35 390     # the agreement tick box (compact layout)
click 459 390    # the layout toggle
click 200 367    # the folder box
xdotool windowfocus --sync "$window" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 5 "$target"
sleep 0.3
click 275 301    # install

# The installation records its folder in the settings store near its end.
for _ in $(seq 600); do
  if [ -f "$store" ] && grep -q "InstallDir=" "$store"; then break; fi
  if ! kill -0 "$pid" 2>/dev/null; then echo "the installer ended early" >&2; exit 1; fi
  sleep 0.1
done
sleep 1.5

click 167 295    # untick run-now
click 344 295    # untick show-new-features
click 275 351    # finish
wait_for_end "the installer"
