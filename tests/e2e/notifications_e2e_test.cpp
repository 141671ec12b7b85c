// notifications_e2e_test.cpp: the board's toasts in a real X server: the developer-mode notice
// slides out of the clock capsule, stays, and shrinks back into it.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

struct NotificationTest : DesktopTest {
    // The capsule at rest, filled with the dark accent of the default theme.
    bool capsuleRests() { return countPixels(desktop, 1752, 36, 10, 10, restingCapsule, 2) == 100; }
};

TEST_F(NotificationTest, DeveloperToggleSlidesOutOfTheClockCapsuleAndBack) {
    // The clock shows from the main loop's 61st frame on, once the greeting has closed and the
    // bar rests in its capsule again.
    const pid_t pid = startBoard(desktop, UserSettings{}, BoardReady::Quiet);
    EXPECT_TRUE(waitUntil([&] { return capsuleRests(); }));
    EXPECT_GE(barLeftEdge(desktop), 1750);
    keepScreenshot(desktop, "toast-rest");

    pressKeys(desktop, {"Control_L", "F10"}, 400ms);
    // The board pauses one second after the toggle, then the bar grows leftwards.
    std::set<int> edges;
    bool sawHalfway = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            const int edge = barLeftEdge(desktop);
            edges.insert(edge);
            if (edge > 1000 && edge < 1700 && !sawHalfway) {
                sawHalfway = true;
                keepScreenshot(desktop, "toast-opening");
            }
            return edge <= 965;
        },
        20s));
    EXPECT_TRUE(sawHalfway) << "no frame between the capsule and the open bar";
    // Fully open: the yellow text, icon and gauge, and no clock (in developer mode it is
    // yellow too: its digits reach below the bar's outline).
    auto clockShows = [&] { return countPixels(desktop, 1780, 47, 100, 10, developerYellow, 30) > 5; };
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 960, 41, 400, 60, developerYellow, 40) > 100; }));
    EXPECT_TRUE(waitUntil([&] { return !clockShows(); }));
    keepScreenshot(desktop, "toast-open");

    // 500 frames later it closes into the capsule again and the clock returns.
    ASSERT_TRUE(waitUntil([&] { return barLeftEdge(desktop) >= 1750; }, 60s));
    EXPECT_EQ(countPixels(desktop, 960, 41, 400, 60, developerYellow, 40), 0);
    EXPECT_TRUE(waitUntil(clockShows));
    keepScreenshot(desktop, "toast-closed");
    // Developer mode stays on; its capsule takes the dark developerYellow accent.
    EXPECT_GT(countPixels(desktop, 30, 15, 300, 80, developerYellow, 10), 30);
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(NotificationTest, WhiteBoardAndSafeModeColours) {
    struct Case {
        const char* name;
        bool whiteBoard;
        bool safeMode;
        // The text's colour: the notice's colour, times 0.7 on the white board.
        Rgb text;
    };
    const Case cases[] = {
        {"toast-white-board", true, false, Rgb{178, 178, 70}},
        {"toast-safe-mode", false, true, safeModeRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSettings settings;
        settings.whiteBoard = c.whiteBoard;
        settings.safeMode = c.safeMode;
        const pid_t pid = startBoard(desktop, settings);
        pause(1500ms);
        pressKeys(desktop, {"Control_L", "F10"}, 400ms);
        EXPECT_TRUE(waitUntil([&] { return barLeftEdge(desktop) <= 965; }, 20s));
        // The developer notice follows the start-up notices (the greeting, in safe mode after its own).
        EXPECT_TRUE(
            waitUntil([&] { return countPixels(desktop, 1000, 41, 300, 60, c.text, 12) > 100; }, 60s));
        keepScreenshot(desktop, c.name);
        // The next start must not find this board's window and leave at once.
        killProgram(pid);
        ASSERT_TRUE(waitUntil([&] { return findWindows(desktop, "TivSlate").empty(); }));
    }
}

} // namespace
