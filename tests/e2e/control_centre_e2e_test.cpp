// control_centre_e2e_test.cpp: the board's own controls used with the mouse in a real X
// server: the navigator adds a page and the indicator reads "第2页", "退出" ends the board with
// 0 and leaves no backup, "设置" opens the settings program and folds the panel.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"
#include "tests/e2e/screen_text.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

struct ControlCentreTest : DesktopTest {
    bool exists(const char* name) { return std::filesystem::exists(desktop.installation / name); }

    // Starts the board and waits for its main loop: the navigator shows from its first frame,
    // whatever notices cover the clock.
    pid_t startWithNavigator(const UserSettings& settings = UserSettings{}) {
        const pid_t pid = startBoard(desktop, settings);
        EXPECT_TRUE(waitUntil([&] { return pageNumberShown("1/1", settings.whiteBoard); }));
        return pid;
    }

    // The navigator's "current/last" number, in white on the dark board and black on the white.
    bool pageNumberShown(const std::string& text, bool whiteBoard) {
        const Rgb panel = pixelAt(desktop, 1700, 1000);
        return textScore(desktop, text, 32, TextAlign::Center, whiteBoard ? black : white, panel,
                         pageNumberArea.x, pageNumberArea.y, pageNumberArea.width,
                         pageNumberArea.height) > 0.95;
    }

    // The control centre's button unfolds the panel; "退出" then shows at the bottom of its three.
    void unfoldControlCentre() {
        tap(desktop, controlCentreButton);
        ASSERT_TRUE(waitUntil([&] {
            return textScore(desktop, "退出", 20, TextAlign::Left, white, black, 100, 880, 120, 45) > 0.95;
        }));
    }
};

} // namespace

TEST_F(ControlCentreTest, NavigatorAddsAPageAndTheIndicatorReadsItsNumber) {
    const pid_t pid = startWithNavigator();
    keepScreenshot(desktop, "centre-folded");
    // The pill reads its page and not the other one.
    const Rgb panel = pixelAt(desktop, 1700, 1000);
    auto pillReads = [&](const char* page, const char* other) {
        const double right = textScore(desktop, page, 19, TextAlign::Center, white, panel, 880, 902, 160, 44);
        return right > 0.95 &&
               right >
                   textScore(desktop, other, 19, TextAlign::Center, white, panel, 880, 902, 160, 44) + 0.05;
    };

    // "+" on the only page adds a second one; the pill rises above the toolbar's place.
    tap(desktop, nextPageButton);
    ASSERT_TRUE(waitUntil([&] { return pillReads("第2页", "第1页"); }, 5s));
    keepScreenshot(desktop, "centre-second-page");
    EXPECT_TRUE(waitUntil([&] { return pageNumberShown("2/2", false); }, 5s));

    // About 90 frames after the change the pill sinks out of sight again.
    EXPECT_TRUE(
        waitUntil([&] { return countPixels(desktop, 862, 899, 196, 49, darkBoard, 2) == 196 * 49; }, 10s));

    // "<" goes back to the first page.
    tap(desktop, previousPageButton);
    EXPECT_TRUE(waitUntil([&] { return pillReads("第1页", "第2页"); }, 5s));
    EXPECT_TRUE(waitUntil([&] { return pageNumberShown("1/2", false); }, 5s));
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(ControlCentreTest, ExitEndsTheBoardWithZeroAndLeavesNoBackup) {
    std::ofstream(desktop.installation / "TivSlateBackUpFile") << "left from an earlier run\n";
    const pid_t pid = startWithNavigator();
    unfoldControlCentre();
    keepScreenshot(desktop, "centre-unfolded");
    tap(desktop, exitButton);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
    EXPECT_FALSE(exists("TivSlateBackUpFile"));
}

TEST_F(ControlCentreTest, SettingsOpensTheSettingsProgramAndFoldsThePanel) {
    UserSettings settings;
    settings.whiteBoard = true;
    const pid_t pid = startWithNavigator(settings);
    tap(desktop, controlCentreButton);
    // "设置" at the top of the three buttons, in black on the white board.
    ASSERT_TRUE(waitUntil([&] {
        return textScore(desktop, "设置", 20, TextAlign::Left, black, lightBoard, 100, 690, 120, 45) > 0.95;
    }));
    keepScreenshot(desktop, "centre-unfolded-white");
    tap(desktop, settingsButton);
    const auto settingsWindow = waitForWindow(
        desktop, "TivSlateSetting", [](const WindowInfo&) { return true; }, 30s);
    ASSERT_TRUE(settingsWindow.has_value()) << "the settings program did not open";
    // The click landed outside the folded button's place, so the panel folds; on a loaded machine
    // the settings window can map before the board has drawn the fold's last frame.
    EXPECT_TRUE(waitUntil([&] {
        return textScore(desktop, "设置", 20, TextAlign::Left, black, lightBoard, 100, 690, 120, 45) < 0.5;
    })) << "the panel did not fold";
    EXPECT_TRUE(isRunning(pid));
    closeWindow(desktop, *settingsWindow);
    EXPECT_TRUE(waitUntil([&] { return findWindows(desktop, "TivSlateSetting").empty(); }, 10s));
}
