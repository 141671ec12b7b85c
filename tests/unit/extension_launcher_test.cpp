// extension_launcher_test.cpp: the launcher's list without a window: the open animation with
// animations on and off, drag and its inertia, the wheel, taps against holds, the scroll
// limits, a pointer outside the list, and the rows' fade at the panel's edges.
#include "board/toolbar/extension_launcher.hpp"
#include "board/toolbar/panel_style.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

const PanelLayout layout = panelLayout(1920, 1080);
// bottom 1079: rows a = 71 high, gr = 10 apart; the first row's top at bottom / 2 + e = 539 + e.
constexpr std::int32_t rowHeight = 71;
constexpr std::int32_t rowGap = 10;
constexpr int rowCount = 6;

// The launcher after its open animation (f = 85).
LauncherView openView() {
    LauncherView view;
    while (view.openFrame <= 20)
        advanceLauncherOpening(view, 1);
    return view;
}

LauncherPointer at(int x, int y, bool down, std::int32_t wheel = 0) {
    LauncherPointer pointer;
    pointer.position = sf::Vector2i(x, y);
    pointer.down = down;
    pointer.wheel = wheel;
    return pointer;
}

// Holds the pointer down at (x, y) for `frames` frames, then releases it there.
void tap(LauncherView& view, int x, int y, int frames) {
    for (int i = 0; i < frames; ++i)
        followLauncherPointer(view, layout, at(x, y, true), rowCount);
    followLauncherPointer(view, layout, at(x, y, false), rowCount);
}

} // namespace

TEST(LauncherOpening, ShrinksFromTheWholeScreenToEightyFivePercent) {
    EXPECT_EQ(launcherRowHeight(layout), rowHeight);
    EXPECT_EQ(launcherRowGap(layout), rowGap);

    LauncherView view;
    advanceLauncherOpening(view, 1);
    EXPECT_FLOAT_EQ(view.size, 100.0f);
    const LauncherView open = openView();
    EXPECT_FLOAT_EQ(open.size, 85.0f);
    const LauncherRect panel = launcherPanelRect(layout, open);
    EXPECT_FLOAT_EQ(panel.x, 144.0f);
    EXPECT_FLOAT_EQ(panel.w, 1632.0f);

    // Without animations the frame grows by half the step: 0, 10, 20, then it rests.
    LauncherView still;
    for (int frame = 0; frame < 3; ++frame)
        advanceLauncherOpening(still, 20);
    EXPECT_FLOAT_EQ(still.size, 85.0f);
    advanceLauncherOpening(still, 20);
    EXPECT_FLOAT_EQ(still.size, 85.0f);
}

TEST(LauncherList, ShortTapSelectsLongHoldOnlyScrolls) {
    // The third row's top lies at 539 + 2 x 81 = 701.
    LauncherView view = openView();
    tap(view, 400, 710, 5);
    EXPECT_EQ(view.tappedRow, 2);
    EXPECT_EQ(view.scroll, 0);
    // The next frame in the list clears the tap.
    followLauncherPointer(view, layout, at(400, 710, false), rowCount);
    EXPECT_EQ(view.tappedRow, -1);

    for (const int frames : {14, 15, 40}) {
        LauncherView held = openView();
        tap(held, 400, 710, frames);
        EXPECT_EQ(held.tappedRow, frames <= 14 ? 2 : -1) << frames << " frames";
    }
    // Between two rows nothing is tapped.
    LauncherView gap = openView();
    tap(gap, 400, 539 + rowHeight + 5, 3);
    EXPECT_EQ(gap.tappedRow, -1);
}

TEST(LauncherList, DragFollowsThePointerAndCoasts) {
    LauncherView view = openView();
    followLauncherPointer(view, layout, at(400, 600, true), rowCount);
    followLauncherPointer(view, layout, at(400, 580, true), rowCount);
    // The offset follows the pointer; the inertia already takes 2 off the move's velocity.
    EXPECT_EQ(view.velocity, -18);
    EXPECT_EQ(view.scroll, -20 - 18);
    // Held still, the velocity of the last move stays and keeps decaying.
    followLauncherPointer(view, layout, at(400, 580, true), rowCount);
    EXPECT_EQ(view.velocity, -16);
    // Released: it coasts to a stop, 2 a frame.
    followLauncherPointer(view, layout, at(400, 580, false), rowCount);
    for (int frame = 0; frame < 20; ++frame)
        followLauncherPointer(view, layout, at(400, 580, false), rowCount);
    EXPECT_EQ(view.velocity, 0);
    EXPECT_EQ(view.scroll, -(20 + 18 + 16 + 14 + 12 + 10 + 8 + 6 + 4 + 2));
    EXPECT_EQ(view.tappedRow, -1) << "a drag of 3 frames over a row is still a tap";
}

