// settings_file_test.cpp: the "User.ini" tokenizer, reader and writer.
//
// A table of file contents and the settings they give, the tokenizer's stream positions,
// hostile contents (binary bytes, NUL bytes, megabyte tokens), the writer's exact bytes, the
// round trip through both, and the writer's all-or-nothing replacement of the file.
#include "contract/settings_file.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Compares field by field with EXPECT, not ASSERT, so one run reports each field that differs. A
// field added to UserSettings needs a line here too: the reading tests and the round trip compare
// through this function and would otherwise not notice it.
void expectSettings(const UserSettings& actual, const UserSettings& expected) {
    EXPECT_EQ(actual.mainColor.r, expected.mainColor.r);
    EXPECT_EQ(actual.mainColor.g, expected.mainColor.g);
    EXPECT_EQ(actual.mainColor.b, expected.mainColor.b);
    EXPECT_EQ(actual.mainColor.a, expected.mainColor.a);
    EXPECT_EQ(actual.fixLine, expected.fixLine);
    EXPECT_EQ(actual.enableMsg, expected.enableMsg);
    EXPECT_EQ(actual.debugMode, expected.debugMode);
    EXPECT_EQ(actual.whiteBoard, expected.whiteBoard);
    EXPECT_EQ(actual.antialiasing, expected.antialiasing);
    EXPECT_EQ(actual.safeMode, expected.safeMode);
    EXPECT_EQ(actual.enableAnimationCharacterModel, expected.enableAnimationCharacterModel);
    EXPECT_EQ(actual.enableSave, expected.enableSave);
    EXPECT_EQ(actual.enableAnimation, expected.enableAnimation);
}

// Starts from default settings, so whatever the content does not set keeps its default in the
// result. The eof check is part of each test that calls this: the reader has to go on to the end
// of the stream, not stop at a token it cannot use.
UserSettings readFrom(const std::string& content) {
    std::istringstream in(content);
    UserSettings settings;
    readUserSettings(in, settings);
    EXPECT_TRUE(in.eof());
    return settings;
}

// The other fields keep their defaults. Alpha is 255 because the reader gives that to a colour
// whatever the settings held before.
UserSettings withColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    UserSettings settings;
    settings.mainColor = sf::Color(r, g, b, 255);
    return settings;
}

UserSettings withAntialiasing(std::int32_t level) {
    UserSettings settings;
    settings.antialiasing = level;
    return settings;
}

// Both flags default to false, so a case passes true for the one its content turns on and false
// for the other.
UserSettings withFlags(bool debugMode, bool safeMode) {
    UserSettings settings;
    settings.debugMode = debugMode;
    settings.safeMode = safeMode;
    return settings;
}

// The order of a directory_iterator is unspecified. The tests compare the result only with an
// empty list or a single name; a longer list would have to be sorted first.
std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// A fresh, empty folder per test, removed afterwards.
struct ScratchFolder {
    fs::path path;
    // Has to run inside a test, because the folder takes its name from the current test and gtest
    // gives a null pointer when none is running.
    ScratchFolder() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        // Other build folders may run this program at the same time.
        const std::string suffix = std::to_string(std::random_device{}());
        path = fs::temp_directory_path() / (std::string("settings_file_") + test->name() + "_" + suffix);
        // Clears what an earlier run may have left under the same name, since several tests
        // compare the folder's whole listing.
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        // The read-only case takes the write permission away, and without it the file inside could
        // not be removed. The overloads with an error code keep a failed clean-up from throwing
        // out of the destructor.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path, ignored);
    }
};

// ---------------------------------------------------------------------------------------------
// File contents and the settings they give
// ---------------------------------------------------------------------------------------------

struct ReadCase {
    const char* name;
    // A std::string rather than a C string, because some cases hold NUL bytes and have to pass
    // their length along.
    std::string content;
    UserSettings expected;
};

