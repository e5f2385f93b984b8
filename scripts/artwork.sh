#!/usr/bin/env bash
# Re-makes the suite's pictures: the sample client folder's (sample/client/pic, Resource) and
# the ones compiled into the updater (updater/ui/res).
set -euo pipefail
source "$(dirname "$0")/common.sh"

configure_main >/dev/null
cmake --build "$BUILD_DIR" --target zvn_artwork -j "$JOBS"
QT_QPA_PLATFORM=offscreen "$BUILD_DIR/bin/zvn_artwork" "$ROOT/sample/client" "$ROOT/updater/ui/res"
echo "pictures written to sample/client and updater/ui/res"
