// canvas_backup_test.cpp: the backup file's lines, the restore of good and damaged files, the
// saves with their notices and their order, the atomic replacement (also under a kill), the
// hand-over of the worker's copy and the worker's countdown with its foreground rule; the page
// file's text and reader, every page through a save and a restart, the fallback to the backup
// file alone, the pair a kill leaves, the pages a save does not format again, and the worker's
// saves of every page meeting new ink and the board's own saves; the pictures of the screen
// beside the page file, written once, taken back with their pages and removed with them.
#include "board/canvas/eraser.hpp"
#include "board/canvas/pen.hpp"
#include "board/canvas/undo.hpp"
#include "board/canvas/virtual_board.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "board/services/page_backup.hpp"
#include "board/services/page_pictures.hpp"
#include "tests/support/board_notices.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <future>
#include <optional>
#include <set>
#include <thread>

#if !defined(_WIN32)
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

Segment line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, float width = 7.0f) {
    Segment segment;
    segment.x0 = x0;
    segment.y0 = y0;
    segment.x1 = x1;
    segment.y1 = y1;
    segment.red = 255;
    segment.green = 255;
    segment.blue = 255;
    segment.width = width;
    return segment;
}

ChunkRef chunkOf(std::vector<Segment> segments) {
    auto chunk = std::make_shared<Chunk>();
    chunk->segments = std::move(segments);
    return chunk;
}

// The text with the line ends of the system's text files, as the board writes them.
std::string withLineEnds(std::string_view text) {
    std::string result;
    for (const char c : text)
        if (c == '\n')
            result += backupLineEnd;
        else
            result += c;
    return result;
}

std::vector<std::size_t> chunkSizes(const std::vector<ChunkRef>& chunks) {
    std::vector<std::size_t> sizes;
    for (const ChunkRef& chunk : chunks)
        sizes.push_back(chunk->segments.size());
    return sizes;
}

// A page of `count` segments in full chunks, numbered by their x0.
std::vector<ChunkRef> pageOf(std::size_t count) {
    std::vector<ChunkRef> chunks;
    for (std::size_t done = 0; done < count;) {
        std::vector<Segment> segments;
        for (std::size_t i = 0; i < 999 && done < count; ++i, ++done)
            segments.push_back(line(static_cast<std::int32_t>(done), 2, 3, 4, 4.6666665f));
        chunks.push_back(chunkOf(std::move(segments)));
    }
    return chunks;
}

// Each test runs in a folder of its own, as the board runs in its installation folder.
struct BackupTest : testing::Test {
    std::optional<ScratchFolder> scratch;
    std::optional<WorkingDirectory> workingDirectory;
    std::filesystem::path folder;

    void SetUp() override {
        // Another build's run of this test may be under way beside this one.
        scratch.emplace("backup-" +
                        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        folder = scratch->path;
        workingDirectory.emplace(folder);
        app.book.pages = {Page{}};
        app.book.current = 0;
        app.picture.outOfDate = false;
        app.backup.autosaveCountdown = 0;
        app.backup.unsavedChanges = false;
        app.backup.unsavedTicks = 0;
        app.backup.copyRequested = false;
        app.backup.copyReady = false;
        app.backup.newestWritten = 0;
        app.backup.backupOnDisk.reset();
        {
            const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
            app.backup.savedPages.clear();
            app.backup.picturesOnDisk.clear();
        }
        app.screenPictures = ScreenPictures{};
        const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    void TearDown() override {
        workingDirectory.reset();
        scratch.reset();
    }

    std::set<std::string> folderNames() const {
        std::set<std::string> names;
        for (const auto& item : std::filesystem::directory_iterator(folder))
            names.insert(item.path().filename().string());
        return names;
    }
};

} // namespace

// ---- The file's text ----

TEST(BackupLine, NineNumbersWithTheWidthAsAStreamWritesIt) {
    struct Case {
        float width;
        const char* text;
    };
    const Case cases[] = {
        {7.0f, "7"},
        {4.6666665f, "4.66667"},
        {10.5f, "10.5"},
        {0.1f, "0.1"},
        {1234567.0f, "1.23457e+06"},
        {0.00001f, "1e-05"},
        {-2.25f, "-2.25"},
        {0.0f, "0"},
    };
    for (const Case& c : cases) {
        std::string text;
        appendBackupLine(text, 0, line(10, 20, 30, 40, c.width));
        EXPECT_EQ(text, withLineEnds(std::string("0 10 20 30 40 255 255 255 ") + c.text + "\n"));
    }
    Segment negative = line(-5, -6, 2147483647, -2147483647 - 1);
    negative.red = 1;
    negative.green = 0;
    negative.blue = 300;
    std::string text;
    appendBackupLine(text, 12, negative);
    EXPECT_EQ(text, withLineEnds("12 -5 -6 2147483647 -2147483648 1 0 300 7\n"));
}

TEST(BackupLine, ChunksInOrderAndSegmentsInOrderWithin) {
    const std::vector<ChunkRef> chunks = {chunkOf({line(1, 0, 0, 0), line(2, 0, 0, 0)}), chunkOf({}),
                                          chunkOf({line(3, 0, 0, 0)})};
    EXPECT_EQ(backupText(chunks), withLineEnds("0 1 0 0 0 255 255 255 7\n"
                                               "0 2 0 0 0 255 255 255 7\n"
                                               "2 3 0 0 0 255 255 255 7\n"));
}

TEST(BackupParse, ReadsRecordsUntilTheFirstBadOne) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<std::size_t> chunks;
    };
    const Case cases[] = {
        {"empty", "", {0}},
        {"one line", "0 10 20 30 40 255 255 255 7\n", {1}},
        {"chunk 2 only", "2 1 2 3 4 5 6 7 8\n", {0, 0, 1}},
        {"third line ends after six numbers", "0 1 1 1 1 1 1 1 1\n0 2 2 2 2 2 2 2 2\n0 3 3 3 3 3\n", {2}},
        {"no line end at the end", "0 1 1 1 1 1 1 1 1", {1}},
        {"Windows line ends, tabs and signs", "0\t1 1 1 1 1 1 1 1\r\n+1 -2 2 2 2 2 2 2 +.5\r\n", {1, 1}},
        {"records across lines", "0 1 1 1\n1 1 1 1 1\n", {1}},
        {"a word", "0 1 1 1 1 1 1 1 1\n0 1 x 1 1 1 1 1 1\n", {1}},
        {"a width of nan", "0 1 1 1 1 1 1 1 nan\n", {0}},
        {"a width of inf", "0 1 1 1 1 1 1 1 inf\n", {0}},
        {"an integer too large", "0 1 1 1 1 1 1 1 1\n0 99999999999 1 1 1 1 1 1 1\n", {1}},
        {"a negative chunk index", "0 1 1 1 1 1 1 1 1\n-1 1 1 1 1 1 1 1 1\n0 1 1 1 1 1 1 1 1\n", {1}},
        {"a huge chunk index", "0 1 1 1 1 1 1 1 1\n100000 1 1 1 1 1 1 1 1\n", {1}},
        {"a sign alone", "0 1 1 1 1 1 1 1 1\n- 1 1 1 1 1 1 1 1\n", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chunkSizes(parseBackupText(c.text)), c.chunks);
    }
    // The largest index allowed still makes its chunks.
    EXPECT_EQ(parseBackupText("99999 1 1 1 1 1 1 1 1\n").size(), 100000u);
}

