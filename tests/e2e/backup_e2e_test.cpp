// backup_e2e_test.cpp: the backup file across the board's ends and starts, in a real X server:
// a start restores it and says so, "Restart" saves the page and ends the board, a normal end
// deletes it; steady writing and a button held still are saved all the same, and an erase-all
// is saved, so that a kill does not bring the ink back.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

// Three lines: two in the active chunk, one in frozen chunk 2.
const std::string backupLines = "0 400 300 900 300 255 255 255 9\n"
                                "0 400 350 900 350 255 100 100 4.66667\n"
                                "2 400 400 900 400 100 255 100 12\n";

struct BackupTest : DesktopTest {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        writeSettings(desktop, UserSettings{});
    }

    std::filesystem::path backup() const { return desktop.installation / "TivSlateBackUpFile"; }
    // A short stroke along y from x to x + 100.
    void stroke(int x, int y) { drawStroke(desktop, {{x, y}, {x + 100, y}}); }
    std::size_t savedLines() {
        const std::string saved = readFile(backup());
        return static_cast<std::size_t>(std::count(saved.begin(), saved.end(), '\n'));
    }
};

} // namespace

TEST_F(BackupTest, AStartRestoresTheBackupAndRestartSavesItAgain) {
    writeFile(backup(), backupLines);
    const pid_t pid = startBoard(desktop);
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour)) << "no restore notice";
    keepScreenshot(desktop, "backup-restored");

    // The marker watch begins a second of frames after the start-up.
    std::ofstream(desktop.installation / "Restart").flush();
    EXPECT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
    // The restored page went back into the file, line for line.
    EXPECT_EQ(readFile(backup()), backupLines);
    EXPECT_FALSE(std::filesystem::exists(desktop.installation / "TivSlateBackUpFile.tmp"));
}

TEST_F(BackupTest, ANormalEndDeletesTheBackup) {
    writeFile(backup(), backupLines);
    const pid_t pid = startBoard(desktop);
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour));
    const auto windows = findWindows(desktop, "TivSlate");
    ASSERT_FALSE(windows.empty());
    closeWindow(desktop, windows.front());
    EXPECT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
    EXPECT_FALSE(std::filesystem::exists(backup()));
}

TEST_F(BackupTest, InkIsSavedTenSecondsAfterWritingAndComesBackAfterARestart) {
    const pid_t first = startBoard(desktop);
    // The main loop runs once the clock shows, after the greeting that opens every start.
    ASSERT_TRUE(waitForClock(desktop));
    drawStroke(desktop, {{500, 500}, {900, 500}});
    const auto released = std::chrono::steady_clock::now();

    // Ten worker ticks in front after the last sample, then the file and its notice.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(backup()); }, 40s)) << "never saved";
    EXPECT_GE(std::chrono::steady_clock::now() - released, 9s);
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour)) << "no save notice";
    const std::string saved = readFile(backup());
    // One segment per frame that saw the pointer move: a slow machine (or a sanitized build)
    // takes fewer than a fast one, but the stroke is always more than a dot.
    EXPECT_GE(std::count(saved.begin(), saved.end(), '\n'), 2);

    std::ofstream(desktop.installation / "Restart").flush();
    ASSERT_EQ(waitForExit(first, 20s), std::optional<int>(0));
    EXPECT_EQ(readFile(backup()), saved);

    // The next start shows the ink again, and says where it came from.
    const pid_t second = startBoard(desktop);
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour)) << "no restore notice";
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 500, 497, 400, 7, white, 10) > 1000; }));
    keepScreenshot(desktop, "backup-ink-restored");
    EXPECT_TRUE(isRunning(second));
}

TEST_F(BackupTest, SteadyWritingAndAButtonHeldStillDoNotHoldTheSaveBack) {
    startBoard(desktop);
    ASSERT_TRUE(waitForClock(desktop));
    // A stroke every half second or so, never ten seconds without: saved while it goes on,
    // about thirty seconds after the first.
    const auto first = std::chrono::steady_clock::now();
    bool saved = false;
    for (int i = 0; i < 120 && !saved; ++i) {
        stroke(200 + (i % 12) * 120, 200 + (i / 12) * 50);
        pause(300ms);
        saved = std::filesystem::exists(backup());
    }
    ASSERT_TRUE(saved) << "steady writing was never saved";
    EXPECT_LE(std::chrono::steady_clock::now() - first, 45s);
    EXPECT_GE(savedLines(), 2u);

    // A stroke, then the button held still: the stroke is saved all the same.
    std::filesystem::remove(backup());
    const std::size_t before = savedLines();
    stroke(300, 800);
    movePointer(desktop, 900, 800);
    pause(50ms);
    setLeftButton(desktop, true);
    EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(backup()) && savedLines() > before; }, 40s))
        << "the held button held the save back";
    setLeftButton(desktop, false);
}

TEST_F(BackupTest, AnEraseAllIsSavedAndAKillDoesNotBringTheInkBack) {
    writeFile(backup(), backupLines);
    const pid_t first = startBoard(desktop);
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour)) << "no restore notice";
    ASSERT_TRUE(waitForClock(desktop));
    // The eraser, its strip, then "全部擦除" (the toolbar's layout at 1920 x 1080).
    tap(desktop, eraserButton);
    pause(500ms);
    tap(desktop, eraserButton);
    pause(1s);
    tap(desktop, eraseAllButton);
    ASSERT_TRUE(waitUntil([&] { return countPixels(desktop, 400, 290, 500, 120, white, 10) == 0; }, 10s))
        << "nothing erased";
    // Ten seconds later the empty page is the backup.
    ASSERT_TRUE(waitUntil([&] { return readFile(backup()).empty(); }, 40s)) << "the erasure was never saved";
    killProgram(first);

    const pid_t second = startBoard(desktop);
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour));
    pause(2s);
    EXPECT_EQ(countPixels(desktop, 380, 280, 540, 140, darkBoard, 4), 540 * 140)
        << "the erased ink came back";
    keepScreenshot(desktop, "backup-erased-after-kill");
    EXPECT_TRUE(isRunning(second));
}
