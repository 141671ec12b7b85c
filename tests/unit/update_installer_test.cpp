// update_installer_test.cpp: the update's timetable in order under a fake clock, the picture
// list, the displayed progress, the status cross-fade, the slideshow and its dots, and the
// installation of a pack into a scratch installation.
#include "board/update/update_installer.hpp"

#include "assets/asset_pack.hpp"
#include "board/records/app_state.hpp"
#include "board/services/notifications.hpp"
#include "kit/kit_state.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/window.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

TEST(UpdateTimetable, StepsInOrderOverFortySevenSeconds) {
    struct Seen {
        int progress;
        std::string text;
        int sleep;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> seen;
    runUpdateTimetable([&](int ms) {
        const std::lock_guard lock(app.updateStatusLock);
        seen.push_back({app.updateProgress, app.updateStatusText, ms});
    });
    const std::vector<Seen> expected = {
        {0, "正在准备更新的文件", 5000}, {0, "正在更新", 5000},   {20, "正在更新", 5000},
        {40, "正在更新", 2000},          {48, "正在更新", 2000},  {53, "正在更新", 3000},
        {60, "正在更新", 3000},          {70, "正在更新", 2000},  {90, "正在更新", 3000},
        {98, "正在更新", 5000},          {100, "正在更新", 2000}, {100, "正在校验文件完整性", 7000},
        {110, "更新完成", 3000},
    };
    EXPECT_EQ(seen, expected);
    int total = 0;
    for (const Seen& step : seen)
        total += step.sleep;
    EXPECT_EQ(total, 47000);
    EXPECT_EQ(app.updateProgress, 120);
}

TEST(UpdateTimetable, TheScreenReadsTheStatusWhileTheTimerThreadChangesIt) {
    // The timer on its own thread without its waits, the screen's reads as fast as they come:
    // every text seen is one of the timetable's, in its order (ThreadSanitizer checks the rest).
    const std::vector<std::string> texts = {"正在准备更新的文件", "正在更新", "正在校验文件完整性",
                                            "更新完成"};
    app.updateProgress = 0;
    {
        const std::lock_guard lock(app.updateStatusLock);
        app.updateStatusText = texts.front();
    }
    std::thread timer(runUpdateTimetable, [](int) { std::this_thread::yield(); });
    std::size_t at = 0;
    int progress = 0;
    while (progress != 120) {
        progress = app.updateProgress;
        const std::string status = updateStatus();
        while (at < texts.size() && texts[at] != status)
            ++at;
        if (at == texts.size()) {
            ADD_FAILURE() << "out of order or unknown: " << status;
            break;
        }
    }
    timer.join();
    EXPECT_EQ(updateStatus(), "更新完成");
}

TEST(UpdateList, CountThenNamesSeparatedByAnyWhitespace) {
    struct Case {
        const char* text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"3\na.png b.png\n\tc.png\nextra.png", {"a.png", "b.png", "c.png"}},
        {"2 only.png", {"only.png"}},
        {"pictures a.png", {}},
        {"0 a.png", {}},
        {"-1 a.png", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::istringstream list(c.text);
        EXPECT_EQ(readUpdatePictureNames(list), c.names) << c.text;
    }
}

TEST(UpdateScreen, DisplayedProgressClimbsOverSixtyFramesAndPicksUpLaterJumps) {
    UpdateScreen screen;
    screen.progressFrame = 61;
    screen.displayedProgress = 20;
    std::vector<int> shown;
    for (int i = 0; i < 62; ++i) {
        advanceDisplayedProgress(screen, 40);
        shown.push_back(screen.displayedProgress);
    }
    EXPECT_EQ(shown.front(), 20);
    EXPECT_GT(shown[10], 30); // the curve is steep at first
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_EQ(shown[60], 40);

    // A jump while an animation runs: the running one ends first, then the next one starts.
    screen.progressFrame = 61;
    advanceDisplayedProgress(screen, 48); // starts 40 -> 48
    for (int i = 0; i < 30; ++i)
        advanceDisplayedProgress(screen, 48);
    for (int i = 0; i < 31; ++i)
        advanceDisplayedProgress(screen, 53);
    EXPECT_EQ(screen.displayedProgress, 53);
    EXPECT_EQ(screen.progressFrame, 61);
    advanceDisplayedProgress(screen, 53);
    EXPECT_EQ(screen.displayedProgress, 53);
}

TEST(UpdateScreen, StatusCrossFadeRisesOutAndIn) {
    UpdateScreen screen;
    const int V = 1080;
    StatusFade first = advanceStatus(screen, "正在准备更新的文件", V);
    EXPECT_EQ(first.shownAlpha, 0);
    EXPECT_EQ(first.shownDrop, 54);
    EXPECT_EQ(first.previousAlpha, 0); // nothing shown before
    for (int i = 0; i < 61; ++i)
        first = advanceStatus(screen, "正在准备更新的文件", V);
    EXPECT_EQ(first.shownAlpha, 255);
    EXPECT_EQ(first.shownDrop, 0);

    StatusFade change = advanceStatus(screen, "正在更新", V);
    EXPECT_EQ(screen.previousStatus, "正在准备更新的文件");
    EXPECT_EQ(change.previousAlpha, 0); // the old line is drawn from the next frame on
    change = advanceStatus(screen, "正在更新", V);
    EXPECT_GT(change.previousAlpha, 250);
    EXPECT_LT(change.shownAlpha, 5);
    for (int i = 0; i < 29; ++i)
        change = advanceStatus(screen, "正在更新", V);
    // Half way both lines are half faded.
    EXPECT_NEAR(change.previousAlpha, 127, 2);
    EXPECT_NEAR(change.shownAlpha, 127, 2);
    EXPECT_NEAR(change.previousLift, 27, 1);
    for (int i = 0; i < 31; ++i)
        change = advanceStatus(screen, "正在更新", V);
    EXPECT_EQ(change.previousAlpha, 0);
    EXPECT_EQ(change.previousLift, 54);
    EXPECT_EQ(change.shownAlpha, 255);
}

TEST(UpdateScreen, EachPictureIsCurrentForThreeHundredFramesWithItsDot) {
    UpdateScreen screen;
    screen.pictures.resize(3);
    const int W = 1920;
    startUpdateScreen(screen, W);

    // The first transition starts at once, from the last picture to the first.
    SlideFrame slide = advanceSlideshow(screen, W);
    EXPECT_EQ(slide.incoming, 0u);
    EXPECT_EQ(slide.outgoing, 2u);
    EXPECT_TRUE(slide.drawOutgoing);
    EXPECT_EQ(screen.incomingAlpha, 0);
    EXPECT_EQ(screen.incomingX, 1536);
    for (int i = 1; i < 41; ++i)
        slide = advanceSlideshow(screen, W);
    EXPECT_EQ(screen.incomingAlpha, 255);
    EXPECT_EQ(screen.incomingX, 960);
    EXPECT_EQ(screen.outgoingX, 384);
    EXPECT_FALSE(slide.drawOutgoing); // gone after 30 of the 40 frames

    // The dots settle with the second and third picture to the right of the first.
    for (int i = 0; i < 31; ++i)
        for (UpdatePicture& picture : screen.pictures) {
            advanceDot(picture.dotOffset);
            advanceDot(picture.dotSize);
        }
    EXPECT_FLOAT_EQ(screen.pictures[1].dotOffset.current, 19);
    EXPECT_FLOAT_EQ(screen.pictures[2].dotOffset.current, 38);
    EXPECT_FLOAT_EQ(screen.pictures[0].dotSize.current, 100);
    EXPECT_FLOAT_EQ(screen.pictures[1].dotSize.current, 0);

    for (int i = 41; i < 300; ++i)
        advanceSlideshow(screen, W);
    EXPECT_EQ(screen.current, 0u);
    slide = advanceSlideshow(screen, W); // the turn: drawn with the old pictures
    EXPECT_EQ(slide.incoming, 0u);
    EXPECT_EQ(screen.current, 1u);
    slide = advanceSlideshow(screen, W);
    EXPECT_EQ(slide.incoming, 1u);
    EXPECT_EQ(slide.outgoing, 0u);
    EXPECT_FLOAT_EQ(screen.pictures[0].dotOffset.to, -19);
    EXPECT_FLOAT_EQ(screen.pictures[1].dotSize.to, 100);
}

TEST(UpdateScreen, EaseInOutBackOvershootsBothWays) {
    EXPECT_DOUBLE_EQ(easeInOutBack(0), 0);
    EXPECT_DOUBLE_EQ(easeInOutBack(1), 1);
    EXPECT_NEAR(easeInOutBack(0.5), 0.5, 1e-12);
    EXPECT_LT(easeInOutBack(0.15), 0);
    EXPECT_GT(easeInOutBack(0.85), 1);
}

namespace {

std::string packEntry(const std::string& name, const std::string& payload) {
    return std::string(AssetPack::marker) + name + "\n" + payload + "\n" + assetPackTerminator();
}

struct UpdateInstall : testing::Test {
    ScratchFolder folder{"update"};
    std::optional<WorkingDirectory> inFolder;
    sf::RenderWindow window;

    void SetUp() override {
        inFolder.emplace(folder.path);
        createKitWindow(window, 320, 180, "update test", sf::Style::None, sf::ContextSettings());
    }
    void TearDown() override { kitState.exitRequested = false; }
};

} // namespace

TEST_F(UpdateInstall, APackReplacesFilesAndItsListAndPicturesAreDeleted) {
    writeFile("TivSlateSet", "old program");
    const std::string picture = readFile(TIVSLATE_STAGE_DIR "/Virodi.Ico.dll");
    writeFile("Update.dll", packEntry("TivSlateSet", "new program") +
                                packEntry("Update.ini", "2 one.png ../two.png") +
                                packEntry("one.png", picture));
    writeFile(folder.path.parent_path() / "two.png", "outside");
    // A close request already pending: the screen ends at its first frame and clears it.
    kitState.exitRequested = true;
    runUpdateInstaller("Update.dll", window);
    EXPECT_FALSE(kitState.exitRequested);
    EXPECT_EQ(readFile("TivSlateSet"), "new program");
    EXPECT_FALSE(fs::exists("Update.ini"));
    EXPECT_FALSE(fs::exists("one.png"));
    EXPECT_TRUE(fs::exists("Update.dll"));
    // A name that climbs out of the installation is no picture, and nothing there is deleted.
    EXPECT_EQ(readFile(folder.path.parent_path() / "two.png"), "outside");
    fs::remove(folder.path.parent_path() / "two.png");
}

TEST_F(UpdateInstall, WithoutAListThePackIsInstalledSilentlyAndWithoutAPackNothingHappens) {
    kitState.exitRequested = true;
    runUpdateInstaller("Update.dll", window);
    EXPECT_TRUE(kitState.exitRequested);
    EXPECT_TRUE(fs::is_empty(folder.path));

    writeFile("Update.dll", packEntry("Fonter.dll", "font"));
    runUpdateInstaller("Update.dll", window);
    EXPECT_TRUE(kitState.exitRequested);
    EXPECT_EQ(readFile("Fonter.dll"), "font");
}

TEST_F(UpdateInstall, AListDeletesOnlyPicturesItsPackCarriedAndNeverAnInstallationFile) {
    writeFile("Repair.dll", "archive");
    writeFile("Virodi.ToolBar.dll", "pack");
    writeFile("User.ini", "settings");
    writeFile("stale.png", "a picture of an earlier update");
    writeFile("TivSlate", "old board");
    fs::permissions("TivSlate", fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
    const std::string picture = readFile(TIVSLATE_STAGE_DIR "/Virodi.Ico.dll");
    writeFile("Update.dll",
              packEntry("Update.ini",
                        "7 one.png Repair.dll Virodi.ToolBar.dll repair.DLL User.ini stale.png TivSlate") +
                  packEntry("one.png", picture) + packEntry("TivSlate", "new board"));
    kitState.exitRequested = true;
    runUpdateInstaller("Update.dll", window);

    EXPECT_FALSE(fs::exists("one.png"));
    EXPECT_EQ(readFile("Repair.dll"), "archive");
    EXPECT_EQ(readFile("Virodi.ToolBar.dll"), "pack");
    EXPECT_EQ(readFile("User.ini"), "settings");
    EXPECT_EQ(readFile("stale.png"), "a picture of an earlier update");
    // The pack's program is installed, not deleted, and is still a program.
    EXPECT_EQ(readFile("TivSlate"), "new board");
#ifndef _WIN32
    EXPECT_NE(fs::status("TivSlate").permissions() & fs::perms::owner_exec, fs::perms::none);
#endif
}

TEST(UpdateFiles, TheInstallationsOwnFilesAreKnownByNameInAnyCase) {
    for (const char* own : {"TivSlate", "TivSlateSet.exe", "tivslatefix", "Fonter.dll", "Repair.dll",
                            "Virodi.Starter.dll", "UPDATE.DLL", "User.ini", "Start.wav"})
        EXPECT_TRUE(isInstallationFile(own)) << own;
    for (const char* picture : {"slide.png", "pictures/Repair.png", "TivSlate.png", "dll"})
        EXPECT_FALSE(isInstallationFile(picture)) << picture;
}

TEST_F(UpdateInstall, EntriesReplaceOpenFilesWholeAndTheEntryThatFailsIsReported) {
    {
        const std::lock_guard lock(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    writeFile("Fonter.dll", "old font");
#ifndef _WIN32
    // A program that holds the file open keeps reading the file it opened. (The programs read
    // their font from memory, so that Windows, which neither replaces nor renames a file held
    // open as the C run-time opens it, can replace the font under them too.)
    std::ifstream openFont("Fonter.dll", std::ios::binary);
#endif
    // A folder of that name with a file in it cannot be replaced by a file.
    writeFile("blocked/inside", "kept");
    writeFile("Update.dll", packEntry("Fonter.dll", "new font") + packEntry("blocked", "file") +
                                packEntry("after.txt", "not reached"));
    runUpdateInstaller("Update.dll", window);

    EXPECT_EQ(readFile("Fonter.dll"), "new font");
#ifndef _WIN32
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(openFont), {}), "old font");
#endif
    EXPECT_EQ(readFile("blocked/inside"), "kept");
    EXPECT_FALSE(fs::exists("after.txt"));
    std::vector<std::string> notices;
    {
        const std::lock_guard lock(app.notificationQueue.lock);
        for (const Notification& notice : app.notificationQueue.entries)
            notices.push_back(notice.text);
    }
    EXPECT_EQ(notices, std::vector<std::string>{"更新未能完整安装：无法写入blocked"});
    // Nothing but the files named above: no temporary file was left.
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder.path))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"Fonter.dll", "blocked", "Update.dll"}));
}

