// test_main.cpp: main() of every unit test program. The program gets an X server of its own
// before any test runs, so drawing tests can render into textures and read pixels back.
#include "tests/support/xvfb.hpp"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    usePrivateXServer(1920, 1080);
    return RUN_ALL_TESTS();
}
