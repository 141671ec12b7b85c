// repair_e2e_test.cpp: the repair program run as the board and the settings program start it,
// in a real X server: it restores a damaged file from "Repair.dll", says so in green, and starts
// the board; an archive with a name that climbs out is refused whole; without the archive it
// says why in red and starts the board all the same; a close ends it without starting anything.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

namespace {

const char* repairTitle = "TivSlate自动修复终端 X_X";
const Rgb green{100, 255, 100};
const Rgb red{255, 100, 100};

struct RepairTest : DesktopTest {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        writeSettings(desktop, UserSettings{});
    }

    std::filesystem::path installed(const char* name) const { return desktop.installation / name; }

    // The repair window: two fifths by one fifth of the screen.
    WindowInfo waitForRepairWindow() {
        const auto window = waitForWindow(
            desktop, repairTitle, [](const WindowInfo& w) { return w.width == 768 && w.height == 216; });
        EXPECT_TRUE(window.has_value()) << "no repair window";
        return window.value_or(WindowInfo{});
    }
    // Pixels of the status text (the upper half of the window) in that colour, where the window
    // is now: when first seen it may still be on its way to the screen's centre.
    int statusPixels(const WindowInfo& seen, Rgb colour) {
        const std::vector<WindowInfo> windows = findWindows(desktop, repairTitle);
        const WindowInfo w = windows.empty() ? seen : windows.front();
        return countPixels(desktop, w.x, w.y, w.width, w.height / 2, colour, 10);
    }
    bool boardStarted() { return !findWindows(desktop, "TivSlate").empty(); }
};

} // namespace

TEST_F(RepairTest, RestoresADamagedPackFromTheArchiveAndStartsTheBoard) {
    const std::string pack = readFile(installed("Virodi.ToolBar.dll"));
    writeFile(installed("Virodi.ToolBar.dll"), "damaged");
    std::filesystem::remove(installed("Virodi.Control.dll"));

    const pid_t pid = startProgram(desktop, "TivSlateFix");
    const WindowInfo window = waitForRepairWindow();
    EXPECT_TRUE(waitUntil([&] { return statusPixels(window, white) > 100; }));
    keepScreenshot(desktop, "repair-running");

    // About eleven seconds of fixed waits and the extraction, then the result in green.
    EXPECT_TRUE(waitUntil([&] { return statusPixels(window, green) > 100; }, 30s));
    keepScreenshot(desktop, "repair-succeeded");
    EXPECT_EQ(readFile(installed("Virodi.ToolBar.dll")), pack);
    EXPECT_TRUE(std::filesystem::exists(installed("Virodi.Control.dll")));
    EXPECT_TRUE(std::filesystem::exists(installed("Repair.dll")));
    EXPECT_FALSE(std::filesystem::exists(installed("Repair.zip")));
    EXPECT_TRUE(std::filesystem::exists(installed("temp/Fonter.ttf")));

    // Six seconds later the board starts and the repair program ends with 0.
    EXPECT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
    EXPECT_TRUE(waitUntil([&] { return boardStarted(); }, 20s));
}

TEST_F(RepairTest, AnArchiveWithANameThatClimbsOutIsRefusedWholeAndSaysSo) {
    // The archive's first entry would repair a pack; its second climbs out of the installation.
    const std::string outside = "tivslate-repair-escape-" + std::to_string(getpid());
    writeFile(installed("Virodi.ToolBar.dll"), "damaged");
    ASSERT_TRUE(writeZipFile(installed("Repair.dll"),
                             {{"Virodi.ToolBar.dll", "restored"}, {"../" + outside, "escaped"}}));

    const pid_t pid = startProgram(desktop, "TivSlateFix");
    const WindowInfo window = waitForRepairWindow();
    EXPECT_TRUE(waitUntil([&] { return statusPixels(window, red) > 100; }, 30s)) << "no failure text";
    keepScreenshot(desktop, "repair-refused");
    EXPECT_FALSE(std::filesystem::exists(desktop.installation.parent_path() / outside));
    EXPECT_EQ(readFile(installed("Virodi.ToolBar.dll")), "damaged");
    EXPECT_TRUE(std::filesystem::exists(installed("Repair.dll")));
    EXPECT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
}

TEST_F(RepairTest, WithoutTheArchiveItShowsTheErrorCodeAndStartsTheBoardAllTheSame) {
    std::filesystem::remove(installed("Repair.dll"));
    const pid_t pid = startProgram(desktop, "TivSlateFix");
    const WindowInfo window = waitForRepairWindow();
    EXPECT_TRUE(waitUntil([&] { return statusPixels(window, red) > 100; }, 30s));
    keepScreenshot(desktop, "repair-failed");
    EXPECT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
    EXPECT_TRUE(waitUntil([&] { return boardStarted(); }, 20s));
}

TEST_F(RepairTest, ClosingTheWindowEndsItWithoutStartingTheBoard) {
    const pid_t pid = startProgram(desktop, "TivSlateFix");
    const WindowInfo window = waitForRepairWindow();
    closeWindow(desktop, window);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
    pause(1s);
    EXPECT_FALSE(boardStarted());
    EXPECT_TRUE(std::filesystem::exists(installed("Repair.dll")));
}