// Each expected value starts from the defaults and names only what its content changes, so a
// default changed in UserSettings can shift what a case proves without changing its text.
std::vector<ReadCase> readCases() {
    UserSettings whiteBoard;
    whiteBoard.whiteBoard = true;
    UserSettings fixLineOff;
    fixLineOff.fixLine = false;
    // The content also holds "DebugMode: TRUE", which reads as false. That is its default already,
    // so only the four flags that default to true are listed here.
    UserSettings flagsNotTrue;
    flagsNotTrue.enableSave = false;
    flagsNotTrue.enableAnimation = false;
    flagsNotTrue.fixLine = false;
    flagsNotTrue.enableMsg = false;
    // EnableSave defaults to true, so false here shows that a flag key without a value is set to
    // false, not left alone.
    UserSettings keyLastWithoutValue;
    keyLastWithoutValue.enableSave = false;
    // Each value differs from its default, for instance 16 against 4 for antialiasing, so a key
    // that the reader misses shows up as a difference.
    UserSettings allTen;
    allTen.mainColor = sf::Color(1, 2, 3, 255);
    allTen.fixLine = false;
    allTen.enableMsg = false;
    allTen.debugMode = true;
    allTen.whiteBoard = true;
    allTen.antialiasing = 16;
    allTen.safeMode = true;
    allTen.enableAnimationCharacterModel = true;
    allTen.enableSave = false;
    allTen.enableAnimation = false;

    // The colour numbers are taken modulo 256: 300 is 256 + 44 and gives 44, -1 gives 255, and
    // 4294967297 is 2^32 + 1 and gives 1. The level clamps to the 32-bit range instead. A key at
    // the very end differs by kind: a flag becomes false, while the colour and the level keep what
    // they had. The lengths 31 and 16 count the NUL byte, where a plain literal would be cut off.
    return {
        {"empty file", "", UserSettings{}},
        {"only whitespace", " \t\r\n\v\f ", UserSettings{}},
        {"colour components keep their low eight bits", "MainColor: 300,-1,7", withColour(44, 255, 7)},
        {"colour wraps exactly for huge numbers", "MainColor: 4294967297,-4294967295,256",
         withColour(1, 1, 0)},
        {"colour signs and trailing characters", "MainColor: +5,-0,255xyz", withColour(5, 0, 255)},
        {"two colour components leave the colour, reading continues", "MainColor: 10,20 DebugMode: true",
         withFlags(true, false)},
        {"empty colour component", "MainColor: 1,,3", UserSettings{}},
        {"space after a comma splits the value", "MainColor: 1, 2,3 SafeMode: true", withFlags(false, true)},
        {"key and value in one token is skipped", "MainColor:160,0,0 SafeMode: true", withFlags(false, true)},
        {"flags are true only for exactly true",
         "DebugMode: TRUE EnableSave: True EnableAnimation: 1 FixLine: yes EnableMsg: false", flagsNotTrue},
        {"two pairs on one line", "SafeMode: true DebugMode: true", withFlags(true, true)},
        {"the file's spelling WhiteBorad", "WhiteBorad: true", whiteBoard},
        {"the word WhiteBoard is no key", "WhiteBoard: true", UserSettings{}},
        {"a value is consumed even if it looks like a key", "FixLine: DebugMode: true", fixLineOff},
        {"the later of two values wins", "DebugMode: true Antialiasing: 2\nDebugMode: false Antialiasing: 8",
         withAntialiasing(8)},
        {"negative antialiasing", "Antialiasing: -3", withAntialiasing(-3)},
        {"antialiasing word is skipped, a later key still read", "Antialiasing: word SafeMode: true",
         withFlags(false, true)},
        {"antialiasing sign without digits", "Antialiasing: -x SafeMode: true", withFlags(false, true)},
        {"antialiasing digits end the number", "Antialiasing: 12abc", withAntialiasing(12)},
        {"characters after the digits start the next token", "Antialiasing: 12DebugMode: true",
         [] {
             // Reading the number stops after 12, so "DebugMode:" is left as a whole token and
             // still works as a key.
             UserSettings s = withAntialiasing(12);
             s.debugMode = true;
             return s;
         }()},
        {"antialiasing clamps above", "Antialiasing: 99999999999999999999",
         withAntialiasing(std::numeric_limits<std::int32_t>::max())},
        {"antialiasing clamps below", "Antialiasing: -2147483649",
         withAntialiasing(std::numeric_limits<std::int32_t>::min())},
        {"antialiasing range ends", "Antialiasing: -2147483648",
         withAntialiasing(std::numeric_limits<std::int32_t>::min())},
        {"flag key as the last token reads false", "EnableSave:", keyLastWithoutValue},
        {"colour and antialiasing keys as the last token", "MainColor: 1,2,3 Antialiasing: 9 MainColor:",
         [] {
             // The second "MainColor:" has no value after it, so the colour from the first one
             // stays.
             UserSettings s = withColour(1, 2, 3);
             s.antialiasing = 9;
             return s;
         }()},
        {"antialiasing key as the last token", "Antialiasing:\n", UserSettings{}},
        {"unknown keys with values are skipped", "Volume: 7 Theme: dark DebugMode: true",
         withFlags(true, false)},
        {"tabs and CR LF line ends", "DebugMode:\ttrue\r\nSafeMode:\r\ntrue\r\n", withFlags(true, true)},
        {"NUL inside a value", std::string("DebugMode: tr\0ue SafeMode: true", 31), withFlags(false, true)},
        {"NUL before a key", std::string("\0DebugMode: true", 16), UserSettings{}},
        {"keys in any order, all ten",
         "EnableAnimation: false EnableSave: false EnableAnimationCharacterModel: true SafeMode: true "
         "Antialiasing: 16 WhiteBorad: true DebugMode: true EnableMsg: false FixLine: false MainColor: 1,2,3",
         allTen},
    };
}

