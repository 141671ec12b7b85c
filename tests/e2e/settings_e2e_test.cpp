// settings_e2e_test.cpp: the settings program started and used as a user would, in a real X
// server: its page with and without a running board, a switch rewriting "User.ini", the restart
// banner bringing the board back with the new settings and its ink, and the restore handing over
// to the repair program, which starts the board again with its ink, both while the board's
// extension launcher is open; safe mode's grey page, and the light page's background and icons.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "contract/settings_file.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace {

// On a 1920 x 1080 screen the window is 1280 x 720. Rows are SH/10 = 108 tall with gaps of
// SH/60 = 18; at rest the list's top lies at 2H/11 - SH/60 = 112 plus the notice area (101 per
// notice) plus one gap.
constexpr int rowStep = 108 + 18;
constexpr int noticeStep = 1080 / 60 + 1080 / 13;
constexpr int controlX = 1130; // in the control zone, on the switches

int rowCentre(int tableRow, int notices) {
    return 112 + notices * noticeStep + 18 + tableRow * rowStep + 108 / 2;
}

struct SettingsTest : DesktopTest {
    UserSettings readSettings() {
        UserSettings settings;
        readUserSettingsFile(desktop.installation / "User.ini", settings);
        return settings;
    }
    bool exists(const char* name) { return std::filesystem::exists(desktop.installation / name); }

    // Starts the settings program and waits until its window shows and the list has come to
    // rest (the section icon of the first header sits at its place).
    std::optional<WindowInfo> startSettings(pid_t& pid) {
        pid = startProgram(desktop, "TivSlateSet");
        EXPECT_NE(pid, 0);
        // Centred on the screen.
        auto window = waitForWindow(desktop, "TivSlateSetting", [](const WindowInfo& w) {
            return w.x == 320 && w.y == 180 && w.width == 1280 && w.height == 720;
        });
        EXPECT_TRUE(window.has_value()) << "no settings window of 1280 x 720 in the screen's middle";
        if (window) pause(1500ms);
        return window;
    }

    void tapInWindow(const WindowInfo& window, int x, int y) { click(desktop, window.x + x, window.y + y); }

    // The accent bar of notice `index`, in its colour.
    bool noticeShows(const WindowInfo& window, int index, Rgb colour) {
        const int top = 112 + index * noticeStep;
        return countPixels(desktop, window.x + 170, window.y + top + 10, 20, 60, colour, 12) > 100;
    }

    // The launcher's blur spreads the stroke at x = 110 to x = 95.
    bool launcherOpen(Rgb board) { return std::abs(pixelAt(desktop, 95, 300).r - board.r) > 10; }
    // "更多" at the toolbar's right end; a press that a loaded machine's board misses is made
    // once more.
    bool openLauncher(Rgb board) {
        pause(500ms);
        for (int attempt = 0; attempt < 2; ++attempt) {
            tap(desktop, moreButton);
            if (waitUntil([&] { return launcherOpen(board); }, 30s)) return true;
        }
        return false;
    }
    bool waitForFullScreenBoard(std::chrono::milliseconds timeout = 30s) {
        return waitForWindow(desktop, "TivSlate", boardCoversTheScreen, timeout).has_value();
    }
    // Table row 12, the restore option, is below the window: the wheel scrolls it up to the
    // list's bottom limit, where the list's offset is 9H/11 - the notice area - 15 row steps.
    void tapRestore(const WindowInfo& window) {
        movePointer(desktop, window.x + 640, window.y + 400);
        turnWheel(desktop, -60);
        pause(1500ms);
        keepScreenshot(desktop, "settings-scrolled");
        tapInWindow(window, controlX, 9 * 720 / 11 - 15 * rowStep + 18 + 12 * rowStep + 54);
    }
};

const Rgb notRunningColour{150, 200, 255};
const Rgb savedColour{100, 255, 100};
const Rgb bannerColour{230, 230, 100};

