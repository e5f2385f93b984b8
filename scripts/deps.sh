#!/usr/bin/env bash
# Installs what building, testing and running the suite needs on Debian 12 (as root).
# Packages already present are skipped.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-httpserver-dev
  qt6-webengine-dev      # the portal's browser; brings QtWebEngineProcess and its resources
  qt6-websockets-dev     # Qt HttpServer's CMake package asks for Qt WebSockets
  libgl-dev              # Qt Gui's CMake package needs the OpenGL headers
  libx11-dev             # window lookup by title (the platform layer reads the X client list)
  libzip-dev             # patch archives, traditional and AES encryption
  libsqlcipher-dev sqlcipher  # the encrypted client database; the shell for benchmarks
  libgtest-dev
  zip unzip              # Info-ZIP: archives made by another tool in the tests; the benchmark's baseline
  curl                   # the benchmark's download baseline
  xvfb xauth x11-utils   # a virtual display: screenshots, and the window-lookup test (xev, xprop)
  fonts-wqy-microhei     # a CJK font, so that Chinese renders as glyphs
  desktop-file-utils     # desktop-file-validate: the tests check the installer's launchers with it
  xdotool                # drives the built installer's window under Xvfb (end-to-end test, demo)
  libsodium-dev          # Ed25519 signatures of patch archives
  clang-14 libclang-rt-14-dev  # the fuzz targets: clang and its libFuzzer runtime
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "Run as root (or with sudo) to install packages." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
