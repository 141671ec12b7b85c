#!/usr/bin/env bash
# Builds the Windows installation of TivSlate, cross-compiled with mingw-w64:
#
#   tools/build-windows.sh DEPS_DIR [CMAKE_ARGS...]
#
# DEPS_DIR holds the source archives of SFML 3.0.2, FreeType 2.13.2, libzip 1.11.4 and libharu
# 2.4.6 (its README.md lists them). The first run builds them, and GoogleTest from Debian's
# source, as static libraries into build-windows/deps/; later runs reuse that folder. The data files are made
# by build-time tools that run here, so those are built first in the project's build for this
# machine (build/, or $BUILD_DIR). The project then lands in build-windows/: build-windows/stage/ is the Windows
# installation (three programs that need no DLL beyond Windows' own, and every data file), and
# build-windows/TivSlate-win64.zip is that folder as a user gets it.
set -euo pipefail
if [ $# -lt 1 ] || [ ! -d "$1" ]; then
  echo "usage: tools/build-windows.sh DEPS_DIR [CMAKE_ARGS...] (DEPS_DIR: the dependency sources)" >&2
  exit 2
fi
deps_dir=$(cd "$1" && pwd)
shift
top=$(cd "$(dirname "$0")/.." && pwd)
build=${WINDOWS_BUILD_DIR:-$top/build-windows}
toolchain=$top/tools/mingw-w64.cmake
jobs=$(nproc)
mkdir -p "$build"

"$top/tools/install-deps.sh" windows

# ---- Dependencies, built once --------------------------------------------------------------------
deps=$build/deps
prefix=$deps/prefix
sources=(sfml-3.0.2.tar.gz freetype-2.13.2.tar.gz libzip-1.11.4.tar.gz libharu-2.4.6.tar.gz)
stamp="${sources[*]} googletest-$(dpkg-query -W -f='${Version}' googletest)"
if [ "$(cat "$prefix/.built" 2>/dev/null)" != "$stamp" ]; then
  for archive in "${sources[@]}"; do
    [ -f "$deps_dir/$archive" ] || { echo "build-windows: $deps_dir/$archive is missing" >&2; exit 1; }
  done
  rm -rf "$deps"
  mkdir -p "$deps/src"
  for archive in "${sources[@]}"; do
    tar -xzf "$deps_dir/$archive" -C "$deps/src"
  done
  static=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_INSTALL_PREFIX="$prefix" -DTIVSLATE_WINDOWS_PREFIX="$prefix")
  dependency() { # NAME SOURCE_DIR CMAKE_ARGS...
    local name=$1 source=$2
    shift 2
    echo "build-windows: building $name for Windows"
    cmake -S "$source" -B "$deps/build/$name" "${static[@]}" "$@" >"$deps/$name.log"
    cmake --build "$deps/build/$name" -j "$jobs" >>"$deps/$name.log"
    cmake --install "$deps/build/$name" >>"$deps/$name.log"
  }
  # SFML builds FreeType itself from the unpacked sources, without fetching anything.
  dependency sfml "$deps/src/sfml-3.0.2" -DSFML_USE_SYSTEM_DEPS=OFF -DSFML_BUILD_AUDIO=OFF \
    -DSFML_BUILD_NETWORK=OFF -DFETCHCONTENT_SOURCE_DIR_FREETYPE="$deps/src/freetype-2.13.2" \
    -DFETCHCONTENT_FULLY_DISCONNECTED=ON
  dependency libzip "$deps/src/libzip-1.11.4" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_OSSFUZZ=OFF \
    -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
  # libharu writes the PDF export; its page streams are compressed with mingw-w64's zlib.
  dependency libharu "$deps/src/libharu-2.4.6" -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON
  dependency googletest /usr/src/googletest -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
  echo "$stamp" >"$prefix/.built"
fi

# ---- Build-time tools, for this machine ----------------------------------------------------------
# The project's own build for this machine (tools/build.sh makes the same one).
host=${BUILD_DIR:-$top/build}
[ -f "$host/CMakeCache.txt" ] || cmake -S "$top" -B "$host" -G Ninja >"$build/host.log"
cmake --build "$host" -j "$jobs" --target tivpack make_spectrum make_chime make_archive make_icon >>"$build/host.log"

# ---- The project, for Windows --------------------------------------------------------------------
# ctest runs the Windows test programs through wine (tools/run-windows-tests.sh makes its prefix
# and X server).
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DTIVSLATE_WINDOWS_PREFIX="$prefix" \
  -DSFML_STATIC_LIBRARIES=ON -DTIVSLATE_HOST_TOOLS_DIR="$host/tools" -DTIVSLATE_BENCH=OFF \
  -DCMAKE_CROSSCOMPILING_EMULATOR=/usr/lib/wine/wine64 "$@"
cmake --build "$build" -j "$jobs"
