// board_e2e_test.cpp: the board program started, used and ended as a user would, in a real
// X server: the splash grows to the full screen, a second start raises the first (also two at
// the same moment, and on a desktop that a killed window manager left behind), the markers and
// a close request end it, the mode labels show in their colours, an unreadable settings file
// leaves the defaults.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

// Xlib last, and without its macros that clash with test names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#undef None
#undef Bool

namespace {

struct BoardTest : DesktopTest {
    bool exists(const char* name) { return std::filesystem::exists(desktop.installation / name); }
};

TEST_F(BoardTest, SplashGrowsIntoAFullScreenDarkBoard) {
    writeSettings(desktop, UserSettings{});
    const pid_t pid = startProgram(desktop, "TivSlate");
    ASSERT_NE(pid, 0);

    // The launch window: a ninth of the screen in its middle, showing the splash text.
    const auto launch = waitForWindow(desktop, "TivSlate", [](const WindowInfo& w) {
        return w.x == 640 && w.y == 360 && w.width == 640 && w.height == 360;
    });
    ASSERT_TRUE(launch.has_value());
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 640, 360, 640, 360, themeColour, 20) > 100; }));
    keepScreenshot(desktop, "board-splash");

    // The last growth step leaves the top row free; then the window covers the rest.
    const auto grown =
        waitForWindow(desktop, "TivSlate", [](const WindowInfo& w) { return w.width == 1920; });
    ASSERT_TRUE(grown.has_value());
    const auto full = waitForWindow(desktop, "TivSlate", boardCoversTheScreen);
    ASSERT_TRUE(full.has_value());
    // The clock in the top right corner, in the theme colour, from the main loop's 61st frame on.
    EXPECT_TRUE(waitForClock(desktop));
    keepScreenshot(desktop, "board-full-screen");
    EXPECT_EQ(pixelAt(desktop, 960, 540), darkBoard);
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(BoardTest, WhiteBoardClearsLight) {
    UserSettings settings;
    settings.whiteBoard = true;
    writeSettings(desktop, settings);
    startBoard(desktop);
    EXPECT_TRUE(waitUntil([&] { return pixelAt(desktop, 960, 540) == lightBoard; }));
}

TEST_F(BoardTest, SecondStartLeavesOneWindowAndExitsZero) {
    writeSettings(desktop, UserSettings{});
    const pid_t first = startBoard(desktop);
    const pid_t second = startProgram(desktop, "TivSlate");
    EXPECT_EQ(waitForExit(second, 10s), std::optional<int>(0));
    EXPECT_EQ(findWindows(desktop, "TivSlate").size(), 1u);
    EXPECT_TRUE(isRunning(first));
}

