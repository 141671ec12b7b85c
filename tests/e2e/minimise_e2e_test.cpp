// minimise_e2e_test.cpp: the board's own minimise in a real X server: under a window manager
// (openbox) the button iconifies the board and restoring it slides it back with its ink;
// "Restart" while it waits saves the page and ends the board.
#include "tests/e2e/harness.hpp"

#include "board/shell/settings_file.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

// Xlib last, and without its macros that clash with test names.
#include <X11/Xlib.h>
#undef None
#undef Bool

namespace {

const Rgb darkBoard{30, 30, 30};
// 1920 x 1080: B = 98, G = 10, bottom = 1079. The minimise button stands right of the folded
// control centre, at 113..211 in the row 971..1069.
constexpr int minimiseX = 162;
constexpr int buttonRowY = 1020;

bool hasState(const Desktop& desktop, const WindowInfo& window, const char* state) {
    const std::vector<std::string> states = windowStates(desktop, window);
    return std::find(states.begin(), states.end(), state) != states.end();
}

struct MinimiseTest : testing::Test {
    Desktop desktop;

    void SetUp() override {
        ASSERT_TRUE(openDesktop(desktop)) << "no X server or stage folder";
        std::ofstream(desktop.installation / "User.ini") << formatUserSettings(UserSettings{});
    }
    void TearDown() override { closeDesktop(desktop); }

    pid_t startBoard() {
        const pid_t pid = startProgram(desktop, "TivSlate");
        EXPECT_NE(pid, 0);
        EXPECT_TRUE(waitForWindow(desktop, "TivSlate", [](const WindowInfo& w) {
                        return w.width == 1920 && w.height == 1080;
                    }).has_value());
        return pid;
    }
    // Presses the minimise button until the window manager reports the board hidden; a press in
    // the frame that ends a stroke can go to the stroke, as it would for a user.
    std::optional<WindowInfo> minimiseBoard() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            pause(300ms);
            click(desktop, minimiseX, buttonRowY);
            const auto hidden = waitForWindow(
                desktop, "TivSlate",
                [&](const WindowInfo& w) { return hasState(desktop, w, "_NET_WM_STATE_HIDDEN"); }, 8s);
            if (hidden) return hidden;
        }
        return std::nullopt;
    }
    void drawStroke(int x1, int y1, int x2, int y2) {
        movePointer(desktop, x1, y1);
        setLeftButton(desktop, true);
        for (int k = 1; k <= 20; ++k) {
            movePointer(desktop, x1 + (x2 - x1) * k / 20, y1 + (y2 - y1) * k / 20);
            pause(20ms);
        }
        setLeftButton(desktop, false);
    }
};

// What a taskbar does when the user clicks the board's entry.
void activateWindow(const Desktop& desktop, const WindowInfo& window) {
    Display* display = desktop.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    XFlush(display);
}

TEST_F(MinimiseTest, MinimiseIconifiesAndRestoringSlidesTheBoardBack) {
    ASSERT_TRUE(startWindowManager(desktop));
    const pid_t board = startBoard();
    const auto fullScreen = [&](const WindowInfo& w) {
        return hasState(desktop, w, "_NET_WM_STATE_FULLSCREEN") && w.width == 1920 && w.height == 1080;
    };
    ASSERT_TRUE(waitForWindow(desktop, "TivSlate", fullScreen).has_value());
    drawStroke(600, 500, 1300, 500);
    ASSERT_TRUE(waitUntil([&] { return pixelAt(desktop, 960, 500).r > 200; }));

    const auto hidden = minimiseBoard();
    ASSERT_TRUE(hidden.has_value()) << "the board was not iconified";
    keepScreenshot(desktop, "minimise-iconified");
    EXPECT_NE(pixelAt(desktop, 960, 500).r, 255);

    activateWindow(desktop, *hidden);
    ASSERT_TRUE(waitForWindow(desktop, "TivSlate", [&](const WindowInfo& w) {
                    return fullScreen(w) && !hasState(desktop, w, "_NET_WM_STATE_HIDDEN");
                }).has_value());
    // It slides down into place and the ink is all there.
    EXPECT_TRUE(waitUntil(
        [&] { return pixelAt(desktop, 960, 500).r > 200 && pixelAt(desktop, 500, 800) == darkBoard; }));
    keepScreenshot(desktop, "minimise-restored");
    EXPECT_TRUE(isRunning(board));
}

TEST_F(MinimiseTest, RestartWhileMinimisedSavesThePageAndEnds) {
    ASSERT_TRUE(startWindowManager(desktop));
    const pid_t board = startBoard();
    ASSERT_TRUE(waitForWindow(desktop, "TivSlate", [&](const WindowInfo& w) {
                    return hasState(desktop, w, "_NET_WM_STATE_FULLSCREEN") && w.width == 1920 &&
                           w.height == 1080;
                }).has_value());
    drawStroke(600, 500, 1300, 500);
    ASSERT_TRUE(waitUntil([&] { return pixelAt(desktop, 960, 500).r > 200; }));
    ASSERT_TRUE(minimiseBoard().has_value()) << "the board was not iconified";

    std::ofstream(desktop.installation / "Restart").flush();
    EXPECT_EQ(waitForExit(board, 10s), std::optional<int>(0));
    const std::string backup = readFile(desktop.installation / "TivSlateBackUpFile");
    EXPECT_FALSE(backup.empty()) << "the page was not saved";
}

} // namespace
