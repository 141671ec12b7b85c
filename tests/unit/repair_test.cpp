// repair_test.cpp: the repair program's worker against real archives in a scratch installation
// (a changed file restored, a missing archive, a hostile archive), its font copy, and the texts
// and geometry of its window.
#include "repair/repair.hpp"

#include "kit/kit_state.hpp"
#include "kit/sfml_compat.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;

namespace {

const RepairTimings noWaits{0, 0, 0, 0, 0, 0};

struct RepairWorker : testing::Test {
    ScratchFolder folder{"repair"};
    fs::path install = folder.path / "install";
    std::optional<WorkingDirectory> inInstall;
    RepairState state;

    void SetUp() override {
        fs::create_directories(install);
        inInstall.emplace(install);
    }
};

} // namespace

TEST_F(RepairWorker, RestoresAChangedFileAndGivesTheArchiveItsNameBack) {
    writeFile(install / "Virodi.ToolBar.dll", "damaged");
    writeFile(install / "User.ini", "kept");
    ASSERT_TRUE(writeZipFile(install / "Repair.dll",
                             {{"Virodi.ToolBar.dll", "the real pack"}, {"TivSlate", "board", 0755}}));

    EXPECT_TRUE(restoreInstallation(state, noWaits));
    EXPECT_EQ(readFile(install / "Virodi.ToolBar.dll"), "the real pack");
    EXPECT_EQ(readFile(install / "TivSlate"), "board");
    EXPECT_EQ(readFile(install / "User.ini"), "kept");
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_FALSE(fs::exists(install / "Repair.zip"));
}

TEST_F(RepairWorker, AnArchiveThatAKilledRunLeftUnderItsOtherNameIsUsedAndNamedBack) {
    writeFile(install / "Virodi.ToolBar.dll", "damaged");
    ASSERT_TRUE(writeZipFile(install / "Repair.zip", {{"Virodi.ToolBar.dll", "the real pack"}}));
    EXPECT_TRUE(restoreInstallation(state, noWaits));
    EXPECT_EQ(readFile(install / "Virodi.ToolBar.dll"), "the real pack");
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_FALSE(fs::exists(install / "Repair.zip"));
}

TEST_F(RepairWorker, WithoutAnArchiveItFailsAndChangesNothing) {
    writeFile(install / "Virodi.ToolBar.dll", "damaged");
    EXPECT_FALSE(restoreInstallation(state, noWaits));
    EXPECT_EQ(readFile(install / "Virodi.ToolBar.dll"), "damaged");
    EXPECT_FALSE(fs::exists(install / "Repair.zip"));
}

TEST_F(RepairWorker, AHostileArchiveWritesNothingOutsideAndKeepsItsName) {
    ASSERT_TRUE(
        writeZipFile(install / "Repair.dll", {{"Fonter.dll", "font"}, {"../escaped.txt", "outside"}}));
    EXPECT_FALSE(restoreInstallation(state, noWaits));
    EXPECT_FALSE(fs::exists(folder.path / "escaped.txt"));
    EXPECT_FALSE(fs::exists(install / "Fonter.dll"));
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_FALSE(fs::exists(install / "Repair.zip"));
}

TEST_F(RepairWorker, ABrokenArchiveFailsAndKeepsItsName) {
    writeFile(install / "Repair.dll", "PK not really a zip");
    EXPECT_FALSE(restoreInstallation(state, noWaits));
    EXPECT_EQ(readFile(install / "Repair.dll"), "PK not really a zip");
}

TEST_F(RepairWorker, ACloseWhileTheArchiveIsRenamedWaitsForItsName) {
    ASSERT_TRUE(writeZipFile(install / "Repair.dll", {{"a.txt", "a"}}));
    // The window's side: it takes the name lock before it ends the process, so the worker
    // cannot rename the archive away while the process ends, or the process ends while it is.
    std::unique_lock naming(state.archiveName);
    std::thread worker([&] { restoreInstallation(state, noWaits); });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_FALSE(fs::exists(install / "a.txt"));
    naming.unlock();
    worker.join();
    EXPECT_TRUE(fs::exists(install / "Repair.dll"));
    EXPECT_TRUE(fs::exists(install / "a.txt"));
}

TEST_F(RepairWorker, TheFontIsCopiedOnceIntoTempAndOpenedFromThere) {
    fs::copy_file(TIVSLATE_STAGE_DIR "/Fonter.dll", install / "Fonter.dll");
    EXPECT_TRUE(prepareRepairFont());
    EXPECT_EQ(fs::file_size(install / "temp/Fonter.ttf"), fs::file_size(install / "Fonter.dll"));
    // A second run finds the copy and still has its font.
    EXPECT_TRUE(prepareRepairFont());
    // Without the font the texts stay invisible; nothing fails loudly. The open font lets go of
    // its file first, since Windows removes no open file.
    kitState.uiFont = sf::Font();
    fs::remove_all(install / "temp");
    fs::remove(install / "Fonter.dll");
    EXPECT_FALSE(prepareRepairFont());
}

TEST(RepairWindow, StatusTextsAndColours) {
    const RepairStatus running = repairStatus(false, false);
    EXPECT_EQ(running.text, "TivSlate正在自主修复");
    EXPECT_EQ(running.color, sf::Color(255, 255, 255, 255));
    const RepairStatus success = repairStatus(true, true);
    EXPECT_EQ(success.text, "修复成功，准备重新启动。");
    EXPECT_EQ(success.color, sf::Color(100, 255, 100, 255));
    const RepairStatus failure = repairStatus(true, false);
    EXPECT_EQ(failure.text, "修复失败，错误代码：0xc000740");
    EXPECT_EQ(failure.color, sf::Color(255, 100, 100, 255));
}

TEST(RepairWindow, GeometryOnAFullHdScreen) {
    const ScreenSize size = repairWindowSize({1920, 1080});
    EXPECT_EQ(size.width, 768);
    EXPECT_EQ(size.height, 216);
    const RepairLayout layout = repairLayout(768, 216);
    EXPECT_EQ(layout.textX, 384);
    EXPECT_EQ(layout.textY, 72);
    EXPECT_EQ(layout.textSize, 38u);
    EXPECT_EQ(layout.trackX1, 192);
    EXPECT_EQ(layout.trackX2, 576);
    EXPECT_EQ(layout.trackY, 129);
    EXPECT_EQ(layout.trackWidth, 2);
    EXPECT_EQ(layout.segmentWidth, 10);
}

TEST(RepairWindow, TheBarRunsInTheStatusColourOnceDone) {
    sf::RenderTexture texture;
    ASSERT_TRUE(createRenderTexture(texture, 768, 216));
    auto barPixel = [&](bool done, bool succeeded, int easeValue, unsigned x) {
        texture.clear(sf::Color(30, 30, 30, 255));
        drawRepairWindow(repairStatus(done, succeeded), done, easeValue, texture);
        texture.display();
        return pixelAt(texture.getTexture().copyToImage(), x, 129);
    };
    // At 50 the segment covers 320 to 448 of the track (192 to 576); elsewhere the grey track shows.
    EXPECT_EQ(barPixel(false, false, 50, 400), sf::Color(255, 255, 255, 255));
    EXPECT_EQ(barPixel(true, true, 50, 400), sf::Color(100, 255, 100, 255));
    EXPECT_EQ(barPixel(true, false, 50, 400), sf::Color(255, 100, 100, 255));
    EXPECT_EQ(barPixel(true, false, 50, 250), sf::Color(100, 100, 100, 255));
}
