// welcome_e2e_test.cpp: first starts and damaged installations, run as a user would in a real
// X server: the intro and the typed welcome before the board and its default settings file; a
// missing toolbar pack that ends in the crash screen, the error log and the counter, and the
// repair program that restores the pack and starts a board that runs; the final screen after
// five crashes in a row; an update pack that replaces the programs and the running board's font
// whole, and shows its slideshow.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "assets/asset_pack.hpp"
#include "kit/sfml_compat.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const Rgb crashRed{255, 0, 0};

struct FirstStartTest : DesktopTest {
    std::filesystem::path installed(const char* name) const { return desktop.installation / name; }
    bool exists(const char* name) const { return std::filesystem::exists(installed(name)); }

    // The hint "点击任意区域继续" below the typed sentence (size 25 from y 840), in the theme
    // colour, once the welcome has faded in; the rows below the intro's name (810 to about 845).
    bool welcomeShows() { return countPixels(desktop, 840, 851, 240, 20, themeColour, 20) > 40; }
    bool crashScreenShows() { return countPixels(desktop, 0, 60, 1920, 80, crashRed, 10) > 500; }
    bool windowShows(const char* title) { return !findWindows(desktop, title).empty(); }
    ino_t inode(const std::string& name) const {
        struct stat status {};
        return stat(installed(name.c_str()).c_str(), &status) == 0 ? status.st_ino : 0;
    }

    // Clicks the welcome away and waits for the board behind it.
    void leaveWelcome() {
        ASSERT_TRUE(waitUntil([&] { return welcomeShows(); }, 60s)) << "no welcome";
        click(desktop, 960, 300);
        EXPECT_TRUE(waitUntil([&] { return exists("User.ini"); }, 20s));
        // The board's main loop runs once the greeting's bar has opened.
        EXPECT_TRUE(waitForMainLoop(desktop));
    }
};

std::string packEntry(const std::string& name, const std::string& payload) {
    return std::string(AssetPack::marker) + name + "\n" + payload + "\n" + assetPackTerminator();
}

} // namespace

TEST_F(FirstStartTest, IntroAndTypedWelcomeThenTheBoardWithDefaultSettings) {
    const pid_t pid = startProgram(desktop, "TivSlate");
    // The intro draws the program's icon and the toolbar's icons around the middle.
    EXPECT_TRUE(
        waitUntil([&] { return countPixels(desktop, 460, 140, 1000, 800, themeColour, 30) > 200; }, 30s));
    keepScreenshot(desktop, "welcome-intro");
    ASSERT_TRUE(waitUntil([&] { return welcomeShows(); }, 60s));
    pause(1500ms); // a sentence types itself in
    keepScreenshot(desktop, "welcome-sentence");
    EXPECT_FALSE(exists("User.ini"));

    click(desktop, 960, 300);
    EXPECT_TRUE(waitUntil([&] { return exists("User.ini"); }, 20s));
    pause(100ms);
    EXPECT_EQ(readFile(installed("User.ini")), formatUserSettings(UserSettings{}));
    EXPECT_TRUE(waitForMainLoop(desktop));
    keepScreenshot(desktop, "welcome-then-board");
    EXPECT_TRUE(isRunning(pid));
    // The pictures and icons taken out of their packs are gone again.
    for (const char* name : {"start1.png", "start2.png", "start3.png", "pen.png", "more.png"})
        EXPECT_FALSE(exists(name)) << name;
}

TEST_F(FirstStartTest, AMissingToolbarPackCrashesAndTheRepairBringsTheBoardBack) {
    std::filesystem::remove(installed("Virodi.ToolBar.dll"));
    const pid_t board = startProgram(desktop, "TivSlate");

    ASSERT_TRUE(waitUntil([&] { return crashScreenShows(); }, 60s)) << "no crash screen";
    EXPECT_TRUE(waitUntil([&] { return readFile(installed("Wrongnum")) == "1"; }, 5s));
    EXPECT_TRUE(waitUntil([&] { return exists("TivSlateError.log"); }, 5s));
    keepScreenshot(desktop, "crash-screen");
    const std::string log = readFile(installed("TivSlateError.log"));
    EXPECT_EQ(log.rfind("发生错误的模块：Virodi.ToolBar.dll\n"
                        "错误描述：TivSlate发生了严重的错误，在收集完数据后，将会重新启动\n时间：",
                        0),
              0u)
        << log;
    EXPECT_FALSE(windowShows("TivSlate自动修复终端 X_X"));

    // About fifteen seconds later the board ends with -1 and the repair program takes over.
    EXPECT_EQ(waitForExit(board, 40s), std::optional<int>(255));
    EXPECT_TRUE(waitUntil([&] { return windowShows("TivSlate自动修复终端 X_X"); }, 10s));
    EXPECT_TRUE(waitUntil([&] { return exists("Virodi.ToolBar.dll"); }, 30s));

    // The repaired board starts, greets the user again (there is still no settings file) and runs;
    // reaching its main loop counts as a good start.
    leaveWelcome();
    keepScreenshot(desktop, "crash-repaired-board");
    EXPECT_FALSE(exists("Wrongnum"));
}

