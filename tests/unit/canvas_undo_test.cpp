// canvas_undo_test.cpp: what each snapshot keeps, the three capacity rules, and undo after the
// page changed, also across a chunk freeze and an erasure in a frozen chunk.
#include "board/canvas/undo.hpp"
#include "board/records/app_state.hpp"

#include <gtest/gtest.h>

namespace {

// Gives each test one blank page and an empty history. The picture flag starts false, so a test
// can tell whether undo raised it.
void resetCanvas() {
    app.book.pages = {Page{}};
    app.book.current = 0;
    app.book.undoHistory.clear();
    app.picture.outOfDate = false;
}

// Numbers the segments through x0, so strokeOf(2, 5000) holds 5000 and 5001 and a lost or
// reordered segment shows up in a comparison.
std::vector<Segment> strokeOf(std::size_t count, std::int32_t firstX) {
    std::vector<Segment> stroke(count);
    for (std::size_t i = 0; i < count; ++i)
        stroke[i].x0 = firstX + static_cast<std::int32_t>(i);
    return stroke;
}

// Walks the chunks in stored order, index 0 first, so equal results mean equal chunk order as well
// as equal ink.
std::vector<std::int32_t> startXs(const Page& page) {
    std::vector<std::int32_t> xs;
    for (const ChunkRef& chunk : page.chunks)
        for (const Segment& segment : chunk->segments)
            xs.push_back(segment.x0);
    return xs;
}

// The mark travels in offX, which lets a history entry be recognised without any ink.
Page markedPage(std::int32_t mark) {
    Page page;
    page.offX = mark;
    return page;
}

} // namespace

TEST(Undo, RestoresTheChunksBeforeAFreezeAndKeepsTheView) {
    resetCanvas();
    // 998 segments still fit in one chunk; the two added after the snapshot make 1000, which
    // starts a second chunk.
    appendStroke(strokeOf(998, 0));
    const std::vector<std::int32_t> before = startXs(currentPage());

    recordSnapshot(SnapshotKind::Pen);
    appendStroke(strokeOf(2, 5000));
    ASSERT_EQ(currentPage().chunks.size(), 2u);
    currentPage().offX = 77;
    currentPage().zoom = 150;
    // Cleared again just before undo, so the true value expected below can only come from undo
    // itself.
    app.picture.outOfDate = false;

    undo();
    EXPECT_EQ(currentPage().chunks.size(), 1u);
    EXPECT_EQ(startXs(currentPage()), before);
    EXPECT_TRUE(app.picture.outOfDate) << "the cached picture must be captured again";
    EXPECT_TRUE(app.book.undoHistory.empty());
    // Offset and zoom are the page's, not the snapshot's.
    EXPECT_EQ(currentPage().offX, 77);
    EXPECT_EQ(currentPage().zoom, 150);

    // The page writes on after undo without touching anything undo handed it back.
    appendStroke(strokeOf(1, 9000));
    // 998 restored segments plus the new one; the two undone ones stay gone.
    EXPECT_EQ(startXs(currentPage()).size(), 999u);
}

TEST(Undo, ErasureInASharedFrozenChunkLeavesTheSnapshotWhole) {
    resetCanvas();
    appendStroke(strokeOf(600, 0));
    appendStroke(strokeOf(600, 1000)); // freezes the first 600
    const std::vector<std::int32_t> before = startXs(currentPage());

    // The snapshot has to come before editChunk: its hold on the chunk is what makes the edit work
    // on a copy.
    recordSnapshot(SnapshotKind::Eraser);
    // The snapshot shares both chunks: nothing was copied.
    ASSERT_EQ(app.book.undoHistory.back().chunks[1].get(), currentPage().chunks[1].get());
    // Chunk 1 is the frozen one, with x0 from 0 to 599. Erasing positions 10 to 19 takes ten of
    // the 1200 segments and leaves 1190.
    std::vector<Segment>& frozen = editChunk(currentPage(), 1).segments;
    frozen.erase(frozen.begin() + 10, frozen.begin() + 20);
    // Only the changed chunk was copied; chunk 0 is still shared.
    EXPECT_NE(app.book.undoHistory.back().chunks[1].get(), currentPage().chunks[1].get());
    EXPECT_EQ(app.book.undoHistory.back().chunks[0].get(), currentPage().chunks[0].get());
    EXPECT_EQ(startXs(currentPage()).size(), 1190u);

    undo();
    EXPECT_EQ(startXs(currentPage()), before);
}

