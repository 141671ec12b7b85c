// notifications_e2e_test.cpp: the board's toasts in a real X server: the developer-mode notice
// slides out of the clock capsule, stays, and shrinks back into it.
#include "tests/e2e/harness.hpp"

#include "contract/settings_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace {

const Rgb darkBoard{30, 30, 30};
const Rgb yellow{255, 255, 100};

struct NotificationTest : testing::Test {
    Desktop desktop;

    void SetUp() override { ASSERT_TRUE(openDesktop(desktop)) << "no X server or stage folder"; }
    void TearDown() override { closeDesktop(desktop); }

    pid_t startBoard(const UserSettings& settings) {
        std::ofstream(desktop.installation / "User.ini") << formatUserSettings(settings);
        const pid_t pid = startProgram(desktop, "TivSlate");
        EXPECT_NE(pid, 0);
        EXPECT_TRUE(waitForWindow(desktop, "TivSlate", [](const WindowInfo& w) {
                        return w.x == 0 && w.y == 1 && w.width == 1920 && w.height == 1080;
                    }).has_value());
        // The clock shows from the main loop's 61st frame on, once the greeting has closed and the
        // bar rests in its capsule again, filled with the dark accent of the default theme.
        EXPECT_TRUE(waitUntil(
            [&] {
                return countPixels(desktop, 1760, 15, 130, 20, Rgb{160, 200, 255}, 20) > 20 &&
                       countPixels(desktop, 900, 61, 850, 1, darkBoard, 4) == 850 &&
                       countPixels(desktop, 1752, 36, 10, 10, Rgb{60, 66, 76}, 2) == 100;
            },
            60s));
        return pid;
    }

    // The bar's left edge on a row that both the capsule and the open bar cross (the window
    // starts one row below the top of the screen). Both ends are rounded, so at rest the edge
    // on this row is at 1756 and fully open near 962.
    int barLeftEdge() { return 900 + countPixels(desktop, 900, 61, 860, 1, darkBoard, 4); }
};

TEST_F(NotificationTest, DeveloperToggleSlidesOutOfTheClockCapsuleAndBack) {
    const pid_t pid = startBoard(UserSettings{});
    // At rest: the capsule in the dark accent of the default theme, (60, 66, 76).
    EXPECT_GE(barLeftEdge(), 1750);
    EXPECT_EQ(countPixels(desktop, 1752, 36, 10, 10, Rgb{60, 66, 76}, 2), 100);
    keepScreenshot(desktop, "toast-rest");

    pressKeys(desktop, {"Control_L", "F10"}, 400ms);
    // The board pauses one second after the toggle, then the bar grows leftwards.
    std::set<int> edges;
    bool sawHalfway = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            const int edge = barLeftEdge();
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
    auto clockShows = [&] { return countPixels(desktop, 1780, 47, 100, 10, yellow, 30) > 5; };
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 960, 41, 400, 60, yellow, 40) > 100; }));
    EXPECT_TRUE(waitUntil([&] { return !clockShows(); }));
    keepScreenshot(desktop, "toast-open");

    // 500 frames later it closes into the capsule again and the clock returns.
    ASSERT_TRUE(waitUntil([&] { return barLeftEdge() >= 1750; }, 60s));
    EXPECT_EQ(countPixels(desktop, 960, 41, 400, 60, yellow, 40), 0);
    EXPECT_TRUE(waitUntil(clockShows));
    keepScreenshot(desktop, "toast-closed");
    // Developer mode stays on; its capsule takes the dark yellow accent.
    EXPECT_GT(countPixels(desktop, 30, 15, 300, 80, yellow, 10), 30);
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
        {"toast-safe-mode", false, true, Rgb{200, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserSettings settings;
        settings.whiteBoard = c.whiteBoard;
        settings.safeMode = c.safeMode;
        std::ofstream(desktop.installation / "User.ini") << formatUserSettings(settings);
        const pid_t pid = startProgram(desktop, "TivSlate");
        ASSERT_TRUE(waitForWindow(desktop, "TivSlate", [](const WindowInfo& w) {
                        return w.width == 1920 && w.height == 1080;
                    }).has_value());
        pause(1500ms);
        pressKeys(desktop, {"Control_L", "F10"}, 400ms);
        EXPECT_TRUE(waitUntil([&] { return barLeftEdge() <= 965; }, 20s));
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
