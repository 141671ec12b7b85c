// canvas_move_test.cpp: drift, wheel and pinch zoom at the pointer, the offset reset and the
// edge push, first as arithmetic and then through moveFrame on the current page.
#include "board/canvas/move.hpp"
#include "board/records/app_state.hpp"
#include "kit/kit_state.hpp"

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

namespace {

class MoveFrame : public testing::Test {
protected:
    void SetUp() override {
        app.book = PageBook{};
        app.tools.current = toolbarPen;
        app.canvasInput = CanvasInput{};
        app.pen.lockFrames = 0;
        app.picture.outOfDate = false;
        app.moving = MoveState{};
        app.boardTouch = BoardTouch{};
        kitState.input = InputRecord{};
    }
    // Runs frames until the drift has stopped; returns how many ran.
    static int glide() {
        int frames = 0;
        while ((app.moving.driftX != 0 || app.moving.driftY != 0) && frames < 1000) {
            moveFrame(sf::Vector2i(0, 0));
            ++frames;
        }
        return frames;
    }
};

} // namespace

TEST_F(MoveFrame, ADragHoldsThePageUnderThePointerAndTheReleaseGlidesOn) {
    app.tools.current = 2;
    kitState.input.leftHeld = true;
    moveFrame(sf::Vector2i(100, 100));
    EXPECT_EQ(app.moving.previousPointer, sf::Vector2i(100, 100));
    EXPECT_EQ(currentPage().offX, 0);
    EXPECT_EQ(app.pen.lockFrames, 15);

    // The page follows the pointer exactly, on one axis as on both.
    moveFrame(sf::Vector2i(110, 105));
    EXPECT_EQ(currentPage().offX, 10);
    EXPECT_EQ(currentPage().offY, 5);
    // A move keeps the board's picture: the canvas shifts it.
    EXPECT_FALSE(app.picture.outOfDate);
    moveFrame(sf::Vector2i(130, 105));
    EXPECT_EQ(currentPage().offX, 30);
    EXPECT_EQ(currentPage().offY, 5);

    // Released, the page glides on with the last movement, 19 + 18 + ... + 1, slowing down.
    kitState.input.leftHeld = false;
    moveFrame(sf::Vector2i(130, 105));
    EXPECT_EQ(app.moving.previousPointer, sf::Vector2i(0, 0));
    glide();
    EXPECT_EQ(currentPage().offX, 30 + 190);
    EXPECT_EQ(currentPage().offY, 5);
    EXPECT_EQ(app.moving.resetFromX, currentPage().offX);
    EXPECT_EQ(app.moving.resetFromY, currentPage().offY);

    // Over a panel the drag does not take hold.
    app.canvasInput.pointerOverUi = true;
    kitState.input.leftHeld = true;
    moveFrame(sf::Vector2i(200, 200));
    moveFrame(sf::Vector2i(250, 250));
    EXPECT_EQ(app.moving.driftX, 0);
    EXPECT_EQ(currentPage().offX, 220);
    EXPECT_EQ(app.moving.previousPointer, sf::Vector2i(0, 0));
}

TEST_F(MoveFrame, APointerThatRestsBeforeTheReleaseLeavesThePageWhereItIs) {
    app.tools.current = 2;
    kitState.input.leftHeld = true;
    moveFrame(sf::Vector2i(100, 100));
    moveFrame(sf::Vector2i(140, 100));
    // A frame or three without movement, as between two reports of a moving finger, keep the
    // velocity; the fourth stops it.
    for (int frame = 0; frame < 3; ++frame)
        moveFrame(sf::Vector2i(140, 100));
    EXPECT_EQ(app.moving.driftX, 40);
    moveFrame(sf::Vector2i(140, 100));
    EXPECT_EQ(app.moving.driftX, 0);
    kitState.input.leftHeld = false;
    moveFrame(sf::Vector2i(140, 100));
    EXPECT_EQ(currentPage().offX, 40);
}

TEST_F(MoveFrame, TwoToFiveContactsMoveThePageByTheirCentreWhateverTheTool) {
    for (std::int32_t contacts : {1, 2, 5, 6, 10}) {
        SetUp();
        app.canvasInput.touchCount = contacts;
        app.boardTouch.panX = -10;
        app.boardTouch.panY = 20;
        moveFrame(sf::Vector2i(100, 100));
        const bool drags = contacts >= 2 && contacts <= 5;
        EXPECT_EQ(currentPage().offX, drags ? -10 : 0) << contacts;
        EXPECT_EQ(currentPage().offY, drags ? 20 : 0) << contacts;
        EXPECT_EQ(app.pen.lockFrames, drags ? 15 : 0) << contacts;
        // Taken either way, so that a palm's movement never moves a later gesture.
        EXPECT_EQ(app.boardTouch.panX, 0);
    }
}

