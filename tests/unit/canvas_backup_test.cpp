// canvas_backup_test.cpp: the backup file's lines, the restore of good and damaged files, the
// saves with their notices and their order, the atomic replacement (also under a kill), the
// hand-over of the worker's copy and the worker's countdown with its foreground rule.
#include "board/canvas/backup.hpp"
#include "board/shell/app_state.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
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

std::vector<std::string> noticeTexts() {
    const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
    std::vector<std::string> texts;
    for (const Notification& entry : app.notificationQueue.entries)
        texts.push_back(entry.text);
    return texts;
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
    std::filesystem::path previous;
    std::filesystem::path folder;

    void SetUp() override {
        previous = std::filesystem::current_path();
        folder =
            std::filesystem::temp_directory_path() /
            ("tivslate-backup-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::current_path(folder);
        app.pages = {Page{}};
        app.currentPage = 0;
        app.boardChanged = false;
        app.autosaveCountdown = 0;
        app.unsavedChanges = false;
        app.backup.copyRequested = false;
        app.backup.copyReady = false;
        app.backup.newestWritten = 0;
        const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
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
    // Nothing else is left in the folder.
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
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
            BackupCopy copy;
            copy.chunks = big;
            copy.sequence = 1;
            writeBackupCopy(copy, backupFileName);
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
    app.pages.push_back(Page{});
    app.currentPage = 1;
    currentPage().chunks = {chunkOf({line(9, 9, 9, 9)})};
    currentPage().offX = 70;
    currentPage().zoom = 40;
    restoreBackup();
    EXPECT_EQ(chunkSizes(currentPage().chunks), (std::vector<std::size_t>{1, 0, 1}));
    EXPECT_EQ(currentPage().offX, 0);
    EXPECT_EQ(currentPage().zoom, 100);
    EXPECT_TRUE(app.boardChanged);
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"已从备份文件中恢复内容"}));
    // Other pages are not touched.
    EXPECT_EQ(chunkSizes(app.pages[0].chunks), (std::vector<std::size_t>{0}));
}

TEST_F(BackupTest, RestoreOfAnEmptyFileSaysSoAndOfNoFileSaysNothing) {
    currentPage().chunks = {chunkOf({line(9, 9, 9, 9)})};
    restoreBackup();
    EXPECT_EQ(chunkSizes(currentPage().chunks), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(noticeTexts().empty());
    EXPECT_FALSE(app.boardChanged);

    writeFile(backupFileName, "");
    restoreBackup();
    EXPECT_EQ(chunkSizes(currentPage().chunks), (std::vector<std::size_t>{0}));
    EXPECT_EQ(noticeTexts(), (std::vector<std::string>{"已从备份文件中恢复内容"}));
}

// ---- The worker ----

TEST_F(BackupTest, TheWorkerSavesAfterTenTicksInFrontOncePerChange) {
    // The pen's sample.
    app.autosaveCountdown = autosaveDelayTicks;
    app.unsavedChanges = true;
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
    EXPECT_EQ(app.autosaveCountdown.load(), 6);
    // Back in front it resumes where it stopped: 6 more ticks count down, the 7th saves.
    EXPECT_EQ(run(20, true), 6);
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(app.unsavedChanges.load());

    // Ink during the save marks the page again, so it is saved once more.
    app.autosaveCountdown = autosaveDelayTicks;
    app.unsavedChanges = true;
    EXPECT_EQ(run(11, true), 10);
    app.unsavedChanges = true;
    EXPECT_EQ(run(1, true), 0);
    EXPECT_EQ(saves, 3);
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
