// settings_e2e_test.cpp: the settings program started and used as a user would, in a real X
// server: its page with and without a running board, a switch rewriting "User.ini", the restart
// banner bringing the board back with the new settings, the restore handing over to the repair
// program, safe mode's grey page, and the light page's background and icons.
#include "tests/e2e/harness.hpp"

#include "board/shell/settings_file.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

struct SettingsTest : testing::Test {
    Desktop desktop;

    void SetUp() override { ASSERT_TRUE(openDesktop(desktop)) << "no X server or stage folder"; }
    void TearDown() override { closeDesktop(desktop); }

    void writeSettings(const UserSettings& settings) {
        std::ofstream(desktop.installation / "User.ini") << formatUserSettings(settings);
    }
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

    pid_t startBoard() {
        const pid_t pid = startProgram(desktop, "TivSlate");
        EXPECT_NE(pid, 0);
        const auto window = waitForWindow(desktop, "TivSlate", [](const WindowInfo& w) {
            return w.x == 0 && w.y == 1 && w.width == 1920 && w.height == 1080;
        });
        EXPECT_TRUE(window.has_value()) << "the board never reached full screen";
        return pid;
    }
};

const Rgb notRunningColour{150, 200, 255};
const Rgb savedColour{100, 255, 100};
const Rgb bannerColour{230, 230, 100};

TEST_F(SettingsTest, WithoutBoardThePageOpensWithItsNoticeAndASwitchRewritesTheFile) {
    writeSettings(UserSettings{});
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

TEST_F(SettingsTest, WithBoardTheBannerRestartsTheBoardWithTheNewSettings) {
    writeSettings(UserSettings{});
    startBoard();
    EXPECT_TRUE(waitUntil([&] { return pixelAt(desktop, 960, 540) == Rgb{30, 30, 30}; }));
    pid_t pid = 0;
    const auto window = startSettings(pid);
    ASSERT_TRUE(window.has_value());
    EXPECT_FALSE(noticeShows(*window, 0, notRunningColour));

    // Table row 3, the light-mode switch, with no notice above.
    tapInWindow(*window, controlX, rowCentre(3, 0));
    EXPECT_TRUE(waitUntil([&] { return readSettings().whiteBoard; }, 10s));
    EXPECT_TRUE(waitUntil([&] { return noticeShows(*window, 1, bannerColour); }, 10s));
    EXPECT_TRUE(noticeShows(*window, 0, savedColour));
    pause(700ms);
    keepScreenshot(desktop, "settings-banner");

    // A press on the banner: the board saves and quits, comes back light, the settings end.
    tapInWindow(*window, 600, 112 + noticeStep + 1080 / 26);
    EXPECT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
    const auto board = waitForWindow(
        desktop, "TivSlate",
        [](const WindowInfo& w) { return w.x == 0 && w.y == 1 && w.width == 1920 && w.height == 1080; }, 30s);
    EXPECT_TRUE(board.has_value()) << "the board did not come back";
    EXPECT_TRUE(waitUntil(
        [&] {
            return pixelAt(desktop, 960, 540) == Rgb{230, 230, 230} &&
                   pixelAt(desktop, 1800, 1000) == Rgb{230, 230, 230};
        },
        30s))
        << "the board did not come back with the white board";
    keepScreenshot(desktop, "settings-board-restarted");
}

TEST_F(SettingsTest, RestoreWritesTheMarkerAndStartsTheRepairProgram) {
    if (std::getenv("TIVSLATE_E2E_WINE") != nullptr)
        GTEST_SKIP() << "the probe repair program is a shell script";
    writeSettings(UserSettings{});
    // A repair program that only shows it was started, in the installation's folder.
    const auto repair = desktop.installation / "TivSlateFix";
    std::filesystem::remove(repair);
    writeFile(repair, "#!/bin/sh\n: > RepairStarted\n");
    std::filesystem::permissions(repair, std::filesystem::perms::owner_all);

    pid_t pid = 0;
    const auto window = startSettings(pid);
    ASSERT_TRUE(window.has_value());
    // Table row 12, the restore option, is below the window: scroll it up with the wheel.
    movePointer(desktop, window->x + 640, window->y + 400);
    turnWheel(desktop, -60);
    pause(1500ms);
    keepScreenshot(desktop, "settings-scrolled");
    // At the bottom limit the list's offset is 9H/11 - the notice area - 15 row steps.
    const int bottomOffset = 9 * 720 / 11 - noticeStep - 15 * rowStep;
    const int restoreCentre = bottomOffset + noticeStep + 18 + 12 * rowStep + 54;
    tapInWindow(*window, controlX, restoreCentre);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
    EXPECT_TRUE(exists("Restore"));
    EXPECT_TRUE(waitUntil([&] { return exists("RepairStarted"); }, 10s))
        << "the repair program was not started";
}

TEST_F(SettingsTest, SafeModeShowsTheGreyPageAndTheSafeIconEverywhere) {
    UserSettings settings;
    settings.safeMode = true;
    writeSettings(settings);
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
        writeSettings(settings);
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
