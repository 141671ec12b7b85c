#!/usr/bin/env bash
# Installs every Debian package that building, running and testing TivSlate needs.
# Called by the README's two commands and by CI; safe to run again (apt-get skips what is there).
# With the argument "windows" it also installs what the Windows build needs (tools/build-windows.sh):
# the mingw-w64 cross compiler, zlib for it, GoogleTest's source and wine to run the result.
set -euo pipefail

packages=(
  # toolchain and test libraries; the arm64 compiler checks that the kit builds off x86
  build-essential cmake ninja-build clang clang-format libclang-rt-14-dev g++-aarch64-linux-gnu
  libgtest-dev libgmock-dev libbenchmark-dev pkg-config
  # graphics, windowing and the platform layer
  libsfml-dev libx11-dev libxi-dev libxtst-dev libxrandr-dev
  libzip-dev libcanberra-dev
  # the PDF export, and the tests that check and render its documents
  libhpdf-dev qpdf poppler-utils
  # what SFML 3 needs when tools/build-sfml3.sh builds it from source (HarfBuzz from SFML 3.1 on)
  libfreetype-dev libharfbuzz-dev libgl-dev libxcursor-dev libudev-dev
  # data files: font, icon theme, SVG rasteriser, zip archive
  fonts-wqy-microhei breeze-icon-theme librsvg2-bin
  # end-to-end tests: a real X server of their own
  xvfb xauth x11-utils libgl1-mesa-dri libglx-mesa0 openbox
  # the touch tests' X server: Xorg with dummy video, and the SDK of the tests' touch screen driver
  xserver-xorg-core xserver-xorg-video-dummy xserver-xorg-dev
  # the Debian package (tools/build-package.sh) and its checks; debootstrap makes the clean
  # Debian 12 of tools/check-package-install.sh
  dpkg-dev lintian desktop-file-utils debootstrap
)
if [ "${1:-}" = windows ]; then
  packages+=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64)
fi

if [ "$(id -u)" -ne 0 ]; then
  sudo=sudo
else
  sudo=
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
