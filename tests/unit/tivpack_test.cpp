// tivpack_test.cpp: the tivpack tool run as a program: create, list and extract, and its errors.
//
// The tool is the build's tools/tivpack; its output goes to files that the tests read back.
#include "assets/asset_pack.hpp"
#include "tests/support/files.hpp"
#include "tests/support/programs.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs the built pack tool as a separate process in a scratch folder and judges it by its exit
// code, its captured output and the files it leaves. Relative paths in the arguments are resolved
// from that folder, so packs and results stay inside it. Most packs come from the tool's own
// create command, one cut-off pack is written by hand, and the packed programs are read back by
// the library's extractAssetPack, which checks the tool's writing against a reader outside its
// process.
const std::string toolPath = TIVSLATE_TOOLS_DIR "/tivpack";

// The process id keeps test runs at the same time apart, and remove_all clears what an earlier use
// of the name left. Within a run each test needs its own name, or it would wipe another's folder.
fs::path freshFolder(const std::string& name) {
    const fs::path folder = fs::temp_directory_path() / ("tivpack_test." + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Runs tivpack with the arguments, in `folder`.
ProgramRun runTool(const fs::path& folder, const std::vector<std::string>& args) {
    return runProgram(toolPath, args, folder);
}

TEST(Tivpack, RoundTripKeepsEveryFileByteForByte) {
    ASSERT_TRUE(fs::exists(toolPath)) << "build the tivpack target first";
    const fs::path root = freshFolder("round");
    // The explicit length of 10 keeps the two zero bytes, where a plain C string would stop at the
    // first. The contents then hold the pack's own marker and a near terminator, whose space
    // before the line feed keeps it acceptable.
    const std::string binary =
        std::string("\x89PNG\r\n\x1a\n\0\0", 10) + std::string(AssetPack::marker) + "x\n_END_FILE_ \n";
    // The folders differ but the file names must not repeat: entries are stored by file name
    // alone, so in/deeper/Update.ini comes back as Update.ini.
    const std::vector<std::pair<std::string, std::string>> files{{"in/pen.png", binary},
                                                                 {"in/ends_in_lf.txt", "line\n"},
                                                                 {"in/empty", ""},
                                                                 {"in/deeper/Update.ini", "a b\r\n"}};
    for (const auto& [path, contents] : files)
        writeFile(root / path, contents);

    ProgramRun run = runTool(
        root, {"create", "pack.dll", "in/pen.png", "in/ends_in_lf.txt", "in/empty", "in/deeper/Update.ini"});
    ASSERT_EQ(run.exitCode, 0) << run.err;

    run = runTool(root, {"list", "pack.dll"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // One line for each entry in the order given to create: name, tab, size in bytes. "a b\r\n"
    // counts 5, so the carriage return is kept.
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

TEST(Tivpack, TheStagedProgramsPackAndUnpackByteForByte) {
    // An update carries the programs: none may hold the entry terminator, which would end its entry.
    ASSERT_TRUE(fs::exists(toolPath)) << "build the tivpack target first";
    const fs::path root = freshFolder("programs");
    const std::vector<std::string> programs = {"TivSlate", "TivSlateSet", "TivSlateFix"};
    std::vector<std::string> args = {"create", "Update.dll"};
    for (const std::string& program : programs)
        args.push_back(std::string(TIVSLATE_STAGE_DIR "/") + program + TIVSLATE_PROGRAM_SUFFIX);
    const ProgramRun run = runTool(root, args);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    // The marker is passed in because the reader finds entries by it.
    ASSERT_TRUE(extractAssetPack((root / "Update.dll").string(), (root / "out").string(),
                                 std::string(AssetPack::marker)));
    for (const std::string& program : programs) {
        const std::string name = program + TIVSLATE_PROGRAM_SUFFIX;
        EXPECT_TRUE(readFile(root / "out" / name) == readFile(fs::path(TIVSLATE_STAGE_DIR) / name)) << name;
    }
}

TEST(Tivpack, BadArgumentsPrintTheUsageAndExitWithTwo) {
    ASSERT_TRUE(fs::exists(toolPath)) << "build the tivpack target first";
    const fs::path root = freshFolder("usage");
    // Accepted counts lie just outside these cases: create needs a pack and at least one file,
    // list takes exactly one pack, and extract takes a pack with an optional folder.
    const std::vector<std::vector<std::string>> cases{{},
                                                      {"create"},
                                                      {"create", "pack.dll"},
                                                      {"list"},
                                                      {"list", "a", "b"},
                                                      {"extract"},
                                                      {"extract", "a", "b", "c"},
                                                      {"unpack", "a"}};
    for (const auto& args : cases) {
        const ProgramRun run = runTool(root, args);
        EXPECT_EQ(run.exitCode, 2) << args.size();
        EXPECT_NE(run.err.find("usage: tivpack"), std::string::npos);
    }
}

TEST(Tivpack, FailuresExitWithOneAndLeaveNoPack) {
    ASSERT_TRUE(fs::exists(toolPath)) << "build the tivpack target first";
    const fs::path root = freshFolder("failures");
    writeFile(root / "good.png", "G");
    writeFile(root / "terminator.bin", "before_END_FILE_\nafter");
    // Create puts a line feed after the contents, so these bytes would become a terminator inside
    // the pack although the file itself holds none.
    writeFile(root / "ends_like_terminator.bin", "before_END_FILE_");

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // The first two cases put a good file before the bad one, so a failure midway must also leave
    // no pack.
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
        const ProgramRun run = runTool(root, failure.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(failure.message), std::string::npos) << run.err;
        // The cases share one folder, so a pack or output folder left by one would fail the later
        // ones too.
        EXPECT_FALSE(fs::exists(root / "pack.dll"));
        EXPECT_FALSE(fs::exists(root / "out"));
    }

    // A pack that ends inside an entry: list names the entry, extract reports false.
    writeFile(root / "cut.dll", std::string(AssetPack::marker) + "a.png\nA\n" + assetPackTerminator() +
                                    std::string(AssetPack::marker) + "b.png\nhalf");
    ProgramRun run = runTool(root, {"list", "cut.dll"});
    EXPECT_EQ(run.exitCode, 1);
    // The complete first entry is printed before the cut is met, with size 1: the line feed before
    // the terminator is not part of the contents.
    EXPECT_EQ(run.out, "a.png\t1\n");
    EXPECT_NE(run.err.find("b.png"), std::string::npos);
    // This must follow the loop, which expects no out folder. Unlike an unreadable pack, a cut one
    // keeps the entries completed before the cut, and the half entry leaves no file.
    run = runTool(root, {"extract", "cut.dll", "out"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(readFile(root / "out/a.png"), "A");
    EXPECT_FALSE(fs::exists(root / "out/b.png"));
}

} // namespace
