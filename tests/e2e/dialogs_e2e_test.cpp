// dialogs_e2e_test.cpp: the board's modal dialog in a real X server, opened by the test
// program dialog_driver as the board opens it, and answered by a click, by Enter and by the
// window's close request.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const Rgb caption{150, 160, 255};

struct DialogTest : DesktopTest {
    // Opens the virtual board's question and waits until its first button is drawn.
    std::optional<WindowInfo> openQuestion(pid_t& pid, const UserSettings& settings = UserSettings{}) {
        writeSettings(desktop, settings);
        pid = startSystemProgram(desktop, {TIVSLATE_DIALOG_DRIVER, "question"});
        EXPECT_NE(pid, 0);
        return waitForWindow(desktop, "提示", [&](const WindowInfo& w) {
            return countPixels(desktop, w.x + 604, w.y + 130, 137, 36, caption, 4) > 2000;
        });
    }
};

TEST_F(DialogTest, CentredWithButtonsFromRightToLeft) {
    pid_t pid = 0;
    const auto dialog = openQuestion(pid);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_EQ(dialog->width, 768);
    EXPECT_EQ(dialog->height, 180);
    EXPECT_EQ(dialog->x, 576);
    EXPECT_EQ(dialog->y, 450);
    keepScreenshot(desktop, "dialog-question");
    // Button 1 is only outlined, at x 440 to 577; its middle shows the dark panel.
    EXPECT_GT(countPixels(desktop, dialog->x + 440, dialog->y + 130, 137, 36, caption, 4), 100);
    EXPECT_EQ(countPixels(desktop, dialog->x + 470, dialog->y + 140, 60, 16, caption, 4), 0);
    // The question icon's purple ring left of the text.
    EXPECT_GT(countPixels(desktop, dialog->x + 30, dialog->y + 40, 100, 100, Rgb{200, 100, 255}, 10), 50);
    // The message in white on one line.
    EXPECT_GT(countPixels(desktop, dialog->x + 153, dialog->y + 38, 230, 24, white, 30), 50);
}

TEST_F(DialogTest, ClickOnASecondButtonReturnsItsIndex) {
    pid_t pid = 0;
    const auto dialog = openQuestion(pid);
    ASSERT_TRUE(dialog.has_value());
    click(desktop, dialog->x + 440 + 68, dialog->y + 130 + 18);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(1));
}

TEST_F(DialogTest, ClickOnTheFirstButtonReturnsZero) {
    pid_t pid = 0;
    const auto dialog = openQuestion(pid);
    ASSERT_TRUE(dialog.has_value());
    click(desktop, dialog->x + 604 + 68, dialog->y + 130 + 18);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
}

TEST_F(DialogTest, EnterChoosesTheFirstButton) {
    pid_t pid = 0;
    const auto dialog = openQuestion(pid);
    ASSERT_TRUE(dialog.has_value());
    // The pointer rests over the second button: Enter still answers with the first.
    movePointer(desktop, dialog->x + 440 + 68, dialog->y + 130 + 18);
    pressKeys(desktop, {"Return"});
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
}

TEST_F(DialogTest, ClosingTheWindowChoosesTheFirstButton) {
    pid_t pid = 0;
    const auto dialog = openQuestion(pid);
    ASSERT_TRUE(dialog.has_value());
    closeWindow(desktop, *dialog);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
}

TEST_F(DialogTest, StaysAboveOtherWindowsUnderAWindowManager) {
    ASSERT_TRUE(startWindowManager(desktop));
    pid_t pid = 0;
    const auto dialog = openQuestion(pid);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_TRUE(waitUntil([&] {
        const auto states = windowStates(desktop, *dialog);
        return std::find(states.begin(), states.end(), "_NET_WM_STATE_ABOVE") != states.end();
    }));
    keepScreenshot(desktop, "dialog-window-manager");
    pressKeys(desktop, {"Return"});
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
}

TEST_F(DialogTest, TheBoardHasTheFocusAgainAfterTheAnswer) {
    writeSettings(desktop, UserSettings{});
    const pid_t pid = startSystemProgram(desktop, {TIVSLATE_DIALOG_DRIVER, "board"});
    ASSERT_NE(pid, 0);
    const auto dialog = waitForWindow(desktop, "提示", [&](const WindowInfo& w) {
        return countPixels(desktop, w.x + 604, w.y + 130, 137, 36, caption, 4) > 2000;
    });
    ASSERT_TRUE(dialog.has_value());
    click(desktop, dialog->x + 604 + 68, dialog->y + 130 + 18);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
}

TEST_F(DialogTest, DeveloperModeOutlinesTheButtonsInYellow) {
    UserSettings settings;
    settings.debugMode = true;
    pid_t pid = 0;
    const auto dialog = openQuestion(pid, settings);
    ASSERT_TRUE(dialog.has_value());
    EXPECT_TRUE(waitUntil([&] {
        return countPixels(desktop, dialog->x + 438, dialog->y + 128, 141, 40, Rgb{255, 255, 100}, 10) > 200;
    }));
    keepScreenshot(desktop, "dialog-developer");
}

} // namespace
