#!/usr/bin/env bash
# Builds SFML 3 from its source archive with Debian's own libraries (FreeType, X11, OpenGL) and
# installs it into DIR/install, for a build of TivSlate against it:
#
#   tools/build-sfml3.sh ARCHIVE DIR
#   cmake -S . -B build-sfml3 -DTIVSLATE_SFML_VERSION=3 -DCMAKE_PREFIX_PATH=DIR/install
#
# ARCHIVE is SFML's source as a .tar.gz with one top folder (sfml-3.0.2.tar.gz). Nothing is
# downloaded. A second run with the same archive keeps what the first one installed. The
# libraries find each other in their own folder, so a program that links only the graphics
# library still finds the window and system libraries.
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
stamp="$dir/install/archive.sha256"
checksum=$(sha256sum "$archive" | cut -d' ' -f1)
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

rm -rf "$dir/source" "$dir/build" "$dir/install"
mkdir -p "$dir/source"
tar -xzf "$archive" -C "$dir/source" --strip-components=1
step "$dir/configure.log" cmake -S "$dir/source" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_SHARED_LIBS=ON -DSFML_USE_SYSTEM_DEPS=ON -DSFML_BUILD_AUDIO=OFF -DSFML_BUILD_NETWORK=OFF \
  -DCMAKE_INSTALL_PREFIX="$dir/install" -DCMAKE_INSTALL_RPATH='$ORIGIN'
step "$dir/build.log" cmake --build "$dir/build" -j "$(nproc)"
step "$dir/install.log" cmake --install "$dir/build"
echo "$checksum" >"$stamp"