TEST(BackupParse, SegmentsComeBackAsLayerZeroLines) {
    const auto chunks = parseBackupText("1 -10 20 30 40 1 2 3 4.66667\n");
    ASSERT_EQ(chunkSizes(chunks), (std::vector<std::size_t>{0, 1}));
    const Segment& segment = chunks[1]->segments[0];
    EXPECT_EQ(segment.x0, -10);
    EXPECT_EQ(segment.y1, 40);
    EXPECT_EQ(segment.blue, 3);
    EXPECT_FLOAT_EQ(segment.width, 4.66667f);
    EXPECT_EQ(segment.fanX, 0.0f);
    EXPECT_EQ(segment.fanY, 0.0f);
    EXPECT_EQ(segment.layer, 0);
    EXPECT_FALSE(isFanSegment(segment));
}

TEST(BackupParse, ASavedPageComesBackWhole) {
    const std::vector<ChunkRef> page = pageOf(2500);
    const auto back = parseBackupText(backupText(page));
    ASSERT_EQ(chunkSizes(back), chunkSizes(page));
    EXPECT_EQ(back[2]->segments[501].x0, 2499);
    EXPECT_FLOAT_EQ(back[2]->segments[501].width, 4.66667f);
}

// ---- Saving and restoring ----

TEST_F(BackupTest, SaveWritesTheCurrentPageAndSaysSo) {
    currentPage().chunks = {chunkOf({line(10, 20, 30, 40)})};
    EXPECT_TRUE(saveBackup());
    EXPECT_EQ(readFile(backupFileName), withLineEnds("0 10 20 30 40 255 255 255 7\n"));
    // Nothing but the backup and the page file is left in the folder.
    EXPECT_EQ(folderNames(), (std::set<std::string>{backupFileName, pageBackupFileName}));
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"已自动保存内容"}));
}

TEST_F(BackupTest, ASaveThatCannotBeCompletedSaysSo) {
    // Nothing can be renamed over a folder that holds something.
    std::filesystem::create_directories(std::string(backupFileName) + "/inside");
    currentPage().chunks = {chunkOf({line(10, 20, 30, 40)})};
    EXPECT_FALSE(saveBackup());
    EXPECT_TRUE(std::filesystem::is_directory(std::string(backupFileName) + "/inside"));
    const auto texts = noticeTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "自动保存失败：无法打开文件");
    const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
    EXPECT_EQ(app.notificationQueue.entries[0].kind, notificationError);
}

TEST_F(BackupTest, ASaveInterruptedBeforeTheRenameLeavesTheOldFile) {
    // What a kill in the middle of a save leaves: the old backup and a partial temporary file.
    writeFile(backupFileName, "0 1 1 1 1 1 1 1 1\n");
    writeFile(std::string(backupFileName) + ".41.5.tmp", "0 2 2 2 2 2 2 2 2\n0 3 3");
    restoreBackup();
    EXPECT_EQ(chunkSizes(currentPage().chunks), (std::vector<std::size_t>{1}));
    EXPECT_EQ(chunkAt(currentPage(), 0).segments[0].x0, 1);
    // The next save replaces the backup.
    currentPage().chunks = {chunkOf({line(5, 5, 5, 5)})};
    EXPECT_TRUE(saveBackup());
    EXPECT_EQ(readFile(backupFileName), withLineEnds("0 5 5 5 5 255 255 255 7\n"));
}

#if !defined(_WIN32)
TEST_F(BackupTest, AKillAtAnyMomentOfASaveLeavesAWholeBackup) {
    const std::vector<ChunkRef> big = pageOf(200000);
    const std::string bigText = backupText(big);
    const std::string smallText = withLineEnds("0 1 1 1 1 1 1 1 1\n");
    // Kill saves of a large page at growing moments; each time the file is one backup whole.
    for (int delay = 0; delay < 40; delay += 3) {
        writeFile(backupFileName, smallText);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            currentPage().chunks = big;
            writeBackupCopy(takeBackupCopy(), backupFileName);
            _exit(0);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        const std::string text = readFile(backupFileName);
        EXPECT_TRUE(text == smallText || text == bigText)
            << "after " << delay << " ms: " << text.size() << " bytes";
    }
}
#endif

TEST_F(BackupTest, ANormalEndDeletesTheBackupForGood) {
    currentPage().chunks = {chunkOf({line(1, 1, 1, 1)})};
    const BackupCopy underWay = takeBackupCopy();
    EXPECT_TRUE(saveBackup());
    discardBackup();
    EXPECT_FALSE(std::filesystem::exists(backupFileName));
    // A worker's save that was under way does not bring it back.
    EXPECT_EQ(writeBackupCopy(underWay, backupFileName), BackupResult::Superseded);
    EXPECT_FALSE(std::filesystem::exists(backupFileName));
}

TEST_F(BackupTest, AnOlderCopyNeverReplacesANewerOne) {
    currentPage().chunks = {chunkOf({line(1, 1, 1, 1)})};
    const BackupCopy older = takeBackupCopy();
    currentPage().chunks = {chunkOf({line(2, 2, 2, 2)})};
    const BackupCopy newer = takeBackupCopy();
    EXPECT_EQ(writeBackupCopy(newer, backupFileName), BackupResult::Written);
    EXPECT_EQ(writeBackupCopy(older, backupFileName), BackupResult::Superseded);
    EXPECT_EQ(readFile(backupFileName), withLineEnds("0 2 2 2 2 255 255 255 7\n"));
    // A superseded save says nothing: the newer one has reported.
    reportBackupResult(BackupResult::Superseded);
    EXPECT_TRUE(noticeTexts().empty());
}

