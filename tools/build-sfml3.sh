#!/usr/bin/env bash
# Builds SFML 3 from its source archive with Debian's own libraries (FreeType, HarfBuzz, X11,
# OpenGL) and installs it into DIR/install, for a build of TivSlate against it:
#
#   tools/build-sfml3.sh ARCHIVE DIR
#   cmake -S . -B build-sfml3 -DTIVSLATE_SFML_VERSION=3 -DCMAKE_PREFIX_PATH=DIR/install
#
# ARCHIVE is SFML's source as a .tar.gz with one top folder (sfml-3.0.2.tar.gz or
# sfml-3.1.0.tar.gz). Nothing is downloaded: SFML 3.1 would clone SheenBidi, its
# bidirectional-text library, so its source archive (sheenbidi-VERSION.tar.gz, the version that
# SFML asks for) must lie beside ARCHIVE; it is patched as SFML's own fetch step patches it. SFML
# 3.1 asks for CMake 3.28 and builds with Debian 12's 3.25, so the unpacked copy asks for that.
# A second run with the same archives keeps what the first one installed. The libraries find
# each other in their own folder, so a program that links only the graphics library still finds
# the window and system libraries.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: tools/build-sfml3.sh ARCHIVE DIR" >&2
  exit 2
fi
archive=$1
dir=$2
if [ ! -f "$archive" ]; then
  echo "build-sfml3: no SFML source archive at $archive" >&2
  exit 1
fi

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
# The version of SheenBidi that SFML fetches (none before SFML 3.1), read from its sources.
sheenbidi_version=$(tar -xzOf "$archive" --wildcards '*/src/SFML/Graphics/CMakeLists.txt' |
  sed -n '/FetchContent_Declare(SheenBidi/,/GIT_TAG/s/.*GIT_TAG v\{0,1\}\([0-9.]*\).*/\1/p')
sheenbidi_archive=
if [ -n "$sheenbidi_version" ]; then
  sheenbidi_archive=$(dirname "$archive")/sheenbidi-$sheenbidi_version.tar.gz
  if [ ! -f "$sheenbidi_archive" ]; then
    echo "build-sfml3: $archive needs SheenBidi's source at $sheenbidi_archive" >&2
    exit 1
  fi
fi
stamp="$dir/install/archive.sha256"
checksum=$(cat "$archive" ${sheenbidi_archive:+"$sheenbidi_archive"} | sha256sum | cut -d' ' -f1)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$checksum" ]; then
  exit 0
fi

# Each step's output goes to a log in DIR; a step that fails shows its log.
step() {
  local log=$1
  shift
  if ! "$@" >"$log" 2>&1; then
    cat "$log" >&2
    echo "build-sfml3: failed, see $log" >&2
    exit 1
  fi
}

rm -rf "$dir/source" "$dir/sheenbidi" "$dir/build" "$dir/install"
mkdir -p "$dir/source"
tar -xzf "$archive" -C "$dir/source" --strip-components=1
sed -i 's/^cmake_minimum_required(VERSION 3\.\(2[6-9]\|[3-9][0-9]\))/cmake_minimum_required(VERSION 3.25)/' \
  "$dir/source/CMakeLists.txt"
sheenbidi=()
if [ -n "$sheenbidi_archive" ]; then
  mkdir -p "$dir/sheenbidi"
  tar -xzf "$sheenbidi_archive" -C "$dir/sheenbidi" --strip-components=1
  step "$dir/patch.log" cmake -DSHEENBIDI_DIR="$dir/sheenbidi" -P "$dir/source/tools/sheenbidi/PatchSheenBidi.cmake"
  sheenbidi=(-DFETCHCONTENT_SOURCE_DIR_SHEENBIDI="$dir/sheenbidi" -DFETCHCONTENT_FULLY_DISCONNECTED=ON)
fi
step "$dir/configure.log" cmake -S "$dir/source" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON -DSFML_USE_SYSTEM_DEPS=ON -DSFML_BUILD_AUDIO=OFF -DSFML_BUILD_NETWORK=OFF \
  -DCMAKE_INSTALL_PREFIX="$dir/install" -DCMAKE_INSTALL_RPATH='$ORIGIN' "${sheenbidi[@]}"
step "$dir/build.log" cmake --build "$dir/build" -j "$(nproc)"
step "$dir/install.log" cmake --install "$dir/build"
echo "$checksum" >"$stamp"
