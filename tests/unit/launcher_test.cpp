// launcher_test.cpp: the launchers' rules for the user's folder, run on the configured launcher
// script over a small installation of the test's own, laid out as the package lays it out
// (<root>/usr/bin/tivslate beside <root>/usr/lib/tivslate/): the first and the second start, an
// upgrade with changed, new and removed files, a repaired file kept across the upgrade and
// repaired copies of installation files linked again, broken links mended and the user's own
// kept, and every folder the launcher cannot use reported, in Chinese and English, without a
// user's file lost.
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <optional>

namespace fs = std::filesystem;

namespace {

// The program stands in for the board: it records its version and its working directory.
std::string fakeProgram(const std::string& version) {
    return "#!/bin/sh\nprintf '%s %s\\n' '" + version + "' \"$(pwd -P)\" > ran\n";
}

struct LauncherRun {
    int exitCode = -1;
    std::string errors;
};

struct LauncherTest : testing::Test {
    ScratchFolder scratch{"launcher"};
    // A prefix with a space, so every test shows that the paths reach each command whole.
    fs::path launcher = scratch.path / "the prefix/usr/bin/tivslate";
    fs::path installation = scratch.path / "the prefix/usr/lib/tivslate";
    fs::path home = scratch.path / "home";
    fs::path folder = home / ".local/share/TivSlate";

    void SetUp() override {
        fs::create_directories(launcher.parent_path());
        fs::copy_file(fs::path(TIVSLATE_LAUNCHER_DIR) / "tivslate", launcher);
        install({{"TivSlate", fakeProgram("4.0.1")},
                 {"Fonter.dll", "font"},
                 {"Virodi.Icon.dll", "icon 1"},
                 {"Start.wav", "chime"},
                 {"Repair.dll", "archive 1"}});
        fs::create_directories(home);
    }

    // Writes the installation's files (the programs executable), as an upgrade does.
    void install(const std::map<std::string, std::string>& files) {
        for (const auto& [name, contents] : files) {
            writeFile(installation / name, contents);
            if (name.starts_with("TivSlate"))
                fs::permissions(installation / name, fs::perms::owner_all | fs::perms::group_exec |
                                                         fs::perms::others_exec | fs::perms::group_read |
                                                         fs::perms::others_read);
        }
    }

    // Runs the launcher with only these variables set (and HOME), as `user` when given.
    LauncherRun run(std::map<std::string, std::string> environment = {},
                    std::vector<std::string> arguments = {}, std::optional<uid_t> user = std::nullopt) {
        environment.try_emplace("HOME", home.string());
        environment.try_emplace("PATH", "/usr/bin:/bin");
        std::vector<std::string> entries;
        for (const auto& [key, value] : environment)
            entries.push_back(key + "=" + value);
        std::vector<char*> envp;
        for (std::string& entry : entries)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string program = launcher.string();
        std::vector<char*> argv{program.data()};
        for (std::string& argument : arguments)
            argv.push_back(argument.data());
        argv.push_back(nullptr);

        const fs::path errorFile = scratch.path / "errors";
        const pid_t pid = fork();
        if (pid == 0) {
            const int errors = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(errors, 2);
            if (user && (setgid(*user) != 0 || setuid(*user) != 0)) _exit(125);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(errorFile)};
    }

    bool linksToInstallation(const std::string& name) const {
        const fs::path entry = folder / name;
        return fs::is_symlink(fs::symlink_status(entry)) &&
               fs::read_symlink(entry) == fs::canonical(installation) / name;
    }
    std::string programRan() const { return readFile(folder / "ran"); }
    std::string ranIn(const std::string& version) const {
        return version + " " + fs::canonical(folder).string() + "\n";
    }
};

} // namespace

TEST_F(LauncherTest, FirstStartLinksTheInstallationAndSecondStartKeepsTheUsersFiles) {
    const LauncherRun first = run();
    EXPECT_EQ(first.exitCode, 0) << first.errors;
    for (const char* name : {"TivSlate", "Fonter.dll", "Virodi.Icon.dll", "Start.wav", "Repair.dll"})
        EXPECT_TRUE(linksToInstallation(name)) << name;
    EXPECT_EQ(programRan(), ranIn("4.0.1"));

    // What the programs write lands in the folder; a second start leaves all of it alone.
    const std::map<std::string, std::string> usersFiles{{"User.ini", "mainColor 1 2 3"},
                                                        {"TivSlateBackUpFile", "0 1 2 3 4 255 255 255 9\n"},
                                                        {"Extensions/Extension.ini", "notes"},
                                                        {"TivSlateError.log", "log"}};
    for (const auto& [name, contents] : usersFiles)
        writeFile(folder / name, contents);
    EXPECT_EQ(run().exitCode, 0);
    for (const auto& [name, contents] : usersFiles)
        EXPECT_EQ(readFile(folder / name), contents) << name;
    EXPECT_TRUE(linksToInstallation("Fonter.dll"));
    // The installation itself is never written.
    EXPECT_EQ(readFile(installation / "Virodi.Icon.dll"), "icon 1");
    EXPECT_FALSE(fs::exists(installation / "User.ini"));
}

