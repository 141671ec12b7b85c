// board_driver.cpp: starting the board, writing on it and reading it back for the end-to-end
// tests.
#include "tests/e2e/board_driver.hpp"

#include "board/services/notifications.hpp"
#include "tests/e2e/screen_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// The board's clear colour under these settings.
Rgb boardColourFor(const UserSettings& settings) {
    return settings.whiteBoard ? lightBoard : darkBoard;
}

// Points every 20 pixels along the straight pieces of the path.
std::vector<Point> pointsAlong(const std::vector<Point>& path) {
    std::vector<Point> points;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Point a = path[i - 1];
        const Point b = path[i];
        // The longer axis sets the count: a level piece from x 500 to 900 gives 400 / 20 = 20
        // steps, hence 21 points with both ends included.
        const int steps = std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / 20;
        for (int k = 0; k <= steps; ++k)
            points.push_back({a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps});
    }
    return points;
}

} // namespace

void writeSettings(const Desktop& desktop, const UserSettings& settings) {
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // startBoard goes on to start the program.
    std::ofstream(desktop.installation / "User.ini") << formatUserSettings(settings);
}

bool boardCoversTheScreen(const WindowInfo& window) {
    return window.x == 0 && window.y == 1 && window.width == 1920 && window.height == 1080;
}

pid_t startBoard(const Desktop& desktop, const std::optional<UserSettings>& settings, BoardReady ready) {
    if (settings) writeSettings(desktop, *settings);
    // Without settings, "User.ini" stays as it is and the waits below look for the default
    // colours.
    const UserSettings shown = settings.value_or(UserSettings{});
    const pid_t pid = startProgram(desktop, "TivSlate");
    EXPECT_NE(pid, 0);
    // A loaded machine takes its time to start the board.
    EXPECT_TRUE(waitForWindow(desktop, "TivSlate", boardCoversTheScreen, 60s).has_value())
        << "the board never reached full screen";
    // Any other value of `ready` returns once the window covers the screen. The checks are
    // EXPECTs, so a failed wait is recorded and the caller still gets the pid.
    if (ready == BoardReady::MainLoop) {
        EXPECT_TRUE(waitForMainLoop(desktop, boardColourFor(shown))) << "the main loop never ran";
    } else if (ready == BoardReady::Quiet) {
        EXPECT_TRUE(waitForQuietBoard(desktop, shown)) << "the board never came to rest";
    }
    return pid;
}

bool waitForClock(const Desktop& desktop, Rgb colour) {
    return waitUntil(
        [&] {
            return countPixels(desktop, clockProbe.x, clockProbe.y, clockProbe.width, clockProbe.height,
                               colour, 20) > 20;
        },
        60s);
}

bool notificationBarOpen(const Desktop& desktop, Rgb board) {
    // Right of the screen's middle, where the open bar's left edge stands, and left of the
    // resting capsule.
    return countPixels(desktop, 980, 61, 760, 1, board, 4) == 0;
}

bool waitForMainLoop(const Desktop& desktop, Rgb board) {
    // The open notification bar serves as the sign that the main loop runs; the bar is recognised
    // by the absence of board colour along its row.
    return waitUntil([&] { return notificationBarOpen(desktop, board); }, 60s);
}

bool quietBoard(const Desktop& desktop, const UserSettings& settings) {
    const Rgb board = boardColourFor(settings);
    const Rgb clock = settings.whiteBoard ? whiteBoardClock : themeColour;
    // Both must hold in the same poll: the clock is drawn, and the full width of barRow shows the
    // board, so a bar still lying over that row keeps this false.
    return countPixels(desktop, clockProbe.x, clockProbe.y, clockProbe.width, clockProbe.height, clock, 20) >
               20 &&
           countPixels(desktop, barRow.x, barRow.y, barRow.width, barRow.height, board, 4) == barRow.width;
}

bool waitForQuietBoard(const Desktop& desktop, const UserSettings& settings) {
    return waitUntil([&] { return quietBoard(desktop, settings); }, 60s);
}

bool toolbarRisen(const Desktop& desktop, Rgb icon) {
    // The second test only asks that the pixel differs from darkBoard, so it tells something on
    // the dark board alone.
    return countPixels(desktop, moreButton.x - 30, 990, 60, 56, icon, 12) > 100 &&
           pixelAt(desktop, 730, 1000) != darkBoard;
}

bool noticeShows(const Desktop& desktop, Rgb colour) {
    return countPixels(desktop, noticeArea.x, noticeArea.y, noticeArea.width, noticeArea.height, colour, 30) >
           200;
}

