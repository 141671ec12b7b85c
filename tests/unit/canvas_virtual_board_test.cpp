// canvas_virtual_board_test.cpp: opening the virtual board, its keep and discard paths, layers
// across openings, and a page change while it is open.
#include "board/canvas/eraser.hpp"
#include "board/canvas/virtual_board.hpp"
#include "board/records/app_state.hpp"
#include "tests/support/board_notices.hpp"

#include <gtest/gtest.h>

namespace {

Segment tagged(std::int32_t tag, std::int32_t layer) {
    Segment segment;
    segment.x0 = tag;
    segment.x1 = tag;
    segment.layer = layer;
    return segment;
}

std::vector<std::int32_t> tags(const Page& page) {
    std::vector<std::int32_t> result;
    for (const ChunkRef& chunk : page.chunks)
        for (const Segment& segment : chunk->segments)
            result.push_back(segment.x0);
    return result;
}

// Writes a stroke as the pen does: stamped with the current layer.
void write(std::int32_t tag) {
    addStrokeToPage(currentPage(), {tagged(tag, app.book.layerGeneration)});
}

struct VirtualBoardTest : testing::Test {
    void SetUp() override {
        app.book.pages = {Page{}};
        app.book.current = 0;
        app.book.lastIndex = 0;
        app.book.undoHistory.clear();
        app.book.normalBoard = true;
        app.book.layerGeneration = 0;
        app.book.virtualStash = Page{};
        app.book.virtualStashPage = 0;
        app.picture.outOfDate = false;
        const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
};

} // namespace

TEST_F(VirtualBoardTest, OpeningStashesThePageAndStampsANewLayer) {
    write(1);
    currentPage().offX = 25;
    openVirtualBoard();
    EXPECT_FALSE(app.book.normalBoard);
    EXPECT_EQ(app.book.layerGeneration, 1);
    EXPECT_EQ(tags(app.book.virtualStash), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(app.book.virtualStash.offX, 25);
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"进入图层擦除"}));
    // Only the open layer's ink is the erasers' now.
    EXPECT_FALSE(currentLayerInk(tagged(1, 0)));
    EXPECT_TRUE(currentLayerInk(tagged(1, 1)));
}

TEST_F(VirtualBoardTest, KeepLeavesTheInkAsOrdinaryInk) {
    write(1);
    openVirtualBoard();
    write(2);
    closeVirtualBoard(keepVirtualInk);
    EXPECT_TRUE(app.book.normalBoard);
    EXPECT_EQ(tags(currentPage()), (std::vector<std::int32_t>{1, 2}));
    EXPECT_TRUE(app.book.virtualStash.chunks.empty());
    EXPECT_EQ(noticeTexts().back(), "退出图层擦除");
    // Old and new ink are the square eraser's alike again.
    EXPECT_TRUE(currentLayerInk(tagged(1, 0)));
    EXPECT_TRUE(squareEraseChunk(currentPage(), 0, EraserHitBox{{2, 0}, 30, 50}));
    EXPECT_TRUE(tags(currentPage()).empty());
}

TEST_F(VirtualBoardTest, DiscardReturnsThePageToTheOpeningWithItsOffsetAndZoom) {
    write(1);
    currentPage().zoom = 120;
    openVirtualBoard();
    write(2);
    write(3);
    currentPage().offX = -300;
    currentPage().zoom = 250;
    closeVirtualBoard(discardVirtualInk);
    EXPECT_EQ(tags(currentPage()), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(currentPage().offX, 0);
    EXPECT_EQ(currentPage().zoom, 120);
    EXPECT_TRUE(app.picture.outOfDate);
    EXPECT_TRUE(app.book.virtualStash.chunks.empty());
    EXPECT_TRUE(app.book.undoHistory.empty());
}

TEST_F(VirtualBoardTest, ASecondOpeningProtectsTheFirstLayer) {
    openVirtualBoard();
    write(1);
    closeVirtualBoard(keepVirtualInk);
    openVirtualBoard();
    EXPECT_EQ(app.book.layerGeneration, 2);
    write(2);
    EXPECT_FALSE(currentLayerInk(chunkAt(currentPage(), 0).segments[0]));
    EXPECT_TRUE(squareEraseChunk(currentPage(), 0, EraserHitBox{{1, 0}, 30, 50}));
    EXPECT_EQ(tags(currentPage()), (std::vector<std::int32_t>{1}));
}

TEST_F(VirtualBoardTest, APageChangeNeverCopiesTheStashOverAnotherPage) {
    write(1);
    openVirtualBoard();
    write(2);
    // Next page: older ink there, and new ink of the open layer.
    app.book.pages.push_back(Page{});
    app.book.lastIndex = 1;
    app.book.current = 1;
    addStrokeToPage(currentPage(), {tagged(10, 0)});
    write(11);
    currentPage().offY = 44;

    closeVirtualBoard(discardVirtualInk);
    // The page of the opening is back as it was; the other keeps its own ink and offset.
    EXPECT_EQ(tags(app.book.pages[0]), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(tags(app.book.pages[1]), (std::vector<std::int32_t>{10}));
    EXPECT_EQ(app.book.pages[1].offY, 44);
    EXPECT_EQ(app.book.current, 1);
}

TEST_F(VirtualBoardTest, RemoveLayerInkKeepsTheOrderOfTheRest) {
    Page page;
    addStrokeToPage(page, {tagged(1, 0), tagged(2, 3), tagged(3, 0), tagged(4, 3)});
    const ChunkRef shared = page.chunks[0];
    EXPECT_TRUE(removeLayerInk(page, 3));
    EXPECT_EQ(tags(page), (std::vector<std::int32_t>{1, 3}));
    // The chunk was copied, not changed under whoever else holds it.
    EXPECT_EQ(shared->segments.size(), 4u);
    EXPECT_FALSE(removeLayerInk(page, 3));
}
