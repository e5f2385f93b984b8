#!/usr/bin/env bash
# Renders the updater's, the finisher's, the installer's and the uninstaller's windows under a
# virtual X server into out/screenshots/ (the last two from the sample installation package).
set -euo pipefail
source "$(dirname "$0")/common.sh"
out="$ROOT/out/screenshots"

configure_main >/dev/null
cmake --build "$BUILD_DIR" --target zvn_screenshots zvn_sample_package -j "$JOBS"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$ROOT/sample/client/." "$work/"
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$BUILD_DIR/bin/zvn_screenshots" "$work" "$out" "$BUILD_DIR/package"
echo "screenshots in $out"