TEST(Undo, SnapshotsOfEachKindAndAnEmptyHistory) {
    resetCanvas();
    // With nothing to take back, undo leaves both the page and the picture flag alone.
    undo();
    EXPECT_FALSE(app.picture.outOfDate);
    EXPECT_EQ(currentPage().chunks.size(), 1u);

    currentPage().offX = 40;
    currentPage().offY = -3;
    // Offset and zoom all differ from their defaults, so a snapshot that keeps the view can be
    // told from one that does not.
    currentPage().zoom = 250;
    recordSnapshot(SnapshotKind::Pen);
    recordSnapshot(SnapshotKind::Eraser);
    recordSnapshot(SnapshotKind::EraseAll);
    ASSERT_EQ(app.book.undoHistory.size(), 3u);
    EXPECT_EQ(app.book.undoHistory[0].offX, 40);
    EXPECT_EQ(app.book.undoHistory[0].zoom, 250);
    // Entries 1 and 2 are the eraser and erase-all snapshots, which carry the default view of
    // offset 0, 0 and zoom 100; only the pen's keeps the page's own.
    for (std::size_t i : {1u, 2u}) {
        EXPECT_EQ(app.book.undoHistory[i].offX, 0);
        EXPECT_EQ(app.book.undoHistory[i].offY, 0);
        EXPECT_EQ(app.book.undoHistory[i].zoom, 100);
    }
    // Undo takes the newest first.
    appendStroke(strokeOf(3, 0));
    // The snapshots predate the stroke, so a single undo empties the page and two entries remain.
    undo();
    EXPECT_EQ(app.book.undoHistory.size(), 2u);
    EXPECT_TRUE(startXs(currentPage()).empty());
}

TEST(Undo, CapacityRules) {
    // held is the history's length before the push and after its length following it;
    // oldestDropped says whether the entry marked 0 had to go.
    struct Case {
        SnapshotKind kind;
        std::size_t held;
        std::size_t after;
        bool oldestDropped;
    };
    // Pen and eraser snapshots drop the oldest entry from 1000 held, erase-all only from 2000. One
    // push drops at most one entry, so a history of 1500 stays at 1500 and is not cut back to
    // 1000.
    const Case cases[] = {
        {SnapshotKind::Pen, 0, 1, false},
        {SnapshotKind::Pen, 999, 1000, false},
        {SnapshotKind::Pen, 1000, 1000, true},
        {SnapshotKind::Pen, 1500, 1500, true},
        {SnapshotKind::Eraser, 999, 1000, false},
        {SnapshotKind::Eraser, 1000, 1000, true},
        {SnapshotKind::Eraser, 1800, 1800, true},
        {SnapshotKind::EraseAll, 1000, 1001, false},
        {SnapshotKind::EraseAll, 1999, 2000, false},
        {SnapshotKind::EraseAll, 2000, 2000, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.kind) << " with " << c.held);
        std::vector<Page> history;
        // Entries are marked 0, 1, 2 and so on, so after a drop the front reads 1, while the
        // pushed page is known by -1.
        for (std::size_t i = 0; i < c.held; ++i)
            history.push_back(markedPage(static_cast<std::int32_t>(i)));
        pushSnapshot(history, markedPage(-1), c.kind);
        EXPECT_EQ(history.size(), c.after);
        EXPECT_EQ(history.back().offX, -1);
        // With nothing held before, the front is the pushed page itself and its mark says nothing
        // about a drop.
        if (c.held > 0) {
            EXPECT_EQ(history.front().offX, c.oldestDropped ? 1 : 0);
        }
    }

    // 1000 strokes fill the history; erase-all may take it to 2000, and strokes then keep it there.
    resetCanvas();
    for (int i = 0; i < 1005; ++i)
        recordSnapshot(SnapshotKind::Pen);
    EXPECT_EQ(app.book.undoHistory.size(), 1000u);
    // The first 1000 of these raise the history from 1000 to 2000; the last five each replace the
    // oldest entry.
    for (int i = 0; i < 1005; ++i)
        recordSnapshot(SnapshotKind::EraseAll);
    EXPECT_EQ(app.book.undoHistory.size(), 2000u);
    recordSnapshot(SnapshotKind::Pen);
    EXPECT_EQ(app.book.undoHistory.size(), 2000u);
}
