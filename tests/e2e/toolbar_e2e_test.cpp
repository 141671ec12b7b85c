// toolbar_e2e_test.cpp: the toolbar and its options strip operated with the mouse in a real X
// server at 1920 x 1080: the toolbar rises after start-up, a second press on the pen opens the
// strip and widens the toolbar, a swatch colours the next stroke, the willow-leaf eraser (also
// on ink in a frozen chunk) and "全部擦除" work from the eraser's strip, undo brings the ink
// back, the move tool drags, its strip resets the offset and the wheel zooms, developer mode
// outlines the click rectangles, and safe mode shows one icon everywhere. No extracted icon
// file is left in the folder.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

const Rgb red{255, 0, 0};

struct ToolbarTest : DesktopTest {
    // Drags with the left button through the points, resting on each until the board has seen it.
    void drag(const std::vector<std::pair<int, int>>& points) {
        movePointer(desktop, points.front().first, points.front().second);
        pause(80ms);
        setLeftButton(desktop, true);
        for (std::size_t i = 1; i < points.size(); ++i) {
            const auto [x1, y1] = points[i - 1];
            const auto [x2, y2] = points[i];
            const int steps = std::max(1, std::max(std::abs(x2 - x1), std::abs(y2 - y1)) / 10);
            for (int k = 1; k <= steps; ++k) {
                movePointer(desktop, x1 + (x2 - x1) * k / steps, y1 + (y2 - y1) * k / steps);
                pause(15ms);
            }
            pause(150ms);
        }
        setLeftButton(desktop, false);
        pause(300ms);
    }

    // The highlight bar under a tool other than the pen, once the board has taken the press.
    bool barUnder(Point button) {
        return countPixels(desktop, button.x - 20, 1056, 40, 6, themeColour, 10) > 40;
    }

    void chooseTool(Point button) {
        tap(desktop, button);
        EXPECT_TRUE(waitUntil([&] { return barUnder(button); }, 10s));
    }

    std::vector<std::string> pngFilesLeft() {
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(desktop.installation))
            if (entry.path().extension() == ".png") left.push_back(entry.path().filename().string());
        return left;
    }
};

TEST_F(ToolbarTest, RisesAndASecondPressOnThePenOpensTheStripAndWidensTheToolbar) {
    const pid_t pid = startBoard(desktop, UserSettings{});
    ASSERT_TRUE(waitUntil([&] { return toolbarRisen(desktop); }, 20s));
    keepScreenshot(desktop, "toolbar-risen");
    EXPECT_EQ(pngFilesLeft(), std::vector<std::string>{});
    // 5B wide: x = 600 lies outside it; the pen's highlight bar in the pen colour.
    EXPECT_EQ(pixelAt(desktop, 600, 1020), darkBoard);
    EXPECT_GT(countPixels(desktop, penButton.x - 20, 1056, 40, 6, white, 10), 40);

    tap(desktop, penButton);
    EXPECT_TRUE(
        waitUntil([&] { return stripOpen(desktop) && pixelAt(desktop, 600, 1020) == stripPanel; }, 10s));
    EXPECT_TRUE(waitUntil([&] { return stripAtItsPlace(desktop); }, 10s));
    // The first swatch white and selected, the second red.
    EXPECT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {1043, 892}, white) && inkAt(desktop, {1089, 892}, red);
        },
        10s));
    keepScreenshot(desktop, "toolbar-pen-strip");

    tap(desktop, penButton);
    EXPECT_TRUE(
        waitUntil([&] { return stripClosed(desktop) && pixelAt(desktop, 600, 1020) == darkBoard; }, 10s));
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(ToolbarTest, ASwatchColoursTheNextStrokeAndTheStrokeClosesTheStrip) {
    startBoard(desktop, UserSettings{});
    ASSERT_TRUE(waitUntil([&] { return toolbarRisen(desktop); }, 20s));
    EXPECT_TRUE(openStripOf(desktop, penButton));
    click(desktop, 1089, 892);
    pause(300ms);
    drawStroke(desktop, {{600, 400}, {1100, 400}}, red, 200ms);
    // Red once the straightened stroke's highlight has faded.
    EXPECT_TRUE(waitUntil([&] { return inkAt(desktop, {850, 400}, red); }, 10s));
    EXPECT_EQ(countPixels(desktop, 600, 390, 500, 20, white, 10), 0);
    EXPECT_TRUE(waitUntil([&] { return stripClosed(desktop); }, 10s));
    keepScreenshot(desktop, "toolbar-red-stroke");
}

