// tivpack_test.cpp: the tivpack tool run as a program: create, list and extract, and its errors.
//
// The tool is the build's tools/tivpack; its output goes to files that the tests read back.
#include "assets/asset_pack.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string toolPath = TIVSLATE_TOOLS_DIR "/tivpack";

fs::path freshFolder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("tivpack_test." + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs tivpack with the arguments, in `folder`, with no shell in between.
ToolRun runTool(const fs::path& folder, const std::vector<std::string>& args) {
    std::vector<std::string> argStrings{toolPath};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    const std::string outPath = (folder / "tool.out").string();
    const std::string errPath = (folder / "tool.err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The tool sees the folder as its working directory, so relative arguments name files there.
    const fs::path previous = fs::current_path();
    fs::current_path(folder);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, toolPath.c_str(), &actions, nullptr, argv.data(), environ);
    fs::current_path(previous);
    posix_spawn_file_actions_destroy(&actions);

    ToolRun run;
    if (spawned != 0) return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    fs::remove(outPath);
    fs::remove(errPath);
    return run;
}

TEST(Tivpack, RoundTripKeepsEveryFileByteForByte) {
    ASSERT_TRUE(fs::exists(toolPath)) << "build the tivpack target first";
    const fs::path root = freshFolder("round");
    const std::string binary =
        std::string("\x89PNG\r\n\x1a\n\0\0", 10) + std::string(AssetPack::marker) + "x\n_END_FILE_ \n";
    const std::vector<std::pair<std::string, std::string>> files{{"in/pen.png", binary},
                                                                 {"in/ends_in_lf.txt", "line\n"},
                                                                 {"in/empty", ""},
                                                                 {"in/deeper/Update.ini", "a b\r\n"}};
    for (const auto& [path, contents] : files)
        writeFile(root / path, contents);

    ToolRun run = runTool(
        root, {"create", "pack.dll", "in/pen.png", "in/ends_in_lf.txt", "in/empty", "in/deeper/Update.ini"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    run = runTool(root, {"list", "pack.dll"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out,
              "pen.png\t" + std::to_string(binary.size()) + "\nends_in_lf.txt\t5\nempty\t0\nUpdate.ini\t5\n");

    run = runTool(root, {"extract", "pack.dll", "out"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    for (const auto& [path, contents] : files)
        EXPECT_TRUE(readFile(root / "out" / fs::path(path).filename()) == contents) << path;

    // Without a folder the entries land in the working directory.
    fs::create_directory(root / "here");
    run = runTool(root / "here", {"extract", "../pack.dll"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(readFile(root / "here/ends_in_lf.txt"), "line\n");
}

TEST(Tivpack, BadArgumentsPrintTheUsageAndExitWithTwo) {
    ASSERT_TRUE(fs::exists(toolPath)) << "build the tivpack target first";
    const fs::path root = freshFolder("usage");
    const std::vector<std::vector<std::string>> cases{{},
                                                      {"create"},
                                                      {"create", "pack.dll"},
                                                      {"list"},
                                                      {"list", "a", "b"},
                                                      {"extract"},
                                                      {"extract", "a", "b", "c"},
                                                      {"unpack", "a"}};
    for (const auto& args : cases) {
        const ToolRun run = runTool(root, args);
        EXPECT_EQ(run.exitCode, 2) << args.size();
        EXPECT_NE(run.err.find("usage: tivpack"), std::string::npos);
    }
}

TEST(Tivpack, FailuresExitWithOneAndLeaveNoPack) {
    ASSERT_TRUE(fs::exists(toolPath)) << "build the tivpack target first";
    const fs::path root = freshFolder("failures");
    writeFile(root / "good.png", "G");
    writeFile(root / "terminator.bin", "before_END_FILE_\nafter");
    writeFile(root / "ends_like_terminator.bin", "before_END_FILE_");

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> cases{
        {{"create", "pack.dll", "good.png", "missing.png"}, "missing.png"},
        {{"create", "pack.dll", "good.png", "terminator.bin"}, "terminator"},
        {{"create", "pack.dll", "ends_like_terminator.bin"}, "terminator"},
        {{"create", "pack.dll", "."}, "not a readable file"},
        {{"create", "no/such/folder/pack.dll", "good.png"}, "cannot create the pack"},
        {{"list", "missing.dll"}, "cannot open"},
        {{"extract", "missing.dll", "out"}, "extraction failed"},
        // A folder opens like a file, and its first read fails.
        {{"list", "."}, "cannot open or read"},
        {{"extract", ".", "out"}, "extraction failed"},
    };
    for (const Case& failure : cases) {
        SCOPED_TRACE(failure.args[0] + " " + failure.args.back());
        const ToolRun run = runTool(root, failure.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(failure.message), std::string::npos) << run.err;
        EXPECT_FALSE(fs::exists(root / "pack.dll"));
        EXPECT_FALSE(fs::exists(root / "out"));
    }

    // A pack that ends inside an entry: list names the entry, extract reports false.
    writeFile(root / "cut.dll", std::string(AssetPack::marker) + "a.png\nA\n" +
                                    std::string(AssetPack::terminator) + std::string(AssetPack::marker) +
                                    "b.png\nhalf");
    ToolRun run = runTool(root, {"list", "cut.dll"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "a.png\t1\n");
    EXPECT_NE(run.err.find("b.png"), std::string::npos);
    run = runTool(root, {"extract", "cut.dll", "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(root / "out/a.png"), "A");
    EXPECT_FALSE(fs::exists(root / "out/b.png"));
}

} // namespace
