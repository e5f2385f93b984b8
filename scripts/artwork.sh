#!/usr/bin/env bash
# Re-makes the suite's pictures: the sample client folder's (sample/client/pic, Resource) and
# the ones compiled into the updater (updater/ui/res), the installer (setup/ui/res), the
# uninstaller (uninstall/ui/res) and the portal (portal/ui/res). The sample installation
# package's pictures are drawn when the package is laid out (zvn_sample_package).
set -euo pipefail
source "$(dirname "$0")/common.sh"

configure_main >/dev/null
cmake --build "$BUILD_DIR" --target zvn_artwork -j "$JOBS"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/zvn_artwork" "$ROOT/sample/client" "$ROOT/updater/ui/res"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/zvn_artwork" --portal "$ROOT/portal/ui/res"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/zvn_artwork" --package "$work" "$ROOT/setup/ui/res" "$ROOT/uninstall/ui/res"
echo "pictures written to sample/client, updater/ui/res, setup/ui/res, uninstall/ui/res and portal/ui/res"
