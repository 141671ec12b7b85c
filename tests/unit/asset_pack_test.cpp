// asset_pack_test.cpp: extractAssetPack against a table of hand-made packs.
//
// Every pack is extracted with several read block sizes, from one byte (a byte-by-byte reader)
// to the default, so a terminator or a header line split across blocks is covered. After each
// run the whole test folder is compared with the files expected, which also shows that nothing
// was written outside the output folder.
#include "assets/asset_pack.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using FileTree = std::map<std::string, std::string>; // path below the test folder -> contents

const std::string marker(AssetPack::marker);
const std::string terminator = assetPackTerminator();

// One entry as a writer puts it: header line, payload, one LF, terminator.
std::string entry(const std::string& name, const std::string& payload) {
    return marker + name + "\n" + payload + "\n" + terminator;
}

// Regular files below root, by relative path; folders appear as "name/" with no contents.
FileTree treeOf(const fs::path& root) {
    FileTree tree;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        const std::string relative = fs::relative(item.path(), root).generic_string();
        if (item.is_symlink())
            tree[relative] = "->";
        else if (item.is_directory())
            tree[relative + "/"] = "";
        else
            tree[relative] = readFile(item.path());
    }
    return tree;
}

// A fresh folder per test: <tmp>/asset_pack_test.<pid>/<name>.
fs::path freshFolder(const std::string& name) {
    const fs::path folder =
        fs::temp_directory_path() / ("asset_pack_test." + std::to_string(getpid())) / name;
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Bytes that a PNG may hold and that could confuse a reader: the PNG signature (CR LF, EOF
// byte), NUL, bare CR and LF, marker text at a line start and inside a line, a terminator
// without its LF and one with a CR before the LF.
std::string trickyPayload() {
    std::string bytes("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    bytes += "\n" + marker + "inner.png\n";
    bytes += "text " + marker + "x\n";
    bytes += "_END_FILE_";
    bytes += "_END_FILE_\r\n";
    bytes += "_END_FILE\n";
    bytes += std::string("\0\n\r\0", 4);
    for (int i = 0; i < 256; ++i)
        bytes += static_cast<char>(i);
    return bytes;
}

struct PackCase {
    const char* title;
    std::string pack;
    bool result;
    FileTree files;       // expected under out/ after the extraction
    FileTree before = {}; // files under out/ before the extraction
    std::string packMarker = marker;
};

std::vector<PackCase> packCases() {
    const std::string tricky = trickyPayload();
    return {
        {"two entries", entry("a.png", "A") + entry("b.png", "BB"), true, {{"a.png", "A"}, {"b.png", "BB"}}},
        {"blank and text lines between entries",
         "\n\nnotes about the pack\n" + entry("a.png", "A") + "\n\nIEIWWOYYBDDP without colon\n\n" +
             entry("b.png", "BB") + "trailing text without LF",
         true,
         {{"a.png", "A"}, {"b.png", "BB"}}},
        {"png-like payload byte for byte", entry("a.png", tricky), true, {{"a.png", tricky}}},
        {"payload ending in LF, with the writer's LF", entry("a.txt", "line\n"), true, {{"a.txt", "line\n"}}},
        {"payload ending in LF, without the writer's LF",
         marker + "a.txt\nline\n" + terminator,
         true,
         {{"a.txt", "line"}}},
        {"payload without any LF before the terminator",
         marker + "a.txt\nline" + terminator,
         true,
         {{"a.txt", "line"}}},
        {"terminator right after the header", marker + "a.txt\n" + terminator, true, {{"a.txt", ""}}},
        {"only the writer's LF", entry("a.txt", ""), true, {{"a.txt", ""}}},
        {"marker line inside a payload",
         entry("a.png", "one\n" + marker + "b.png\ntwo"),
         true,
         {{"a.png", "one\n" + marker + "b.png\ntwo"}}},
        {"next header right after a terminator",
         entry("a.png", "A") + entry("b.png", "B"),
         true,
         {{"a.png", "A"}, {"b.png", "B"}}},
        {"CR before the LF of a header",
         entry("a.png", "A") + marker + "b.png\r\nB\n" + terminator,
         false,
         {{"a.png", "A"}}},
        {"pack ends right after a header line",
         entry("a.png", "A") + marker + "b.png\n",
         false,
         {{"a.png", "A"}}},
        {"pack ends inside a header line", marker + "b.png", false, {}},
        {"pack ends inside a payload, existing file kept",
         marker + "a.png\nnew contents\n_END_FI",
         false,
         {{"a.png", "old"}},
         {{"a.png", "old"}}},
        {"subfolder with slash and backslash",
         entry("sub/a.png", "A") + entry("sub\\deeper\\b.png", "B"),
         true,
         {{"sub/", ""}, {"sub/a.png", "A"}, {"sub/deeper/", ""}, {"sub/deeper/b.png", "B"}}},
        {"dot folder stays inside", entry("./a.png", "A"), true, {{"a.png", "A"}}},
        {"parent folder name",
         entry("a.png", "A") + entry("../x.png", "X") + entry("b.png", "B"),
         false,
         {{"a.png", "A"}}},
        {"parent folder inside the name", entry("sub/../../x.png", "X"), false, {}},
        {"parent folder that would stay inside", entry("sub/../x.png", "X"), false, {}},
        {"parent folder with backslashes", entry("..\\x.png", "X"), false, {}},
        {"absolute name", entry("/tmp/asset_pack_test_absolute.png", "X"), false, {}},
        {"root with a backslash", entry("\\x.png", "X"), false, {}},
        {"drive letter", entry("C:\\x.png", "X"), false, {}},
        {"drive-relative name", entry("C:x.png", "X"), false, {}},
        {"characters Windows refuses", entry("a?.png", "X"), false, {}},
        {"empty name", entry("", "X"), false, {}},
        {"name of an existing folder",
         entry("sub", "X"),
         false,
         {{"sub/", ""}, {"sub/a", "1"}},
         {{"sub/a", "1"}}},
        {"folder where a file stands",
         entry("a.png", "A") + entry("a.png/b.png", "B"),
         false,
         {{"a.png", "A"}}},
        {"two entries of one name",
         entry("a.png", "first") + entry("a.png", "second"),
         true,
         {{"a.png", "second"}}},
        {"no marker line at all", "just some text\nand more\n\n", true, {}},
        {"empty pack", "", true, {}},
        {"another marker",
         "#:a.png\nA\n" + terminator + entry("b.png", "B"),
         true,
         {{"a.png", "A"}},
         {},
         "#:"},
    };
}

class PackTable : public testing::TestWithParam<std::size_t> {};

TEST_P(PackTable, ExtractsTheExpectedFilesAndNothingElse) {
    const std::size_t blockSize = GetParam();
    for (const PackCase& pack : packCases()) {
        SCOPED_TRACE(std::string(pack.title) + ", block size " + std::to_string(blockSize));
        const fs::path root = freshFolder("table");
        writeFile(root / "pack.dll", pack.pack);
        for (const auto& [path, contents] : pack.before)
            writeFile(root / "out" / path, contents);

        EXPECT_EQ(extractAssetPack((root / "pack.dll").string(), (root / "out").string(), pack.packMarker,
                                   blockSize),
                  pack.result);

        FileTree expected{{"pack.dll", pack.pack}, {"out/", ""}};
        for (const auto& [path, contents] : pack.files)
            expected["out/" + path] = contents;
        EXPECT_EQ(treeOf(root), expected);
    }
    EXPECT_FALSE(fs::exists("/tmp/asset_pack_test_absolute.png"));
}

// 1 reads byte by byte; 10, 11 and 12 sit around the terminator's length.
INSTANTIATE_TEST_SUITE_P(BlockSizes, PackTable,
                         testing::Values(1, 2, 5, 10, 11, 12, 64, AssetPack::readBlockSize));

// ---------------------------------------------------------------------------------------------

TEST(AssetPack, PayloadsLargerThanABlockSurviveWithTerminatorsOnEveryBoundary) {
    std::mt19937 random(7);
    std::string big(3 * AssetPack::readBlockSize + 123, '\0');
    // Random bytes without '_' can never hold a terminator.
    for (char& byte : big) {
        byte = static_cast<char>(random() & 0xff);
        if (byte == '_') byte = 'u';
    }
    const std::string pack = entry("big.bin", big) + entry("small.png", "S") + entry("big2.bin", big + "\n");
    const fs::path root = freshFolder("big");
    writeFile(root / "pack.dll", pack);
    // A block size that does not divide the pack moves the terminators across block edges.
    for (std::size_t blockSize : {AssetPack::readBlockSize, std::size_t{65521}}) {
        SCOPED_TRACE(blockSize);
        fs::remove_all(root / "out");
        ASSERT_TRUE(
            extractAssetPack((root / "pack.dll").string(), (root / "out").string(), marker, blockSize));
        EXPECT_TRUE(readFile(root / "out/big.bin") == big);
        EXPECT_EQ(readFile(root / "out/small.png"), "S");
        EXPECT_TRUE(readFile(root / "out/big2.bin") == big + "\n");
    }
}

TEST(AssetPack, EntryNamesAreUtf8OnEverySystem) {
    const fs::path root = freshFolder("utf8");
    writeFile(root / "pack.dll", entry("欢迎/图片.png", "P"));
    ASSERT_TRUE(extractAssetPack((root / "pack.dll").string(), (root / "out").string(), marker));
    EXPECT_EQ(readFile(root / "out" / fs::path(u8"欢迎") / fs::path(u8"图片.png")), "P");
}

TEST(AssetPack, TheExtractionNamesTheEntriesWrittenAndTheOneThatFailed) {
    const fs::path root = freshFolder("record");
    const std::string out = (root / "out").string();
    // A writer of the caller's own writes every file; one that it refuses stops the extraction.
    std::vector<std::string> targets;
    const AssetFileWriter refuseB = [&](const fs::path& target, const std::string& payload) {
        targets.push_back(target.filename().string() + "=" + payload);
        return target.filename() != "b.png";
    };
    struct Case {
        std::string pack;
        bool complete;
        std::vector<std::string> written;
        std::string failedEntry;
    };
    const Case cases[] = {
        {entry("a.png", "A") + entry("sub/c.png", "C"), true, {"a.png", "sub/c.png"}, ""},
        {entry("a.png", "A") + entry("b.png", "B") + entry("c.png", "C"), false, {"a.png"}, "b.png"},
        {entry("a.png", "A") + entry("../up.png", "U"), false, {"a.png"}, "../up.png"},
        {entry("a.png", "A") + marker + "cut.png\npart", false, {"a.png"}, "cut.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pack);
        writeFile(root / "pack.dll", c.pack);
        const AssetPackExtraction extraction =
            extractAssetPackEntries((root / "pack.dll").string(), out, marker, refuseB, 3);
        EXPECT_EQ(extraction.complete, c.complete);
        EXPECT_EQ(extraction.written, c.written);
        EXPECT_EQ(extraction.failedEntry, c.failedEntry);
    }
    EXPECT_EQ(targets,
              (std::vector<std::string>{"a.png=A", "c.png=C", "a.png=A", "b.png=B", "a.png=A", "a.png=A"}));
    // The writer wrote nothing itself, so the default writer was never used.
    EXPECT_FALSE(fs::exists(root / "out/a.png"));
    EXPECT_FALSE(extractAssetPackEntries((root / "none.dll").string(), out, marker).complete);
}

TEST(AssetPack, MissingPackCreatesNothing) {
    const fs::path root = freshFolder("missing");
    EXPECT_FALSE(extractAssetPack((root / "none.dll").string(), (root / "out").string(), marker));
    EXPECT_TRUE(fs::is_empty(root));
}

TEST(AssetPack, UnreadablePackIsAFailureAndCreatesNothing) {
    const fs::path root = freshFolder("unreadable");
    fs::create_directory(root / "folder.dll");
    // A folder fails its first read; this process's memory file fails at address 0 (EIO).
    for (const fs::path& pack : {root / "folder.dll", fs::path("/proc/self/mem")}) {
        SCOPED_TRACE(pack.string());
        for (std::size_t blockSize : {std::size_t{1}, AssetPack::readBlockSize}) {
            EXPECT_FALSE(extractAssetPack(pack.string(), (root / "out").string(), marker, blockSize));
            EXPECT_FALSE(fs::exists(root / "out"));
            AssetPackReader reader;
            EXPECT_FALSE(openAssetPack(reader, pack.string(), blockSize));
        }
    }
}

TEST(AssetPack, CreatesMissingOutputFoldersAndUsesTheWorkingDirectoryWhenEmpty) {
    const fs::path root = freshFolder("folders");
    writeFile(root / "pack.dll", entry("a.png", "A"));
    EXPECT_TRUE(extractAssetPack((root / "pack.dll").string(), (root / "x/y/out").string(), marker));
    EXPECT_EQ(readFile(root / "x/y/out/a.png"), "A");

    const fs::path previous = fs::current_path();
    fs::create_directory(root / "work");
    fs::current_path(root / "work");
    const bool extracted = extractAssetPack("../pack.dll", "", marker);
    fs::current_path(previous);
    EXPECT_TRUE(extracted);
    EXPECT_EQ(readFile(root / "work/a.png"), "A");
}

TEST(AssetPack, OutputFolderThatCannotBeCreatedIsAFailureNotAnException) {
    const fs::path root = freshFolder("blocked");
    writeFile(root / "pack.dll", entry("a.png", "A"));
    writeFile(root / "file", "x");
    bool extracted = true;
    EXPECT_NO_THROW(extracted =
                        extractAssetPack((root / "pack.dll").string(), (root / "file/out").string(), marker));
    EXPECT_FALSE(extracted);
}

TEST(AssetPack, RefusesFoldersLinkedOutOfTheOutputFolderAndReplacesLinkedFiles) {
    const fs::path root = freshFolder("links");
    fs::create_directories(root / "outside");
    fs::create_directories(root / "out/inner");
    std::error_code error;
    fs::create_directory_symlink(root / "outside", root / "out/away", error);
    // Windows makes links only with a privilege that a user may lack, and wine none at all.
    if (error) GTEST_SKIP() << "no symbolic links on this system: " << error.message();
    fs::create_directory_symlink(root / "out/inner", root / "out/near");
    const std::string packPath = (root / "pack.dll").string();
    const std::string out = (root / "out").string();

    // A link that stays inside is an ordinary folder.
    writeFile(packPath, entry("near/a.png", "A"));
    EXPECT_TRUE(extractAssetPack(packPath, out, marker));
    EXPECT_EQ(readFile(root / "out/inner/a.png"), "A");

    for (const char* name : {"away/a.png", "away/sub/a.png"}) {
        SCOPED_TRACE(name);
        writeFile(packPath, entry(name, "X"));
        EXPECT_FALSE(extractAssetPack(packPath, out, marker));
        EXPECT_TRUE(fs::is_empty(root / "outside"));
    }

    // A file that is a link (as in a user's folder over a shared installation), to a file or to
    // nothing, becomes a file of its own; what it pointed at is left alone.
    writeFile(root / "outside/shared.png", "shared");
    fs::create_symlink(root / "outside/shared.png", root / "out/linked.png");
    fs::create_symlink(root / "outside/missing.png", root / "out/dangling.png");
    for (const char* name : {"linked.png", "dangling.png"}) {
        SCOPED_TRACE(name);
        writeFile(packPath, entry(name, "X"));
        EXPECT_TRUE(extractAssetPack(packPath, out, marker));
        EXPECT_FALSE(fs::is_symlink(root / "out" / name));
        EXPECT_EQ(readFile(root / "out" / name), "X");
    }
    EXPECT_EQ(readFile(root / "outside/shared.png"), "shared");
    EXPECT_FALSE(fs::exists(root / "outside/missing.png"));
}

} // namespace