TEST_F(MoveFrame, FingersThatMoveAndLiftInOneFrameStillMoveThePageAndItGlides) {
    app.canvasInput.touchCount = 2;
    moveFrame(sf::Vector2i(0, 0));
    // The last scans moved the centre by 12 and then lifted both fingers.
    app.canvasInput.touchCount = 0;
    app.boardTouch.panX = 12;
    moveFrame(sf::Vector2i(0, 0));
    EXPECT_EQ(currentPage().offX, 12 + 11);
    glide();
    EXPECT_EQ(currentPage().offX, 12 + 11 * 12 / 2);
    // A palm's centre that moved holds no page: its movement moves nothing once it lifts.
    SetUp();
    app.canvasInput.touchCount = 6;
    moveFrame(sf::Vector2i(0, 0));
    app.canvasInput.touchCount = 0;
    app.boardTouch.panX = 12;
    moveFrame(sf::Vector2i(0, 0));
    EXPECT_EQ(currentPage().offX, 0);
}

TEST_F(MoveFrame, WheelZoomsOnlyWithTheMoveToolOrTwoToFiveContacts) {
    struct Case {
        std::int32_t tool;
        std::int32_t contacts;
        std::int32_t zoom;
    };
    for (const Case& c :
         {Case{0, 0, 100}, Case{1, 0, 100}, Case{2, 0, 110}, Case{0, 3, 110}, Case{0, 6, 100}}) {
        SetUp();
        app.tools.current = c.tool;
        app.canvasInput.touchCount = c.contacts;
        // Fingers zoom about their centre, the mouse about the pointer.
        app.boardTouch.centreX = 400;
        app.boardTouch.centreY = 300;
        kitState.input.wheel = 120;
        moveFrame(sf::Vector2i(c.contacts > 0 ? 0 : 400, c.contacts > 0 ? 0 : 300));
        EXPECT_EQ(currentPage().zoom, c.zoom) << c.tool << " " << c.contacts;
        EXPECT_EQ(app.picture.outOfDate, c.zoom != 100);
        if (c.zoom != 100) {
            EXPECT_EQ(currentPage().offX, -40);
            EXPECT_EQ(currentPage().offY, -30);
        }
    }
}

TEST_F(MoveFrame, OffsetResetStartsFromTheLastDriftAndTakesSixtyOneFrames) {
    // A drift leaves (-600, 300) as the reset's start; a later zoom moves the page without it.
    app.moving.driftX = -2;
    app.moving.driftY = 2;
    currentPage().offX = -599;
    currentPage().offY = 299;
    glide();
    ASSERT_EQ(app.moving.resetFromX, -600);
    ASSERT_EQ(app.moving.resetFromY, 300);
    currentPage().offX = 1234;
    currentPage().zoom = 250;

    startOffsetReset();
    int frames = 0;
    while (app.moving.resetFrame <= 60) {
        app.picture.outOfDate = false;
        moveFrame(sf::Vector2i(0, 0));
        EXPECT_FALSE(app.picture.outOfDate);
        if (frames == 0) {
            EXPECT_EQ(currentPage().offX, -600) << "starts from the drift's offset";
        }
        if (frames == 30) {
            EXPECT_EQ(currentPage().offX, -300);
            EXPECT_EQ(currentPage().offY, 150);
        }
        // A second press while it runs changes nothing.
        if (app.moving.resetFrame <= 60) startOffsetReset();
        ++frames;
    }
    EXPECT_EQ(frames, 61);
    EXPECT_EQ(currentPage().offX, 0);
    EXPECT_EQ(currentPage().offY, 0);
    EXPECT_EQ(app.moving.resetFromX, 0);
    EXPECT_EQ(currentPage().zoom, 250) << "the zoom is not reset";
    app.picture.outOfDate = false;
    moveFrame(sf::Vector2i(0, 0));
    EXPECT_FALSE(app.picture.outOfDate);
}

TEST_F(MoveFrame, EdgePushAfterWritingNearAnEdge) {
    struct Case {
        sf::Vector2i p;
        std::int32_t pushX;
        std::int32_t pushY;
    };
    // At 1920 x 1080: bottom beyond 918, top below 108, right beyond 1856, left below 64.
    const Case cases[] = {
        {{960, 919}, 0, -13}, {{960, 918}, 0, 0},    {{960, 107}, 0, 13},
        {{960, 108}, 0, 0},   {{1857, 500}, -12, 0}, {{1856, 500}, 0, 0},
        {{63, 500}, 12, 0},   {{64, 500}, 0, 0},     {{10, 1000}, 12, -13},
    };
    for (const Case& c : cases) {
        SetUp();
        recordEdgePush(c.p, 1920, 1080);
        EXPECT_EQ(app.moving.pendingPushX, c.pushX) << c.p.x << "," << c.p.y;
        EXPECT_EQ(app.moving.pendingPushY, c.pushY) << c.p.x << "," << c.p.y;
    }

    // A sample away from the edges keeps the push recorded before it.
    SetUp();
    recordEdgePush(sf::Vector2i(960, 1000), 1920, 1080);
    recordEdgePush(sf::Vector2i(960, 500), 1920, 1080);
    EXPECT_EQ(app.moving.pendingPushY, -13);

    // Started, it glides the page up by 12 + 11 + ... + 1 and is used up.
    startEdgePush();
    EXPECT_EQ(app.moving.driftY, -13);
    EXPECT_EQ(app.moving.pendingPushY, 0);
    EXPECT_EQ(app.moving.driftX, 0);
    glide();
    EXPECT_EQ(currentPage().offY, -78);
    startEdgePush();
    EXPECT_EQ(app.moving.driftY, 0);
}