bool noticeReads(const Desktop& desktop, const std::string& text, Rgb colour) {
    // Drawn a third of the bar's height high, left-aligned a twentieth of the screen's height
    // into the bar (the window starts one row down).
    const NotificationLayout bar = notificationLayout(1920, 1080);
    // The fill is sampled from the bar itself, so the text is compared against the background
    // actually on screen.
    const Rgb fill = pixelAt(desktop, bar.openX + 20, bar.openY + 6);
    // 1080 / 20 is 54, so the searched area starts 44 pixels into the bar, 10 before the text's
    // expected left edge.
    return textScore(desktop, text, static_cast<unsigned>(bar.openHeight / 3), TextAlign::Left, colour, fill,
                     bar.openX + 1080 / 20 - 10, bar.openY + 1, bar.openWidth - 1080 / 20,
                     bar.openHeight) > 0.95;
}

// Stricter than the negation of noticeShows: with 120 matching pixels, a notice fading in or out
// counts as neither shown nor gone.
bool noticeGone(const Desktop& desktop, Rgb colour) {
    return countPixels(desktop, noticeArea.x, noticeArea.y, noticeArea.width, noticeArea.height, colour, 30) <
           50;
}

bool waitForNotice(const Desktop& desktop, Rgb colour) {
    return waitUntil([&] { return noticeShows(desktop, colour); }, 60s);
}

int barLeftEdge(const Desktop& desktop) {
    // Counts board pixels instead of searching for the edge: 300 of them put it at barRow.x + 300,
    // and a row without a bar gives barRow.x + 860. This relies on the dark board and on no board
    // colour showing right of the edge.
    return barRow.x + countPixels(desktop, barRow.x, barRow.y, 860, 1, darkBoard, 4);
}

void tap(const Desktop& desktop, Point point) {
    click(desktop, point.x, point.y);
}

bool stripOpen(const Desktop& desktop) {
    return pixelAt(desktop, 730, stripProbeY) == stripPanel;
}

// Not the negation of stripOpen: while the probed pixel has neither colour, both are false.
bool stripClosed(const Desktop& desktop) {
    return pixelAt(desktop, 730, stripProbeY) == darkBoard;
}

bool stripAtItsPlace(const Desktop& desktop) {
    // Its top at 863: the panel just below, the board just above.
    return pixelAt(desktop, 730, 868) == stripPanel && pixelAt(desktop, 730, 857) == darkBoard;
}

bool openStripOf(const Desktop& desktop, Point button) {
    tap(desktop, button);
    const bool rose = waitUntil([&] { return stripAtItsPlace(desktop); }, 10s);
    pause(400ms);
    // The second look, after the pause, rejects a strip that was only passing through its place.
    // It runs even if the first wait failed, but the result is then false all the same.
    return waitUntil([&] { return stripAtItsPlace(desktop); }, 10s) && rose;
}

bool inkAt(const Desktop& desktop, Point point, Rgb ink) {
    // Five of the nine pixels around the point are enough, so a few blended or off-colour ones do
    // not hide the ink.
    return countPixels(desktop, point.x - 1, point.y - 1, 3, 3, ink, 10) >= 5;
}

void drawStroke(const Desktop& desktop, const std::vector<Point>& path, Rgb ink,
                std::chrono::milliseconds settle, int step) {
    // The path needs at least one point. The pointer is in place before the button goes down, so
    // the stroke starts at the first point and not where the pointer was before.
    movePointer(desktop, path.front().x, path.front().y);
    pause(80ms);
    setLeftButton(desktop, true);
    // Moving on only after ink shows at the start ensures that the board has taken the press;
    // otherwise a slow board could miss the beginning of the stroke.
    EXPECT_TRUE(waitUntil([&] { return inkAt(desktop, path.front(), ink); }, 20s))
        << "no ink at " << path.front().x << "," << path.front().y;
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Point a = path[i - 1];
        const Point b = path[i];
        // At least one step, so a piece shorter than `step` still moves the pointer and the
        // divisions below never see 0.
        const int steps = std::max(1, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / step);
        // k starts at 1 because the pointer already stands on a; the last step, k == steps, lands
        // exactly on b.
        for (int k = 1; k <= steps; ++k) {
            movePointer(desktop, a.x + (b.x - a.x) * k / steps, a.y + (b.y - a.y) * k / steps);
            pause(10ms);
        }
        // Waiting at each corner lets the board catch up before the direction changes. A failed
        // wait does not leave the function, so the button is still released below.
        EXPECT_TRUE(waitUntil([&] { return inkAt(desktop, b, ink); }, 20s))
            << "no ink at " << b.x << "," << b.y;
    }
    setLeftButton(desktop, false);
    if (settle > 0ms) pause(settle);
}

std::string missingInk(const Desktop& desktop, const std::vector<Point>& path, Rgb ink) {
    std::string missing;
    // An empty result means that each probed point has ink. A corner is probed as the end of one
    // piece and the start of the next, so a bare one is listed twice.
    for (const Point p : pointsAlong(path))
        if (!inkAt(desktop, p, ink)) missing += std::to_string(p.x) + "," + std::to_string(p.y) + " ";
    return missing;
}
