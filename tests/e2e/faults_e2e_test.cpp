// faults_e2e_test.cpp: the board and the settings program running on an installation whose disk
// fills up or turns read-only under them, in a real X server: the autosave says it failed and the
// old backup stays whole; a restart whose save fails keeps the board and its ink, and the settings
// program says that the restart failed; a switch of the settings program says the file could not
// be saved and leaves "User.ini" as it was; boards started while one ends for a restart leave one
// board; a board started on a full or read-only installation says so on its crash screen and
// starts no repair.
//
// The installation lies on a small tmpfs of the test's own (tests/support/small_disk.hpp), which
// needs root; elsewhere the tests skip and say so.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "tests/support/files.hpp"
#include "tests/support/small_disk.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string oldBackup = "0 400 300 900 300 255 255 255 9\n";

std::uintmax_t folderBytes(const fs::path& folder) {
    std::uintmax_t bytes = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
}

struct FaultTest : DesktopTest {
    std::unique_ptr<SmallDisk> disk;

    // The desktop's installation moved onto a disk a little larger than it.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        disk = std::make_unique<SmallDisk>("e2e", folderBytes(desktop.installation) + 4 * 1024 * 1024);
        if (!disk->mounted) GTEST_SKIP() << disk->whyNot;
        fs::copy(desktop.installation, disk->path, fs::copy_options::recursive);
        fs::remove_all(desktop.installation);
        desktop.installation = disk->path;
        writeSettings(desktop, UserSettings{});
    }
    void TearDown() override {
        DesktopTest::TearDown();
        disk.reset();
    }

    std::set<std::string> namesInInstallation() {
        std::set<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(desktop.installation))
            names.insert(entry.path().filename().string());
        return names;
    }
};

} // namespace

TEST_F(FaultTest, OnAFullDiskTheSavesSayTheyFailedAndARestartKeepsTheBoardAndItsInk) {
    const pid_t board = startBoard(desktop);
    // The main loop runs once the greeting's bar has opened. Then a backup of an earlier day lies in the
    // folder (written now, so that no restore notice stands in front of the save's), and the disk is full.
    ASSERT_TRUE(waitForMainLoop(desktop));
    writeFile(desktop.installation / "TivSlateBackUpFile", oldBackup);
    const std::set<std::string> before = namesInInstallation();
    ASSERT_TRUE(disk->fill());

    drawStroke(desktop, {{500, 600}, {900, 600}});
    // Ten worker ticks later the save fails, and the bar says so in the error colour.
    EXPECT_TRUE(waitUntil([&] { return noticeShows(desktop, errorNoticeColour); }, 120s))
        << "no failure notice";
    keepScreenshot(desktop, "autosave-disk-full");
    EXPECT_EQ(readFile(desktop.installation / "TivSlateBackUpFile"), oldBackup);

    // The restart marker's save fails as well: the board stays with its ink, says so once the
    // first notice has gone, and takes the marker back. The old backup is whole.
    const auto failureShows = [&] { return noticeShows(desktop, errorNoticeColour); };
    ASSERT_TRUE(waitUntil([&] { return !failureShows(); }, 60s));
    writeFile(desktop.installation / "Restart", "");
    EXPECT_TRUE(waitUntil([&] { return !fs::exists(desktop.installation / "Restart"); }, 20s))
        << "the marker was not taken back";
    EXPECT_TRUE(waitUntil(failureShows, 30s)) << "no failure notice for the marker's save";
    EXPECT_TRUE(isRunning(board));
    EXPECT_GT(countPixels(desktop, 500, 590, 400, 20, white, 10), 100) << "the ink is gone";
    EXPECT_EQ(readFile(desktop.installation / "TivSlateBackUpFile"), oldBackup);
    std::set<std::string> after = namesInInstallation();
    after.erase("filler");
    EXPECT_EQ(after, before) << "a temporary file was left";

    // The settings program's restart meets the same disk: a switch saved while there was room,
    // then its banner once the disk is full again. It says at once that the restart failed, and
    // the board runs on.
    ASSERT_TRUE(disk->clearFaults());
    const pid_t settings = startProgram(desktop, "TivSlateSet");
    const auto window = waitForWindow(desktop, "TivSlateSetting", [](const WindowInfo& w) {
        return w.x == 320 && w.y == 180 && w.width == 1280 && w.height == 720;
    });
    ASSERT_TRUE(window.has_value());
    pause(1500ms);
    // The notice geometry of settings_e2e_test.cpp: the saved notice, then the banner.
    const int noticeStep = 1080 / 60 + 1080 / 13;
    const auto settingsNoticeShows = [&](int index, Rgb colour) {
        return countPixels(desktop, window->x + 170, window->y + 112 + index * noticeStep + 10, 20, 60,
                           colour, 12) > 100;
    };
    // Table row 3, the light-mode switch, with no notice above.
    click(desktop, window->x + 1130, window->y + 112 + 18 + 3 * (108 + 18) + 108 / 2);
    ASSERT_TRUE(waitUntil([&] { return settingsNoticeShows(1, Rgb{230, 230, 100}); })) << "no restart banner";
    ASSERT_TRUE(disk->fill());
    click(desktop, window->x + 600, window->y + 112 + noticeStep + 1080 / 26);
    EXPECT_TRUE(waitUntil([&] { return settingsNoticeShows(2, errorNoticeColour); }, 20s))
        << "the settings program did not say that the restart failed";
    keepScreenshot(desktop, "settings-restart-refused");
    EXPECT_TRUE(isRunning(settings));
    EXPECT_TRUE(isRunning(board));
    EXPECT_EQ(findWindows(desktop, "TivSlate").size(), 1u);
    EXPECT_FALSE(fs::exists(desktop.installation / "Restart"));
}

