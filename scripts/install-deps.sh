#!/usr/bin/env bash
# Installs the Debian 12 packages that building, testing, benchmarking and
# fuzzing Varnelo need; with the argument "windows", those that the Windows
# build and its tests under Wine need. Does nothing when they are all present.
set -euo pipefail

packages=(
  cmake make ninja-build g++ clang libclang-rt-dev
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-image-formats-plugins qt6-translations-l10n libgl-dev
  libbenchmark-dev zlib1g-dev libspng-dev libgif-dev pkg-config
  xvfb xauth imagemagick desktop-file-utils shared-mime-info xdg-utils
)
if [ "${1:-}" = windows ]; then
  packages=(
    cmake ninja-build zip xz-utils qt6-base-dev qt6-base-dev-tools qt6-tools-dev-tools qt6-translations-l10n
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools
    libz-mingw-w64-dev wine64 xvfb xauth x11-utils dpkg-dev fonts-dejavu-core pkg-config
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
