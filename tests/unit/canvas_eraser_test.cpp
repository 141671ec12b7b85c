// canvas_eraser_test.cpp: the square eraser's box and hits (edges, segments passing under it,
// fans), removal with its one snapshot per drag, the lasso's geometry and its application, the
// palm rules with the cursor, and erase-all.
#include "board/canvas/canvas_frame.hpp"
#include "board/canvas/eraser.hpp"
#include "board/canvas/undo.hpp"
#include "board/canvas/virtual_board.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "kit/kit_state.hpp"
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

namespace {

// The segment is white and 7 wide, which the drawing test relies on when it looks for white
// pixels. The fan fields keep the defaults of Segment; fanPiece sets them on top.
Segment line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t layer = 0) {
    Segment segment;
    segment.x0 = x0;
    segment.y0 = y0;
    segment.x1 = x1;
    segment.y1 = y1;
    segment.red = 255;
    segment.green = 255;
    segment.blue = 255;
    segment.width = 7.0f;
    segment.layer = layer;
    return segment;
}

// The centre goes in twice: as the fan centre and, cut to whole numbers, as the start point. tags
// therefore shows a fan piece by its centre's x, so a fan around (300, 300) reads as 300 once per
// piece.
Segment fanPiece(float cx, float cy, std::int32_t x1, std::int32_t y1, std::int32_t layer = 0) {
    Segment segment = line(static_cast<std::int32_t>(cx), static_cast<std::int32_t>(cy), x1, y1, layer);
    segment.fanX = cx;
    segment.fanY = cy;
    return segment;
}

// A new chunk is allocated on each call, so a test can compare pointers to tell whether a snapshot
// shares a chunk or holds a copy.
ChunkRef chunkOf(std::vector<Segment> segments) {
    auto chunk = std::make_shared<Chunk>();
    chunk->segments = std::move(segments);
    return chunk;
}

// x0 of every segment of the chunk: the tests tag segments by it.
std::vector<std::int32_t> tags(const Page& page, std::size_t chunk = 0) {
    std::vector<std::int32_t> result;
    for (const Segment& segment : chunkAt(page, chunk).segments)
        result.push_back(segment.x0);
    return result;
}

// The tests work on the globals app and kitState, which outlive a single test. SetUp puts back the
// parts they change, so that no pan, tool, held button or undo history leaks from one test into
// the next.
struct EraserTest : testing::Test {
    void SetUp() override {
        app.book = PageBook{};
        app.tools = ToolSettings{};
        // This must follow the reset of the tools, which would overwrite the choice.
        app.tools.current = toolbarEraser;
        app.canvasInput = CanvasInput{};
        app.pen = PenState{};
        app.eraser = EraserState{};
        app.moving = MoveState{};
        app.picture = BoardPicture{};
        // At scale 1 an eraser of size 20 has half sides of 30 and 50, the box most tests below
        // write out by hand.
        app.screenScale = 1.0f;
        app.screenWidth = 1920;
        app.screenHeight = 1080;
        app.backup.unsavedChanges = false;
        app.backup.autosaveCountdown = 0;
        kitState.input = InputRecord{};
        // The lock is held until SetUp returns, which covers the clearing of the queue on the next
        // line.
        const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
};

} // namespace

// ---- The square eraser ----

TEST(SquareEraserBox, MatchesTheCursorAtAnyZoom) {
    struct Case {
        std::int32_t size;
        std::int32_t zoom;
        float scale;
        std::int32_t halfWidth;
        std::int32_t halfHeight;
    };
    // The half sides are 1.5 and 2.5 times the scaled size: 20 gives 30 and 50, and at scale 2 the
    // unit is 40, giving 60 and 100. The box is in screen pixels, so zoom 200 leaves it the same
    // size as zoom 100.
    const Case cases[] = {
        {20, 100, 1.0f, 30, 50},  {40, 100, 1.0f, 60, 100}, // a palm
        {20, 200, 1.0f, 30, 50},  {20, 300, 1.0f, 30, 50},  // 2000 / 300 = 6: the division's rounding shows
        {20, 100, 2.0f, 60, 100}, {20, 0, 1.0f, 30, 50},    // no zoom counts as 100 percent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.zoom);
        const EraserHitBox box = squareEraserHitBox({500, 400}, c.size, c.zoom, c.scale);
        EXPECT_EQ(box.centre, sf::Vector2i(500, 400));
        // The whole-number division leaves 6, and 6 x 3 = 18 takes the place of the size 20. Hence
        // 18 x 1.5 = 27 and 18 x 2.5 = 45.
        if (c.zoom == 300) {
            EXPECT_EQ(box.halfWidth, 27);
            EXPECT_EQ(box.halfHeight, 45);
        } else {
            EXPECT_EQ(box.halfWidth, c.halfWidth);
            EXPECT_EQ(box.halfHeight, c.halfHeight);
        }
    }
    EXPECT_EQ(eraserCursorUnit(20, 1.5f), 30);
}