TEST_F(BackupTest, RestoreReplacesTheCurrentPageAndSaysSo) {
    writeFile(backupFileName, "0 1 1 1 1 1 1 1 1\n2 2 2 2 2 2 2 2 2\n0 3 3 3");
    app.book.pages.push_back(Page{});
    app.book.current = 1;
    currentPage().chunks = {chunkOf({line(9, 9, 9, 9)})};
    currentPage().offX = 70;
    currentPage().zoom = 40;
    restoreBackup();
    EXPECT_EQ(chunkSizes(currentPage().chunks), (std::vector<std::size_t>{1, 0, 1}));
    EXPECT_EQ(currentPage().offX, 0);
    EXPECT_EQ(currentPage().zoom, 100);
    EXPECT_TRUE(app.picture.outOfDate);
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"已从备份文件中恢复内容"}));
    // Other pages are not touched.
    EXPECT_EQ(chunkSizes(app.book.pages[0].chunks), (std::vector<std::size_t>{0}));
}

TEST_F(BackupTest, RestoreOfAnEmptyFileSaysSoAndOfNoFileSaysNothing) {
    currentPage().chunks = {chunkOf({line(9, 9, 9, 9)})};
    restoreBackup();
    EXPECT_EQ(chunkSizes(currentPage().chunks), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(noticeTexts().empty());
    EXPECT_FALSE(app.picture.outOfDate);

    writeFile(backupFileName, "");
    restoreBackup();
    EXPECT_EQ(chunkSizes(currentPage().chunks), (std::vector<std::size_t>{0}));
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"已从备份文件中恢复内容"}));
}

// ---- The worker ----

TEST_F(BackupTest, TheWorkerSavesAfterTenTicksInFrontOncePerChange) {
    // The pen's sample.
    app.backup.autosaveCountdown = autosaveDelayTicks;
    app.backup.unsavedChanges = true;
    // A fake clock: one call per second of the worker, with the board in front or not.
    int saves = 0;
    auto run = [&](int ticks, bool inFront) {
        int at = -1;
        for (int i = 0; i < ticks; ++i)
            if (autosaveTick(inFront)) {
                ++saves;
                if (at < 0) at = i;
            }
        return at;
    };
    EXPECT_EQ(run(4, true), -1);
    // Another program in front: no save however long, and the countdown waits.
    EXPECT_EQ(run(1000, false), -1);
    EXPECT_EQ(app.backup.autosaveCountdown.load(), 6);
    // Back in front it resumes where it stopped: 6 more ticks count down, the 7th saves.
    EXPECT_EQ(run(20, true), 6);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(app.backup.unsavedChanges.load());

    // Ink during the save marks the page again, so it is saved once more.
    app.backup.autosaveCountdown = autosaveDelayTicks;
    app.backup.unsavedChanges = true;
    EXPECT_EQ(run(11, true), 10);
    app.backup.unsavedChanges = true;
    EXPECT_EQ(run(1, true), 0);
    EXPECT_EQ(saves, 3);
}

TEST_F(BackupTest, SteadyInkIsSavedThirtyTicksInFrontAfterItWasDrawnAtTheLatest) {
    // A fake clock: per worker tick, whether new ink came in the second before it. A stroke
    // every 0.3 to 1.5 seconds: ink in most seconds, never ten without.
    const std::string pattern = "xx.x.xxx..xx.x";
    std::vector<int> saves;
    for (int tick = 0; tick < 150; ++tick) {
        if (pattern[static_cast<std::size_t>(tick) % pattern.size()] == 'x') markInkUnsaved();
        // Another program in front for a while: those ticks count for nothing.
        const bool inFront = tick < 40 || tick >= 60;
        if (autosaveTick(inFront)) saves.push_back(tick);
    }
    // 30 ticks in front after the first ink that waits: from tick 0, from 31 (with 20 ticks
    // behind another program), from 81 and from 111.
    EXPECT_EQ(saves, (std::vector<int>{29, 80, 110, 140}));

    // A single change waits its ten ticks as before, and the next ones start a new wait.
    app.backup.unsavedChanges = false;
    app.backup.unsavedTicks = 0;
    app.backup.autosaveCountdown = 0;
    markInkUnsaved();
    int at = -1;
    for (int tick = 0; tick < 40 && at < 0; ++tick)
        if (autosaveTick(true)) at = tick;
    EXPECT_EQ(at, autosaveDelayTicks);
    EXPECT_EQ(app.backup.unsavedTicks, 0);
}

