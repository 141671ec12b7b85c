// canvas_model_test.cpp: the chunking of strokes, the page buttons' limits, the coordinate
// rounding and the sharing of chunks between a page and its snapshots.
#include "board/canvas/canvas_model.hpp"
#include "board/records/app_state.hpp"

#include <gtest/gtest.h>

namespace {

void resetCanvas() {
    app.book = PageBook{};
    app.picture.outOfDate = false;
}

// Each x0 holds the segment's place in its stroke and layer holds the tag, so a test can tell
// which stroke a segment came from and where it stood.
std::vector<Segment> strokeOf(std::size_t count, std::int32_t tag = 0) {
    std::vector<Segment> stroke(count);
    for (std::size_t i = 0; i < count; ++i) {
        stroke[i].x0 = static_cast<std::int32_t>(i);
        stroke[i].layer = tag;
    }
    return stroke;
}

std::vector<std::size_t> chunkSizes(const Page& page) {
    std::vector<std::size_t> sizes;
    for (const ChunkRef& chunk : page.chunks)
        sizes.push_back(chunk->segments.size());
    return sizes;
}

} // namespace

TEST(Chunking, StrokesGoWholeIntoChunkZeroAndFreezeItAtTheCapacity) {
    struct Case {
        const char* name;
        std::vector<std::size_t> strokes;
        std::vector<std::size_t> chunks; // chunk 0 first
        int handles;
        bool lastFroze;
    };
    const Case cases[] = {
        {"fresh page", {}, {0}, 0, false},
        {"one short stroke", {5}, {5}, 5, false},
        {"998 then 2 starts a new chunk", {998, 2}, {2, 998}, 1002, true},
        {"998 then 1 stays below the capacity", {998, 1}, {999}, 999, false},
        {"999 alone reaches it with the next segment", {999, 1}, {1, 999}, 1001, true},
        {"1000 at once freezes the empty chunk", {1000}, {1000, 0}, 2000, true},
        {"1200 at once stays whole", {1200}, {1200, 0}, 2200, true},
        {"freezes append at the end", {600, 600, 600}, {600, 600, 600}, 2600, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetCanvas();
        bool froze = false;
        std::int32_t tag = 0;
        for (std::size_t count : c.strokes) {
            app.picture.outOfDate = false;
            appendStroke(strokeOf(count, ++tag));
            froze = app.picture.outOfDate;
        }
        EXPECT_EQ(chunkSizes(currentPage()), c.chunks);
        EXPECT_EQ(segmentHandleCount(), c.handles);
        EXPECT_EQ(froze, c.lastFroze);
    }
}

TEST(Chunking, FrozenChunksKeepTheirStrokesInOrder) {
    resetCanvas();
    appendStroke(strokeOf(600, 1));
    appendStroke(strokeOf(600, 2));
    appendStroke(strokeOf(600, 3));
    const Page& page = currentPage();
    // Stroke 2 pushes stroke 1 to index 1, and stroke 3 then pushes stroke 2 to index 2. The
    // newest is thus at index 0 and the frozen ones follow from oldest to newest.
    ASSERT_EQ(page.chunks.size(), 3u);
    EXPECT_EQ(chunkAt(page, 0).segments.front().layer, 3);
    EXPECT_EQ(chunkAt(page, 1).segments.front().layer, 1);
    EXPECT_EQ(chunkAt(page, 2).segments.back().layer, 2);
    EXPECT_EQ(chunkAt(page, 2).segments.back().x0, 599);
}

TEST(Chunking, AFreezePostsTheNewChunkNotice) {
    // Without debug mode the two numbers are left out of the text.
    EXPECT_EQ(newChunkNoticeText(false, 3, 7), "Tivslate启用新的虚拟板书点");
    EXPECT_EQ(newChunkNoticeText(true, 3, 7), "Tivslate启用新的虚拟板书点地址：0xc0-3-2x07-7");

    resetCanvas();
    app.notificationQueue.entries.clear();
    app.settings.debugMode = true;
    appendStroke(strokeOf(998));
    // 998 segments stay below the capacity, so nothing is posted until the next two bring the sum
    // to 1000.
    EXPECT_TRUE(app.notificationQueue.entries.empty());
    appendStroke(strokeOf(2));
    // Switched off before the ASSERT below, which would leave the test on failure and carry debug
    // mode into later tests.
    app.settings.debugMode = false;
    ASSERT_EQ(app.notificationQueue.entries.size(), 1u);
    const Notification& notice = app.notificationQueue.entries.front();
    EXPECT_EQ(notice.id, 4);
    EXPECT_EQ(notice.text, "Tivslate启用新的虚拟板书点地址：0xc0-1-2x07-1");
    EXPECT_EQ(notice.kind, notificationInformation);
    EXPECT_EQ(notice.color, app.settings.mainColor);
    EXPECT_EQ(notice.duration, 300);
    app.notificationQueue.entries.clear();
}

TEST(Snapshots, ShareChunksUntilThePageChangesThem) {
    resetCanvas();
    appendStroke(strokeOf(998));
    appendStroke(strokeOf(2));
    // Copying a page copies its chunk references, not the segments, so both pages now hold the
    // same two chunks.
    const Page snapshot = currentPage();
    // 2 + 3 = 5 stays below the capacity, so this stroke grows the shared chunk 0 instead of
    // freezing it. Without a copy first, the snapshot would grow too.
    appendStroke(strokeOf(3));
    const Page& page = currentPage();
    // The frozen chunk is still one and the same; chunk 0 was copied before it grew.
    EXPECT_EQ(page.chunks[1], snapshot.chunks[1]);
    EXPECT_NE(page.chunks[0], snapshot.chunks[0]);
    EXPECT_EQ(chunkAt(snapshot, 0).segments.size(), 2u);
    EXPECT_EQ(chunkAt(page, 0).segments.size(), 5u);

    // A chunk nobody else holds is changed in place.
    const Chunk* before = page.chunks[0].get();
    // The snapshot still holds the old chunk 0, so the page is the sole holder of its new one. The
    // address is kept as a plain pointer because another ChunkRef would itself be a second holder
    // and call for a copy.
    editChunk(currentPage(), 0).segments.pop_back();
    EXPECT_EQ(page.chunks[0].get(), before);
}

TEST(Pages, ButtonsFlashEmptyTheHistoryAndStopAtTheLimits) {
    resetCanvas();
    app.book.undoHistory.resize(3);
    previousPage(); // on page 0 nothing happens
    EXPECT_EQ(app.book.current, 0);
    EXPECT_EQ(app.book.pageFlash, 0);
    EXPECT_EQ(app.book.undoHistory.size(), 3u);

    nextPage(); // adds page 1
    EXPECT_EQ(app.book.current, 1);
    EXPECT_EQ(app.book.lastIndex, 1);
    EXPECT_EQ(app.book.pages.size(), 2u);
    EXPECT_EQ(app.book.pageFlash, 255);
    EXPECT_TRUE(app.book.undoHistory.empty());
    EXPECT_TRUE(app.picture.outOfDate);

    nextPage(); // the flash still shows: no new page
    EXPECT_EQ(app.book.current, 1);
    EXPECT_EQ(app.book.pages.size(), 2u);

    app.book.undoHistory.resize(2);
    previousPage();
    EXPECT_EQ(app.book.current, 0);
    EXPECT_TRUE(app.book.undoHistory.empty());
    app.book.pageFlash = 200;
    nextPage(); // moving to an existing page does not wait for the flash
    EXPECT_EQ(app.book.current, 1);

    app.book.pages.resize(1001);
    app.book.lastIndex = 1000;
    app.book.current = 1000;
    app.book.pageFlash = 0;
    nextPage();
    EXPECT_EQ(app.book.current, 1000);
    EXPECT_EQ(app.book.pages.size(), 1001u);
}

TEST(Pages, ANewPageStartsAtTheOriginWithOneEmptyChunk) {
    resetCanvas();
    // Values unlike the defaults, to show that the new page does not take them over from the page
    // before it.
    currentPage().offX = 40;
    currentPage().zoom = 250;
    nextPage();
    // Bound only after nextPage, since growing the page list can invalidate references taken
    // earlier.
    const Page& page = currentPage();
    EXPECT_EQ(page.offX, 0);
    EXPECT_EQ(page.offY, 0);
    EXPECT_EQ(page.zoom, 100);
    EXPECT_EQ(chunkSizes(page), std::vector<std::size_t>{0});
    // Each page keeps its own offset and zoom.
    previousPage();
    EXPECT_EQ(currentPage().offX, 40);
    EXPECT_EQ(zoomFactor(), 2.5f);
}

TEST(Pages, ClearPageLeavesNoChunks) {
    resetCanvas();
    appendStroke(strokeOf(998));
    appendStroke(strokeOf(2));
    clearPage(currentPage());
    // A cleared page has no chunk at all, unlike a new page with its one empty chunk, so the
    // handle count must cope with a missing chunk 0.
    EXPECT_TRUE(currentPage().chunks.empty());
    EXPECT_EQ(segmentHandleCount(), 0);
}

TEST(Coordinates, ScreenRoundsHalvesAwayFromZeroAndBoardTruncatesTowardZero) {
    struct Case {
        std::int32_t board, offset;
        float zoom;
        std::int32_t screen;
    };
    // The offset is added before rounding: 1 × 0.5 - 10 = -9.5 becomes -10, while rounding the
    // product first would give 1 - 10 = -9.
    const Case toScreenCases[] = {
        {10, 0, 1.0f, 10}, {3, 0, 1.5f, 5},     {-3, 0, 1.5f, -5}, {1, -10, 0.5f, -10},
        {-1, 0, 0.5f, -1}, {-7, 20, 0.05f, 20}, {7, 0, 0.1f, 1},   {100, -50, 4.0f, 350},
    };
    for (const Case& c : toScreenCases)
        EXPECT_EQ(toScreen(c.board, c.offset, c.zoom), c.screen) << c.board << " at " << c.zoom;

    struct BoardCase {
        float screen;
        std::int32_t offset;
        float zoom;
        std::int32_t board;
    };
    // The offset is taken off before dividing, and the fraction is then dropped: (0 - 7) / 2 =
    // -3.5 becomes -3, and (-3 - 10) / 4 = -3.25 also -3.
    const BoardCase toBoardCases[] = {
        {10.0f, 0, 1.0f, 10}, {5.0f, 0, 1.5f, 3},   {-5.0f, 0, 1.5f, -3}, {-1.0f, 0, 2.0f, 0},
        {0.0f, 7, 2.0f, -3},  {99.9f, 0, 1.0f, 99}, {3.0f, 0, 0.05f, 60}, {-3.0f, 10, 4.0f, -3},
    };
    for (const BoardCase& c : toBoardCases)
        EXPECT_EQ(toBoard(c.screen, c.offset, c.zoom), c.board) << c.screen << " at " << c.zoom;
}

TEST(Coordinates, ZoomFactorIsOneOutsideThePagesOrForANonPositiveZoom) {
    resetCanvas();
    currentPage().zoom = 5;
    EXPECT_FLOAT_EQ(zoomFactor(), 0.05f);
    currentPage().zoom = 0;
    EXPECT_EQ(zoomFactor(), 1.0f);
    currentPage().zoom = -20;
    EXPECT_EQ(zoomFactor(), 1.0f);
    currentPage().zoom = 300;
    app.book.current = 4;
    EXPECT_EQ(zoomFactor(), 1.0f);
    app.book.current = 0;
}
