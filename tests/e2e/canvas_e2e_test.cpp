// canvas_e2e_test.cpp: writing on the board with the mouse in a real X server: a stroke shows
// along its path in the pen colour, a tap leaves a dot, quick taps each land at their own point
// and a stroke ends where it was released, the white board writes white ink black,
// and the stroke that no longer fits into the first chunk, which a backup has all but filled,
// brings the new-chunk notice while all ink stays.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "board/canvas/canvas_model.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct CanvasTest : DesktopTest {
    bool inkAlong(const std::vector<Point>& path, Rgb ink) { return missingInk(desktop, path, ink).empty(); }
};

TEST_F(CanvasTest, AMouseStrokeShowsAlongItsPathInThePenColour) {
    const pid_t pid = startBoard(desktop, UserSettings{}, BoardReady::MainLoop);
    const std::vector<Point> path = {{600, 400}, {1200, 400}, {1200, 700}, {800, 650}};
    drawStroke(desktop, path, white);
    ASSERT_TRUE(waitUntil([&] { return inkAlong(path, white); }, 5s));
    keepScreenshot(desktop, "canvas-stroke");
    // Only along the path: a little beside it the board is untouched.
    EXPECT_EQ(pixelAt(desktop, 900, 430), darkBoard);
    EXPECT_EQ(pixelAt(desktop, 1230, 550), darkBoard);
    EXPECT_EQ(pixelAt(desktop, 1000, 500), darkBoard);
    // The ink stays after the stroke has settled.
    pause(1s);
    EXPECT_TRUE(inkAlong(path, white));
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(CanvasTest, ATapLeavesADot) {
    startBoard(desktop, UserSettings{}, BoardReady::MainLoop);
    click(desktop, 400, 800);
    // The pen's full width, 7 pixels, around the press point and two pixels on.
    ASSERT_TRUE(waitUntil([&] { return pixelAt(desktop, 401, 801) == white; }, 5s));
    pause(500ms);
    const int dot = countPixels(desktop, 380, 780, 40, 40, white, 40);
    EXPECT_GT(dot, 30);
    EXPECT_LT(dot, 120);
    EXPECT_EQ(pixelAt(desktop, 412, 801), darkBoard);
    keepScreenshot(desktop, "canvas-tap");
}

TEST_F(CanvasTest, QuickTapsEachLandWhereTheyWereMadeAndAStrokeEndsAtItsRelease) {
    startBoard(desktop, UserSettings{}, BoardReady::Quiet);
    // Taps sent without a pause between them pile up in the board's frames: each must come at
    // its own press, not at the pointer of an earlier one, and none may join the next.
    std::vector<Point> taps;
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 8; ++column)
            taps.push_back({300 + column * 150, 200 + row * 140});
    for (const Point tap : taps) {
        movePointer(desktop, tap.x, tap.y);
        setLeftButton(desktop, true);
        setLeftButton(desktop, false);
    }
    EXPECT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {taps.back().x + 1, taps.back().y + 1}, white);
        },
        20s));
    pause(1s);
    std::string missing;
    std::string joined;
    for (std::size_t i = 0; i < taps.size(); ++i) {
        if (!inkAt(desktop, {taps[i].x + 1, taps[i].y + 1}, white))
            missing += std::to_string(taps[i].x) + "," + std::to_string(taps[i].y) + " ";
        // Halfway to the next tap, and halfway down to the row below.
        if (countPixels(desktop, taps[i].x + 60, taps[i].y - 10, 30, 20, white, 40) > 0 ||
            countPixels(desktop, taps[i].x - 10, taps[i].y + 55, 20, 30, white, 40) > 0)
            joined += std::to_string(taps[i].x) + "," + std::to_string(taps[i].y) + " ";
    }
    keepScreenshot(desktop, "canvas-quick-taps");
    EXPECT_EQ(missing, "") << "taps without their dot";
    EXPECT_EQ(joined, "") << "taps joined to the next by a line";

    // The last stretch, moved and released at once, belongs to the stroke.
    movePointer(desktop, 300, 850);
    pause(50ms);
    setLeftButton(desktop, true);
    EXPECT_TRUE(waitUntil([&] { return inkAt(desktop, {301, 851}, white); }, 5s));
    movePointer(desktop, 500, 850);
    EXPECT_TRUE(waitUntil([&] { return inkAt(desktop, {490, 850}, white); }, 5s));
    movePointer(desktop, 640, 850);
    setLeftButton(desktop, false);
    EXPECT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {630, 850}, white) && inkAt(desktop, {570, 850}, white);
        },
        5s))
        << "the stroke stops short of its release point";
    keepScreenshot(desktop, "canvas-stroke-end");
}