TEST_F(BackupTest, EveryChangeOfThePagesInkMarksItUnsaved) {
    auto pageWithInk = [] {
        app.book.pages = {Page{}};
        app.book.current = 0;
        app.book.undoHistory.clear();
        app.book.normalBoard = true;
        app.eraser.lassoPoints.clear();
        kitState.input = InputRecord{};
        app.canvasInput.touchCount = 0;
        currentPage().chunks = {chunkOf({line(10, 10, 20, 10), line(30, 30, 40, 30)})};
    };
    struct Case {
        const char* name;
        void (*change)();
    };
    const Case cases[] = {
        {"erase-all", [] { eraseAll(); }},
        {"undo",
         [] {
             recordSnapshot(SnapshotKind::Pen);
             undo();
         }},
        {"the square eraser",
         [] {
             squareEraseChunk(currentPage(), 0, squareEraserHitBox({10, 10}, eraserBaseSize, 100, 1.0f));
         }},
        {"the lasso",
         [] {
             app.tools.eraserShape = lassoEraserShape;
             app.eraser.lassoPoints = {{0, 0}, {25, 0}, {25, 25}, {0, 25}};
             applyLasso();
         }},
        {"the virtual board's discarded ink",
         [] {
             openVirtualBoard();
             closeVirtualBoard(discardVirtualInk);
         }},
        {"a finished stroke",
         [] {
             app.pen.liveStroke = {line(1, 1, 2, 2)};
             finishStroke();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pageWithInk();
        app.backup.autosaveCountdown = 0;
        app.backup.unsavedChanges = false;
        c.change();
        EXPECT_TRUE(app.backup.unsavedChanges.load());
        EXPECT_EQ(app.backup.autosaveCountdown.load(), autosaveDelayTicks);
    }
    // Nothing to undo, nothing to erase: nothing changed.
    pageWithInk();
    app.backup.unsavedChanges = false;
    undo();
    currentPage().chunks = {chunkOf({})};
    eraseAll();
    EXPECT_FALSE(app.backup.unsavedChanges.load());
}

TEST_F(BackupTest, TheWorkersCopyIsHandedOverAtTheTopOfAFrame) {
    currentPage().chunks = {chunkOf({line(1, 1, 1, 1)}), chunkOf({line(2, 2, 2, 2)})};
    // Nobody asked: nothing is handed over.
    serveBackupCopy();
    EXPECT_FALSE(app.backup.copyReady);

    BackupCopy received;
    std::atomic<bool> done = false;
    std::thread worker([&received, &done] {
        received = awaitBackupCopy();
        done = true;
    });
    // The user-interface thread's frames, until the worker has its copy.
    while (!done) {
        serveBackupCopy();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    ASSERT_EQ(chunkSizes(received.chunks), (std::vector<std::size_t>{1, 1}));
    EXPECT_EQ(received.chunks[0], currentPage().chunks[0]);
    // The page moves on; the copy stays as it was handed over.
    currentPage().chunks.clear();
    EXPECT_EQ(received.chunks[1]->segments[0].x0, 2);
    EXPECT_EQ(writeBackupCopy(received, backupFileName), BackupResult::Written);
    EXPECT_EQ(readFile(backupFileName), withLineEnds("0 1 1 1 1 255 255 255 7\n1 2 2 2 2 255 255 255 7\n"));
}

// ---- The page file ----

namespace {

Page boardPage(std::vector<ChunkRef> chunks, std::int32_t offX, std::int32_t offY, std::int32_t zoom) {
    Page page;
    page.chunks = std::move(chunks);
    page.offX = offX;
    page.offY = offY;
    page.zoom = zoom;
    return page;
}

// A filled willow-leaf fan of three segments around a centre that no short decimal form holds.
std::vector<Segment> leafFan() {
    std::vector<Segment> fan = {line(100, 100, 140, 90), line(140, 90, 180, 120), line(180, 120, 150, 160)};
    for (Segment& segment : fan) {
        segment.fanX = 100.0f / 3.0f;
        segment.fanY = 1234.5678f;
    }
    return fan;
}

// Three pages: a plain one with a filled fan, one moved and zoomed with a frozen chunk behind
// an empty one, and one zoomed out far with a trailing empty chunk.
std::vector<Page> threePages() {
    std::vector<Segment> first = {line(10, 20, 30, 40), line(30, 40, 50, 60, 4.6666665f)};
    for (const Segment& segment : leafFan())
        first.push_back(segment);
    return {
        boardPage({chunkOf(first)}, 0, 0, 100),
        boardPage({chunkOf({line(1, 2, 3, 4, 10.5f)}), chunkOf({}), chunkOf({line(400, 400, 900, 400, 12)})},
                  -120, 40, 150),
        boardPage({chunkOf({line(-5, -6, 7, 8)}), chunkOf({})}, 300, -5, 5)};
}

// The page file's text of these pages, as a save writes it.
std::string pageFileOf(const std::vector<Page>& pages, std::int32_t current,
                       std::optional<std::uint64_t> previous = std::nullopt) {
    const std::string lines = backupText(pages[static_cast<std::size_t>(current)].chunks);
    std::string text = pageBackupHead(pages.size(), current, textCheck(lines), previous);
    for (std::size_t i = 0; i < pages.size(); ++i)
        text += pageSection(static_cast<std::int32_t>(i), pages[i]);
    finishPageBackup(text);
    return text;
}

// Everything a restart must bring back of a board: per page, its place, offset, zoom, chunk
// count and every segment's line.
std::string describe(const std::vector<Page>& pages, std::int32_t current) {
    std::string text = "current " + std::to_string(current) + "\n";
    for (std::size_t i = 0; i < pages.size(); ++i)
        text += pageSection(static_cast<std::int32_t>(i), pages[i]);
    return text;
}

std::string describeBoard() {
    return describe(app.book.pages, app.book.current);
}

// The text with line feeds alone, whatever the system's line ends.
std::string lineFeeds(std::string_view text) {
    std::string result;
    for (const char c : text)
        if (c != '\r') result += c;
    return result;
}

// A check value as the page file writes it.
std::string hexCheck(std::uint64_t check) {
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(check));
    return digits;
}

// A page file's body closed with a valid end line, so that the reader looks past the check.
std::string sealed(std::string body) {
    finishPageBackup(body);
    return body;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The body of a valid file: everything before its end line.
std::string bodyOf(const std::string& file) {
    return file.substr(0, file.rfind("end "));
}

} // namespace

TEST(PageFile, TheTextOfTwoPages) {
    // 64-bit FNV-1a, by its published values.
    EXPECT_EQ(textCheck(""), 0xcbf29ce484222325u);
    EXPECT_EQ(textCheck("a"), 0xaf63dc4c8601ec8cu);

    Segment fanned = line(5, 6, 7, 8);
    fanned.fanX = 12.5f;
    fanned.fanY = 0.1f;
    const std::vector<Page> pages = {
        boardPage({chunkOf({line(10, 20, 30, 40)})}, 0, 0, 100),
        boardPage({chunkOf({line(1, 2, 3, 4)}), chunkOf({}), chunkOf({fanned})}, -120, 40, 150)};
    std::string text = pageBackupHead(2, 1, 0x0123456789abcdefu, std::nullopt);
    for (std::size_t i = 0; i < pages.size(); ++i)
        text += pageSection(static_cast<std::int32_t>(i), pages[i]);
    // Each line: the backup file's nine numbers, then the fan centre (-100 for none).
    const std::string body = withLineEnds("TivSlatePages 2\n"
                                          "pages 2 1\n"
                                          "backup 0123456789abcdef -\n"
                                          "page 0 0 0 100 1 1\n"
                                          "0 10 20 30 40 255 255 255 7 -100 -100\n"
                                          "page 1 -120 40 150 3 2\n"
                                          "0 1 2 3 4 255 255 255 7 -100 -100\n"
                                          "2 5 6 7 8 255 255 255 7 12.5 0.1\n");
    EXPECT_EQ(text, body);
    finishPageBackup(text);
    EXPECT_EQ(text, body + "end " + hexCheck(textCheck(body)) + std::string(backupLineEnd));
    EXPECT_EQ(pageBackupHead(1, 0, 1, 0xfeu), withLineEnds("TivSlatePages 2\npages 1 0\n"
                                                           "backup 0000000000000001 00000000000000fe\n"));
}

TEST(PageFile, ReadsBackWhatItWrote) {
    const std::vector<Page> pages = threePages();
    PageBackup back;
    ASSERT_TRUE(parsePageBackup(pageFileOf(pages, 1, 77), back));
    EXPECT_EQ(describe(back.pages, back.currentPage), describe(pages, 1));
    EXPECT_EQ(back.backupCheck, textCheck(backupText(pages[1].chunks)));
    EXPECT_EQ(back.previousBackupCheck, std::optional<std::uint64_t>(77));
    EXPECT_TRUE(pageBackupMatches(back, back.backupCheck));
    EXPECT_TRUE(pageBackupMatches(back, 77));
    EXPECT_FALSE(pageBackupMatches(back, 78));
    const Segment& segment = chunkAt(back.pages[1], 2).segments[0];
    EXPECT_FALSE(isFanSegment(segment));
    EXPECT_EQ(segment.layer, 0);
    // The fan comes back with its very centre, so it is one fan again and fills the same shape.
    const std::vector<Segment>& first = chunkAt(back.pages[0], 0).segments;
    ASSERT_EQ(first.size(), 5u);
    for (std::size_t k = 2; k < 5; ++k) {
        EXPECT_EQ(first[k].fanX, leafFan()[k - 2].fanX);
        EXPECT_EQ(first[k].fanY, leafFan()[k - 2].fanY);
    }
    EXPECT_TRUE(isFanSegment(first[2]));
    // Windows' line ends read the same.
    std::string crlf;
    for (const char c : lineFeeds(bodyOf(pageFileOf(pages, 2))))
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    ASSERT_TRUE(parsePageBackup(sealed(crlf), back));
    EXPECT_EQ(describe(back.pages, back.currentPage), describe(pages, 2));
    EXPECT_FALSE(back.previousBackupCheck.has_value());
    // The largest board: 1001 pages.
    ASSERT_TRUE(parsePageBackup(pageFileOf(std::vector<Page>(1001), 1000), back));
    EXPECT_EQ(back.pages.size(), 1001u);
}

TEST(PageFile, TheFirstVersionStillReadsWithItsFansAsLines) {
    // As the first version wrote it: the backup file's nine numbers a line, no fan centre.
    const std::string body = withLineEnds("TivSlatePages 1\n"
                                          "pages 2 1\n"
                                          "backup 0123456789abcdef -\n"
                                          "page 0 0 0 100 1 1\n"
                                          "0 10 20 30 40 255 255 255 7\n"
                                          "page 1 -120 40 150 3 2\n"
                                          "0 1 2 3 4 255 255 255 7\n"
                                          "2 5 6 7 8 255 0 0 4.66667\n");
    PageBackup back;
    ASSERT_TRUE(parsePageBackup(sealed(body), back));
    ASSERT_EQ(back.pages.size(), 2u);
    EXPECT_EQ(back.currentPage, 1);
    EXPECT_EQ(back.backupCheck, 0x0123456789abcdefu);
    EXPECT_EQ(back.pages[1].offX, -120);
    EXPECT_EQ(back.pages[1].zoom, 150);
    EXPECT_EQ(chunkSizes(back.pages[1].chunks), (std::vector<std::size_t>{1, 0, 1}));
    const Segment& segment = chunkAt(back.pages[1], 2).segments[0];
    EXPECT_EQ(segment.red, 255);
    EXPECT_EQ(segment.green, 0);
    EXPECT_FLOAT_EQ(segment.width, 4.66667f);
    EXPECT_FALSE(isFanSegment(segment));
}

TEST(PageFile, RefusesEveryFileItDidNotWriteWhole) {
    // The cases are written with line feeds, which the reader takes on every system.
    const std::string body = lineFeeds(bodyOf(pageFileOf(threePages(), 1)));
    const std::string good = sealed(body);
    // 60,000 chunks on each of two pages: past the limit in all, though each page is within it.
    const std::string manyChunks = "TivSlatePages 1\npages 2 0\nbackup 0000000000000000 -\npage 0 0 0 100 "
                                   "60000 0\npage 1 0 0 100 60000 0\n";
    std::string manyPages = "TivSlatePages 1\npages 1002 0\nbackup 0000000000000000 -\n";
    for (int i = 0; i < 1002; ++i)
        manyPages += "page " + std::to_string(i) + " 0 0 100 1 0\n";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty", ""},
        {"garbage bytes", std::string("\x00\xff\x13 page 0\n", 11)},
        {"no end line", body},
        {"cut short", good.substr(0, good.size() / 2)},
        {"cut inside the end line", good.substr(0, good.size() - 5)},
        {"one digit changed", replaced(good, "400 900", "401 900")},
        {"something after the end line", good + "0 1 1 1 1 1 1 1 1\n"},
        {"a check value of another file", replaced(good, "end ", "end 0")},
        {"a newer version", sealed(replaced(body, "TivSlatePages 2", "TivSlatePages 3"))},
        {"version 0", sealed(replaced(body, "TivSlatePages 2", "TivSlatePages 0"))},
        {"the first version's lines under the second's number",
         sealed("TivSlatePages 2\npages 1 0\nbackup 0000000000000000 -\npage 0 0 0 100 1 1\n"
                "0 1 2 3 4 255 255 255 7\n")},
        {"a fan centre missing", sealed(replaced(body, "255 255 255 12 -100 -100", "255 255 255 12 -100"))},
        {"a fan centre of inf", sealed(replaced(body, "255 255 255 12 -100 -100", "255 255 255 12 inf 5"))},
        {"another file's name", sealed(replaced(body, "TivSlatePages", "TivSlateBackUp"))},
        {"no pages", sealed("TivSlatePages 1\npages 0 0\nbackup 0000000000000000 -\n")},
        {"1002 pages", sealed(manyPages)},
        {"a huge page count", sealed(replaced(body, "pages 3 1", "pages 99999999999 1"))},
        {"a negative current page", sealed(replaced(body, "pages 3 1", "pages 3 -1"))},
        {"a current page past the last", sealed(replaced(body, "pages 3 1", "pages 3 3"))},
        {"a malformed check value", sealed(replaced(body, "backup ", "backup x"))},
        {"pages out of order", sealed(replaced(body, "page 1 ", "page 2 "))},
        {"a page missing", sealed(body.substr(0, body.find("page 2 ")))},
        {"a page too many", sealed(body + "page 3 0 0 100 1 0\n")},
        {"a zoom of 0", sealed(replaced(body, "page 1 -120 40 150", "page 1 -120 40 0"))},
        {"a zoom past 400", sealed(replaced(body, "page 1 -120 40 150", "page 1 -120 40 401"))},
        {"no chunk", sealed(replaced(body, "page 0 0 0 100 1 5", "page 0 0 0 100 0 5"))},
        {"a chunk index past the page's chunks", sealed(replaced(body, "\n2 400", "\n3 400"))},
        {"a negative chunk index", sealed(replaced(body, "\n2 400", "\n-1 400"))},
        {"a huge chunk index", sealed(replaced(body, "\n2 400", "\n2147483647 400"))},
        {"more chunks than the limit in all", sealed(manyChunks)},
        {"fewer segments than counted",
         sealed(replaced(body, "page 1 -120 40 150 3 2", "page 1 -120 40 150 3 3"))},
        {"more segments than counted",
         sealed(replaced(body, "page 1 -120 40 150 3 2", "page 1 -120 40 150 3 1"))},
        {"a huge segment count",
         sealed(replaced(body, "page 1 -120 40 150 3 2", "page 1 -120 40 150 3 2147483647"))},
        {"a segment cut short",
         sealed(replaced(body, "400 900 400 255 255 255 12 -100 -100", "400 900 400"))},
        {"a width of nan", sealed(replaced(body, "255 255 255 12", "255 255 255 nan"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageBackup backup;
        EXPECT_FALSE(parsePageBackup(c.text, backup));
    }
    PageBackup backup;
    EXPECT_TRUE(parsePageBackup(good, backup)) << "the cases' starting point reads";
}

// ---- Every page through a save and a restart ----

namespace {

// The board as a new start finds it, before the restore.
void restartBoard() {
    app.book.pages = {Page{}};
    app.book.current = 0;
    app.book.lastIndex = 0;
    app.picture.outOfDate = false;
    app.screenPictures = ScreenPictures{};
    {
        const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
        app.backup.savedPages.clear();
        app.backup.picturesOnDisk.clear();
    }
    app.backup.backupOnDisk.reset();
    app.backup.newestWritten = 0;
    const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
    app.notificationQueue.entries.clear();
}

void showBoard(std::vector<Page> pages, std::int32_t current) {
    app.book.pages = std::move(pages);
    app.book.current = current;
    app.book.lastIndex = static_cast<std::int32_t>(app.book.pages.size()) - 1;
}

} // namespace

TEST_F(BackupTest, EveryPageComesBackAtItsOffsetAndZoomWithTheSamePageShown) {
    showBoard(threePages(), 1);
    const std::string before = describeBoard();
    EXPECT_TRUE(saveBackup());
    // The backup file is the current page alone, as it always was.
    EXPECT_EQ(readFile(backupFileName), backupText(threePages()[1].chunks));

    restartBoard();
    restoreBackup();
    EXPECT_EQ(describeBoard(), before);
    EXPECT_EQ(app.book.current, 1);
    EXPECT_EQ(app.book.lastIndex, 2);
    EXPECT_TRUE(app.picture.outOfDate);
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"已从备份文件中恢复内容"}));
    // The restored board saves again to the same pair, except that the page file now names
    // the backup file it replaces.
    const std::string pages = readFile(pageBackupFileName);
    EXPECT_TRUE(saveBackup());
    EXPECT_EQ(bodyOf(readFile(pageBackupFileName)),
              replaced(bodyOf(pages), withLineEnds(" -\n"),
                       withLineEnds(
                           std::string(" ").append(hexCheck(textCheck(backupText(threePages()[1].chunks)))) +
                           "\n")));
}

// The start-up reads both files on a thread of its own while the window opens, and restores
// what it read once the window is there: the reading changes nothing of the board, and the
// restore brings back the very pages that reading both at once brings back, and says so.
TEST_F(BackupTest, FilesReadOnAnotherThreadRestoreAsTheyDoAtOnce) {
    showBoard(threePages(), 1);
    ASSERT_TRUE(saveBackup());
    const std::string saved = describeBoard();
    for (const bool withPageFile : {true, false}) {
        SCOPED_TRACE(withPageFile);
        if (!withPageFile) std::remove(pageBackupFileName);
        restartBoard();
        restoreBackup();
        const std::string atOnce = describeBoard();
        restartBoard();
        currentPage().chunks = {chunkOf({line(9, 9, 9, 9)})};
        const std::string before = describeBoard();
        ReadBackup read = std::async(std::launch::async, readBackup).get();
        EXPECT_EQ(describeBoard(), before);
        EXPECT_TRUE(noticeTexts().empty());
        restoreBackup(std::move(read));
        EXPECT_EQ(describeBoard(), atOnce);
        EXPECT_EQ(withPageFile, atOnce == saved);
        EXPECT_TRUE(app.picture.outOfDate);
        EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"已从备份文件中恢复内容"}));
    }
}