// What a killed window manager leaves on the root window: its check property naming a window
// that is gone, the list of what it supported, and its client list naming windows of its time.
void plantStaleWindowManager(Display* display, bool checkWindow) {
    const Window root = DefaultRootWindow(display);
    // An identifier that names no window: one made and destroyed again.
    const long gone = static_cast<long>(XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0));
    XDestroyWindow(display, static_cast<Window>(gone));
    auto atomNamed = [&](const char* name) { return XInternAtom(display, name, False); };
    if (checkWindow) {
        XChangeProperty(display, root, atomNamed("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&gone), 1);
        const long supported[] = {
            static_cast<long>(atomNamed("_NET_SUPPORTING_WM_CHECK")),
            static_cast<long>(atomNamed("_NET_CLIENT_LIST")),
            static_cast<long>(atomNamed("_NET_ACTIVE_WINDOW")),
            static_cast<long>(atomNamed("_NET_WM_STATE")),
            static_cast<long>(atomNamed("_NET_WM_STATE_FULLSCREEN")),
        };
        XChangeProperty(display, root, atomNamed("_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(supported), 5);
    }
    XChangeProperty(display, root, atomNamed("_NET_CLIENT_LIST"), XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&gone), 1);
    XSync(display, False);
}

TEST_F(BoardTest, StartsAndStaysSingleOnADesktopThatAKilledWindowManagerLeft) {
    writeSettings(desktop, UserSettings{});
    plantStaleWindowManager(desktop.display, true);
    const pid_t first = startBoard(desktop);
    EXPECT_TRUE(waitForMainLoop(desktop));
    EXPECT_TRUE(isRunning(first));
    keepScreenshot(desktop, "board-after-a-killed-window-manager");
    // The stale client list does not hide the running board from a second start.
    const pid_t second = startProgram(desktop, "TivSlate");
    EXPECT_EQ(waitForExit(second, 10s), std::optional<int>(0));
    EXPECT_EQ(findWindows(desktop, "TivSlate").size(), 1u);
    EXPECT_TRUE(isRunning(first));
}

TEST_F(BoardTest, AStaleClientListAloneDoesNotHideTheRunningBoard) {
    writeSettings(desktop, UserSettings{});
    plantStaleWindowManager(desktop.display, false);
    const pid_t first = startBoard(desktop);
    const pid_t second = startProgram(desktop, "TivSlate");
    EXPECT_EQ(waitForExit(second, 10s), std::optional<int>(0));
    EXPECT_EQ(findWindows(desktop, "TivSlate").size(), 1u);
    EXPECT_TRUE(isRunning(first));
}

// A double tap on a launcher: both starts look for the board before either has a window.
TEST_F(BoardTest, TwoStartsAtTheSameMomentLeaveOneBoard) {
    writeSettings(desktop, UserSettings{});
    const pid_t a = startProgram(desktop, "TivSlate");
    const pid_t b = startProgram(desktop, "TivSlate");
    std::optional<int> aExit;
    std::optional<int> bExit;
    EXPECT_TRUE(waitUntil([&] {
        if (!aExit) aExit = waitForExit(a, 0ms);
        if (!bExit) bExit = waitForExit(b, 0ms);
        return aExit || bExit;
    }));
    EXPECT_TRUE(aExit.has_value() != bExit.has_value()) << "exactly one of the two starts ends";
    EXPECT_EQ(aExit ? *aExit : *bExit, 0);
    ASSERT_TRUE(
        waitForWindow(desktop, "TivSlate", [](const WindowInfo& w) { return w.width == 1920; }).has_value());
    EXPECT_TRUE(waitForMainLoop(desktop));
    EXPECT_EQ(findWindows(desktop, "TivSlate").size(), 1u);
    EXPECT_TRUE(isRunning(aExit ? b : a));
}

// A folder in the settings file's place fails every read: the board keeps its defaults.
TEST_F(BoardTest, SettingsFileThatCannotBeReadKeepsTheDefaults) {
    std::filesystem::create_directory(desktop.installation / "User.ini");
    const pid_t board = startBoard(desktop);
    EXPECT_TRUE(waitForClock(desktop, themeColour));
    EXPECT_TRUE(isRunning(board));
    EXPECT_EQ(countPixels(desktop, 900, 500, 100, 100, darkBoard), 100 * 100);
}

TEST_F(BoardTest, RestartMarkerEndsTheBoardWithZero) {
    writeSettings(desktop, UserSettings{});
    // A marker left over from an earlier run is deleted at start-up, not obeyed.
    std::ofstream(desktop.installation / "Restart").put('\n');
    const pid_t pid = startBoard(desktop);
    EXPECT_FALSE(exists("Restart"));
    ASSERT_TRUE(waitForClock(desktop));
    pause(300ms);
    ASSERT_TRUE(isRunning(pid));

    std::ofstream(desktop.installation / "Restart").flush();
    EXPECT_EQ(waitForExit(pid, 5s), std::optional<int>(0));
}

TEST_F(BoardTest, RestoreMarkerEndsTheBoardWithZero) {
    writeSettings(desktop, UserSettings{});
    const pid_t pid = startBoard(desktop);
    ASSERT_TRUE(waitForMainLoop(desktop));
    // The marker watch begins a second of frames after the start-up; the main loop comes later.
    std::ofstream(desktop.installation / "Restore").flush();
    EXPECT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
}

TEST_F(BoardTest, CloseRequestEndsWithZeroAndNoBackupLeft) {
    writeSettings(desktop, UserSettings{});
    std::ofstream(desktop.installation / "TivSlateBackUpFile") << "left from an earlier run\n";
    const pid_t pid = startBoard(desktop);
    closeWindow(desktop, findWindows(desktop, "TivSlate").front());
    EXPECT_EQ(waitForExit(pid, 5s), std::optional<int>(0));
    EXPECT_FALSE(exists("TivSlateBackUpFile"));
}

TEST_F(BoardTest, SafeModeLabelIsRed) {
    UserSettings settings;
    settings.safeMode = true;
    writeSettings(desktop, settings);
    startBoard(desktop);
    // The label shows from the main loop's first frame; the red clock only after safe mode's
    // notices, which the start-up notices' test waits for.
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 30, 15, 300, 40, safeModeRed, 10) > 30; }));
}

