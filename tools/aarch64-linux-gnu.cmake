# CMake toolchain for 64-bit ARM Linux (arm64), cross-built with Debian's g++-aarch64-linux-gnu
# against the arm64 packages of a multiarch Debian 12 (README, "arm64"). CI does not build it; it
# keeps the project cross-compiling, warnings as errors, as it does today.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Multiarch: headers are shared, libraries lie in /usr/lib/aarch64-linux-gnu, and pkg-config
# (libcanberra) reads the arm64 package's files only.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
# The test programs run under qemu's user-mode emulator where it is installed.
find_program(TIVSLATE_QEMU_AARCH64 qemu-aarch64-static)
if(TIVSLATE_QEMU_AARCH64)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TIVSLATE_QEMU_AARCH64})
endif()