TEST_F(BackupTest, AnyPageFileThatDoesNotBelongFallsBackToTheBackupFileAlone) {
    const std::string backup = withLineEnds("0 1 1 1 1 1 1 1 1\n2 2 2 2 2 2 2 2 2\n");
    showBoard(threePages(), 1);
    currentPage().chunks = parseBackupText(backup);
    const std::string good = pageFileOf(app.book.pages, 1);
    const std::string body = bodyOf(good);
    struct Case {
        const char* name;
        std::string pages;
        std::string backup;
    };
    const Case cases[] = {
        {"damaged", replaced(good, "-120 40", "-121 40"), backup},
        {"cut short", good.substr(0, good.size() - 30), backup},
        {"from a newer version", sealed(replaced(body, "TivSlatePages 2", "TivSlatePages 3")), backup},
        {"garbage", std::string(5000, '\x7f'), backup},
        {"page indices out of range", sealed(replaced(body, "page 2 ", "page 1000 ")), backup},
        {"for another backup file", good, withLineEnds("0 1 1 1 1 1 1 1 1\n")},
        {"for the backup file before that one",
         pageFileOf(app.book.pages, 1, textCheck(withLineEnds("0 5 5 5 5 5 5 5 5\n"))),
         withLineEnds("0 5 5 5 5 5 5 5 6\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restartBoard();
        writeFile(backupFileName, c.backup);
        writeFile(pageBackupFileName, c.pages);
        restoreBackup();
        // The backup file into the first page, at offset (0, 0) and zoom 100, and one notice.
        EXPECT_EQ(describeBoard(), describe({boardPage(parseBackupText(c.backup), 0, 0, 100)}, 0));
        EXPECT_EQ(app.book.lastIndex, 0);
        EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"已从备份文件中恢复内容"}));
    }
    // No page file, or a folder in its place.
    for (const bool folderInPlace : {false, true}) {
        restartBoard();
        std::filesystem::remove_all(pageBackupFileName);
        if (folderInPlace) std::filesystem::create_directories(std::string(pageBackupFileName) + "/inside");
        writeFile(backupFileName, backup);
        restoreBackup();
        EXPECT_EQ(describeBoard(), describe({boardPage(parseBackupText(backup), 0, 0, 100)}, 0));
        EXPECT_EQ(noticeTexts().size(), 1u);
    }
    // Without a backup file the page file is not read, and nothing is said.
    restartBoard();
    std::filesystem::remove_all(pageBackupFileName);
    std::filesystem::remove(backupFileName);
    writeFile(pageBackupFileName, good);
    restoreBackup();
    EXPECT_EQ(describeBoard(), describe({Page{}}, 0));
    EXPECT_TRUE(noticeTexts().empty());
}