TEST_F(BoardTest, DeveloperLabelIsYellowAndCtrlF10TogglesIt) {
    UserSettings settings;
    settings.debugMode = true;
    writeSettings(desktop, settings);
    const pid_t pid = startBoard(desktop);
    auto labelShows = [&] { return countPixels(desktop, 30, 15, 300, 80, developerYellow, 10) > 30; };
    ASSERT_TRUE(waitUntil(labelShows));
    keepScreenshot(desktop, "board-developer-mode");

    // Held for less than the one-second pause that follows a toggle: one toggle per press.
    pressKeys(desktop, {"Control_L", "F10"}, 400ms);
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 30, 15, 300, 80, developerYellow, 10) == 0; }));
    pause(1500ms);
    EXPECT_EQ(countPixels(desktop, 30, 15, 300, 80, developerYellow, 10), 0);
    EXPECT_TRUE(isRunning(pid));

    pressKeys(desktop, {"Control_L", "F10"}, 400ms);
    EXPECT_TRUE(waitUntil(labelShows));
}

TEST_F(BoardTest, NormalBoardShowsNoLabel) {
    writeSettings(desktop, UserSettings{});
    startBoard(desktop);
    // The overlay is drawn from the main loop's first frame, before the greeting's bar opens.
    EXPECT_TRUE(waitForMainLoop(desktop));
    EXPECT_EQ(countPixels(desktop, 0, 1, 600, 120, darkBoard, 0), 600 * 120);
}

TEST_F(BoardTest, WithoutADisplayItEndsWithOneAndOpensNothing) {
    writeSettings(desktop, UserSettings{});
    const std::string board = (desktop.installation / "TivSlate").string();
    const pid_t pid = startSystemProgram(desktop, {"env", "DISPLAY=:9999", board});
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(1));
    EXPECT_TRUE(findWindows(desktop, "TivSlate").empty());
}

bool hasState(const std::vector<std::string>& states, const std::string& state) {
    return std::find(states.begin(), states.end(), state) != states.end();
}

// On a desktop with a window manager the board covers the panels while it is the active
// window and lets them show again as soon as another window is.
TEST_F(BoardTest, CoversThePanelsOnlyWhileActive) {
    ASSERT_TRUE(startWindowManager(desktop));
    UserSettings settings;
    settings.debugMode = true;
    writeSettings(desktop, settings);
    const pid_t board = startProgram(desktop, "TivSlate");
    auto fullScreen = [&](const WindowInfo& w) {
        return hasState(windowStates(desktop, w), "_NET_WM_STATE_FULLSCREEN") && w.width == 1920 &&
               w.height == 1080;
    };
    ASSERT_TRUE(waitForWindow(desktop, "TivSlate", fullScreen).has_value());
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 30, 15, 300, 80, developerYellow, 10) > 30; }));
    keepScreenshot(desktop, "board-window-manager");

    // Another window takes the focus: the board steps back and shows only its clear colour.
    const pid_t other = startSystemProgram(desktop, {"xmessage", "-center", "another program"});
    ASSERT_NE(other, 0);
    ASSERT_TRUE(
        waitForWindow(desktop, "TivSlate", [&](const WindowInfo& w) { return !fullScreen(w); }).has_value());
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 30, 15, 300, 80, developerYellow, 10) == 0; }));

    // When it goes away the board is active again and covers the panels again.
    killProgram(other);
    EXPECT_TRUE(waitForWindow(desktop, "TivSlate", fullScreen).has_value());
    EXPECT_TRUE(isRunning(board));
}

} // namespace
