// pattern_window.cpp: a test program that shows a pattern window (native_desktop.hpp) at the
// place and size of its arguments, "x y width height", until it is killed; the end-to-end tests
// put it on the screen as a teacher puts a worksheet there.
#include "tests/support/native_desktop.hpp"

#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) return 2;
    const NativeWindow window =
        openPatternWindow(std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]));
    if (window == 0) return 1;
    serveWindowsForever();
}
