#!/usr/bin/env bash
# Builds, for x86_64-w64-mingw32, the libraries that the Linux build takes
# from Debian and that Debian packages for MinGW not at all (zlib it does:
# libz-mingw-w64-dev), from Debian's own patched source packages of the same version.
# Static libraries, headers and pkg-config files go where Debian's MinGW
# packages put theirs (/usr/x86_64-w64-mingw32), where the cross toolchain
# finds them; the licence texts to LICENCES.
# Usage: mingw-libs.sh LICENCES LIBRARY...
set -euo pipefail
prefix=/usr/x86_64-w64-mingw32
licences=$1
cc=x86_64-w64-mingw32-gcc-posix
ar=x86_64-w64-mingw32-ar
mkdir -p "$prefix/lib" "$prefix/include" "$licences"

# Debian's source archive beside the binary one, once.
source_archive() {
  [ -n "$(apt-cache showsrc "$1" 2>/dev/null)" ] && return
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    >/etc/apt/sources.list.d/debian-source.sources
  apt-get update -qq
}

# build NAME LIBRARY "SOURCES" "HEADERS" "CFLAGS" LICENCE
build() {
  local package=$1 library=$2 sources=$3 headers=$4 cflags=$5 licence=$6
  [ -f "$prefix/lib/lib$library.a" ] && [ -f "$licences/$package-LICENSE.txt" ] && return
  source_archive "$package"
  local work
  work=$(mktemp -d)
  # Unpacked with Debian's patches applied, security fixes among them.
  (cd "$work" && apt-get source -qq "$package" >/dev/null 2>&1)
  local src
  src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "$package-*" | head -n 1)
  local objects=()
  for file in $sources; do
    $cc -O2 $cflags -I"$src" -I/usr/x86_64-w64-mingw32/include -c "$src/$file" -o "$work/$(basename "$file").o"
    objects+=("$work/$(basename "$file").o")
  done
  $ar rcs "$prefix/lib/lib$library.a" "${objects[@]}"
  for header in $headers; do cp "$src/$header" "$prefix/include/"; done
  cp "$src/$licence" "$licences/$package-LICENSE.txt"
  rm -rf "$work"
}

# A pkg-config file as Debian's own -dev package has it, for a static library.
pkgconfig() {
  local name=$1 cflags=$2 libs=$3
  mkdir -p "$prefix/lib/pkgconfig"
  printf 'prefix=%s\nName: %s\nDescription: %s for MinGW\nVersion: 0\nCflags: -I${prefix}/include %s\nLibs: -L${prefix}/lib %s\n' \
    "$prefix" "$name" "$name" "$cflags" "$libs" >"$prefix/lib/pkgconfig/$name.pc"
}

for library in "${@:2}"; do
  case $library in
  spng)
    build libspng spng "spng/spng.c" "spng/spng.h" "-DSPNG_STATIC -DSPNG_SSE=1" LICENSE
    pkgconfig spng -DSPNG_STATIC "-lspng -lz" ;;
  gif)
    build giflib gif "dgif_lib.c egif_lib.c gifalloc.c gif_err.c gif_hash.c openbsd-reallocarray.c" \
      "gif_lib.h" "" COPYING
    pkgconfig giflib "" -lgif ;;
  *)
    echo "mingw-libs: no recipe for $library" >&2
    exit 1 ;;
  esac
done
