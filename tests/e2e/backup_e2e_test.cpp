// backup_e2e_test.cpp: the backup file across the board's ends and starts, in a real X server:
// a start restores it and says so, "Restart" saves the page and ends the board, a normal end
// deletes it.
#include "tests/e2e/harness.hpp"

#include "board/shell/settings_file.hpp"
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