TEST_F(CanvasTest, TheWhiteBoardWritesWhiteInkBlack) {
    UserSettings settings;
    settings.whiteBoard = true;
    startBoard(desktop, settings, BoardReady::MainLoop);
    const std::vector<Point> path = {{500, 500}, {900, 600}, {1300, 450}};
    drawStroke(desktop, path, black);
    ASSERT_TRUE(waitUntil([&] { return inkAlong(path, black); }, 5s));
    EXPECT_EQ(pixelAt(desktop, 900, 540), lightBoard);
    EXPECT_EQ(countPixels(desktop, 400, 400, 1000, 300, white, 10), 0);
    keepScreenshot(desktop, "canvas-white-board");
}

TEST_F(CanvasTest, AThousandSegmentsBringTheNoticeAndTheInkStays) {
    // The backup of an earlier run fills the active chunk to five segments short of its
    // thousand: fifteen rows of short strokes, seventy to a row, the last row shorter.
    constexpr int restored = chunkCapacity - 5;
    std::vector<std::vector<Point>> rows;
    std::ofstream backup(desktop.installation / "TivSlateBackUpFile");
    for (int i = 0; i < restored; ++i) {
        const int x = 300 + (i % 70) * 17;
        const int y = 250 + (i / 70) * 45;
        backup << "0 " << x << ' ' << y << ' ' << x + 17 << ' ' << y << " 255 255 255 7\n";
        if (i % 70 == 0) rows.push_back({{x, y}, {x, y}});
        rows.back().back().x = x + 17;
    }
    backup.close();
    // The restore notice and the greeting follow each other: the bar rests for good once it has
    // rested a second.
    const pid_t pid = startBoard(desktop, UserSettings{}, BoardReady::Quiet);
    ASSERT_TRUE(waitUntil(
        [&] {
            if (barLeftEdge(desktop) < 1750) return false;
            pause(1s);
            return barLeftEdge(desktop) >= 1750;
        },
        90s))
        << "a notification is still showing";
    for (const auto& path : rows)
        ASSERT_EQ(missingInk(desktop, path, white), "") << "the backup was not restored";

    // A stroke of more than five segments does not fit: chunk 0 is frozen and the stroke goes
    // into a new one, with the notice. A zigzag, which is not straightened.
    std::vector<Point> stroke;
    for (int x = 300; x <= 1500; x += 100)
        stroke.push_back({x, (x / 100) % 2 == 0 ? 160 : 190});
    drawStroke(desktop, stroke, white);
    ASSERT_TRUE(waitUntil([&] { return barLeftEdge(desktop) < 1600; }, 15s)) << "no notice";
    keepScreenshot(desktop, "canvas-new-chunk-notice");

    // The frozen strokes and the one in the new chunk all stay, also once the board has
    // taken its picture of the frozen chunk.
    rows.push_back(stroke);
    for (const auto& path : rows)
        EXPECT_EQ(missingInk(desktop, path, white), "");
    pause(2s);
    for (const auto& path : rows)
        EXPECT_EQ(missingInk(desktop, path, white), "");
    keepScreenshot(desktop, "canvas-after-notice");
    EXPECT_TRUE(isRunning(pid));
}

} // namespace

TEST_F(CanvasTest, ANearlyStraightStrokeIsStraightenedAndHighlighted) {
    const pid_t pid = startBoard(desktop, UserSettings{}, BoardReady::MainLoop);
    // A zigzag 8 pixels high along y = 500: every sample lies within 10 units of the chord.
    const std::vector<Point> path = {{500, 500}, {700, 508}, {900, 500}, {1100, 508}, {1300, 500}};
    drawStroke(desktop, path, white);
    // On release the stroke lies on the chord and the theme-coloured highlight shows over it.
    EXPECT_TRUE(
        waitUntil([&] { return countPixels(desktop, 500, 490, 800, 20, themeColour, 20) > 400; }, 5s));
    keepScreenshot(desktop, "canvas-straightened");
    // It fades in 51 frames and leaves the straight white ink.
    const std::vector<Point> chord = {{510, 500}, {1290, 500}};
    const auto faded = [&] { return countPixels(desktop, 500, 490, 800, 20, themeColour, 30) == 0; };
    EXPECT_TRUE(waitUntil([&] { return faded() && inkAlong(chord, white); }, 10s))
        << missingInk(desktop, chord, white);
    keepScreenshot(desktop, "canvas-straightened-faded");
    // Where the zigzag's corners were, only the board shows now.
    EXPECT_EQ(pixelAt(desktop, 700, 507), darkBoard);
    EXPECT_EQ(pixelAt(desktop, 1100, 507), darkBoard);
    EXPECT_TRUE(isRunning(pid));
}