TEST_F(BackupTest, ThePageFileWrittenBeforeTheBackupFileRestoresAlone) {
    // What a kill between the two renames leaves: the new page file beside the old backup.
    std::vector<Page> older = threePages();
    showBoard(older, 0);
    ASSERT_TRUE(saveBackup());
    const std::string olderBackup = readFile(backupFileName);
    std::vector<Page> newer = threePages();
    newer.push_back(boardPage({chunkOf({line(7, 7, 7, 7)})}, 1, 2, 300));
    newer[0].chunks = {chunkOf({line(9, 9, 9, 9)})};
    showBoard(newer, 3);
    const std::string expected = describeBoard();
    ASSERT_TRUE(saveBackup());
    writeFile(backupFileName, olderBackup);

    restartBoard();
    restoreBackup();
    EXPECT_EQ(describeBoard(), expected);
    // The next save names the backup file it finds as the one it replaces.
    ASSERT_TRUE(saveBackup());
    PageBackup saved;
    ASSERT_TRUE(parsePageBackup(readFile(pageBackupFileName), saved));
    EXPECT_EQ(saved.previousBackupCheck, std::optional<std::uint64_t>(textCheck(olderBackup)));
    EXPECT_EQ(saved.backupCheck, textCheck(readFile(backupFileName)));
}

