#!/usr/bin/env bash
# Builds the Debian package of TivSlate and checks it:
#
#   tools/build-package.sh [CMAKE_ARGS...]
#
# A build of its own in build-package/ (or $PACKAGE_BUILD_DIR), without tests or benchmarks, with
# Debian's hardening flags (dpkg-buildflags) and stripped programs, so that the installed programs
# and the copies in the repair archive are the same files. CPack then writes
# build-package/tivslate_<version>_<arch>.deb; lintian must find no error in it and
# desktop-file-validate none in its menu entries, and its installation folder must be the stage
# folder. Prints the package's path last.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${PACKAGE_BUILD_DIR:-$top/build-package}

"$top/tools/install-deps.sh"

# The flags a Debian package is built with, every hardening feature on, without the debugging
# information that the link strips again anyway.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS) -s"

cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTIVSLATE_TESTS=OFF \
  -DTIVSLATE_WERROR=ON -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" "$@"
cmake --build "$build" -j "${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"
rm -f "$build"/tivslate_*.deb
(cd "$build" && cpack -G DEB >"$build/cpack.log") || { cat "$build/cpack.log" >&2; exit 1; }
package=$(ls "$build"/tivslate_*.deb)

# Errors fail the build; the warnings that remain are listed in the README.
lintian --fail-on error "$package" ||
  { echo "build-package: lintian found errors in $package" >&2; exit 1; }
entries=$(mktemp -d)
trap 'rm -rf "$entries"' EXIT
dpkg-deb -x "$package" "$entries"
desktop-file-validate "$entries"/usr/share/applications/*.desktop
# The installation is the stage folder, every file of it byte for byte.
diff -r "$build/stage" "$entries/usr/lib/tivslate" ||
  { echo "build-package: /usr/lib/tivslate in $package is not the stage folder" >&2; exit 1; }
echo "$package"
