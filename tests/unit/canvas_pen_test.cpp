// canvas_pen_test.cpp: the pen's sampling into the live stroke, the tap segment, the release
// point that ends a stroke, the samples that put the save off, the soft pen's growth, the white
// board's ink and the widths a finished stroke gets.
#include "board/canvas/canvas_frame.hpp"
#include "board/canvas/canvas_model.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/pen.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "kit/kit_state.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/window.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

namespace {

void resetPen() {
    app.book = PageBook{};
    app.settings = UserSettings{};
    app.screenScale = 1.0f;
    app.screenWidth = 400;
    app.screenHeight = 300;
    app.tools = ToolSettings{};
    app.pen = PenState{};
    kitState.input = InputRecord{};
    app.canvasInput = CanvasInput{};
    app.backup.autosaveCountdown = 0;
    app.backup.unsavedChanges = false;
}

// The window the pen samples on.
const sf::Vector2i screen(1920, 1080);

struct Line {
    std::int32_t x0, y0, x1, y1;
    bool operator==(const Line&) const = default;
};

std::vector<Line> liveLines() {
    std::vector<Line> lines;
    for (const Segment& s : app.pen.liveStroke)
        lines.push_back({s.x0, s.y0, s.x1, s.y1});
    return lines;
}

} // namespace

TEST(PenSampling, ATapIsAShortSegmentAtFullWidth) {
    resetPen();
    samplePen({100, 80}, screen);
    EXPECT_EQ(liveLines(), (std::vector<Line>{{100, 80, 102, 82}}));
    EXPECT_EQ(app.pen.liveStroke[0].width, 4.0f); // the soft pen starts at 2 * 7 / 3
    EXPECT_EQ(app.pen.settleFrames, 15);
    EXPECT_FALSE(app.pen.strokeStarting);
    EXPECT_EQ(app.book.undoHistory.size(), 1u); // the stroke's snapshot, taken before its first segment
    EXPECT_EQ(app.book.undoHistory.back().chunks[0]->segments.size(), 0u);
    // Held for more frames, the tap goes back to the press point once and then rests.
    samplePen({100, 80}, screen);
    samplePen({100, 80}, screen);
    EXPECT_EQ(liveLines(), (std::vector<Line>{{100, 80, 102, 82}, {102, 82, 100, 80}}));
    EXPECT_EQ(app.book.undoHistory.size(), 1u);

    finishStroke();
    EXPECT_TRUE(app.pen.liveStroke.empty());
    const std::vector<Segment>& page = chunkAt(currentPage(), 0).segments;
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].width, 7.0f);
    EXPECT_EQ(page[1].width, 7.0f);
    EXPECT_EQ(page[0].red, 255);
    EXPECT_EQ(page[0].fanX, -100.0f);
}

TEST(PenSampling, EachNewPositionContinuesFromThePreviousOne) {
    resetPen();
    samplePen({10, 10}, screen);
    samplePen({40, 12}, screen);
    samplePen({40, 12}, screen);
    samplePen({70, 50}, screen);
    // The first segment's end, moved by (2, 2), is where the second one starts.
    EXPECT_EQ(liveLines(), (std::vector<Line>{{10, 10, 12, 12}, {12, 12, 40, 12}, {40, 12, 70, 50}}));

    // A release starts a new chain in the same live stroke, from the next point.
    releasePen();
    EXPECT_TRUE(app.pen.strokeStarting);
    EXPECT_EQ(app.pen.lastSample, sf::Vector2f(-100.0f, -100.0f));
    EXPECT_EQ(app.pen.settleFrames, 14);
    samplePen({200, 200}, screen);
    EXPECT_EQ(app.pen.liveStroke.size(), 3u);
    samplePen({230, 200}, screen);
    EXPECT_EQ(liveLines().back(), (Line{200, 200, 230, 200}));
}