TEST(SquareEraserBox, EdgesAreOutside) {
    // The open box covers x 71 to 129 and y 51 to 149. Both coordinates must lie strictly within
    // the half sides, so 130 - 100 = 30 is already outside.
    const EraserHitBox box{{100, 100}, 30, 50};
    struct Case {
        sf::Vector2i point;
        bool inside;
    };
    const Case cases[] = {
        {{100, 100}, true}, {{129, 100}, true}, {{130, 100}, false}, {{71, 100}, true},
        {{70, 100}, false}, {{100, 149}, true}, {{100, 150}, false}, {{100, 51}, true},
        {{100, 50}, false}, {{129, 149}, true}, {{130, 150}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(insideHitBox(box, c.point), c.inside);
    }
}

TEST(SquareEraserHits, LinesByTheirRoundedEndPointsOnly) {
    // A line goes from board to screen as offset + coordinate x zoom, is rounded, and is then
    // tested against the same strict edges as a point.
    const EraserHitBox box{{100, 100}, 30, 50};
    struct Case {
        const char* name;
        Segment segment;
        std::int32_t offX;
        float zoom;
        bool hit;
    };
    // One end point inside is enough, whichever it is: (120, 100) in the first case, (80, 140) in
    // the second. The third line runs straight through the centre of the box and is still missed,
    // since the stretch between the ends is not looked at.
    const Case cases[] = {
        {"start inside", line(120, 100, 300, 100), 0, 1.0f, true},
        {"end inside", line(300, 300, 80, 140), 0, 1.0f, true},
        {"passes under with both ends outside", line(50, 100, 150, 100), 0, 1.0f, false},
        {"ends on the edges", line(70, 100, 130, 100), 0, 1.0f, false},
        // 10 + 79 x 1.5 = 128.5 rounds away from zero to 129, inside; 80 gives 130, outside
        // (y: 40 x 1.5 = 60).
        {"rounded half inside", line(79, 40, 79, 40), 10, 1.5f, true},
        {"rounded onto the edge", line(80, 40, 80, 40), 10, 1.5f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(squareEraserHitsLine(box, c.segment, c.offX, 0, c.zoom), c.hit);
    }
}

TEST(SquareEraserHits, FansByAnyPointButTheCentre) {
    const EraserHitBox box{{100, 100}, 30, 50};
    // The centre alone under the square.
    std::vector<Segment> fan = {fanPiece(100, 100, 300, 100), fanPiece(100, 100, 300, 300)};
    // The polygon is the shared centre followed by one end point per piece, so two pieces make
    // three points. The erasing test depends on the centre being at index 0.
    std::vector<sf::Vector2i> polygon = fanPolygon(fan.data(), fan.size(), 0, 0, 1.0f);
    ASSERT_EQ(polygon.size(), 3u);
    EXPECT_EQ(polygon[0], sf::Vector2i(100, 100));
    // The centre (100, 100) is in the middle of the box, yet it does not count; the end points
    // (300, 100) and (300, 300) are both outside.
    EXPECT_FALSE(squareEraserHitsFan(box, polygon));
    // One end point under it.
    fan.push_back(fanPiece(100, 100, 110, 120));
    EXPECT_TRUE(squareEraserHitsFan(box, fanPolygon(fan.data(), fan.size(), 0, 0, 1.0f)));
    // Fan points are truncated, not rounded: 0.5 x 259 = 129.5 becomes 129, inside.
    const Segment far = fanPiece(10, 10, 259, 200);
    // Index 1 is the end point, after the centre. Rounding as lines do would give 130, which is on
    // the edge and so a miss; the two kinds of ink must keep their own conversions.
    EXPECT_EQ(fanPolygon(&far, 1, 0, 0, 0.5f)[1], sf::Vector2i(129, 100));
}

TEST(SquareEraserHits, AFanEndsWhereTheCentreChanges) {
    const std::vector<Segment> segments = {fanPiece(5, 5, 1, 1), fanPiece(5, 5, 2, 2), fanPiece(6, 5, 3, 3),
                                           line(4, 4, 4, 4)};
    // fanEnd returns the index one past the fan that starts at the given segment. Pieces 0 and 1
    // share (5, 5), piece 2 differs in x alone and makes its own fan, and the plain line at 3 ends
    // at 4.
    EXPECT_EQ(fanEnd(segments, 0), 2u);
    EXPECT_EQ(fanEnd(segments, 2), 3u);
    EXPECT_EQ(fanEnd(segments, 3), 4u);
}

TEST_F(EraserTest, SquareRemovesHitsInOrderWithOneSnapshotPerDrag) {
    Page& page = currentPage();
    // The segments tagged 100, 105 and 110 start inside the box; 110 goes although its other end
    // is at (500, 500). Those tagged 1 to 4 lie at y 0, above the box's top edge at 50.
    page.chunks = {chunkOf({line(1, 0, 1, 0), line(100, 100, 100, 100), line(2, 0, 2, 0),
                            line(110, 90, 500, 500), line(3, 0, 3, 0)}),
                   chunkOf({line(105, 105, 105, 105), line(4, 0, 4, 0)})};
    // This reference keeps the old chunk alive after the page has moved on to its edited copy, so
    // both its identity and its contents can be checked.
    const ChunkRef before = page.chunks[0];
    const EraserHitBox box{{100, 100}, 30, 50};

    EXPECT_TRUE(squareEraseChunk(page, 0, box));
    EXPECT_EQ(tags(page), (std::vector<std::int32_t>{1, 2, 3}));
    ASSERT_EQ(app.book.undoHistory.size(), 1u);
    // The snapshot keeps the chunk as it was: the page changed a copy.
    EXPECT_EQ(app.book.undoHistory.back().chunks[0], before);
    EXPECT_EQ(before->segments.size(), 5u);

    // The same drag erases on in a frozen chunk without another snapshot.
    EXPECT_TRUE(squareEraseChunk(page, 1, box));
    EXPECT_EQ(tags(page, 1), (std::vector<std::int32_t>{4}));
    EXPECT_EQ(app.book.undoHistory.size(), 1u);
    // A chunk with nothing left under the box returns false, and so does an index past the last
    // chunk, instead of being read out of range.
    EXPECT_FALSE(squareEraseChunk(page, 0, box));
    EXPECT_FALSE(squareEraseChunk(page, 7, box));

    // Lifting the eraser starts a new drag.
    app.eraser.strokeStarting = true;
    page.chunks[0] = chunkOf({line(100, 100, 100, 100)});
    EXPECT_TRUE(squareEraseChunk(page, 0, box));
    EXPECT_EQ(app.book.undoHistory.size(), 2u);
}

TEST_F(EraserTest, SquareRemovesWholeFansAndSparesOtherLayersOnTheVirtualBoard) {
    Page& page = currentPage();
    // The two lines in the middle split the pieces around (300, 300) into two fans although the
    // centre is the same, because a fan is a run of neighbouring segments.
    page.chunks = {
        chunkOf({fanPiece(300, 300, 100, 100), fanPiece(300, 300, 400, 400), line(7, 0, 7, 0),
                 line(100, 100, 100, 100, 0), line(101, 101, 101, 101, 2), fanPiece(300, 300, 110, 110, 0)})};
    // Away from the normal board, erasing is limited to segments whose layer equals
    // layerGeneration, here 2. The line at (101, 101) is the one segment that matches.
    app.book.normalBoard = false;
    app.book.layerGeneration = 2;
    const EraserHitBox box{{100, 100}, 30, 50};
    EXPECT_TRUE(squareEraseChunk(page, 0, box));
    // Only the layer-2 line went: the layer-0 fans and line are older ink.
    EXPECT_EQ(tags(page), (std::vector<std::int32_t>{300, 300, 7, 100, 300}));

    // On the normal board the layer no longer protects anything. The first fan is hit at (100,
    // 100) and takes its piece ending at (400, 400) along; the last fan is hit at (110, 110).
    app.book.normalBoard = true;
    EXPECT_TRUE(squareEraseChunk(page, 0, box));
    // Both fans go whole, the one hit only at its first end point too.
    EXPECT_EQ(tags(page), (std::vector<std::int32_t>{7}));
}

TEST_F(EraserTest, SquareTestsOnlyWhileItErases) {
    const sf::Vector2i p(100, 100);
    // The fixture already meets every other condition, so the flag alone decides these two calls.
    // The cases after them break one condition at a time and restore it before the next.
    EXPECT_TRUE(squareEraserThisFrame(p, true).has_value());
    EXPECT_FALSE(squareEraserThisFrame(p, false).has_value());
    app.canvasInput.pointerOverUi = true;
    EXPECT_FALSE(squareEraserThisFrame(p, true).has_value());
    app.canvasInput.pointerOverUi = false;
    app.tools.eraserShape = lassoEraserShape;
    EXPECT_FALSE(squareEraserThisFrame(p, true).has_value());
    app.tools.eraserShape = squareEraserShape;
    // A page that is still drifting blocks the square, even with the eraser pressed; a drift in y
    // alone is enough.
    app.moving.driftY = -3;
    EXPECT_FALSE(squareEraserThisFrame(p, true).has_value());
    app.moving.driftY = 0;
    currentPage().zoom = 200;
    app.tools.eraserSize = palmEraserBaseSize;
    const auto box = squareEraserThisFrame(p, true);
    ASSERT_TRUE(box.has_value());
    // At this zoom size 20 gave a half width of 30 in the box test. The palm's size gives 60, so
    // the box grows with the size and not with the zoom.
    EXPECT_EQ(box->halfWidth, 60);
}

TEST_F(EraserTest, DrawingTheChunksErasesWhatTheSquarePassesOver) {
    sf::RenderTexture target;
    ASSERT_TRUE(createRenderTexture(target, 400, 400));
    Page& page = currentPage();
    page.chunks = {chunkOf({line(100, 100, 105, 100), line(300, 300, 310, 300)}),
                   chunkOf({line(95, 110, 95, 120), line(20, 300, 30, 300)})};
    // drawChunks takes no eraser argument: it finds the square from the pointer and the held
    // button in the shared state, so both must be set before the call.
    app.canvasInput.pointer = {100, 100};
    kitState.input.leftHeld = true;
    target.clear(sf::Color::Black);
    // Both bounds are included: 0 to 1 erases in the two chunks, and the later call with 0 to 0
    // handles one. Erasing happens within the drawing pass, so ink removed in this frame is
    // already absent from its picture.
    drawChunks(0, 1, target);
    // The texture's contents have to be finished with display before they are copied to an image.
    target.display();
    EXPECT_EQ(tags(page), (std::vector<std::int32_t>{300}));
    EXPECT_EQ(tags(page, 1), (std::vector<std::int32_t>{20}));
    // Ink went from two chunks in one pass, yet both removals belong to the same drag and share a
    // snapshot.
    EXPECT_EQ(app.book.undoHistory.size(), 1u);
    // What is left is drawn; what went is not.
    const sf::Image image = target.getTexture().copyToImage();
    EXPECT_EQ(pixelAt(image, 305, 300), sf::Color::White);
    EXPECT_EQ(pixelAt(image, 102, 100), sf::Color::Black);

    // Lifted, the eraser leaves the ink alone.
    kitState.input.leftHeld = false;
    // The new line lies right under the pointer, so its survival depends on the released button
    // alone.
    page.chunks[0] = chunkOf({line(100, 100, 105, 100)});
    drawChunks(0, 0, target);
    EXPECT_EQ(tags(page).size(), 1u);
}

// ---- The palm ----

TEST(Palm, SixContactsEraseWithAnyToolTwoToFiveDoNot) {
    struct Case {
        std::int32_t tool;
        std::int32_t contacts;
        bool drifting;
        bool engaged;
    };
    // Tool 1 erases with no contact or one, pauses from two to five, and erases again from six.
    // The other tools need six or more. Drifting overrides all of this, even ten contacts.
    const Case cases[] = {
        {1, 0, false, true},  {1, 1, false, true},  {1, 2, false, false}, {1, 5, false, false},
        {1, 6, false, true},  {0, 1, false, false}, {0, 5, false, false}, {0, 6, false, true},
        {2, 10, false, true}, {1, 1, true, false},  {0, 10, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool << ", " << c.contacts << " contacts");
        EXPECT_EQ(eraserEngaged(c.tool, c.contacts, c.drifting), c.engaged);
    }
}

TEST_F(EraserTest, APalmEnlargesTheSquareAndRestsThePen) {
    sf::RenderTexture target;
    ASSERT_TRUE(createRenderTexture(target, 400, 400));
    // With tool 0 it is the ten contacts that engage the eraser. That call switches to the palm's
    // size and locks the pen for 15 frames.
    app.tools.current = 0;
    app.canvasInput.touchCount = 10;
    eraserCursor(target, {200, 200}, true);
    EXPECT_EQ(app.tools.eraserSize, palmEraserBaseSize);
    EXPECT_EQ(app.pen.lockFrames, 15);

    // This wipes the large cursor drawn by the first call, so the pixel checks below see the
    // second one alone.
    target.clear(sf::Color::Black);
    app.tools.current = 1;
    app.canvasInput.touchCount = 1;
    // Cleared so that the 0 checked below shows that erasing with a single contact does not lock
    // the pen.
    app.pen.lockFrames = 0;
    eraserCursor(target, {200, 200}, true);
    target.display();
    // The size persists in the tool settings, so the call has to set it back from the palm's
    // value.
    EXPECT_EQ(app.tools.eraserSize, eraserBaseSize);
    EXPECT_EQ(app.pen.lockFrames, 0);
    // The cursor: 60 x 100 around the pointer in white at alpha 150 (250 x 150 / 255 = 147).
    const sf::Image image = target.getTexture().copyToImage();
    // The cursor covers x 170 to 230 and y 150 to 250. The point at y 160 would be outside a
    // square of 60, so it shows that the cursor is taller than wide; 140 and 240 lie just beyond
    // it.
    EXPECT_EQ(pixelAt(image, 200, 200), sf::Color(147, 147, 147, 255));
    EXPECT_EQ(pixelAt(image, 200, 160), sf::Color(147, 147, 147, 255));
    EXPECT_EQ(pixelAt(image, 200, 140), sf::Color::Black);
    EXPECT_EQ(pixelAt(image, 240, 200), sf::Color::Black);

    // Lifted: the next removal starts a new drag; nothing is drawn.
    app.eraser.strokeStarting = false;
    app.picture.outOfDate = false;
    eraserCursor(target, {200, 200}, false);
    EXPECT_TRUE(app.eraser.strokeStarting);
    EXPECT_FALSE(app.picture.outOfDate);
}

TEST_F(EraserTest, APalmDrawsALassoWithTheWillowLeafShape) {
    sf::RenderTexture target;
    ASSERT_TRUE(createRenderTexture(target, 400, 400));
    app.tools.current = 0;
    app.tools.eraserShape = lassoEraserShape;
    app.canvasInput.touchCount = 6;
    // The repeated position is stored as it comes, giving three points; dropping repeats is left
    // to lassoPolygon. The first position is also kept apart in lassoFirst.
    eraserCursor(target, {10, 20}, true);
    eraserCursor(target, {10, 20}, true);
    eraserCursor(target, {30, 40}, true);
    EXPECT_EQ(app.eraser.lassoFirst, sf::Vector2i(10, 20));
    EXPECT_EQ(app.eraser.lassoPoints.size(), 3u);
    // Unlike the square, the lasso keeps the base size under a palm and leaves the pen unlocked.
    EXPECT_EQ(app.tools.eraserSize, eraserBaseSize);
    EXPECT_EQ(app.pen.lockFrames, 0);
    // Over a panel nothing grows.
    app.canvasInput.pointerOverUi = true;
    eraserCursor(target, {50, 40}, true);
    EXPECT_EQ(app.eraser.lassoPoints.size(), 3u);
}

// ---- The willow-leaf lasso ----

TEST(LassoGeometry, RepeatedPointsAreDroppedAndThePolygonClosed) {
    // One point held still: nothing to erase with.
    EXPECT_TRUE(lassoPolygon({{5, 5}, {5, 5}, {5, 5}, {5, 5}}, 0, 0, 1.0f).empty());
    // No point equals the one before it here, but two spots visited in turn enclose no area, so
    // the result is empty as well.
    EXPECT_TRUE(lassoPolygon({{5, 5}, {9, 5}, {5, 5}, {9, 5}}, 0, 0, 1.0f).empty());
    // An open outline is closed; one that came back to its start is not closed twice.
    const std::vector<sf::Vector2f> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    EXPECT_EQ(lassoPolygon({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 0, 1.0f), square);
    EXPECT_EQ(lassoPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, 0, 0, 1.0f), square);
    // Board coordinates are not truncated: (15 - 10) / 2 = 2.5.
    const auto board = lassoPolygon({{15, 0}, {30, 0}, {30, 30}}, 10, 0, 2.0f);
    // Three points plus the closing copy of the first. The conversion is the reverse of the one
    // for ink: subtract the offset, then divide by the zoom.
    ASSERT_EQ(board.size(), 4u);
    EXPECT_EQ(board[0], sf::Vector2f(2.5f, 0.0f));
}

TEST(LassoGeometry, PointInPolygon) {
    const std::vector<sf::Vector2f> square = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    // A U shape: the notch between its arms is outside.
    const std::vector<sf::Vector2f> cup = {{0, 0},   {30, 0},    {30, 70}, {70, 70}, {70, 0},
                                           {100, 0}, {100, 100}, {0, 100}, {0, 0}};
    struct Case {
        const char* name;
        const std::vector<sf::Vector2f>* polygon;
        sf::Vector2f point;
        bool inside;
    };
    // The tolerance is a cross product, not a distance: 0.01 off an edge of 100 gives 1, which
    // passes, while a full unit gives 100. For the cup, a ray to the right from (50, 30) crosses x
    // 70 and x 100, an even count and so outside; from (15, 30) it crosses three sides, from (50,
    // 85) one.
    const Case cases[] = {
        {"centre", &square, {50, 50}, true},
        {"outside", &square, {150, 50}, false},
        {"on an edge", &square, {100, 50}, true},
        // The edge test allows a cross product below 2: a hundredth off this edge of 100.
        {"a hair beyond an edge", &square, {100.01f, 50}, true},
        {"a unit beyond", &square, {101, 50}, false},
        {"on a corner", &square, {0, 0}, true},
        {"in the notch", &cup, {50, 30}, false},
        {"in an arm", &cup, {15, 30}, true},
        {"under the notch", &cup, {50, 85}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pointInPolygon(c.point, *c.polygon), c.inside);
    }
    // A polygon of one point has no edge, so it does not even contain that point.
    EXPECT_FALSE(pointInPolygon({0, 0}, {{0, 0}}));
    // Without its closing edge the right side is missing: the point inside flips to outside.
    const std::vector<sf::Vector2f> open = {{100, 0}, {0, 0}, {0, 100}, {100, 100}};
    // The ray to the right meets no side once the edge at x 100 is gone, and zero crossings mean
    // outside. Callers must therefore pass a closed outline, as lassoPolygon returns it.
    EXPECT_FALSE(pointInPolygon({50, 50}, open));
}

TEST(LassoGeometry, SegmentsIntersect) {
    struct Case {
        const char* name;
        sf::Vector2f a, b, c, d;
        bool meet;
    };
    // Touching counts as meeting. In the collinear cases the cross products are all zero, so the
    // extents must decide: 5 to 20 overlaps 0 to 10, while 11 to 20 does not. The last case has a
    // segment of no length, which is how a dot is stored.
    const Case cases[] = {
        {"crossing", {0, 0}, {10, 10}, {0, 10}, {10, 0}, true},
        {"apart", {0, 0}, {10, 0}, {0, 5}, {10, 5}, false},
        {"touching at an end", {0, 0}, {10, 0}, {10, 0}, {10, 10}, true},
        {"an end on the other", {5, 0}, {5, 10}, {0, 0}, {10, 0}, true},
        {"short of the other", {5, 1}, {5, 10}, {0, 0}, {10, 0}, false},
        {"collinear overlapping", {0, 0}, {10, 0}, {5, 0}, {20, 0}, true},
        {"collinear apart", {0, 0}, {10, 0}, {11, 0}, {20, 0}, false},
        {"a point on the other", {3, 3}, {3, 3}, {0, 0}, {10, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(segmentsIntersect(c.a, c.b, c.c, c.d), c.meet);
    }
}

TEST_F(EraserTest, LassoOnReleaseRemovesWhatItEnclosesOrCrosses) {
    Page& page = currentPage();
    // The offset makes screen and board coordinates differ, so a lasso applied without conversion
    // would catch the wrong ink.
    page.offX = 100;
    // Tags 1 and 3 stay because they lie above and below the board square, at y -50 and y 500. The
    // fan piece lies wholly inside it.
    page.chunks = {chunkOf({line(50, 50, 60, 60), line(1, -50, 2, -40), line(150, 50, 250, 50),
                            line(90, 90, 300, 300, 0), fanPiece(50, 50, 40, 40), line(3, 500, 4, 500)}),
                   chunkOf({line(50, 50, 50, 50)})};
    app.tools.eraserShape = lassoEraserShape;
    // The screen square 100..300 is the board square 0..200.
    app.eraser.lassoPoints = {{100, 0}, {300, 0}, {300, 200}, {100, 200}};

    // Nothing while a button is held or a contact down.
    kitState.input.leftHeld = true;
    // An early call must keep the collected points as well as the ink, or the call after release
    // would have nothing to apply.
    applyLasso();
    EXPECT_EQ(tags(page).size(), 6u);
    kitState.input.leftHeld = false;
    app.canvasInput.touchCount = 1;
    applyLasso();
    EXPECT_EQ(tags(page).size(), 6u);

    app.canvasInput.touchCount = 0;
    applyLasso();
    // Inside, crossing the edge (150..250 across x = 200) and the half-outside one all go, in
    // the frozen chunk as in the active one, with one snapshot for the whole lasso.
    EXPECT_EQ(tags(page), (std::vector<std::int32_t>{1, 3}));
    EXPECT_TRUE(tags(page, 1).empty());
    EXPECT_EQ(app.book.undoHistory.size(), 1u);
    EXPECT_TRUE(app.eraser.lassoPoints.empty());
    EXPECT_TRUE(app.picture.outOfDate) << "the board's picture still shows the frozen ink";
    // The single snapshot holds both chunks, so one undo brings back all of the ink.
    undo();
    EXPECT_EQ(tags(page).size(), 6u);
    EXPECT_EQ(tags(page, 1).size(), 1u);
}

TEST_F(EraserTest, LassoReachesInkInEveryFrozenChunkAndLeavesTheRestAlone) {
    // Frozen chunks of more than one run each, so that the lasso's box passes over whole runs.
    Page& page = currentPage();
    std::vector<Segment> older;
    std::vector<Segment> oldest;
    for (int i = 0; i < 150; ++i) {
        older.push_back(line(3000 + i, 1000, 3000 + i, 1010));
        oldest.push_back(line(i, 2000, i, 2001));
    }
    // The one segment the first lasso should catch comes last, behind 150 others far to the right,
    // so skipping ink by its bounds must not skip this one too.
    older.push_back(line(40, 1100, 60, 1100));
    page.chunks = {chunkOf({line(500, 500, 510, 500)}), chunkOf(older), chunkOf(oldest)};
    app.tools.eraserShape = lassoEraserShape;
    app.eraser.lassoPoints = {{30, 1090}, {70, 1090}, {70, 1110}, {30, 1110}};
    applyLasso();
    EXPECT_EQ(tags(page).size(), 1u);
    EXPECT_EQ(tags(page, 1).size(), 150u);
    EXPECT_EQ(tags(page, 1).back(), 3149) << "the caught segment is still there";
    EXPECT_EQ(tags(page, 2).size(), 150u);
    // A removal marks the book as unsaved and sets the autosave countdown to its full delay.
    EXPECT_TRUE(app.backup.unsavedChanges.load());
    EXPECT_EQ(app.backup.autosaveCountdown.load(), autosaveDelayTicks);

    // The oldest chunk's segments from x 0 to 40 (on the edge) go.
    app.eraser.lassoPoints = {{-5, 1990}, {40, 1990}, {40, 2010}, {-5, 2010}};
    applyLasso();
    // x 0 to 40 inclusive makes 41 segments, since ink on the outline counts as caught. The first
    // survivor is 41.
    EXPECT_EQ(tags(page, 2).size(), 150u - 41u);
    EXPECT_EQ(tags(page, 2).front(), 41);
    EXPECT_EQ(tags(page, 1).size(), 150u);
    // Each of the two lassos removed ink and has its own snapshot, so they can be undone
    // separately.
    EXPECT_EQ(app.book.undoHistory.size(), 2u);
}

TEST_F(EraserTest, LassoHeldStillIsDiscardedAndSparesOlderLayers) {
    Page& page = currentPage();
    page.chunks = {chunkOf({line(5, 5, 5, 5), line(6, 6, 6, 6, 1)})};
    app.tools.eraserShape = lassoEraserShape;
    // The dot at (5, 5) lies exactly under the held point and still survives, because the polygon
    // comes out empty. The points are cleared all the same, so they cannot join the next lasso.
    app.eraser.lassoPoints = {{5, 5}, {5, 5}, {5, 5}};
    applyLasso();
    EXPECT_EQ(tags(page).size(), 2u);
    EXPECT_TRUE(app.eraser.lassoPoints.empty());

    app.book.normalBoard = false;
    app.book.layerGeneration = 1;
    app.eraser.lassoPoints = {{0, 0}, {20, 0}, {20, 20}, {0, 20}};
    // Both dots are inside the outline, but the one on layer 0 is older than generation 1 and
    // stays.
    applyLasso();
    EXPECT_EQ(tags(page), (std::vector<std::int32_t>{5}));

    // A pending lasso waits while another shape is selected.
    app.tools.eraserShape = squareEraserShape;
    app.eraser.lassoPoints = {{0, 0}, {20, 0}, {20, 20}};
    applyLasso();
    EXPECT_EQ(app.eraser.lassoPoints.size(), 3u);
}

// ---- Erase-all ----

TEST_F(EraserTest, EraseAllOnAnEmptyPageRecordsNoSnapshot) {
    // A page holding one chunk with no segments counts as empty, so neither the undo history nor
    // the picture is touched.
    eraseAll();
    EXPECT_TRUE(app.book.undoHistory.empty());
    ASSERT_EQ(currentPage().chunks.size(), 1u);
    EXPECT_TRUE(chunkAt(currentPage(), 0).segments.empty());
    EXPECT_FALSE(app.picture.outOfDate);

    // Two empty chunks still count as something to erase.
    currentPage().chunks.push_back(std::make_shared<Chunk>());
    eraseAll();
    EXPECT_EQ(app.book.undoHistory.size(), 1u);
    // The page ends with a single empty chunk, ready for new ink, not with an empty list.
    EXPECT_EQ(currentPage().chunks.size(), 1u);
}

TEST_F(EraserTest, EraseAllEmptiesThePageWithASnapshot) {
    Page& page = currentPage();
    page.chunks = {chunkOf({line(1, 1, 1, 1)}), chunkOf({line(2, 2, 2, 2)})};
    page.offX = 40;
    eraseAll();
    ASSERT_EQ(page.chunks.size(), 1u);
    EXPECT_TRUE(chunkAt(page, 0).segments.empty());
    // On the normal board the ink goes but the view stays where it was.
    EXPECT_EQ(page.offX, 40);
    EXPECT_TRUE(app.picture.outOfDate);
    ASSERT_EQ(app.book.undoHistory.size(), 1u);
    EXPECT_EQ(app.book.undoHistory.back().chunks.size(), 2u);
}

TEST_F(EraserTest, EraseAllOnTheVirtualBoardReturnsToTheOpening) {
    Page& page = currentPage();
    page.chunks = {chunkOf({line(1, 1, 1, 1)})};
    // Set before the opening, so 150 is part of the state that erase-all returns to; the 300 and
    // -70 set afterwards are discarded.
    page.zoom = 150;
    openVirtualBoard();
    // The layer is read after openVirtualBoard, so that the new stroke belongs to the board just
    // opened and not to the older ink.
    addStrokeToPage(currentPage(), {line(2, 2, 2, 2, app.book.layerGeneration)});
    currentPage().zoom = 300;
    currentPage().offY = -70;
    eraseAll();
    EXPECT_EQ(tags(currentPage()), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(currentPage().zoom, 150);
    EXPECT_EQ(currentPage().offY, 0);
    EXPECT_EQ(app.book.undoHistory.size(), 1u);
    EXPECT_FALSE(app.book.normalBoard);
}

TEST_F(EraserTest, EraseAllOnAnotherPageThanTheVirtualBoardsKeepsBothPages) {
    currentPage().chunks = {chunkOf({line(1, 1, 1, 1)})};
    openVirtualBoard();
    // Growing the vector may move the pages in memory, so the test calls currentPage again instead
    // of holding a reference across this line.
    app.book.pages.push_back(Page{});
    app.book.lastIndex = 1;
    app.book.current = 1;
    currentPage().chunks = {chunkOf({line(10, 0, 10, 0, 0), line(11, 0, 11, 0, app.book.layerGeneration)}),
                            chunkOf({line(12, 0, 12, 0, app.book.layerGeneration)})};
    currentPage().offX = 90;
    eraseAll();
    // The second page loses only the virtual board's ink; the first page's stash stays put.
    EXPECT_EQ(tags(currentPage()), (std::vector<std::int32_t>{10}));
    // Here the emptied chunk stays in the list, whereas erase-all on the normal board leaves one
    // chunk. The offset of 90 is kept too, as this page has no opening view to return to.
    EXPECT_TRUE(tags(currentPage(), 1).empty());
    EXPECT_EQ(currentPage().offX, 90);
    EXPECT_EQ(tags(app.book.pages[0]), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(app.book.undoHistory.size(), 1u);
    // Nothing of the layer left: nothing to do, no snapshot.
    eraseAll();
    // The ink tagged 10 is still on the page, but it is from layer 0 and does not count as
    // something to erase.
    EXPECT_EQ(app.book.undoHistory.size(), 1u);
}