TEST_F(ToolbarTest, TheEraserStripsShapeAndEraseAllWorkAndUndoRestores) {
    // Older ink in a frozen chunk, from the backup of an earlier run.
    std::ofstream(desktop.installation / "TivSlateBackUpFile") << "1 500 180 900 180 255 255 255 9\n";
    startBoard(desktop, UserSettings{});
    ASSERT_TRUE(waitUntil([&] { return toolbarRisen(desktop); }, 20s));
    ASSERT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {700, 180}, white);
        },
        10s))
        << "the backup was not restored";
    drawStroke(desktop, {{500, 300}, {900, 300}}, white, 200ms);
    drawStroke(desktop, {{500, 600}, {900, 600}}, white, 200ms);

    // The eraser, then its strip, then the willow-leaf shape, underlined once chosen: a lasso
    // around the upper stroke and the frozen one.
    chooseTool(eraserButton);
    EXPECT_TRUE(openStripOf(desktop, eraserButton));
    keepScreenshot(desktop, "toolbar-eraser-strip");
    click(desktop, 875, 899);
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 865, 942, 20, 4, themeColour, 12) > 40; }, 10s));
    drag({{450, 140}, {950, 140}, {950, 350}, {450, 350}, {450, 140}});
    EXPECT_TRUE(waitUntil(
        [&] {
            return !inkAt(desktop, {700, 300}, white);
        },
        10s))
        << "the lasso took nothing";
    EXPECT_TRUE(waitUntil(
        [&] {
            return !inkAt(desktop, {700, 180}, white);
        },
        10s))
        << "the frozen ink stayed";
    EXPECT_TRUE(inkAt(desktop, {700, 600}, white));
    // Also once the board has taken its picture of the frozen chunk again.
    pause(1s);
    EXPECT_FALSE(inkAt(desktop, {700, 180}, white));

    // "全部擦除" held down until the strip has gone from under the pointer: the press was the
    // strip's, so the pen, current again, draws nothing there.
    EXPECT_TRUE(openStripOf(desktop, eraserButton));
    movePointer(desktop, eraseAllButton.x, eraseAllButton.y);
    pause(300ms);
    setLeftButton(desktop, true);
    EXPECT_TRUE(waitUntil([&] { return !inkAt(desktop, {700, 600}, white) && stripClosed(desktop); }, 10s));
    pause(500ms);
    setLeftButton(desktop, false);
    pause(300ms);
    EXPECT_EQ(countPixels(desktop, 1146, 892, 21, 21, white, 12), 0) << "the press on the strip drew";
    keepScreenshot(desktop, "toolbar-erased-all");
    // The pen is the current tool again. Its stroke is stored on the frame of the release, so
    // the undo comes a few frames later, as a hand's would.
    drawStroke(desktop, {{500, 450}, {900, 450}}, white, 200ms);
    pause(1s);

    // The pointer rests on the button before each press, so the board reads the press there.
    const auto pressUndo = [&] {
        movePointer(desktop, undoButton.x, undoButton.y);
        pause(300ms);
        tap(desktop, undoButton);
    };
    pressUndo();
    EXPECT_TRUE(waitUntil([&] { return !inkAt(desktop, {700, 450}, white); }, 10s));
    pause(1s);
    EXPECT_FALSE(inkAt(desktop, {700, 450}, white));
    pressUndo();
    EXPECT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {700, 600}, white);
        },
        10s))
        << "undo did not bring the ink back";
    keepScreenshot(desktop, "toolbar-undone");
}

