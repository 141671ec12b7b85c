// test_main.cpp: main() of every unit test program. The program gets an X server of its own
// before any test runs, so drawing tests can render into textures and read pixels back. A Windows
// test program runs under wine on the X server that its runner started.
#ifndef _WIN32
#include "tests/support/xvfb.hpp"
#endif

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifndef _WIN32
    usePrivateXServer(1920, 1080);
#endif
    return RUN_ALL_TESTS();
}