TEST(PenSampling, TheFrameOfTheReleaseEndsTheStrokeAtTheReleasePoint) {
    resetPen();
    sf::RenderWindow window;
    createKitWindow(window, 400, 300, "pen release", sf::Style::Default, sf::ContextSettings());
    kitState.desktop.windowFocused = true;
    app.tools.current = 0;
    app.canvasInput.pointerOverUi = false;
    app.pen.lockFrames = 0;
    samplePen({10, 10}, screen);
    samplePen({50, 10}, screen);
    // The frame in which the button went up at (80, 12), past the last frame's sample.
    kitState.input.leftReleased = true;
    kitState.pointer = {80, 12};
    sampleRelease(window);
    EXPECT_EQ(liveLines(), (std::vector<Line>{{10, 10, 12, 12}, {12, 12, 50, 10}, {50, 10, 80, 12}}));

    // Released where the last sample was: nothing more.
    sampleRelease(window);
    EXPECT_EQ(app.pen.liveStroke.size(), 3u);
    // Without a release this frame, or after the pen let go of its chain (over a panel), none.
    kitState.pointer = {90, 40};
    kitState.input.leftReleased = false;
    sampleRelease(window);
    releasePen();
    kitState.input.leftReleased = true;
    sampleRelease(window);
    EXPECT_EQ(app.pen.liveStroke.size(), 3u);
    // Nor when the release lands on a panel (the chain taken up again adds from its second
    // sample on).
    samplePen({100, 100}, screen);
    samplePen({120, 100}, screen);
    kitState.pointer = {140, 100};
    app.canvasInput.pointerOverUi = true;
    sampleRelease(window);
    EXPECT_EQ(app.pen.liveStroke.size(), 4u);
}

TEST(PenSampling, OnlyASampleThatAddsASegmentPutsTheSaveOff) {
    resetPen();
    samplePen({10, 10}, screen);
    EXPECT_EQ(app.backup.autosaveCountdown.load(), autosaveDelayTicks);
    EXPECT_TRUE(app.backup.unsavedChanges.load());
    samplePen({10, 10}, screen);
    // Held still from here on: the worker's countdown runs and nothing marks the page.
    app.backup.autosaveCountdown = 3;
    app.backup.unsavedChanges = false;
    for (int frame = 0; frame < 100; ++frame)
        samplePen({10, 10}, screen);
    EXPECT_EQ(app.backup.autosaveCountdown.load(), 3);
    EXPECT_FALSE(app.backup.unsavedChanges.load());
    samplePen({11, 10}, screen);
    EXPECT_EQ(app.backup.autosaveCountdown.load(), autosaveDelayTicks);
    EXPECT_TRUE(app.backup.unsavedChanges.load());
    // The finished stroke is a change of the page of its own: a save during the stroke took
    // the mark, and the page then did not hold the stroke yet.
    app.backup.unsavedChanges = false;
    finishStroke();
    EXPECT_TRUE(app.backup.unsavedChanges.load());
}

TEST(PenSampling, PointsGoThroughTheOffsetAndZoomIntoBoardCoordinates) {
    resetPen();
    currentPage().offX = 100;
    currentPage().offY = -21;
    currentPage().zoom = 200;
    samplePen({301, 30}, screen);
    samplePen({151, 0}, screen);
    // (301 - 100) / 2 = 100 truncated, (30 + 21) / 2 = 25; the tap's end (303, 32) gives 101, 26.
    EXPECT_EQ(liveLines(), (std::vector<Line>{{100, 25, 101, 26}, {101, 26, 25, 10}}));
}

TEST(PenSampling, TheFilledLeafPenFansOutFromTheStrokeStart) {
    resetPen();
    app.tools.penKind = 2;
    app.tools.leafPenFill = true;
    samplePen({50, 60}, screen);
    samplePen({90, 60}, screen);
    samplePen({90, 100}, screen);
    ASSERT_EQ(app.pen.liveStroke.size(), 3u);
    for (const Segment& segment : app.pen.liveStroke) {
        EXPECT_EQ(segment.fanX, 50.0f);
        EXPECT_EQ(segment.fanY, 60.0f);
        EXPECT_EQ(segment.x0, 50);
        EXPECT_EQ(segment.width, 7.0f);
    }
    EXPECT_EQ(liveLines().back(), (Line{50, 60, 90, 100}));
}

