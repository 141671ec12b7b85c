// backup_e2e_test.cpp: the backup file across the board's ends and starts, in a real X server:
// a start restores it and says so, "Restart" saves the page and ends the board, a normal end
// deletes it; steady writing and a button held still are saved all the same, and an erase-all
// is saved, so that a kill does not bring the ink back.
#include "tests/e2e/harness.hpp"

#include "contract/settings_file.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace {

const Rgb backupNoticeColor{239, 136, 190};
// Three lines: two in the active chunk, one in frozen chunk 2.
const std::string backupLines = "0 400 300 900 300 255 255 255 9\n"
                                "0 400 350 900 350 255 100 100 4.66667\n"
                                "2 400 400 900 400 100 255 100 12\n";

struct BackupTest : testing::Test {
    Desktop desktop;

    void SetUp() override {
        ASSERT_TRUE(openDesktop(desktop)) << "no X server or stage folder";
        std::ofstream(desktop.installation / "User.ini") << formatUserSettings(UserSettings{});
    }
    void TearDown() override { closeDesktop(desktop); }

    std::filesystem::path backup() const { return desktop.installation / "TivSlateBackUpFile"; }

    pid_t startBoard() {
        const pid_t pid = startProgram(desktop, "TivSlate");
        EXPECT_NE(pid, 0);
        const auto window = waitForWindow(desktop, "TivSlate", [](const WindowInfo& w) {
            return w.x == 0 && w.y == 1 && w.width == 1920 && w.height == 1080;
        });
        EXPECT_TRUE(window.has_value()) << "the board never reached full screen";
        return pid;
    }
    // The notification bar over the right half of the top edge, in the backup's colour.
    bool backupNoticeShows() {
        return waitUntil([&] { return countPixels(desktop, 960, 40, 940, 60, backupNoticeColor, 30) > 200; });
    }
    // The main loop runs once the clock shows, after the greeting that opens every start.
    bool clockShows() {
        return waitUntil(
            [&] {
                return countPixels(desktop, 1760, 15, 130, 20, Rgb{160, 200, 255}, 20) > 20;
            },
            60s);
    }
    // A short stroke along y from x to x + 100, its samples seen on the screen.
    void stroke(int x, int y) {
        movePointer(desktop, x, y);
        pause(30ms);
        setLeftButton(desktop, true);
        for (int step = 10; step <= 100; step += 10) {
            movePointer(desktop, x + step, y);
            pause(15ms);
        }
        waitUntil(
            [&] {
                return countPixels(desktop, x + 80, y - 3, 20, 7, Rgb{255, 255, 255}, 10) > 10;
            },
            5s);
        setLeftButton(desktop, false);
    }
    std::size_t savedLines() {
        const std::string saved = readFile(backup());
        return static_cast<std::size_t>(std::count(saved.begin(), saved.end(), '\n'));
    }
};

} // namespace

TEST_F(BackupTest, AStartRestoresTheBackupAndRestartSavesItAgain) {
    writeFile(backup(), backupLines);
    const pid_t pid = startBoard();
    EXPECT_TRUE(backupNoticeShows()) << "no restore notice";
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
    const pid_t pid = startBoard();
    EXPECT_TRUE(backupNoticeShows());
    const auto windows = findWindows(desktop, "TivSlate");
    ASSERT_FALSE(windows.empty());
    closeWindow(desktop, windows.front());
    EXPECT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
    EXPECT_FALSE(std::filesystem::exists(backup()));
}

TEST_F(BackupTest, InkIsSavedTenSecondsAfterWritingAndComesBackAfterARestart) {
    const pid_t first = startBoard();
    // The main loop runs once the clock shows, after the greeting that opens every start.
    ASSERT_TRUE(waitUntil(
        [&] {
            return countPixels(desktop, 1760, 15, 130, 20, Rgb{160, 200, 255}, 20) > 20;
        },
        60s));
    movePointer(desktop, 500, 500);
    pause(50ms);
    setLeftButton(desktop, true);
    for (int x = 500; x <= 900; x += 10) {
        movePointer(desktop, x, 500);
        pause(15ms);
    }
    EXPECT_TRUE(waitUntil(
        [&] {
            return countPixels(desktop, 880, 497, 20, 7, Rgb{255, 255, 255}, 10) > 10;
        },
        5s));
    setLeftButton(desktop, false);
    const auto released = std::chrono::steady_clock::now();

    // Ten worker ticks in front after the last sample, then the file and its notice.
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(backup()); }, 40s)) << "never saved";
    EXPECT_GE(std::chrono::steady_clock::now() - released, 9s);
    EXPECT_TRUE(backupNoticeShows()) << "no save notice";
    const std::string saved = readFile(backup());
    // One segment per frame that saw the pointer move: a slow machine (or a sanitized build)
    // takes fewer than a fast one, but the stroke is always more than a dot.
    EXPECT_GE(std::count(saved.begin(), saved.end(), '\n'), 2);

    std::ofstream(desktop.installation / "Restart").flush();
    ASSERT_EQ(waitForExit(first, 20s), std::optional<int>(0));
    EXPECT_EQ(readFile(backup()), saved);

    // The next start shows the ink again, and says where it came from.
    const pid_t second = startBoard();
    EXPECT_TRUE(backupNoticeShows()) << "no restore notice";
    EXPECT_TRUE(waitUntil([&] {
        return countPixels(desktop, 500, 497, 400, 7, Rgb{255, 255, 255}, 10) > 1000;
    }));
    keepScreenshot(desktop, "backup-ink-restored");
    EXPECT_TRUE(isRunning(second));
}

TEST_F(BackupTest, SteadyWritingAndAButtonHeldStillDoNotHoldTheSaveBack) {
    startBoard();
    ASSERT_TRUE(clockShows());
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
    const pid_t first = startBoard();
    EXPECT_TRUE(backupNoticeShows()) << "no restore notice";
    ASSERT_TRUE(clockShows());
    // The eraser, its strip, then "全部擦除" (the toolbar's layout at 1920 x 1080).
    click(desktop, 862, 1020);
    pause(500ms);
    click(desktop, 862, 1020);
    pause(1s);
    click(desktop, 1156, 902);
    ASSERT_TRUE(waitUntil(
        [&] {
            return countPixels(desktop, 400, 290, 500, 120, Rgb{255, 255, 255}, 10) == 0;
        },
        10s))
        << "nothing erased";
    // Ten seconds later the empty page is the backup.
    ASSERT_TRUE(waitUntil([&] { return readFile(backup()).empty(); }, 40s)) << "the erasure was never saved";
    killProgram(first);

    const pid_t second = startBoard();
    EXPECT_TRUE(backupNoticeShows());
    pause(2s);
    EXPECT_EQ(countPixels(desktop, 380, 280, 540, 140, Rgb{30, 30, 30}, 4), 540 * 140)
        << "the erased ink came back";
    keepScreenshot(desktop, "backup-erased-after-kill");
    EXPECT_TRUE(isRunning(second));
}