TEST_F(FaultTest, InAReadOnlyInstallationASwitchSaysTheSettingsCouldNotBeSaved) {
    const std::string settings = readFile(desktop.installation / "User.ini");
    const pid_t pid = startProgram(desktop, "TivSlateSet");
    const auto window = waitForWindow(desktop, "TivSlateSetting", [](const WindowInfo& w) {
        return w.x == 320 && w.y == 180 && w.width == 1280 && w.height == 720;
    });
    ASSERT_TRUE(window.has_value());
    pause(1500ms);
    ASSERT_TRUE(disk->makeReadOnly());

    // Table row 2, the notifications switch, under the "board not running" notice (the row and
    // notice geometry of settings_e2e_test.cpp).
    const int noticeStep = 1080 / 60 + 1080 / 13;
    click(desktop, window->x + 1130, window->y + 112 + noticeStep + 18 + 2 * (108 + 18) + 108 / 2);
    EXPECT_TRUE(waitUntil([&] {
        return countPixels(desktop, window->x + 170, window->y + 112 + noticeStep + 10, 20, 60,
                           errorNoticeColour, 12) > 100;
    })) << "no failure notice";
    keepScreenshot(desktop, "settings-read-only");
    EXPECT_EQ(readFile(desktop.installation / "User.ini"), settings);
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(FaultTest, AFullOrReadOnlyInstallationAtStartShowsOneScreenThatSaysWhyAndStartsNoRepair) {
    const Rgb crashRed{255, 0, 0};
    const auto repairShows = [&] { return !findWindows(desktop, "TivSlate自动修复终端 X_X").empty(); };
    for (const bool full : {true, false}) {
        SCOPED_TRACE(full ? "full disk" : "read-only folder");
        ASSERT_TRUE(full ? disk->fill() : disk->makeReadOnly());
        const pid_t board = startProgram(desktop, "TivSlate");
        // The packs cannot be taken out: the crash screen, whose description says why in two lines,
        // and the final line one line lower than usual, there from the start.
        ASSERT_TRUE(waitUntil([&] { return countPixels(desktop, 0, 60, 1920, 80, crashRed, 10) > 500; }, 60s))
            << "no crash screen";
        EXPECT_TRUE(
            waitUntil([&] { return countPixels(desktop, 0, 274, 1920, 38, crashRed, 10) > 300; }, 5s));
        EXPECT_TRUE(
            waitUntil([&] { return countPixels(desktop, 0, 525, 1920, 50, crashRed, 10) > 300; }, 5s));
        keepScreenshot(desktop, full ? "crash-disk-full" : "crash-read-only");
        if (full) {
            // Longer than the report takes: the screen stays, and no repair starts the board again.
            pause(17s);
            EXPECT_TRUE(isRunning(board));
            EXPECT_FALSE(repairShows());
        }
        closeWindow(desktop, findWindows(desktop, "TivSlate").front());
        EXPECT_EQ(waitForExit(board, 10s), std::optional<int>(255));
        pause(1s);
        EXPECT_FALSE(repairShows());
        ASSERT_TRUE(disk->clearFaults());
    }
}

// On the installation as it is staged, not on a small disk.
struct RestartFaults : DesktopTest {};

TEST_F(RestartFaults, BoardsStartedWhileTheBoardEndsForARestartLeaveOneBoard) {
    // A user's double click while the settings program restarts the board: two starts, one at
    // once and one a moment later, while the first board ends on the marker; then the settings
    // program's own start once the first board has gone. One board runs in the end.
    writeSettings(desktop, UserSettings{});
    const auto clockShows = [&] { return countPixels(desktop, 1760, 15, 130, 50, themeColour, 20) > 20; };
    const pid_t first = startProgram(desktop, "TivSlate");
    ASSERT_TRUE(waitUntil(clockShows, 40s));
    writeFile(desktop.installation / "Restart", "");
    std::vector<pid_t> later = {startProgram(desktop, "TivSlate")};
    pause(300ms);
    later.push_back(startProgram(desktop, "TivSlate"));
    EXPECT_EQ(waitForExit(first, 20s), std::optional<int>(0));
    later.push_back(startProgram(desktop, "TivSlate"));

    // Every start but one ends with 0, having found the board that runs.
    std::vector<std::optional<int>> exits(later.size());
    const auto ended = [&] {
        std::size_t count = 0;
        for (std::size_t i = 0; i < later.size(); ++i) {
            if (!exits[i]) exits[i] = waitForExit(later[i], 0ms);
            count += exits[i].has_value();
        }
        return count;
    };
    EXPECT_TRUE(waitUntil([&] { return ended() == later.size() - 1; }, 40s)) << ended() << " starts ended";
    // Its main loop runs: the notice that it restored the first board's backup, or the clock.
    EXPECT_TRUE(waitUntil([&] { return clockShows() || noticeShows(desktop, backupNoticeColour); }, 40s));
    pause(2s);
    EXPECT_EQ(ended(), later.size() - 1);
    for (const std::optional<int>& code : exits)
        if (code) {
            EXPECT_EQ(*code, 0);
        }
    EXPECT_EQ(findWindows(desktop, "TivSlate").size(), 1u);
}