TEST_F(BackupTest, TheWorkersSavesMeetInkOnEveryPageAndTheBoardsOwnSaves) {
    // Ink goes on every page while the worker formats and writes its copies, and the
    // user-interface thread saves in between, as a restart marker makes it. The threaded run
    // watches the chunks that the copies share with the pages, the saved pages' texts and the
    // notices; whatever order the saves met in, the last one leaves the board as it stands.
    showBoard(threePages(), 1);
    std::atomic<bool> done = false;
    std::thread worker([&done] {
        for (int save = 0; save < 12; ++save)
            reportBackupResult(writeBackupCopy(awaitBackupCopy(), backupFileName));
        done = true;
    });
    for (std::int32_t stroke = 0; !done; ++stroke) {
        addStrokeToPage(app.book.pages[static_cast<std::size_t>(stroke % 3)], {line(stroke, 1, stroke, 2)});
        serveBackupCopy();
        if (stroke % 7 == 0) saveBackup();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    worker.join();
    ASSERT_TRUE(saveBackup());
    const std::string expected = describeBoard();
    restartBoard();
    restoreBackup();
    EXPECT_EQ(describeBoard(), expected);
}

#if !defined(_WIN32)
TEST_F(BackupTest, AKillAtAnyMomentOfASaveLeavesAPairThatRestores) {
    // The old pair: three small pages. The new board: many pages of ink, another page shown.
    showBoard(threePages(), 1);
    ASSERT_TRUE(saveBackup());
    const std::string olderBoard = describeBoard();
    const std::string olderPair = readFile(backupFileName) + readFile(pageBackupFileName);
    std::vector<Page> newer;
    for (int i = 0; i < 8; ++i)
        newer.push_back(boardPage(pageOf(30000), i, -i, 100 + i));
    const std::string newerBoard = describe(newer, 7);
    // The save in a child process, killed after `delay` (never, when there is none).
    auto saveInChild = [&](std::optional<std::chrono::milliseconds> delay) {
        const pid_t child = fork();
        if (child == 0) {
            showBoard(newer, 7);
            writeBackupCopy(takeBackupCopy(), backupFileName);
            _exit(0);
        }
        if (delay) {
            std::this_thread::sleep_for(*delay);
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
    };
    auto startFromTheOlderPair = [&] {
        restartBoard();
        showBoard(threePages(), 1);
        ASSERT_TRUE(saveBackup());
        ASSERT_EQ(readFile(backupFileName) + readFile(pageBackupFileName), olderPair);
    };
    // How long a whole save takes here, so that the kills spread over all of it.
    const auto started = std::chrono::steady_clock::now();
    saveInChild(std::nullopt);
    const auto saveTime =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    std::set<std::string> seen;
    for (int step = 0; step <= 15; ++step) {
        startFromTheOlderPair();
        const auto delay = saveTime * step / 5;
        saveInChild(delay);
        restartBoard();
        restoreBackup();
        const std::string board = describeBoard();
        EXPECT_TRUE(board == olderBoard || board == newerBoard) << "after " << delay.count() << " ms";
        seen.insert(board == olderBoard ? "old" : "new");
    }
    // The kills fell before and after the save.
    EXPECT_EQ(seen, (std::set<std::string>{"old", "new"}));
}
#endif

// A page of the screen as "批注屏幕" leaves it: its picture held, not yet written.
void annotate(std::int32_t index, std::uint8_t shade) {
    auto picture = std::make_shared<ScreenPicture>();
    picture->width = 3;
    picture->height = 2;
    picture->rgba.assign(24, shade);
    for (std::size_t i = 3; i < picture->rgba.size(); i += 4)
        picture->rgba[i] = 255;
    app.book.pages[static_cast<std::size_t>(index)].hasScreenPicture = true;
    app.screenPictures.held[index] = HeldScreenPicture{picture, std::nullopt, false};
}

TEST_F(BackupTest, PicturesOfTheScreenAreSavedOnceBesideThePageFileAndComeBackWithTheirPages) {
    // An older lesson's pictures: page 1's, which this board's page 1 has not, and page 7's,
    // past its pages.
    writeFile(folder / "TivSlateBackUpPages.1.png", "older");
    writeFile(folder / "TivSlateBackUpPages.7.png", "older");
    showBoard(threePages(), 1);
    annotate(2, 90);
    ASSERT_TRUE(saveBackup());
    EXPECT_EQ(folderNames(),
              (std::set<std::string>{backupFileName, pageBackupFileName, "TivSlateBackUpPages.2.png"}));
    ScreenPicture saved;
    ASSERT_TRUE(readPagePicture(folder, 2, saved));
    EXPECT_EQ(saved.rgba, app.screenPictures.held[2].pixels->rgba);
    // Written once: a later save leaves the file as it is, and the board may let go of the pixels.
    std::filesystem::last_write_time(folder / "TivSlateBackUpPages.2.png",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    const auto written = std::filesystem::last_write_time(folder / "TivSlateBackUpPages.2.png");
    EXPECT_TRUE(takeBackupCopy().unwrittenPictures.empty());
    ASSERT_TRUE(saveBackup());
    EXPECT_EQ(std::filesystem::last_write_time(folder / "TivSlateBackUpPages.2.png"), written);

    restartBoard();
    restoreBackup();
    ASSERT_EQ(app.book.pages.size(), 3u);
    EXPECT_EQ(app.book.pages[0].hasScreenPicture, false);
    EXPECT_EQ(app.book.pages[1].hasScreenPicture, false);
    EXPECT_EQ(app.book.pages[2].hasScreenPicture, true);
    EXPECT_EQ(describeBoard(), describe(threePages(), 1));

    // A board that restored the backup file alone has no page of the screen: its first save
    // removes the pictures of the lesson it did not take back.
    std::remove(pageBackupFileName);
    restartBoard();
    restoreBackup();
    ASSERT_TRUE(saveBackup());
    EXPECT_EQ(folderNames(), (std::set<std::string>{backupFileName, pageBackupFileName}));
}

TEST_F(BackupTest, APictureThatCannotBeWrittenFailsTheSaveAndIsWrittenByTheNext) {
    std::filesystem::create_directories(folder / "TivSlateBackUpPages.1.png" / "inside");
    showBoard(threePages(), 1);
    annotate(1, 200);
    EXPECT_FALSE(saveBackup());
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"自动保存失败：无法打开文件"}));
    // The ink is saved all the same.
    EXPECT_EQ(readFile(backupFileName), backupText(threePages()[1].chunks));
    EXPECT_EQ(takeBackupCopy().unwrittenPictures.size(), 1u);
    std::filesystem::remove_all(folder / "TivSlateBackUpPages.1.png");
    EXPECT_TRUE(saveBackup());
    ScreenPicture saved;
    EXPECT_TRUE(readPagePicture(folder, 1, saved));
}

