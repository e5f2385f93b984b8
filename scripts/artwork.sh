#!/bin/sh
# Re-makes the suite's pictures: the sample client folder's (sample/client/pic, Resource) and
# the ones compiled into the updater (updater/ui/res).
# Usage: scripts/artwork.sh [build folder]   (default: build-gui)
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build-gui"}
cmake --build "$build" --target zvn_artwork -j2
QT_QPA_PLATFORM=offscreen "$build/bin/zvn_artwork" "$root/sample/client" "$root/updater/ui/res"
echo "pictures written to sample/client and updater/ui/res"
