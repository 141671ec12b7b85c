// platform_programs_test.cpp: the platform layer's program starts, sound files and zip
// extraction: programs start from the working directory without a shell, archives replace
// files and keep programs executable, and hostile entry names write nothing anywhere.
#include "platform/platform.hpp"

#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace fs = std::filesystem;

namespace {

bool waitForFile(const fs::path& path) {
    for (int i = 0; i < 200 && !fs::exists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return fs::exists(path);
}

} // namespace

TEST(StartInstalledProgram, RunsTheProgramOfTheWorkingDirectoryWithoutArguments) {
    ScratchFolder folder("start-program");
    // The program records its arguments and working directory; a shell would have expanded $0.
#ifdef _WIN32
    fs::copy_file(TIVSLATE_START_PROBE, folder.path / "Probe.exe");
#else
    writeFile(folder.path / "Probe", "#!/bin/sh\necho \"$# $(pwd)\" > ran.tmp && mv ran.tmp ran\n");
    fs::permissions(folder.path / "Probe", fs::perms::owner_all);
#endif
    const WorkingDirectory inFolder(folder.path);

    EXPECT_TRUE(startInstalledProgram("Probe"));
    ASSERT_TRUE(waitForFile(folder.path / "ran"));
    EXPECT_EQ(readFile(folder.path / "ran"), "0 " + fs::canonical(folder.path).string() + "\n");

    EXPECT_FALSE(startInstalledProgram("Missing"));
    EXPECT_FALSE(startInstalledProgram(""));
    // Only programs of the installation: no paths.
    EXPECT_FALSE(startInstalledProgram("/bin/true"));
    EXPECT_FALSE(startInstalledProgram("../Probe"));
}

// Windows hands documents to its shell (ShellExecuteW), which a test cannot stand in for.
#ifndef _WIN32
TEST(OpenDocument, HandsTheTargetToTheDesktopsOpenerAsOneArgument) {
    ScratchFolder folder("open-document");
    // An opener of our own on PATH records what it was given; a shell would have split the
    // target at its spaces and run what follows the semicolon.
    writeFile(
        folder.path / "bin/xdg-open",
        "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$OPENED.tmp\" && mv \"$OPENED.tmp\" \"$OPENED\"\n");
    fs::permissions(folder.path / "bin/xdg-open", fs::perms::owner_all);
    const std::string oldPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", ((folder.path / "bin").string() + ":" + oldPath).c_str(), 1);
    setenv("OPENED", (folder.path / "opened").c_str(), 1);

    const std::string target = "https://example.org/a b;touch pwned";
    EXPECT_TRUE(openDocument(target));
    EXPECT_TRUE(waitForFile(folder.path / "opened"));
    EXPECT_EQ(readFile(folder.path / "opened"), "1|" + target);
    // Nothing that the opener would take as an option.
    EXPECT_FALSE(openDocument("--help"));
    EXPECT_FALSE(openDocument(""));
    setenv("PATH", oldPath.c_str(), 1);
}
#endif

TEST(PlaySoundFile, AMissingFileFailsAndAnExistingOneReturns) {
    EXPECT_FALSE(playSoundFile("no-such-sound.wav"));
    // Without a sound server the test machine fails at once; with one the chime plays to its end.
    playSoundFile(TIVSLATE_STAGE_DIR "/Start.wav");
}

TEST(ExtractZipArchive, ReplacesFilesCreatesFoldersAndKeepsProgramsExecutable) {
    ScratchFolder folder("zip-extract");
    // A teacher's folder, with Chinese characters and a space in its name.
    const fs::path install = folder.path / "张老师 TivSlate";
    writeFile(install / "Virodi.ToolBar.dll", "damaged");
    writeFile(install / "Keep.txt", "untouched");
    ASSERT_TRUE(writeZipFile(install / "Repair.zip", {{"Virodi.ToolBar.dll", "restored pack"},
                                                      {"TivSlate", "program", 0755},
                                                      {"Extensions/", ""},
                                                      {"Extensions/Extension.ini", "list"},
                                                      {"./sub\\deep.txt", "deep"}}));

    EXPECT_TRUE(extractZipArchive(install / "Repair.zip", install));
    EXPECT_EQ(readFile(install / "Virodi.ToolBar.dll"), "restored pack");
    EXPECT_EQ(readFile(install / "Keep.txt"), "untouched");
    EXPECT_EQ(readFile(install / "Extensions/Extension.ini"), "list");
    EXPECT_EQ(readFile(install / "sub/deep.txt"), "deep");
#ifndef _WIN32
    // Windows knows programs by their name, not by a mode bit.
    EXPECT_NE(fs::status(install / "TivSlate").permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(fs::status(install / "Keep.txt").permissions() & fs::perms::owner_exec, fs::perms::none);
#endif
    for (const auto& entry : fs::recursive_directory_iterator(install))
        EXPECT_EQ(entry.path().string().find(".tivslate-part"), std::string::npos) << entry.path();
}

TEST(ExtractZipArchive, LinksPlantedBesideOrInPlaceOfATargetAreNeverFollowed) {
    ScratchFolder folder("zip-links");
    writeFile(folder.path / "victim", "keep me");
    const fs::path install = folder.path / "install";
    fs::create_directories(install);
    // Under the old fixed temporary name, and as the target itself.
    std::error_code error;
    fs::create_symlink(folder.path / "victim", install / "Fonter.dll.tivslate-part", error);
    // Windows makes links only with a privilege that a user may lack, and wine none at all.
    if (error) GTEST_SKIP() << "no symbolic links on this system: " << error.message();
    fs::create_symlink(folder.path / "victim", install / "Virodi.Icon.dll");
    ASSERT_TRUE(
        writeZipFile(folder.path / "Repair.zip", {{"Fonter.dll", "font"}, {"Virodi.Icon.dll", "icon"}}));
    EXPECT_TRUE(extractZipArchive(folder.path / "Repair.zip", install));
    EXPECT_EQ(readFile(folder.path / "victim"), "keep me");
    EXPECT_EQ(readFile(install / "Fonter.dll"), "font");
    EXPECT_EQ(readFile(install / "Virodi.Icon.dll"), "icon");
    EXPECT_FALSE(fs::is_symlink(install / "Virodi.Icon.dll"));
}

TEST(ExtractZipArchive, AHostileEntryNameRefusesTheWholeArchive) {
    const char* hostile[] = {"../outside.txt", "sub/../../outside.txt", "..\\outside.txt", "/tmp/absolute",
                             "\\absolute",     "C:/outside.txt",        "sub/..",          ".."};
    for (const char* name : hostile) {
        ScratchFolder folder("zip-hostile");
        fs::create_directories(folder.path / "install/sub");
        ASSERT_TRUE(writeZipFile(folder.path / "Repair.zip", {{"first.txt", "inside"}, {name, "escaped"}}));
        EXPECT_FALSE(extractZipArchive(folder.path / "Repair.zip", folder.path / "install")) << name;
        // Nothing at all was written, neither the harmless entry nor the hostile one.
        EXPECT_FALSE(fs::exists(folder.path / "install/first.txt")) << name;
        EXPECT_FALSE(fs::exists(folder.path / "outside.txt")) << name;
    }
}

TEST(ExtractZipArchive, MissingOrBrokenArchivesFail) {
    ScratchFolder folder("zip-broken");
    EXPECT_FALSE(extractZipArchive(folder.path / "missing.zip", folder.path));
    writeFile(folder.path / "not.zip", "PK this is no archive");
    EXPECT_FALSE(extractZipArchive(folder.path / "not.zip", folder.path));
}
