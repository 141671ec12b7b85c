// canvas_move_test.cpp: drift, wheel and pinch zoom at the pointer, the offset reset and the
// edge push, first as arithmetic and then through moveFrame on the current page.
#include "board/canvas/move.hpp"

#include <gtest/gtest.h>

#include <cmath>

TEST(MoveArithmetic, DriftSlowsByOnePixelAndStops) {
    struct Case {
        std::int32_t from;
        std::int32_t to;
    };
    for (const Case& c :
         {Case{5, 4}, Case{2, 1}, Case{1, 0}, Case{0, 0}, Case{-1, 0}, Case{-2, -1}, Case{-7, -6}})
        EXPECT_EQ(slowDrift(c.from), c.to) << c.from;
}

TEST(MoveArithmetic, WheelZoomKeepsTheBoardPointUnderThePointer) {
    struct Case {
        std::int32_t wheel;
        std::int32_t zoom;
        std::int32_t newZoom;
    };
    // One notch is ten points; a pinch of 24 pixels two; the limits hold; small values do nothing.
    for (const Case& c : {Case{120, 100, 110}, Case{-120, 100, 90}, Case{24, 100, 102}, Case{11, 100, 100},
                          Case{-11, 100, 100}, Case{120, 395, 400}, Case{-240, 12, 5}, Case{1200, 37, 137}}) {
        for (const sf::Vector2i pointer :
             {sf::Vector2i(0, 0), sf::Vector2i(960, 540), sf::Vector2i(1919, 3)}) {
            std::int32_t zoom = c.zoom;
            std::int32_t offX = -333;
            std::int32_t offY = 71;
            const bool changed = zoomAtPointer(c.wheel, pointer, zoom, offX, offY);
            EXPECT_EQ(zoom, c.newZoom) << c.wheel << " at " << c.zoom;
            EXPECT_EQ(changed, c.newZoom != c.zoom);
            if (!changed) {
                EXPECT_EQ(offX, -333);
                EXPECT_EQ(offY, 71);
                continue;
            }
            // The board point under the pointer, before and after, within one pixel on screen.
            const double before = (pointer.x + 333) / (c.zoom / 100.0);
            const double shownX = offX + before * (zoom / 100.0);
            EXPECT_NEAR(shownX, pointer.x, 1.0);
            const double beforeY = (pointer.y - 71) / (c.zoom / 100.0);
            EXPECT_NEAR(offY + beforeY * (zoom / 100.0), pointer.y, 1.0);
        }
    }
    // The products are rounded half away from zero: 5 × 1.5 = 7.5 becomes 8, and -7.5 -8.
    std::int32_t zoom = 100;
    std::int32_t offX = 0;
    std::int32_t offY = 10;
    zoomAtPointer(600, sf::Vector2i(5, 5), zoom, offX, offY);
    EXPECT_EQ(offX, 5 - 8);
    EXPECT_EQ(offY, 5 + 8);
    // A zoom of 0 (never set by the board) divides by 1.
    zoom = 0;
    offX = 10;
    offY = 0;
    EXPECT_TRUE(zoomAtPointer(120, sf::Vector2i(20, 0), zoom, offX, offY));
    EXPECT_EQ(zoom, 10);
    EXPECT_EQ(offX, 20 - 100);
}

TEST(MoveArithmetic, OffsetResetEasesInAndOutOverSixtyFrames) {
    EXPECT_FLOAT_EQ(offsetResetEasing(0), 0.0f);
    EXPECT_FLOAT_EQ(offsetResetEasing(30), 0.5f);
    EXPECT_FLOAT_EQ(offsetResetEasing(60), 1.0f);
    EXPECT_FLOAT_EQ(offsetResetEasing(15), 8.0f * 0.25f * 0.25f * 0.25f * 0.25f);
    EXPECT_NEAR(offsetResetEasing(45), 1.0f - std::pow(0.5f, 4.0f) / 2.0f, 1e-6);
    for (std::int32_t frame = 1; frame <= 60; ++frame)
        EXPECT_GE(offsetResetEasing(frame), offsetResetEasing(frame - 1));
    EXPECT_EQ(offsetResetValue(-500, 0), -500);
    EXPECT_EQ(offsetResetValue(-500, 30), -250);
    EXPECT_EQ(offsetResetValue(999, 15), static_cast<std::int32_t>(999.0f - 0.03125f * 999.0f)); // truncated
    EXPECT_EQ(offsetResetValue(-999, 60), 0);
}
