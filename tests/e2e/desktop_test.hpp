// desktop_test.hpp: the fixture of the end-to-end tests: every case gets an X server and an
// installation of its own, and leaves nothing behind.
#pragma once

#include "tests/e2e/harness.hpp"

#include <gtest/gtest.h>

// A fixture that needs more set-up overrides SetUp and calls this one first, under
// ASSERT_NO_FATAL_FAILURE.
struct DesktopTest : testing::Test {
    Desktop desktop;

    void SetUp() override { ASSERT_TRUE(openDesktop(desktop)) << "no X server or stage folder"; }
    void TearDown() override { closeDesktop(desktop); }
};
