// test_main.cpp: main() of every unit test program. The program gets an X server of its own
// before any test runs, so drawing tests can render into textures and read pixels back. A Windows
// test program runs under wine on the X server that its runner started.
#ifndef _WIN32
#include "tests/support/xvfb.hpp"
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
#ifndef _WIN32
    usePrivateXServer(1920, 1080);
#endif
    // Ends as the programs do: workers that a test started and detached (the update's timer)
    // may still run, so no static destructor may tear their state down under them.
    const int result = RUN_ALL_TESTS();
    std::fflush(nullptr);
    std::_Exit(result);
}