TEST(LauncherList, ADragStartsWhereItsPressHappenedThoughTheFrameTookItLate) {
    // A finger down at 600 that goes to 580 in one step, held there, then lifted: the list goes
    // the step's 20 and coasts 18, 16 ... 2 on top, whichever frame the step came in.
    struct Case {
        const char* name;
        std::vector<LauncherPointer> frames;
    };
    LauncherPointer lateStep = at(400, 580, true);
    lateStep.pressY = 600;
    LauncherPointer press = at(400, 600, true);
    press.pressY = 600;
    const Case cases[] = {
        {"the step after the frame of the press", {press, at(400, 580, true)}},
        {"the step before the frame that took the press", {lateStep}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LauncherView view = openView();
        for (const LauncherPointer& frame : c.frames)
            followLauncherPointer(view, layout, frame, rowCount);
        for (int frame = 0; frame < 20; ++frame)
            followLauncherPointer(view, layout, at(400, 580, true), rowCount);
        followLauncherPointer(view, layout, at(400, 580, false), rowCount);
        EXPECT_EQ(view.velocity, 0);
        EXPECT_EQ(view.scroll, -(20 + 2 * (9 * 10 / 2)));
        EXPECT_EQ(view.tappedRow, -1);
    }
}

TEST(LauncherList, WheelScrollsAThirdOfItsValue) {
    LauncherView view = openView();
    view.scroll = -100;
    followLauncherPointer(view, layout, at(400, 600, false, -120), rowCount);
    // -40 from the wheel, a velocity of -20 less 2 this frame.
    EXPECT_EQ(view.velocity, -18);
    EXPECT_EQ(view.scroll, -100 - 40 - 18);
    // A positive velocity below 3 stops at once.
    view.velocity = 2;
    followLauncherPointer(view, layout, at(10, 10, false), rowCount);
    EXPECT_EQ(view.velocity, 0);
}

TEST(LauncherList, ScrollStopsAtBothEnds) {
    LauncherView view = openView();
    followLauncherPointer(view, layout, at(400, 600, false, 120 * 20), rowCount);
    EXPECT_EQ(view.scroll, 1079 / 4);
    view.scroll = 0;
    view.velocity = 0;
    followLauncherPointer(view, layout, at(400, 600, false, -120 * 40), rowCount);
    EXPECT_EQ(view.scroll, -rowHeight - rowCount * (rowHeight + rowGap));
    // With no rows the list still scrolls down to one row's height above.
    LauncherView empty = openView();
    followLauncherPointer(empty, layout, at(400, 600, false, -120 * 40), 0);
    EXPECT_EQ(empty.scroll, -rowHeight);
}

TEST(LauncherList, PointerOutsideTheListNeitherDragsNorTaps) {
    LauncherView view = openView();
    // The details pane, right of the list.
    tap(view, 1400, 710, 5);
    EXPECT_EQ(view.tappedRow, -1);
    EXPECT_EQ(view.holdFrames, 0);
    followLauncherPointer(view, layout, at(1400, 600, true, 240), rowCount);
    followLauncherPointer(view, layout, at(1400, 500, true), rowCount);
    EXPECT_EQ(view.scroll, 0);
    EXPECT_TRUE(launcherRectHolds(launcherListArea(layout, view), sf::Vector2i(192, 134)));
    EXPECT_FALSE(launcherRectHolds(launcherListArea(layout, view), sf::Vector2i(191, 134)));
}

TEST(LauncherRows, FadeOverTwoRowHeightsAtThePanelEdges) {
    LauncherView view = openView();
    // Panel top 80.925 and height 917.15: the fade runs from 90.9 to 232.9 at the top and from
    // 846.1 to 988.1 at the bottom; a row's centre lies 539 + 35 + e below the top.
    EXPECT_EQ(launcherRowAlpha(layout, view, 0), 255);
    view.scroll = -539 - 35 + 90;
    EXPECT_EQ(launcherRowAlpha(layout, view, 0), 0);
    view.scroll = -539 - 35 + 162;
    EXPECT_EQ(launcherRowAlpha(layout, view, 0), 127);
    view.scroll = -539 - 35 + 233;
    EXPECT_EQ(launcherRowAlpha(layout, view, 0), 255);
    view.scroll = 0;
    // Row 4's centre lies at 539 + 4 x 81 + 35 = 898: a little over halfway into the bottom fade.
    EXPECT_EQ(launcherRowAlpha(layout, view, 4), 161);
    EXPECT_EQ(launcherRowAlpha(layout, view, 6), 0);
}