TEST_F(LauncherTest, TheFolderIsWhereXdgDataHomeSaysWhenItIsAnAbsolutePath) {
    // Spaces and quotes in the path reach every command whole.
    const fs::path data = scratch.path / "my data's \"folder\"";
    EXPECT_EQ(run({{"XDG_DATA_HOME", data.string()}}).exitCode, 0);
    EXPECT_TRUE(fs::is_symlink(data / "TivSlate/TivSlate"));
    EXPECT_EQ(readFile(data / "TivSlate/ran"), "4.0.1 " + fs::canonical(data / "TivSlate").string() + "\n");
    EXPECT_FALSE(fs::exists(folder));

    // A relative one is ignored, as the base directory rules say.
    EXPECT_EQ(run({{"XDG_DATA_HOME", "relative"}}).exitCode, 0);
    EXPECT_TRUE(linksToInstallation("TivSlate"));
}

TEST_F(LauncherTest, AnUpgradeMovesTheLinksOnAndKeepsTheFilesThatRepairWrote) {
    ASSERT_EQ(run().exitCode, 0);
    // The repair program replaced three links with real files: two as the installation has
    // them, one that an update had changed.
    const std::map<std::string, std::string> repaired{
        {"Fonter.dll", "font"}, {"Repair.dll", "archive 1"}, {"Virodi.Icon.dll", "icon from an update"}};
    for (const auto& [name, contents] : repaired) {
        fs::remove(folder / name);
        writeFile(folder / name, contents);
    }
    // A start before the upgrade keeps them all: the update's file is the user's, and a copy
    // equal to the installation's becomes a link.
    ASSERT_EQ(run().exitCode, 0);
    EXPECT_EQ(readFile(folder / "Virodi.Icon.dll"), "icon from an update");
    fs::remove(folder / "Fonter.dll");
    writeFile(folder / "Fonter.dll", "font");

    // The upgrade changes files, adds one and drops one.
    install({{"TivSlate", fakeProgram("4.0.2")},
             {"Virodi.Icon.dll", "icon 2"},
             {"Repair.dll", "archive 2"},
             {"Virodi.New.dll", "new"}});
    fs::remove(installation / "Start.wav");

    const LauncherRun upgraded = run();
    EXPECT_EQ(upgraded.exitCode, 0) << upgraded.errors;
    EXPECT_EQ(programRan(), ranIn("4.0.2"));
    EXPECT_TRUE(linksToInstallation("Virodi.New.dll"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "Start.wav")));
    // The file that an update wrote stays the user's; the repaired copies of installation
    // files, the old version's and the new one's alike, go back to being links, so the folder
    // does not mix two versions.
    EXPECT_FALSE(fs::is_symlink(folder / "Virodi.Icon.dll"));
    EXPECT_EQ(readFile(folder / "Virodi.Icon.dll"), "icon from an update");
    EXPECT_TRUE(linksToInstallation("Fonter.dll"));
    EXPECT_TRUE(linksToInstallation("Repair.dll"));
    EXPECT_EQ(readFile(folder / "Repair.dll"), "archive 2");
    EXPECT_EQ(readFile(installation / "Virodi.Icon.dll"), "icon 2");
}

