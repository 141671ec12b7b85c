# Generators of the installation's data files: the colour picker's spectrum, the start sound and
# the repair archive (data/CMakeLists.txt runs them), and the Windows programs' icons (the top
# CMakeLists.txt). None of them is installed.
# libzip through pkg-config: Debian's CMake package of libzip also wants its command-line tools.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBZIP REQUIRED IMPORTED_TARGET libzip)

add_executable(make_spectrum make_spectrum.cpp)
target_link_libraries(make_spectrum PRIVATE sfml_compat tivslate_warnings)

add_executable(make_chime make_chime.cpp)
target_link_libraries(make_chime PRIVATE tivslate_warnings)

add_executable(make_archive make_archive.cpp)
target_link_libraries(make_archive PRIVATE PkgConfig::LIBZIP tivslate_warnings)

add_executable(make_icon make_icon.cpp)
target_link_libraries(make_icon PRIVATE tivslate_warnings)
