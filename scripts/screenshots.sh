#!/usr/bin/env bash
# Renders the updater's, the finisher's, the installer's, the uninstaller's and the portal's
# windows under a virtual X server into out/screenshots/ (the installer's and the uninstaller's
# from the sample installation package, the portal's against the stand-in's pages).
set -euo pipefail
source "$(dirname "$0")/common.sh"
out="$ROOT/out/screenshots"

configure_main >/dev/null
cmake --build "$BUILD_DIR" --target zvn_screenshots zvn_portal_screenshots zvn_standin zvn_sample_package -j "$JOBS"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$ROOT/sample/client/." "$work/"
mkdir -p "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x800x24" \
    "$BUILD_DIR/bin/zvn_screenshots" "$work" "$out" "$BUILD_DIR/package"
# The portal, against the stand-in's pages (its browser as in the tests: no graphics processor,
# and without its sandbox when run as root).
portal=$(mktemp -d)
trap 'rm -rf "$work" "$portal"' EXIT
cp -r "$ROOT/sample/client/." "$portal/"
sandbox=()
if [ "$(id -u)" -eq 0 ]; then sandbox=(QTWEBENGINE_DISABLE_SANDBOX=1); fi
env "${sandbox[@]}" QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu QT_QPA_PLATFORM=xcb \
    QT_LOGGING_RULES="qt.webenginecontext.info=false" \
    XDG_CACHE_HOME="$portal/.cache" XDG_DATA_HOME="$portal/.data" \
    xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/bin/zvn_portal_screenshots" "$portal" "$out"
echo "screenshots in $out"