TEST_F(BackupTest, ANormalEndDeletesBothFiles) {
    showBoard(threePages(), 2);
    annotate(0, 10);
    const BackupCopy underWay = takeBackupCopy();
    ASSERT_TRUE(saveBackup());
    discardBackup();
    EXPECT_TRUE(folderNames().empty());
    EXPECT_EQ(writeBackupCopy(underWay, backupFileName), BackupResult::Superseded);
    EXPECT_TRUE(folderNames().empty());
}

TEST_F(BackupTest, APageFileThatCannotBeWrittenSaysSoAndTheBackupFileIsStillWritten) {
    std::filesystem::create_directories(std::string(pageBackupFileName) + "/inside");
    showBoard(threePages(), 1);
    EXPECT_FALSE(saveBackup());
    EXPECT_EQ(readFile(backupFileName), backupText(threePages()[1].chunks));
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"自动保存失败：无法打开文件"}));
}

TEST_F(BackupTest, ASaveFormatsOnlyThePagesThatChangedSinceTheLast) {
    showBoard(threePages(), 0);
    // The first save carries every page but the current one, which always goes whole.
    BackupCopy copy = takeBackupCopy();
    EXPECT_EQ(copy.otherPages.size(), 2u);
    ASSERT_EQ(writeBackupCopy(copy, backupFileName), BackupResult::Written);
    const std::string first = readFile(pageBackupFileName);

    // Ink on the current page only: nothing else is carried.
    appendStroke({line(50, 50, 60, 60)});
    copy = takeBackupCopy();
    EXPECT_TRUE(copy.otherPages.empty());
    ASSERT_EQ(writeBackupCopy(copy, backupFileName), BackupResult::Written);

    // A page left behind is carried when its offset, zoom or any chunk changed, also a frozen
    // chunk erased in place (the save's own reference made the eraser copy it first).
    app.book.current = 2;
    app.book.pages[0].offX = 5;
    editChunk(app.book.pages[1], 2).segments.clear();
    copy = takeBackupCopy();
    ASSERT_EQ(copy.otherPages.size(), 2u);
    EXPECT_EQ(copy.otherPages[0].index, 0);
    EXPECT_EQ(copy.otherPages[1].index, 1);
    ASSERT_EQ(writeBackupCopy(copy, backupFileName), BackupResult::Written);
    // A new page is carried too.
    app.book.pages.push_back(Page{});
    copy = takeBackupCopy();
    ASSERT_EQ(copy.otherPages.size(), 1u);
    EXPECT_EQ(copy.otherPages[0].index, 3);
    ASSERT_EQ(writeBackupCopy(copy, backupFileName), BackupResult::Written);

    // The text the saves kept is the text of the board as it is now.
    const std::string expected = describeBoard();
    restartBoard();
    restoreBackup();
    EXPECT_EQ(describeBoard(), expected);
    EXPECT_NE(readFile(pageBackupFileName), first);
}

TEST_F(BackupTest, ASaveOvertakenByANewerCopyLeavesTheSavedTextsAlone) {
    // The worker's copy carries page 1 as it is now; the page then returns to its saved chunks
    // (undo) before the marker path's copy, which therefore does not carry it.
    showBoard(threePages(), 0);
    ASSERT_TRUE(saveBackup());
    app.book.current = 1;
    const std::vector<ChunkRef> saved = currentPage().chunks;
    appendStroke({line(70, 70, 80, 80)});
    const BackupCopy workers = takeBackupCopy();
    currentPage().chunks = saved;
    app.book.current = 0;
    const BackupCopy markers = takeBackupCopy();
    EXPECT_TRUE(markers.otherPages.empty());
    // Whichever is written first, the files hold the board as the newer copy saw it.
    const std::string expected = describeBoard();
    EXPECT_EQ(writeBackupCopy(workers, backupFileName), BackupResult::Superseded);
    EXPECT_EQ(writeBackupCopy(markers, backupFileName), BackupResult::Written);
    restartBoard();
    restoreBackup();
    EXPECT_EQ(describeBoard(), expected);
}
