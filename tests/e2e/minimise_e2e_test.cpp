// minimise_e2e_test.cpp: the board's own minimise in a real X server: under a window manager
// (openbox) the button iconifies the board and restoring it slides it back with its ink;
// "Restart" while it waits saves the page and ends the board; without a window manager the
// window cannot be iconified and keeps the focus, so the board flies off, comes back at once
// and takes ink again.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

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

// A point of bare board, away from the stroke and the panels: once the sequence has begun it
// shows the black around the shrinking picture, or whatever lies behind the lifted window.
constexpr int bareX = 200;
constexpr int bareY = 300;
// Every wait allows for a loaded machine, which draws a few frames a second: the sequence's
// shrink, lift, one-second wait and slide are 150 frames.
constexpr auto sequenceTimeout = 60s;

bool hasState(const Desktop& desktop, const WindowInfo& window, const char* state) {
    const std::vector<std::string> states = windowStates(desktop, window);
    return std::find(states.begin(), states.end(), state) != states.end();
}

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

struct MinimiseTest : DesktopTest {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        writeSettings(desktop, UserSettings{});
    }

    // Starts the board and waits until it covers the screen (in full-screen state under a
    // window manager).
    pid_t startUntilFullScreen(bool managed) {
        const pid_t pid = startProgram(desktop, "TivSlate");
        EXPECT_NE(pid, 0);
        EXPECT_TRUE(waitForWindow(
                        desktop, "TivSlate",
                        [&](const WindowInfo& w) {
                            return w.width == 1920 && w.height == 1080 &&
                                   (!managed || hasState(desktop, w, "_NET_WM_STATE_FULLSCREEN"));
                        },
                        sequenceTimeout)
                        .has_value());
        return pid;
    }
    // A stroke across the screen at height y, drawn again until its ink shows: a board that
    // is still growing out of its splash (without a window manager nothing else tells when it
    // is done) takes no ink.
    void strokeUntilInked(int y) {
        bool inked = false;
        for (int attempt = 0; attempt < 3 && !inked; ++attempt) {
            movePointer(desktop, 600, y);
            setLeftButton(desktop, true);
            for (int k = 1; k <= 20; ++k) {
                movePointer(desktop, 600 + 700 * k / 20, y);
                pause(20ms);
            }
            setLeftButton(desktop, false);
            inked = waitUntil([&] { return pixelAt(desktop, 960, y).r > 200; }, 20s);
        }
        ASSERT_TRUE(inked) << "no ink at height " << y;
        // The board reads the button once a frame: a press soon after would end the stroke.
        pause(500ms);
    }
    // Presses the minimise button until the sequence begins (the bare board turns black); a
    // press before the panels have slid in, or in the frame that ends a stroke, misses, as it
    // would for a user.
    bool pressMinimise() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            tap(desktop, boardMinimiseButton);
            if (waitUntil([&] { return pixelAt(desktop, bareX, bareY) != darkBoard; }, 20s)) return true;
        }
        return false;
    }
    // The board's window, iconified by the window manager.
    std::optional<WindowInfo> waitUntilIconified() {
        return waitForWindow(
            desktop, "TivSlate",
            [&](const WindowInfo& w) { return hasState(desktop, w, "_NET_WM_STATE_HIDDEN"); },
            sequenceTimeout);
    }
};

} // namespace

TEST_F(MinimiseTest, MinimiseIconifiesAndRestoringSlidesTheBoardBack) {
    ASSERT_TRUE(startWindowManager(desktop));
    const pid_t board = startUntilFullScreen(true);
    strokeUntilInked(500);
    ASSERT_TRUE(pressMinimise()) << "the minimise button did nothing";
    const auto hidden = waitUntilIconified();
    ASSERT_TRUE(hidden.has_value()) << "the board was not iconified";
    keepScreenshot(desktop, "minimise-iconified");
    EXPECT_NE(pixelAt(desktop, 960, 500).r, 255);

    activateWindow(desktop, *hidden);
    ASSERT_TRUE(waitForWindow(
                    desktop, "TivSlate",
                    [&](const WindowInfo& w) {
                        return hasState(desktop, w, "_NET_WM_STATE_FULLSCREEN") &&
                               !hasState(desktop, w, "_NET_WM_STATE_HIDDEN") && w.width == 1920 &&
                               w.height == 1080;
                    },
                    sequenceTimeout)
                    .has_value());
    // It slides down into place and the ink is all there.
    EXPECT_TRUE(waitUntil(
        [&] { return pixelAt(desktop, 960, 500).r > 200 && pixelAt(desktop, bareX, bareY) == darkBoard; },
        sequenceTimeout));
    keepScreenshot(desktop, "minimise-restored");
    EXPECT_TRUE(isRunning(board));
}

TEST_F(MinimiseTest, RestartWhileMinimisedSavesThePageAndEnds) {
    ASSERT_TRUE(startWindowManager(desktop));
    const pid_t board = startUntilFullScreen(true);
    strokeUntilInked(500);
    ASSERT_TRUE(pressMinimise()) << "the minimise button did nothing";
    ASSERT_TRUE(waitUntilIconified().has_value()) << "the board was not iconified";

    std::ofstream(desktop.installation / "Restart").flush();
    EXPECT_EQ(waitForExit(board, sequenceTimeout), std::optional<int>(0));
    const std::string backup = readFile(desktop.installation / "TivSlateBackUpFile");
    EXPECT_FALSE(backup.empty()) << "the page was not saved";
}

TEST_F(MinimiseTest, WithoutAWindowManagerTheBoardComesBackAtOnceAndTakesInk) {
    const pid_t board = startUntilFullScreen(false);
    strokeUntilInked(500);
    ASSERT_TRUE(pressMinimise()) << "the minimise button did nothing";
    // The lift moves the window off the top of the screen, where it stays for the wait's
    // first second; it keeps the focus, so the wait ends then and the board slides back to
    // where it stood.
    EXPECT_TRUE(waitForWindow(
                    desktop, "TivSlate", [](const WindowInfo& w) { return w.y <= -1000; }, sequenceTimeout)
                    .has_value())
        << "the window never left the screen";
    EXPECT_TRUE(waitForWindow(desktop, "TivSlate", boardCoversTheScreen, sequenceTimeout).has_value())
        << "the window did not come back";
    EXPECT_TRUE(waitUntil(
        [&] { return pixelAt(desktop, 960, 500).r > 200 && pixelAt(desktop, bareX, bareY) == darkBoard; },
        sequenceTimeout));
    keepScreenshot(desktop, "minimise-without-window-manager");

    // The board is itself again: a new stroke shows.
    strokeUntilInked(700);
    EXPECT_TRUE(isRunning(board));
}
