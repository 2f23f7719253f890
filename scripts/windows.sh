#!/usr/bin/env bash
# Builds Varnelo for 64-bit Windows on Debian 12 (MinGW-w64 and a Qt
# cross-built from Debian's own source of the Qt the Linux build uses) and
# packs dist/varnelo-VERSION-windows-x64.zip.
#   windows.sh          build and pack
#   windows.sh test     also run every test under Wine, the CLI round trip of
#                       every sample and a stroke saved by the editor against
#                       the Linux build's bytes (needs the Linux build in
#                       $BUILD, default build), and the start below
#   windows.sh ci       as test, with a second run of tst_cli when its first
#                       fails (see the README's Windows section); what CI runs
#   windows.sh smoke    build, pack, and start varnelo.exe under Wine on a
#                       virtual display with a file
#   windows.sh qt       only make sure the cross-built Qt is in the cache
#   windows.sh available  exit 0 when a cross-built Qt is at hand (cache or
#                       ../shared/toolchains), without installing anything
# VARNELO_CACHE (default ~/.cache/varnelo) keeps the cross-built Qt and Wine's
# prefix between runs; a prebuilt Qt of the same version in
# ../shared/toolchains is unpacked instead of building one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
mode=${1:-pack}
build=${BUILD_WIN:-build-win}
cache=${VARNELO_CACHE:-$HOME/.cache/varnelo}

[ "$mode" = available ] || {
  bash scripts/install-deps.sh
  bash scripts/install-deps.sh windows
}

# The Qt for Windows must be the host's version: its moc, rcc and uic run here.
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null | sed 's/[+~-].*//')
qt=$cache/qt-$qt_version-mingw64
qt_config=$qt/lib/cmake/Qt6/Qt6ConfigVersionImpl.cmake
qt_matches() { [ -f "$qt_config" ] && grep -q "PACKAGE_VERSION \"$qt_version\"" "$qt_config"; }
prebuilt=$root/../shared/toolchains/qt-$qt_version-mingw64.tar.xz
if [ "$mode" = available ]; then
  [ -n "$qt_version" ] && { qt_matches || [ -f "$prebuilt" ]; }
  exit
fi

if ! qt_matches; then
  rm -rf "$qt" "$qt.unpack"
  if [ -f "$prebuilt" ]; then
    echo "windows: unpacking the prebuilt Qt $qt_version for MinGW from $prebuilt"
    mkdir -p "$qt.unpack"
    tar -xJf "$prebuilt" -C "$qt.unpack"
    mv "$qt.unpack/qt" "$qt"
    rm -rf "$qt.unpack"
  fi
  if ! qt_matches; then
    echo "windows: cross-building Qt $qt_version for MinGW (about an hour on two cores)"
    rm -rf "$qt"
    bash scripts/build-qt-mingw.sh "$qt"
  fi
fi
[ "$mode" = qt ] && exit 0

# Libraries the Linux build takes from Debian, built for MinGW where Debian
# has no MinGW package of them.
licences=$cache/mingw-licences
bash scripts/mingw-libs.sh "$licences" spng gif

# pkg-config looks at the MinGW libraries only.
export PKG_CONFIG_LIBDIR=/usr/x86_64-w64-mingw32/lib/pkgconfig
export PKG_CONFIG_PATH=
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" \
  -DVARNELO_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

# Everything a program needs beside it: the tests run from the same folder.
bin=$build/bin
runtime_dirs=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
copy_runtime() {
  local dest=$1
  for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll; do
    for dir in "${runtime_dirs[@]}"; do
      [ -f "$dir/$dll" ] && { cp -u "$dir/$dll" "$dest/"; break; }
    done
  done
  for lib in Core Gui Widgets; do cp -u "$qt/bin/Qt6$lib.dll" "$dest/"; done
  mkdir -p "$dest/platforms" "$dest/styles" "$dest/imageformats"
  cp -u "$qt/plugins/platforms/qwindows.dll" "$dest/platforms/"
  cp -u "$qt/plugins/styles/"*.dll "$dest/styles/"
  # The About picture is a GIF, the program icon an ICO; BMP and PNG are in Qt6Gui.
  cp -u "$qt/plugins/imageformats/qgif.dll" "$qt/plugins/imageformats/qico.dll" "$dest/imageformats/"
  # Qt's own dialog texts in German; qt.conf tells Qt that its plugins and
  # translations are beside the program.
  mkdir -p "$dest/translations"
  cp -u /usr/share/qt6/translations/qtbase_de.qm "$dest/translations/"
  printf '[Paths]\nPrefix=.\nPlugins=.\nTranslations=translations\n' >"$dest/qt.conf"
}
copy_runtime "$bin"
cp -u "$qt/bin/Qt6Test.dll" "$bin/"
cp -u "$qt/plugins/platforms/qoffscreen.dll" "$bin/platforms/"

version=$(sed -n 's/^project(Varnelo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
name=varnelo-$version-windows-x64
stage=$build/$name
rm -rf "$stage"
mkdir -p "$stage/licenses"
cp "$bin/varnelo.exe" "$bin/varnelo-cli.exe" "$bin/pals.bin" "$stage/"
copy_runtime "$stage"
cp README.md "$stage/README.md"
cp LICENSE "$stage/LICENSE.txt"
cp /usr/share/common-licenses/LGPL-3 "$stage/licenses/Qt-LGPL-3.0.txt"
cp /usr/share/common-licenses/GPL-3 "$stage/licenses/GPL-3.0.txt"
cp /usr/share/doc/libqt6core6/copyright "$stage/licenses/Qt-copyright.txt"
cp /usr/share/doc/gcc-mingw-w64-x86-64-posix-runtime/copyright "$stage/licenses/MinGW-runtime-copyright.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$stage/licenses/MinGW-w64-copyright.txt"
cp /usr/share/doc/libz-mingw-w64/copyright "$stage/licenses/zlib-copyright.txt"
cp "$licences"/* "$stage/licenses/"
# Symbol tables are of no use to the user: the runtime DLLs lose most of their size.
find "$stage" -name '*.dll' -o -name '*.exe' | xargs x86_64-w64-mingw32-strip --strip-unneeded
mkdir -p dist
rm -f "dist/$name.zip"
(cd "$build" && zip -q -r -9 "$root/dist/$name.zip" "$name")
echo "windows: dist/$name.zip ($(du -h "dist/$name.zip" | cut -f1))"

export WINEPREFIX=$cache/wine
case $mode in
test | ci)
  # Offscreen, Qt finds fonts only in the folder named here: the tests draw
  # with DejaVu Sans, as they do on Linux.
  wine_ctest() {
    (cd "$build" && QT_QPA_PLATFORM=offscreen QT_QPA_FONTDIR=/usr/share/fonts/truetype/dejavu \
      ctest --output-on-failure --timeout 600 "$@")
  }
  if [ "$mode" = ci ]; then
    # tst_cli once ended now and then in a crash inside Wine's heap
    # (README); CI runs it on its own after the rest and gives it a second
    # run, which ctest reports, when the first fails.
    wine_ctest -j "$(nproc)" -E '^tst_cli$'
    wine_ctest -R '^tst_cli$' --repeat until-pass:2
  else
    wine_ctest -j "$(nproc)"
  fi
  bash scripts/windows-roundtrip.sh "$build" "${BUILD:-build}"
  bash scripts/windows-smoke.sh "$stage" examples/walk.sti ;;
smoke)
  bash scripts/windows-smoke.sh "$stage" examples/walk.sti ;;
esac