TEST(SettingsFileRead, ContentsGiveSettings) {
    for (const ReadCase& c : readCases()) {
        // The differences are reported from inside expectSettings, on the same lines for each
        // case; the trace adds which case it was.
        SCOPED_TRACE(c.name);
        expectSettings(readFrom(c.content), c.expected);
    }
}

TEST(SettingsFileRead, ColourIsAlwaysOpaque) {
    std::istringstream in("MainColor: 1,2,3");
    UserSettings settings;
    // Starts with alpha 0, so the 255 expected below must come from the reader and not from the
    // settings passed in.
    settings.mainColor = sf::Color(9, 9, 9, 0);
    readUserSettings(in, settings);
    EXPECT_EQ(settings.mainColor, sf::Color(1, 2, 3, 255));
}

TEST(SettingsFileRead, MissingFileLeavesSettingsUntouched) {
    ScratchFolder folder;
    // A colour other than the default, so a reader that reset the settings before failing would be
    // noticed.
    UserSettings settings = withColour(9, 8, 7);
    EXPECT_FALSE(readUserSettingsFile(folder.path / "User.ini", settings));
    expectSettings(settings, withColour(9, 8, 7));

    // An empty file is read (it holds no keys), not refused as unreadable.
    writeFile(folder.path / "User.ini", "");
    EXPECT_TRUE(readUserSettingsFile(folder.path / "User.ini", settings));
    expectSettings(settings, withColour(9, 8, 7));

    // Only the key in the file changes its field: the level becomes 2, while the colour stays
    // 9,8,7 rather than going back to its default.
    writeFile(folder.path / "User.ini", "Antialiasing: 2\r\n");
    EXPECT_TRUE(readUserSettingsFile(folder.path / "User.ini", settings));
    UserSettings expected = withColour(9, 8, 7);
    expected.antialiasing = 2;
    expectSettings(settings, expected);
}

// ---------------------------------------------------------------------------------------------
// Tokenizer
// ---------------------------------------------------------------------------------------------

TEST(SettingsFileRead, UnreadableFileLeavesSettingsUntouchedAndNeverThrows) {
    ScratchFolder folder;
    fs::create_directory(folder.path / "User.ini");
    UserSettings settings;
    // Not the default, so settings that were reset on the way to the failure would differ from the
    // expected ones.
    settings.debugMode = true;
    // A folder of the name opens and then fails its first read; so does this process's memory
    // file at address 0.
    for (const fs::path& path : {folder.path / "User.ini", fs::path("/proc/self/mem")}) {
        SCOPED_TRACE(path.string());
        // Starts as true, so the check for false below passes only if the call returned and gave
        // false; after an exception it would fail as well.
        bool read = true;
        EXPECT_NO_THROW(read = readUserSettingsFile(path, settings));
        EXPECT_FALSE(read);
        UserSettings expected;
        expected.debugMode = true;
        expectSettings(settings, expected);
    }
}

