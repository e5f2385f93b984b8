#!/bin/sh
# Renders the updater's windows under a virtual X server into out/screenshots/.
# Usage: scripts/screenshots.sh [build folder]   (default: build-gui)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-gui"}
out="$root/out/screenshots"

cmake --build "$build" --target zvn_screenshots -j2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root/sample/client/." "$work/"
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$build/bin/zvn_screenshots" "$work" "$out"
echo "screenshots in $out"
