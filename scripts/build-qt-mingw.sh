#!/usr/bin/env bash
# Cross-builds Qt's base module (Core, Gui, Widgets, Test and the Windows
# platform plugin) for x86_64-w64-mingw32 from Debian's own source package of
# the Qt that the Linux build uses, with that Qt's host tools. About an hour
# on two cores. Usage: build-qt-mingw.sh PREFIX [WORKDIR]
set -euo pipefail
prefix=$1
work=${2:-$(mktemp -d)}
here=$(cd "$(dirname "$0")" && pwd)
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -qq g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools \
  qt6-base-dev qt6-base-dev-tools cmake ninja-build xz-utils dpkg-dev >/dev/null
if [ -z "$(apt-cache showsrc qt6-base 2>/dev/null)" ]; then
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    >/etc/apt/sources.list.d/qt-source.sources
  apt-get update -qq
fi
cd "$work"
apt-get source -qq --download-only qt6-base
tar xf qt6-base_*.orig.tar.xz
src=$(echo "$work"/qtbase-everywhere-src-*)
# The Windows platform plugin of Qt 6.4 asks for an OpenGL context even when
# OpenGL is configured out.
sed -i '/isSoftwareGl()/,/#endif/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
  "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
mkdir -p "$prefix"
cp "$here/../cmake/mingw64.cmake" "$prefix/mingw64.cmake"
cmake -S "$src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$prefix/mingw64.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
  -DFEATURE_icu=OFF -DFEATURE_tabletevent=OFF -DFEATURE_concurrent=ON \
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_freetype=OFF \
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF
cmake --build "$work/build" --parallel "$(nproc)"
cmake --install "$work/build"
# Relocatable: Qt's toolchain file loads the MinGW one from beside the tree.
sed -i 's#^set(__qt_initially_configured_toolchain_file .*#set(__qt_initially_configured_toolchain_file "${CMAKE_CURRENT_LIST_DIR}/../../../mingw64.cmake")#' \
  "$prefix/lib/cmake/Qt6/qt.toolchain.cmake"
rm -rf "$prefix/doc"