TEST(PenSampling, WhiteInkIsStoredBlackOnTheWhiteBoard) {
    resetPen();
    app.settings.whiteBoard = true;
    samplePen({10, 10}, screen);
    EXPECT_EQ(
        app.pen.liveStroke.back().red + app.pen.liveStroke.back().green + app.pen.liveStroke.back().blue, 0);
    app.pen.liveStroke.clear();
    app.tools.penColor = sf::Color(255, 255, 255, 128); // only opaque white turns black
    samplePen({20, 10}, screen);
    EXPECT_EQ(app.pen.liveStroke.back().blue, 255);
    app.pen.liveStroke.clear();
    app.settings.whiteBoard = false;
    app.tools.penColor = sf::Color(255, 255, 255, 255);
    samplePen({30, 10}, screen);
    EXPECT_EQ(app.pen.liveStroke.back().green, 255);
}

TEST(SoftPen, GrowsToTheFullWidthWhileDownAndNotAfter) {
    // From 4 by 7 / 20 a frame: 9 frames to the full 7, then it stays.
    float width = 4.0f;
    int frames = 0;
    while (width < 7.0f && frames < 20) {
        width = grownSoftPenWidth(width, 7.0f, 1.0f);
        ++frames;
    }
    EXPECT_EQ(frames, 9);
    EXPECT_EQ(width, 7.0f);
    EXPECT_EQ(grownSoftPenWidth(7.0f, 7.0f, 1.0f), 7.0f);
    // A width beyond full width x scale is cut back to the full width.
    EXPECT_EQ(grownSoftPenWidth(20.0f, 10.5f, 1.5f), 10.5f);

    resetPen();
    samplePen({10, 10}, screen);
    samplePen({60, 10}, screen);
    sf::RenderTexture texture;
    ASSERT_TRUE(createRenderTexture(texture, 400, 300));
    kitState.input.leftHeld = true;
    for (int i = 0; i < 3; ++i)
        drawLiveStroke(texture);
    EXPECT_FLOAT_EQ(app.pen.liveStroke[0].width, 4.0f + 3 * 0.35f);
    kitState.input.leftHeld = false;
    drawLiveStroke(texture);
    EXPECT_FLOAT_EQ(app.pen.liveStroke[1].width, 4.0f + 3 * 0.35f);
    // A stroke of more than two segments keeps the widths it had at release.
    samplePen({60, 90}, screen);
    finishStroke();
    EXPECT_FLOAT_EQ(chunkAt(currentPage(), 0).segments[0].width, 5.05f);
    EXPECT_FLOAT_EQ(chunkAt(currentPage(), 0).segments[2].width, 4.0f);
}

TEST(FinishStroke, ShortStrokesTakeThePenWidthForTheZoomOrPlainAtTheCapacity) {
    resetPen();
    currentPage().zoom = 200;
    app.screenScale = 1.5f;
    samplePen({10, 10}, screen);
    finishStroke();
    // (7 * 100 / 200) x 1.5, with the integer division first.
    EXPECT_EQ(chunkAt(currentPage(), 0).segments.back().width, 4.5f);

    editChunk(currentPage(), 0).segments.resize(998);
    samplePen({30, 30}, screen);
    samplePen({50, 30}, screen);
    finishStroke();
    // A stroke that starts a new chunk gets the plain pen width.
    ASSERT_EQ(currentPage().chunks.size(), 2u);
    EXPECT_EQ(chunkAt(currentPage(), 0).segments.back().width, 7.0f);
}

TEST(PointerDown, ButtonsCountWithFewerThanTwoContactsAndAnyContactCounts) {
    resetPen();
    EXPECT_FALSE(pointerDown());
    kitState.input.rightPressed = true;
    EXPECT_TRUE(pointerDown());
    app.canvasInput.touchCount = 2;
    kitState.input.rightPressed = false;
    EXPECT_TRUE(pointerDown());
    app.canvasInput.touchCount = 0;
    kitState.input.leftHeld = true;
    EXPECT_TRUE(pointerDown());
}