TEST_F(ToolbarTest, MoveDragsItsStripResetsTheOffsetAndTheWheelZooms) {
    startBoard(desktop, UserSettings{});
    ASSERT_TRUE(waitUntil([&] { return toolbarRisen(desktop); }, 20s));
    drawStroke(desktop, {{600, 500}, {1000, 500}}, white, 200ms);

    chooseTool(moveButton);
    // The page glides on at the last step that moved it on both axes, so the drag ends in
    // single-pixel steps, a frame apart, after which it stops at once.
    movePointer(desktop, 800, 300);
    pause(200ms);
    // The board has seen the press where it began before the pointer moves.
    setLeftButton(desktop, true);
    pause(300ms);
    for (int k = 1; k <= 30; ++k) {
        movePointer(desktop, 800 + 2 * k, 300 + 2 * k);
        pause(25ms);
    }
    for (int k = 1; k <= 4; ++k) {
        movePointer(desktop, 860 + k, 360 + k);
        pause(300ms);
    }
    setLeftButton(desktop, false);
    EXPECT_TRUE(waitUntil(
        [&] {
            return !inkAt(desktop, {800, 500}, white) &&
                   countPixels(desktop, 600, 505, 1320, 450, white, 12) > 50;
        },
        15s));
    keepScreenshot(desktop, "toolbar-moved");

    EXPECT_TRUE(openStripOf(desktop, moveButton));
    // "位移初始化": the first of three items, a third of the toolbar's width left of the centre.
    click(desktop, 960 - 163, 902);
    // The reset runs 61 frames.
    EXPECT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {610, 500}, white) && inkAt(desktop, {990, 500}, white);
        },
        20s));
    EXPECT_TRUE(waitUntil([&] { return stripClosed(desktop); }, 10s));
    // The reset's last frames: the stroke stands still at its place.
    pause(1s);
    EXPECT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {610, 500}, white) && inkAt(desktop, {990, 500}, white);
        },
        10s));

    // Zooming in makes the stroke longer and wider: more of the board is ink. The board takes
    // a frame's last wheel event, so the notches come one at a time until the zoom shows.
    movePointer(desktop, 601, 501);
    pause(300ms);
    movePointer(desktop, 600, 500);
    pause(300ms);
    const auto inkOnBoard = [&] { return countPixels(desktop, 0, 0, 1920, 950, white, 12); };
    const int before = inkOnBoard();
    bool zoomed = false;
    for (int notch = 0; notch < 10 && !zoomed; ++notch) {
        turnWheel(desktop, 1);
        zoomed = waitUntil([&] { return inkOnBoard() > before * 5 / 4; }, 1s);
    }
    EXPECT_TRUE(zoomed) << before << " pixels of ink before, " << inkOnBoard() << " after";
    keepScreenshot(desktop, "toolbar-zoomed");
}

TEST_F(ToolbarTest, DeveloperModeOutlinesTheClickRectangles) {
    UserSettings settings;
    settings.debugMode = true;
    startBoard(desktop, settings);
    ASSERT_TRUE(waitUntil([&] { return toolbarRisen(desktop); }, 20s));
    EXPECT_TRUE(openStripOf(desktop, penButton));
    keepScreenshot(desktop, "toolbar-developer-outlines");
    // The pen button's rectangle (715 to 813 wide at 971) and a swatch's cell (1024 at 873).
    EXPECT_TRUE(
        waitUntil([&] { return countPixels(desktop, 720, 969, 90, 4, developerYellow, 10) > 60; }, 10s));
    EXPECT_TRUE(
        waitUntil([&] { return countPixels(desktop, 1026, 871, 35, 3, developerYellow, 10) > 20; }, 10s));
}

TEST_F(ToolbarTest, SafeModeShowsOneIconEverywhereAndExtractsNothing) {
    UserSettings settings;
    settings.safeMode = true;
    startBoard(desktop, settings);
    // The icons of the undo and more buttons, both in the icon tint: the same picture.
    const auto iconPixels = [&](int x) {
        const Rgb background = pixelAt(desktop, 730, 1000);
        return 60 * 56 - countPixels(desktop, x - 30, 990, 60, 56, background, 6);
    };
    ASSERT_TRUE(waitUntil(
        [&] { return pixelAt(desktop, 730, 1000) != darkBoard && iconPixels(moreButton.x) > 200; }, 20s));
    pause(500ms);
    keepScreenshot(desktop, "toolbar-safe-mode");
    const int reference = iconPixels(moreButton.x);
    for (const Point button : {eraserButton, moveButton, undoButton})
        EXPECT_NEAR(iconPixels(button.x), reference, reference / 50) << button.x;
    EXPECT_EQ(pngFilesLeft(), std::vector<std::string>{});
}

} // namespace