TEST_F(LauncherTest, BrokenAndHalfMadeFoldersAreMendedAndForeignLinksKept) {
    fs::create_directories(folder);
    // Links into an installation that has been removed or moved, one of a name it no longer
    // has, links of the user's own (one to a stick that is not plugged in, with the name of
    // the file it points at), and missing files.
    fs::create_symlink("/opt/removed/lib/tivslate/TivSlate", folder / "TivSlate");
    fs::create_symlink("/opt/removed/lib/tivslate/Virodi.Gone.dll", folder / "Virodi.Gone.dll");
    fs::create_symlink("/nowhere/notes.txt", folder / "My notes");
    fs::create_symlink("/media/usbstick/lesson.pdf", folder / "lesson.pdf");
    writeFile(folder / "User.ini", "safeMode 1");

    const LauncherRun mended = run();
    EXPECT_EQ(mended.exitCode, 0) << mended.errors;
    EXPECT_EQ(programRan(), ranIn("4.0.1"));
    for (const char* name : {"TivSlate", "Fonter.dll", "Virodi.Icon.dll", "Start.wav", "Repair.dll"})
        EXPECT_TRUE(linksToInstallation(name)) << name;
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "Virodi.Gone.dll")));
    for (const char* name : {"My notes", "lesson.pdf"})
        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(folder / name))) << name;
    EXPECT_EQ(readFile(folder / "User.ini"), "safeMode 1");

    // The installation moves to a folder of another layout and drops a file: the folder's
    // record knows where its links came from, so the dropped file's link goes too.
    const fs::path moved = scratch.path / "elsewhere/tivslate";
    fs::create_directories(moved.parent_path());
    fs::rename(installation, moved);
    fs::create_directories(launcher.parent_path().parent_path() / "lib");
    fs::create_directory_symlink(moved, installation);
    ASSERT_EQ(run().exitCode, 0);
    fs::remove(installation);
    fs::rename(moved, installation);
    fs::remove(installation / "Start.wav");
    const std::string recordedBefore = readFile(folder / ".tivslate-installation");
    EXPECT_NE(recordedBefore.find("folder " + moved.string()), std::string::npos) << recordedBefore;
    ASSERT_EQ(run().exitCode, 0);
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "Start.wav")));
    EXPECT_TRUE(linksToInstallation("TivSlate"));
}

TEST_F(LauncherTest, AFolderThatCannotBeUsedIsReportedAndNothingOfTheUsersIsLost) {
    struct Case {
        const char* what;
        fs::path usersFile; // made before the start, and still there after it
        std::map<std::string, std::string> environment;
        const char* message;
    };
    const std::vector<Case> cases{
        {"the folder's place is taken by a file", folder, {}, "is not a folder"},
        {"the program's name is taken by a folder of the user's",
         folder / "TivSlate/inside",
         {},
         "is not the program"},
        {"HOME is not set", home / "kept", {{"HOME", ""}}, "HOME is not set"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(home);
        writeFile(c.usersFile, "the user's");
        const LauncherRun failed = run(c.environment);
        EXPECT_EQ(failed.exitCode, 1);
        EXPECT_NE(failed.errors.find(c.message), std::string::npos) << failed.errors;
        EXPECT_EQ(readFile(c.usersFile), "the user's");
        EXPECT_FALSE(fs::exists(folder / "ran"));
    }

    fs::remove_all(home);
    fs::create_directories(home);
    fs::rename(installation, scratch.path / "moved");
    const LauncherRun noInstallation = run();
    EXPECT_EQ(noInstallation.exitCode, 1);
    EXPECT_NE(noInstallation.errors.find("reinstall the package tivslate"), std::string::npos)
        << noInstallation.errors;

    EXPECT_EQ(run({}, {"--help"}).exitCode, 2);
}

TEST_F(LauncherTest, AReadOnlyHomeIsReported) {
    // Root writes through any mode bits, so as root the launcher runs as nobody, for whom the
    // test's folders are read-only.
    const bool asRoot = geteuid() == 0;
    // Whatever the umask, nobody may reach the launcher and the installation.
    const fs::perms reachable = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                fs::perms::others_read | fs::perms::others_exec;
    for (const fs::path& path :
         {scratch.path, scratch.path / "the prefix", scratch.path / "the prefix/usr", launcher.parent_path(),
          launcher, installation.parent_path(), installation, home})
        fs::permissions(path, reachable);
    fs::permissions(home, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    const LauncherRun failed = run({}, {}, asRoot ? std::optional<uid_t>(65534) : std::nullopt);
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_NE(failed.errors.find("cannot create the folder " + folder.string()), std::string::npos)
        << failed.errors;

    // A folder that exists but cannot be written would lose the board's backup.
    fs::permissions(home, fs::perms::owner_write, fs::perm_options::add);
    fs::create_directories(folder);
    for (const fs::path& path : {home / ".local", home / ".local/share", folder})
        fs::permissions(path, reachable);
    fs::permissions(home, fs::perms::owner_write, fs::perm_options::remove);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::remove);
    const LauncherRun readOnly = run({}, {}, asRoot ? std::optional<uid_t>(65534) : std::nullopt);
    EXPECT_EQ(readOnly.exitCode, 1);
    // In Chinese first, as the programs speak, and in English after it.
    const size_t chinese = readOnly.errors.find("是只读的");
    EXPECT_NE(chinese, std::string::npos) << readOnly.errors;
    EXPECT_GT(readOnly.errors.find("is read-only"), chinese) << readOnly.errors;
    fs::permissions(home, fs::perms::owner_write, fs::perm_options::add);
    fs::permissions(folder, fs::perms::owner_write, fs::perm_options::add);
}