// The calls share one stream, so each starts where the one before stopped, and their order is part
// of the test. Leading whitespace is skipped, 12 is read and "abc" stays behind for the token
// reader.
TEST(SettingsFileTokenizer, IntegerLeavesTheRestForTheNextToken) {
    std::istringstream in("  12abc\t-7 +8 word rest -");
    std::int32_t value = 0;
    EXPECT_TRUE(readSettingsInteger(in, value));
    EXPECT_EQ(value, 12);
    EXPECT_EQ(readSettingsToken(in), "abc");
    EXPECT_TRUE(readSettingsInteger(in, value));
    EXPECT_EQ(value, -7);
    EXPECT_TRUE(readSettingsInteger(in, value));
    EXPECT_EQ(value, 8);
    // No number here: the call returns false, keeps the 8 from before and takes the whole "word"
    // with it, so the next token is "rest".
    EXPECT_FALSE(readSettingsInteger(in, value));
    EXPECT_EQ(value, 8);
    EXPECT_EQ(readSettingsToken(in), "rest");
    // Two calls cover the lone "-" and the end of the stream after it. Both return false and leave
    // the 8 in place.
    EXPECT_FALSE(readSettingsInteger(in, value));
    EXPECT_FALSE(readSettingsInteger(in, value));
    EXPECT_EQ(value, 8);
    EXPECT_EQ(readSettingsToken(in), "");
    EXPECT_TRUE(in.eof());
}

TEST(SettingsFileTokenizer, TokensKeepEveryNonSpaceByte) {
    // The length 13 keeps the two NUL bytes in the content: three high or control bytes, a space,
    // two NULs, a space, four bytes of "key:", then \v and \f. As a signed char 0xff is -1, the
    // usual value of EOF, so a reader that compared after narrowing would stop in the middle of
    // the first token.
    const std::string content("\x01\xff\x80 \0\0 key:\v\f", 13);
    std::istringstream in(content);
    EXPECT_EQ(readSettingsToken(in), "\x01\xff\x80");
    // Two NUL bytes are a token of length 2, distinct from the empty token that marks the end.
    EXPECT_EQ(readSettingsToken(in), std::string("\0\0", 2));
    EXPECT_EQ(readSettingsToken(in), "key:");
    EXPECT_EQ(readSettingsToken(in), "");
}

// ---------------------------------------------------------------------------------------------
// Hostile contents: reading always ends
// ---------------------------------------------------------------------------------------------

TEST(SettingsFileRead, MegabyteTokensEnd) {
    const std::string huge(1 << 20, 'x');
    // A single huge token is an unknown key with nothing after it, so the defaults stay.
    expectSettings(readFrom(huge), UserSettings{});
    expectSettings(readFrom(huge + " DebugMode: true " + huge), withFlags(true, false));
    expectSettings(readFrom("DebugMode: " + huge), UserSettings{});
    // A megabyte of digits: the colour keeps the exact low eight bits, the level clamps.
    expectSettings(readFrom("MainColor: " + std::string(1 << 20, '0') + "300,1,2"), withColour(44, 1, 2));
    expectSettings(readFrom("Antialiasing: " + std::string(1 << 20, '9')),
                   withAntialiasing(std::numeric_limits<std::int32_t>::max()));
    // The level clamps by value and not by the count of digits: a million zeros before the 5 still
    // give -5, and the key after it is read.
    expectSettings(readFrom("Antialiasing: -" + std::string(1 << 20, '0') + "5 SafeMode: true"), [] {
        UserSettings s = withAntialiasing(-5);
        s.safeMode = true;
        return s;
    }());
}