TEST(UpdateScreen, TheBarShowsTheFigureOnlyWhileUpdatingAndTheBusyLineOtherwise) {
    sf::RenderTexture texture;
    ASSERT_TRUE(createRenderTexture(texture, 1920, 1080));
    const sf::Color tone = app.settings.mainColor;
    auto trackPixel = [&](UpdateScreen& screen, int progress, const std::string& status, unsigned x) {
        texture.clear(sf::Color(30, 30, 30, 255));
        drawUpdateScreen(screen, progress, status, texture);
        texture.display();
        return pixelAt(texture.getTexture().copyToImage(), x, 918);
    };
    UpdateScreen updating;
    updating.shownStatus = "正在更新";
    updating.displayedProgress = 50;
    updating.progressFrame = 61;
    // 50 % reaches from x 192 to 192 + 1920 × 50 / 125 = 960 of the track (192 to 1728).
    EXPECT_EQ(trackPixel(updating, 50, "正在更新", 900), tone);
    EXPECT_EQ(trackPixel(updating, 50, "正在更新", 1100), sf::Color(150, 150, 150, 255));

    // Any other status: the busy line at the board's easing clock, from 960 to 1472 at 50.
    UpdateScreen preparing;
    app.clocks.ease.value = 50;
    EXPECT_EQ(trackPixel(preparing, 0, "正在准备更新的文件", 1200), tone);
    EXPECT_EQ(trackPixel(preparing, 0, "正在准备更新的文件", 700), sf::Color(150, 150, 150, 255));
}