TEST_F(FirstStartTest, AfterFiveCrashesInARowTheFinalScreenStaysUntilClosed) {
    std::filesystem::remove(installed("Virodi.ToolBar.dll"));
    writeFile(installed("Wrongnum"), "5");
    const pid_t board = startProgram(desktop, "TivSlate");
    ASSERT_TRUE(waitUntil([&] { return crashScreenShows(); }, 60s));
    // "异常次数过多，不再重新启动。" below the error code.
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 0, 475, 1920, 45, crashRed, 10) > 300; }, 5s));
    keepScreenshot(desktop, "crash-final-screen");

    pause(17s); // longer than the report takes
    EXPECT_TRUE(isRunning(board));
    EXPECT_FALSE(windowShows("TivSlate自动修复终端 X_X"));
    EXPECT_EQ(readFile(installed("Wrongnum")), "5");

    closeWindow(desktop, findWindows(desktop, "TivSlate").front());
    EXPECT_EQ(waitForExit(board, 10s), std::optional<int>(255));
    pause(1s);
    EXPECT_FALSE(windowShows("TivSlate自动修复终端 X_X"));
}

TEST_F(FirstStartTest, AnUpdatePackReplacesTheProgramsAndTheFontOfTheRunningBoardAndShowsItsSlideshow) {
    // A slide in landscape, as update pictures are: blue turning green from left to right.
    sf::Image slide = makeImage(960, 540);
    for (unsigned y = 0; y < 540; ++y)
        for (unsigned x = 0; x < 960; ++x)
            setPixelAt(slide, x, y, sf::Color(40, static_cast<std::uint8_t>(x * 200 / 960), 200, 255));
    ASSERT_TRUE(slide.saveToFile((desktop.installation / "made.png").string()));
    const std::string picture = readFile(installed("made.png"));
    std::filesystem::remove(installed("made.png"));
    // The update carries the programs (the board's own file among them, while it runs) and the
    // font that the running board has open; its list names the repair archive too.
    const std::string suffix = exists("TivSlate.exe") ? ".exe" : "";
    const std::vector<std::string> carried = {"TivSlate" + suffix, "TivSlateSet" + suffix, "Fonter.dll"};
    std::string pack = packEntry("Virodi.Tag.dll", picture) +
                       packEntry("Update.ini", "2\nslide.png Repair.dll\n") + packEntry("slide.png", picture);
    std::map<std::string, ino_t> before;
    std::map<std::string, std::string> contents;
    for (const std::string& name : carried) {
        contents[name] = readFile(installed(name.c_str()));
        pack += packEntry(name, contents[name]);
        before[name] = inode(name);
    }
    const std::string archive = readFile(installed("Repair.dll"));
    writeFile(installed("Update.dll"), pack);
    startProgram(desktop, "TivSlate");

    // The title "TivSlate正在更新： Alpha  4.0.1" in the top left corner, the picture in the middle.
    ASSERT_TRUE(waitUntil([&] { return countPixels(desktop, 30, 15, 500, 50, themeColour, 20) > 100; }, 30s));
    EXPECT_EQ(readFile(installed("Virodi.Tag.dll")), picture);
    // Each file was replaced whole, by a new file under its name; the programs are still programs.
    for (const std::string& name : carried) {
        EXPECT_NE(inode(name), before[name]) << name << " was written in place";
        EXPECT_TRUE(readFile(installed(name.c_str())) == contents[name]) << name;
        if (name != "Fonter.dll") {
            EXPECT_NE(std::filesystem::status(installed(name.c_str())).permissions() &
                          std::filesystem::perms::owner_exec,
                      std::filesystem::perms::none)
                << name;
        }
    }
    EXPECT_EQ(readFile(installed("Repair.dll")), archive);
    EXPECT_FALSE(exists("Update.ini"));
    EXPECT_FALSE(exists("slide.png"));
    EXPECT_TRUE(exists("Update.dll"));
    pause(1500ms); // the picture slides in
    keepScreenshot(desktop, "update-screen");
    // The picture, grown to half the screen's width, covers the middle.
    EXPECT_LT(countPixels(desktop, 860, 390, 200, 200, darkBoard, 5), 40000 - 1000);

    // A close request ends the update screen; the welcome follows, drawn in the font the board
    // opened before the update, and the board runs on.
    closeWindow(desktop, findWindows(desktop, "TivSlate").front());
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 30, 15, 500, 50, themeColour, 20) == 0; }, 10s));
    leaveWelcome();
}

TEST_F(FirstStartTest, AnUpdatePackWhoseNamesClimbOutWritesAndDeletesNothingOutside) {
    // The list names a picture above the installation, and an entry climbs out: the reader stops
    // at that entry (the one after it stays unread) and the installer deletes nothing outside.
    const std::string tag = "tivslate-update-escape-" + std::to_string(getpid());
    const std::filesystem::path above = desktop.installation.parent_path();
    writeFile(above / (tag + ".png"), "kept");
    const std::string tagIcon = readFile(installed("Virodi.Tag.dll"));
    writeFile(installed("Update.dll"), packEntry("Update.ini", "1\n../" + tag + ".png\n") +
                                           packEntry("../" + tag + ".txt", "escaped") +
                                           packEntry("Virodi.Tag.dll", "not reached"));
    startProgram(desktop, "TivSlate");

    ASSERT_TRUE(waitUntil([&] { return countPixels(desktop, 30, 15, 500, 50, themeColour, 20) > 100; }, 30s))
        << "no update screen";
    EXPECT_FALSE(std::filesystem::exists(above / (tag + ".txt")));
    EXPECT_EQ(readFile(above / (tag + ".png")), "kept");
    EXPECT_EQ(readFile(installed("Virodi.Tag.dll")), tagIcon);
    std::filesystem::remove(above / (tag + ".png"));

    closeWindow(desktop, findWindows(desktop, "TivSlate").front());
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 30, 15, 500, 50, themeColour, 20) == 0; }, 10s));
    leaveWelcome();
}