TEST(SettingsFileRead, BinaryGarbageEnds) {
    // Random bytes, sprinkled with keys so that the value readers see garbage too.
    std::mt19937 random(1234);
    // The type is int because the standard does not allow uniform_int_distribution for character
    // types.
    std::uniform_int_distribution<int> byte(0, 255);
    const char* keys[] = {"MainColor: ", "Antialiasing: ", "DebugMode: ", "\n"};
    std::string content;
    for (int i = 0; i < 200000; ++i) {
        // A key comes in about 4 of 256 rounds, so roughly 3,000 over the loop. As 256 is a
        // multiple of 4, the four strings are equally likely.
        if (byte(random) < 4) content += keys[byte(random) % 4];
        content.push_back(static_cast<char>(byte(random)));
    }
    // The settings that come out are not compared, as nothing says what garbage should give. The
    // check is the one in readFrom, that the stream was read to its end.
    readFrom(content);
    // Ends with a key that has no value, so the integer reader meets the end of the stream
    // straight after the garbage.
    readFrom(content + "Antialiasing:");
}

// ---------------------------------------------------------------------------------------------
// Writer
// ---------------------------------------------------------------------------------------------

TEST(SettingsFileWrite, DefaultFileBytes) {
    // Fixes the order of the keys, their spelling and the bare "\n" line ends. Alpha is not
    // written, so it cannot survive a round trip unless it is 255.
    EXPECT_EQ(formatUserSettings(UserSettings{}), "MainColor: 160,200,255\n"
                                                  "FixLine: true\n"
                                                  "EnableMsg: true\n"
                                                  "DebugMode: false\n"
                                                  "WhiteBorad: false\n"
                                                  "Antialiasing: 4\n"
                                                  "SafeMode: false\n"
                                                  "EnableAnimationCharacterModel: false\n"
                                                  "EnableSave: true\n"
                                                  "EnableAnimation: true\n");
}

TEST(SettingsFileWrite, WrittenFileReadsBackIdentically) {
    // Between them the cases move each flag off its default at least once and take the level to
    // both ends of its range. The colours set here have alpha 255, the only one the reader gives
    // back.
    std::vector<UserSettings> cases(4);
    cases[0].mainColor = sf::Color(0, 0, 0, 255);
    cases[0].antialiasing = std::numeric_limits<std::int32_t>::min();
    cases[0].fixLine = false;
    cases[0].enableAnimationCharacterModel = true;
    cases[1].mainColor = sf::Color(12, 34, 56, 255);
    cases[1].antialiasing = 8;
    cases[1].whiteBoard = true;
    cases[1].enableMsg = false;
    cases[1].enableSave = false;
    cases[2].mainColor = sf::Color(255, 255, 255, 255);
    cases[2].antialiasing = -3;
    cases[2].debugMode = true;
    cases[2].safeMode = true;
    cases[2].enableAnimation = false;
    cases[3].antialiasing = std::numeric_limits<std::int32_t>::max();

    // One folder for the whole loop, so from the second case on the writer replaces a file that is
    // already there.
    ScratchFolder folder;
    for (const UserSettings& written : cases) {
        ASSERT_TRUE(writeUserSettingsFile(folder.path / "User.ini", written));
        // Fresh defaults for each case, so a field that was not written or not read shows its
        // default and not the value of the case before.
        UserSettings read;
        ASSERT_TRUE(readUserSettingsFile(folder.path / "User.ini", read));
        expectSettings(read, written);
    }
    // Four writes leave one file: no temporary file stays behind after a success.
    EXPECT_EQ(folderEntries(folder.path), std::vector<std::string>{"User.ini"});
}

TEST(SettingsFileWrite, ReplacesTheOldFileWhole) {
    ScratchFolder folder;
    const fs::path target = folder.path / "User.ini";
    // Much longer than the new text, so writing over it in place without cutting it short would
    // leave a tail of "#" for the comparison to find.
    writeFile(target, std::string(5000, '#'));
    UserSettings settings = withColour(12, 34, 56);
    ASSERT_TRUE(writeUserSettingsFile(target, settings));
    EXPECT_EQ(readFile(target), formatUserSettings(settings));
    EXPECT_EQ(folderEntries(folder.path), std::vector<std::string>{"User.ini"});
}