TEST_F(SettingsTest, WithoutBoardThePageOpensWithItsNoticeAndASwitchRewritesTheFile) {
    writeSettings(desktop, UserSettings{});
    pid_t pid = 0;
    const auto window = startSettings(pid);
    ASSERT_TRUE(window.has_value());
    EXPECT_TRUE(waitUntil([&] { return noticeShows(*window, 0, notRunningColour); }, 10s));
    keepScreenshot(desktop, "settings-without-board");

    // Table row 2, the notifications switch, under the one notice.
    tapInWindow(*window, controlX, rowCentre(2, 1));
    EXPECT_TRUE(waitUntil([&] { return !readSettings().enableMsg; }, 10s)) << "User.ini was not rewritten";
    const UserSettings written = readSettings();
    EXPECT_EQ(formatUserSettings(written), readFile(desktop.installation / "User.ini"));
    EXPECT_TRUE(written.fixLine);
    EXPECT_TRUE(waitUntil([&] { return noticeShows(*window, 1, savedColour); }, 10s));
    pause(700ms);
    keepScreenshot(desktop, "settings-saved");
    // No banner without a board.
    EXPECT_FALSE(noticeShows(*window, 2, bannerColour));
    // The icons' pictures were deleted once loaded.
    for (const auto& entry : std::filesystem::directory_iterator(desktop.installation))
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(SettingsTest, WithTheLauncherOpenTheBannerAndTheRestoreEachLeaveOneBoardThatKeepsItsInk) {
    writeSettings(desktop, UserSettings{});
    const pid_t first = startBoard(desktop);
    EXPECT_TRUE(waitUntil([&] { return pixelAt(desktop, 960, 540) == darkBoard; }));
    // A stroke left of where the launcher's panel stands; the launcher blurs it. Behind the
    // settings window the launcher keeps its loop (it draws nothing while the board has no
    // focus, so it cannot be closed by the taps there).
    drawStroke(desktop, {{110, 150}, {110, 400}});
    ASSERT_TRUE(waitUntil([&] { return pixelAt(desktop, 110, 300).r > 200; }));
    ASSERT_TRUE(openLauncher(darkBoard));
    pid_t pid = 0;
    auto window = startSettings(pid);
    ASSERT_TRUE(window.has_value());
    EXPECT_FALSE(noticeShows(*window, 0, notRunningColour));

    // Table row 3, the light-mode switch, with no notice above.
    tapInWindow(*window, controlX, rowCentre(3, 0));
    EXPECT_TRUE(waitUntil([&] { return readSettings().whiteBoard; }, 10s));
    EXPECT_TRUE(waitUntil([&] { return noticeShows(*window, 1, bannerColour); }, 10s));
    EXPECT_TRUE(noticeShows(*window, 0, savedColour));
    pause(700ms);
    keepScreenshot(desktop, "settings-banner");

    // A press on the banner: the board saves and quits from its launcher, comes back light with
    // the stroke, and the settings program ends without a failure.
    tapInWindow(*window, 600, 112 + noticeStep + 1080 / 26);
    EXPECT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
    EXPECT_EQ(waitForExit(first, 20s), std::optional<int>(0));
    EXPECT_TRUE(waitForFullScreenBoard()) << "the board did not come back";
    EXPECT_TRUE(waitUntil(
        [&] {
            return pixelAt(desktop, 960, 540) == lightBoard && pixelAt(desktop, 1800, 1000) == lightBoard;
        },
        30s))
        << "the board did not come back with the white board";
    EXPECT_TRUE(waitUntil([&] { return pixelAt(desktop, 110, 300).r < 100; }, 30s)) << "the ink is gone";
    keepScreenshot(desktop, "settings-board-restarted");

    // "还原TivSlate" with the launcher open again: the board saves and ends, the repair runs and
    // starts one board, which brings the stroke back.
    if (std::getenv("TIVSLATE_E2E_WINE") != nullptr) return;
    ASSERT_TRUE(openLauncher(lightBoard));
    window = startSettings(pid);
    ASSERT_TRUE(window.has_value());
    tapRestore(*window);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
    EXPECT_TRUE(waitUntil([&] { return findWindows(desktop, "TivSlate").empty(); }, 20s))
        << "the board did not end for the repair";
    EXPECT_TRUE(waitForFullScreenBoard(90s)) << "the repair did not start the board";
    EXPECT_TRUE(waitUntil([&] { return pixelAt(desktop, 110, 300).r < 100; }, 30s)) << "the ink is gone";
    pause(2s);
    EXPECT_EQ(findWindows(desktop, "TivSlate").size(), 1u);
    EXPECT_FALSE(exists("Restore"));
    keepScreenshot(desktop, "settings-board-repaired");
}

TEST_F(SettingsTest, RestoreWritesTheMarkerAndStartsTheRepairProgram) {
    if (std::getenv("TIVSLATE_E2E_WINE") != nullptr)
        GTEST_SKIP() << "the probe repair program is a shell script";
    writeSettings(desktop, UserSettings{});
    // A repair program that only shows it was started, in the installation's folder.
    const auto repair = desktop.installation / "TivSlateFix";
    std::filesystem::remove(repair);
    writeFile(repair, "#!/bin/sh\n: > RepairStarted\n");
    std::filesystem::permissions(repair, std::filesystem::perms::owner_all);

    pid_t pid = 0;
    const auto window = startSettings(pid);
    ASSERT_TRUE(window.has_value());
    tapRestore(*window);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
    EXPECT_TRUE(exists("Restore"));
    EXPECT_TRUE(waitUntil([&] { return exists("RepairStarted"); }, 10s))
        << "the repair program was not started";
}

TEST_F(SettingsTest, SafeModeShowsTheGreyPageAndTheSafeIconEverywhere) {
    UserSettings settings;
    settings.safeMode = true;
    writeSettings(desktop, settings);
    pid_t pid = 0;
    const auto window = startSettings(pid);
    ASSERT_TRUE(window.has_value());
    keepScreenshot(desktop, "settings-safe-mode");
    // The right margin beside the cards is the plain grey background.
    EXPECT_EQ(pixelAt(desktop, window->x + 1240, window->y + 650), (Rgb{150, 150, 150}));
    // The header shows the safe image (white), none of the program icon's blue or orange.
    EXPECT_EQ(countPixels(desktop, window->x + 16, window->y + 12, 96, 96, Rgb{255, 200, 112}, 20), 0);
    EXPECT_EQ(countPixels(desktop, window->x + 16, window->y + 12, 96, 96, Rgb{160, 200, 255}, 20), 0);
    EXPECT_GT(countPixels(desktop, window->x + 16, window->y + 12, 96, 96, Rgb{255, 255, 255}, 20), 100);
    // No pack was opened: no picture lies in the installation.
    for (const auto& entry : std::filesystem::directory_iterator(desktop.installation))
        EXPECT_NE(entry.path().extension(), ".png") << entry.path();
}

TEST_F(SettingsTest, EveryLookKeepsItsCardsAndIconsVisible) {
    struct Look {
        const char* name;
        bool light;
        bool safe;
        // The right margin beside the cards; this desktop composes no backdrop.
        Rgb background;
        // The icons' colour on the cards.
        Rgb icon;
    };
    const Look looks[] = {
        {"settings-dark", false, false, Rgb{16, 16, 16}, Rgb{255, 255, 255}},
        {"settings-dark-safe", false, true, Rgb{150, 150, 150}, Rgb{255, 255, 255}},
        {"settings-light", true, false, Rgb{210, 210, 210}, Rgb{0, 0, 0}},
        {"settings-light-safe", true, true, Rgb{210, 210, 210}, Rgb{0, 0, 0}},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.name);
        UserSettings settings;
        settings.whiteBoard = look.light;
        settings.safeMode = look.safe;
        writeSettings(desktop, settings);
        pid_t pid = 0;
        const auto window = startSettings(pid);
        ASSERT_TRUE(window.has_value());
        keepScreenshot(desktop, look.name);
        EXPECT_EQ(pixelAt(desktop, window->x + 1240, window->y + 650), look.background);
        // The first option's icon on its card (one notice stands above the list), and the
        // header's icon.
        const int iconLeft = window->x + 2 * 1280 / 15 + 1920 / 100;
        EXPECT_GT(countPixels(desktop, iconLeft, window->y + rowCentre(1, 1) - 27, 54, 54, look.icon, 20),
                  100);
        if (look.safe) {
            EXPECT_GT(countPixels(desktop, window->x + 16, window->y + 12, 96, 96, look.icon, 20), 100);
        }
        killProgram(pid);
        EXPECT_TRUE(waitUntil([&] { return findWindows(desktop, "TivSlateSetting").empty(); }, 10s));
    }
}

} // namespace
