// minimise_test.cpp: the minimise animation's geometry: the shrink from full size to two thirds,
// centred; the lift off the top of the screen; the restore slide from above.
#include "board/toolbar/minimise.hpp"

#include <gtest/gtest.h>

TEST(MinimiseGeometry, ShrinksToTwoThirdsCentred) {
    const ShrinkFrame first = minimiseShrinkFrame(1920, 1080, 0);
    EXPECT_FLOAT_EQ(first.x, 0.0f);
    EXPECT_FLOAT_EQ(first.y, 0.0f);
    EXPECT_FLOAT_EQ(first.scaleX, 1.0f);
    EXPECT_FLOAT_EQ(first.scaleY, 1.0f);

    const ShrinkFrame last = minimiseShrinkFrame(1920, 1080, minimiseAnimationFrames);
    EXPECT_FLOAT_EQ(last.x, 320.0f);
    EXPECT_FLOAT_EQ(last.y, 180.0f);
    EXPECT_FLOAT_EQ(last.scaleX * 1920.0f, 1280.0f);
    EXPECT_FLOAT_EQ(last.scaleY * 1080.0f, 720.0f);

    // Half way the curve (1 - 0.5^4) has done 15/16 of the shrink; sizes are whole pixels.
    const ShrinkFrame half = minimiseShrinkFrame(1920, 1080, 15);
    EXPECT_FLOAT_EQ(half.x, 300.0f);
    EXPECT_FLOAT_EQ(half.scaleX * 1920.0f, 1320.0f);
}

TEST(MinimiseGeometry, LiftsOffTheTopAndSlidesBackFromAbove) {
    EXPECT_EQ(minimiseLiftY(1080, 0), 0);
    EXPECT_EQ(minimiseLiftY(1080, 15), -67);
    EXPECT_EQ(minimiseLiftY(1080, minimiseAnimationFrames), -1080);
    EXPECT_EQ(minimiseRestoreY(1080, 0), -1080);
    EXPECT_EQ(minimiseRestoreY(1080, 15), static_cast<int>(0.9375f * 1081.0f - 1080.0f));
    EXPECT_EQ(minimiseRestoreY(1080, minimiseAnimationFrames), 1);
}
