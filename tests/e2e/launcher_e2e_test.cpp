// launcher_e2e_test.cpp: the board as the Debian package starts it. The build is installed
// with `cmake --install` under a temporary DESTDIR, and `tivslate` from there starts the board in
// the user's own folder in a real X server: ink written on it reaches the backup in that folder,
// and the installation itself is never written.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "contract/settings_file.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct LauncherE2eTest : DesktopTest {
    ScratchFolder scratch{"launcher-e2e"};
    fs::path installation = scratch.path / "usr/lib/tivslate";
    fs::path folder = scratch.path / "home/.local/share/TivSlate";

    void SetUp() override {
        // The launchers belong to the Linux package, not to a Windows installation under test.
        if (std::getenv("TIVSLATE_E2E_STAGE") != nullptr) GTEST_SKIP() << "the launcher is Linux's";
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        setenv("DESTDIR", scratch.path.c_str(), 1);
        const pid_t install = startSystemProgram(
            desktop, {TIVSLATE_CMAKE_COMMAND, "--install", TIVSLATE_BUILD_DIR, "--prefix", "/usr"});
        ASSERT_NE(install, 0);
        ASSERT_EQ(waitForExit(install, 120s), std::optional<int>(0)) << "cmake --install failed";
        unsetenv("DESTDIR");
        setenv("HOME", (scratch.path / "home").c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }

    pid_t launch(const char* launcher) {
        const pid_t pid = startSystemProgram(desktop, {(scratch.path / "usr/bin" / launcher).string()});
        EXPECT_NE(pid, 0);
        return pid;
    }
    bool boardIsFullScreen() { return waitForWindow(desktop, "TivSlate", boardCoversTheScreen).has_value(); }
    bool linksToInstallation(const char* name) const {
        return fs::is_symlink(fs::symlink_status(folder / name)) &&
               fs::read_symlink(folder / name) == fs::canonical(installation) / name;
    }
    // Boards running in the user's folder, found by their working directory: the repair starts
    // one whose process the test did not start.
    std::vector<pid_t> boardsInFolder() const {
        std::vector<pid_t> boards;
        const fs::path wanted = fs::canonical(folder);
        std::error_code error;
        for (fs::directory_iterator entry("/proc", error), end; !error && entry != end;
             entry.increment(error)) {
            const std::string name = entry->path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos) continue;
            std::error_code gone;
            if (fs::read_symlink(entry->path() / "cwd", gone) != wanted || gone) continue;
            if (readFile(entry->path() / "comm") == "TivSlate\n") boards.push_back(std::stoi(name));
        }
        return boards;
    }
    // Every board started here ends on the restart marker, which keeps its backup.
    void endBoard(pid_t board) {
        std::ofstream(folder / "Restart").flush();
        EXPECT_EQ(waitForExit(board, 20s), std::optional<int>(0));
    }
};

} // namespace

TEST_F(LauncherE2eTest, TheBoardRunsInTheUsersFolderAndItsBackupLandsThere) {
    // A settings file of the user's (so no welcome screen) in a folder the launcher has not
    // filled yet.
    writeFile(folder / "User.ini", formatUserSettings(UserSettings{}));
    const pid_t board = startSystemProgram(desktop, {(scratch.path / "usr/bin/tivslate").string()});
    ASSERT_NE(board, 0);
    ASSERT_TRUE(boardIsFullScreen()) << "the board never reached full screen";
    EXPECT_TRUE(fs::is_symlink(folder / "TivSlate"));
    EXPECT_TRUE(fs::is_symlink(folder / "Fonter.dll"));
    // The main loop runs once the greeting's bar has opened.
    ASSERT_TRUE(waitForMainLoop(desktop));

    drawStroke(desktop, {{500, 500}, {900, 500}});
    keepScreenshot(desktop, "launcher-ink");

    ASSERT_TRUE(waitUntil([&] { return fs::exists(folder / "TivSlateBackUpFile"); }, 40s)) << "never saved";
    const std::string saved = readFile(folder / "TivSlateBackUpFile");
    // One segment per frame that saw the pointer move: a slow machine (or a sanitized build)
    // takes fewer than a fast one, but the stroke is always more than a dot.
    EXPECT_GE(std::count(saved.begin(), saved.end(), '\n'), 2);
    // Everything the board writes stays in the user's folder.
    for (const auto& entry : fs::directory_iterator(installation))
        EXPECT_FALSE(entry.path().filename() == "TivSlateBackUpFile" ||
                     entry.path().filename() == "User.ini" || entry.path().filename() == "pen.png")
            << entry.path();
    EXPECT_EQ(readFile(folder / "User.ini"), formatUserSettings(UserSettings{}));

    endBoard(board);
    EXPECT_EQ(readFile(folder / "TivSlateBackUpFile"), saved);
}

TEST_F(LauncherE2eTest, ARepairWritesTheUsersFolderOnlyAndTheNextStartLinksTheInstallationAgain) {
    writeFile(folder / "User.ini", formatUserSettings(UserSettings{}));
    const std::string program = readFile(installation / "TivSlate");

    // The repair program copies the whole installation out of its archive, then starts the board.
    const pid_t repair = launch("tivslate-repair");
    EXPECT_EQ(waitForExit(repair, 60s), std::optional<int>(0)) << "the repair never ended";
    ASSERT_TRUE(boardIsFullScreen()) << "the repair did not start the board";
    const auto board = findWindows(desktop, "TivSlate");
    for (const char* name : {"TivSlate", "Virodi.ToolBar.dll", "Fonter.dll"}) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
        EXPECT_EQ(readFile(folder / name), readFile(installation / name)) << name;
    }
    EXPECT_TRUE(linksToInstallation("Repair.dll"));
    EXPECT_EQ(readFile(installation / "TivSlate"), program);
    EXPECT_EQ(readFile(folder / "User.ini"), formatUserSettings(UserSettings{}));

    // The repair's board was started by the repair, not by a launcher: end it through its window.
    ASSERT_FALSE(board.empty());
    EXPECT_EQ(boardsInFolder().size(), 1u);
    closeWindow(desktop, board.front());
    // A second board would only raise the first while that one still runs.
    ASSERT_TRUE(waitUntil([&] { return boardsInFolder().empty(); }, 20s));

    // The copies equal the installation's files, so they become links again and follow upgrades.
    const pid_t next = launch("tivslate");
    ASSERT_TRUE(boardIsFullScreen());
    for (const char* name : {"TivSlate", "Virodi.ToolBar.dll", "Fonter.dll", "Repair.dll"})
        EXPECT_TRUE(linksToInstallation(name)) << name;
    endBoard(next);
}