TEST(SettingsFileWrite, PlantedLinksAreReplacedNeverFollowed) {
    struct Case {
        const char* name;
        const char* link;
    };
    const Case cases[] = {
        {"a link under the old temporary name", "User.ini.tmp"},
        {"a link as the settings file itself", "User.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        writeFile(folder.path / "victim", "keep me");
        // Creating a link can be refused, for example on Windows without the right to do so. The
        // error code turns that into a skipped test instead of an exception.
        std::error_code linkError;
        fs::create_symlink(folder.path / "victim", folder.path / c.link, linkError);
        if (linkError) GTEST_SKIP() << "no symbolic links on this system: " << linkError.message();
        UserSettings settings;
        settings.antialiasing = 8;
        ASSERT_TRUE(writeUserSettingsFile(folder.path / "User.ini", settings));
        // Had the writer opened the link and written through it, the settings text would now be in
        // this file.
        EXPECT_EQ(readFile(folder.path / "victim"), "keep me");
        // Needed besides the check of the contents, since reading through a link would show the
        // same text. In the second case it proves that the link gave way to a regular file.
        EXPECT_FALSE(fs::is_symlink(folder.path / "User.ini"));
        EXPECT_EQ(readFile(folder.path / "User.ini"), formatUserSettings(settings));
    }
}

TEST(SettingsFileWrite, FailureLeavesTheOldFile) {
    // Differs from the text of the default settings, so the blocks below can tell the old file
    // from a new one. Each block has a ScratchFolder of its own, removed where the block ends.
    const std::string old = "DebugMode: true\n";

    {
        SCOPED_TRACE("no folder");
        ScratchFolder folder;
        // The writer does not create the folder it writes to; the call fails and the parent stays
        // empty.
        EXPECT_FALSE(writeUserSettingsFile(folder.path / "missing" / "User.ini", UserSettings{}));
        EXPECT_TRUE(folderEntries(folder.path).empty());
    }
    {
        // The temporary file has a name of its own each time: what holds the old fixed name
        // neither blocks the write nor is touched by it.
        SCOPED_TRACE("a folder under the old temporary name");
        ScratchFolder folder;
        writeFile(folder.path / "User.ini", old);
        fs::create_directory(folder.path / "User.ini.tmp");
        EXPECT_TRUE(writeUserSettingsFile(folder.path / "User.ini", UserSettings{}));
        EXPECT_EQ(readFile(folder.path / "User.ini"), formatUserSettings(UserSettings{}));
        EXPECT_TRUE(fs::is_directory(folder.path / "User.ini.tmp"));
    }
    {
        SCOPED_TRACE("the target cannot be replaced");
        ScratchFolder folder;
        // The inner folder keeps "User.ini" from being empty, so a file cannot be renamed over it.
        // It also shows afterwards whether the old contents were cleared away to make room.
        fs::create_directories(folder.path / "User.ini" / "inside");
        EXPECT_FALSE(writeUserSettingsFile(folder.path / "User.ini", UserSettings{}));
        EXPECT_TRUE(fs::is_directory(folder.path / "User.ini" / "inside"));
        // The write fails although the folder itself can be written to, so a temporary file made
        // on the way has to be gone again.
        EXPECT_EQ(folderEntries(folder.path), std::vector<std::string>{"User.ini"});
    }
    {
        SCOPED_TRACE("a read-only folder");
        ScratchFolder folder;
        writeFile(folder.path / "User.ini", old);
        // Only the write bits go: listing the folder and reading the old file have to work for the
        // checks below.
        fs::permissions(folder.path,
                        fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        // A privileged user writes into any folder; then this case shows nothing.
        const bool privileged = std::ofstream(folder.path / "probe").is_open();
        if (!privileged) {
            // On POSIX systems the folder's permission governs creating and renaming entries,
            // while the old file itself can still be written to. The expected failure therefore
            // also rules out falling back to overwriting it in place.
            EXPECT_FALSE(writeUserSettingsFile(folder.path / "User.ini", UserSettings{}));
            EXPECT_EQ(readFile(folder.path / "User.ini"), old);
            EXPECT_EQ(folderEntries(folder.path), std::vector<std::string>{"User.ini"});
        }
    }
}

} // namespace
