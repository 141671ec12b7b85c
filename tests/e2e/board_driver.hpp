// board_driver.hpp: the board used as a teacher uses it, for the end-to-end tests: started with
// given settings until it is ready, written on, its buttons tapped, its ink and notices read
// off the screen of a 1920 x 1080 desktop.
#pragma once

#include "contract/settings_file.hpp"
#include "tests/e2e/board_layout.hpp"
#include "tests/e2e/harness.hpp"

#include <optional>
#include <string>
#include <vector>

// How far a start goes before the test goes on.
enum class BoardReady {
    // The window covers the screen below the top row.
    FullScreen,
    // The main loop runs: the greeting that opens every start has opened its bar.
    MainLoop,
    // The greeting has closed again, some 450 frames later: the clock shows and nothing moves.
    Quiet,
};

// Writes the settings file of the installation.
void writeSettings(const Desktop& desktop, const UserSettings& settings);

// Starts the board (writing `settings` first, when given) and waits as far as `ready` says; a
// wait that fails is a failure of the test. The waits allow for a loaded machine.
pid_t startBoard(const Desktop& desktop, const std::optional<UserSettings>& settings = std::nullopt,
                 BoardReady ready = BoardReady::FullScreen);
bool boardCoversTheScreen(const WindowInfo& window);
// The clock shows in `colour`, from the main loop's 61st frame on and whenever no notice
// covers it.
bool waitForClock(const Desktop& desktop, Rgb colour = themeColour);
// Whether the notification bar stands open: a row below its top edge that only the open bar
// crosses shows none of the board's colour. The greeting that opens every start opens it on the
// main loop's first frames, some 450 frames before the clock shows again.
bool notificationBarOpen(const Desktop& desktop, Rgb board = darkBoard);
bool waitForMainLoop(const Desktop& desktop, Rgb board = darkBoard);
// The clock shows and the bar rests in its capsule, on a board of these settings.
bool quietBoard(const Desktop& desktop, const UserSettings& settings = UserSettings{});
bool waitForQuietBoard(const Desktop& desktop, const UserSettings& settings = UserSettings{});
// The toolbar's last button has risen into its panel.
bool toolbarRisen(const Desktop& desktop, Rgb icon = iconTint);
// Waits until the notification bar shows a notice in `colour` (where its text cannot be read,
// its colour tells the notices apart). A notice posted while another is open waits behind it.
bool waitForNotice(const Desktop& desktop, Rgb colour);
// Whether the fully open bar shows the text, in `colour` (every notice's text is drawn in its
// colour); a notice shows for at least 250 frames, so a test that polls this sees each in turn.
bool noticeReads(const Desktop& desktop, const std::string& text, Rgb colour);
// Whether the notice of that colour is open, or has gone but for a trace.
bool noticeShows(const Desktop& desktop, Rgb colour);
bool noticeGone(const Desktop& desktop, Rgb colour);
// The left edge of the notification bar on `barRow`: near 1756 at rest, near 962 when fully
// open (both ends are rounded).
int barLeftEdge(const Desktop& desktop);

// The options strip over the toolbar: open, closed, or at its place (its rise overshoots upwards,
// so that holds on the way up only for a frame).
bool stripOpen(const Desktop& desktop);
bool stripClosed(const Desktop& desktop);
bool stripAtItsPlace(const Desktop& desktop);
// Taps the button of the current tool and waits until its strip has risen and settled at its
// place; false when it has not.
bool openStripOf(const Desktop& desktop, Point button);

// Taps a button (or any point) of the board.
void tap(const Desktop& desktop, Point point);
// Whether the pen's ink in `ink` covers the point.
bool inkAt(const Desktop& desktop, Point point, Rgb ink);
// Presses at the first point, moves through the others in steps of about `step` pixels and
// releases at the last. On every point of the path the pointer rests until the ink shows there,
// so the pen has sampled each corner however slowly the board draws, and its straight segments
// between samples stay on the path. The board reads the button once a frame: `settle` keeps a
// press soon after from joining this stroke.
void drawStroke(const Desktop& desktop, const std::vector<Point>& path, Rgb ink = white,
                std::chrono::milliseconds settle = 0ms, int step = 12);
// The points along the path without ink around them, as "x,y " for a failure message.
std::string missingInk(const Desktop& desktop, const std::vector<Point>& path, Rgb ink = white);
