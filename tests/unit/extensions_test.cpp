// extensions_test.cpp: the extension list: a table of files and the records they give, the
// writer's bytes and the round trip through both, and the reader and writer on real files
// (the default file, icons and their fallback, the folder that cannot be made, a list that
// must not be written).
#include "board/records/app_state.hpp"
#include "board/toolbar/extension_shortcuts.hpp"
#include "board/toolbar/extensions.hpp"
#include "kit/sfml_compat.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

ExtensionRecord record(std::string name, std::string image, std::string application, bool pinned) {
    return ExtensionRecord{std::move(name), std::move(image), std::move(application), pinned};
}

// A size mismatch ends only this helper, since ASSERT_EQ returns from the function it stands in.
// The caller runs on, so a loop over several cases still checks the rest, and `what` has to name
// the case in the output.
void expectRecords(const std::vector<ExtensionRecord>& actual, const std::vector<ExtensionRecord>& expected,
                   const std::string& what) {
    // This has to come before the loop, which indexes both vectors by the size of `actual` alone.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].name, expected[i].name) << what << ", record " << i;
        EXPECT_EQ(actual[i].imagePath, expected[i].imagePath) << what << ", record " << i;
        EXPECT_EQ(actual[i].applicationPath, expected[i].applicationPath) << what << ", record " << i;
        EXPECT_EQ(actual[i].pinned, expected[i].pinned) << what << ", record " << i;
    }
}

// One list file as text and the records it must give in file order. Both table tests walk these
// cases, so a new case is checked by the reader alone and by the round trip through the writer.
struct FileCase {
    const char* what;
    std::string text;
    std::vector<ExtensionRecord> records;
};

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid in every test.
const std::vector<FileCase>& fileCases() {
    static const std::vector<FileCase> cases = {
        {"one record, no END, no final line end",
         "Notes notes.png notes.pdf true",
         {record("Notes", "notes.png", "notes.pdf", true)}},
        {"the default file", defaultExtensionListText(), {}},
        {"records above END, the column line after it",
         "Notes notes.png notes.pdf false\nWeb web.png https://example.org true\nEND\nNAME ImgPath "
         "ApplicationPath IsTag\n",
         {record("Notes", "notes.png", "notes.pdf", false),
          record("Web", "web.png", "https://example.org", true)}},
        // The tokens shift: "Notes" becomes the image, "notes.png" the target and "notes.pdf"
        // the IsTag; the "true" left over is the last token, dropped as a NAME.
        {"a name with a space",
         "My Notes notes.png notes.pdf true\n",
         {record("My", "Notes", "notes.png", false)}},
        {"True and 1 are not pinned",
         "A a.png a True\nB b.png b 1\nC c.png c true\n",
         {record("A", "a.png", "a", false), record("B", "b.png", "b", false),
          record("C", "c.png", "c", true)}},
        {"tabs, CR LF line ends and blank lines",
         "\r\n\tA\ta.png\r\n\r\na   true\r\n",
         {record("A", "a.png", "a", true)}},
        {"a NAME that is the last token is dropped",
         "A a.png a true\nB\n",
         {record("A", "a.png", "a", true)}},
        {"a record cut short by the end",
         "A a.png a true\nB b.png",
         {record("A", "a.png", "a", true), record("B", "b.png", "", false)}},
        {"a record without its IsTag", "A a.png a", {record("A", "a.png", "a", false)}},
        {"END ends the list wherever it stands", "END A a.png a true", {}},
        {"an empty file", "", {}},
        {"UTF-8 names and paths stay bytes",
         "笔记 图.png 文档.pdf true\n",
         {record("笔记", "图.png", "文档.pdf", true)}},
    };
    return cases;
}

// Wraps bare records as the entries the writer takes. The icons stay default-built, so text tests
// need neither image files nor textures.
std::vector<ExtensionEntry> entriesOf(const std::vector<ExtensionRecord>& records) {
    std::vector<ExtensionEntry> entries(records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        entries[i].record = records[i];
    return entries;
}

// The way back from entriesOf: drops the icons, so a loaded list can go through expectRecords.
std::vector<ExtensionRecord> recordsOf(const std::vector<ExtensionEntry>& entries) {
    std::vector<ExtensionRecord> records;
    for (const ExtensionEntry& entry : entries)
        records.push_back(entry.record);
    return records;
}

// Joins the texts with extensionLineEnd after each one, the last included. Expected files
// therefore follow the writer's own constant, while the input files of the tests are free to use a
// plain line feed.
std::string lines(std::initializer_list<const char*> texts) {
    std::string text;
    for (const char* line : texts) {
        text += line;
        text += extensionLineEnd;
    }
    return text;
}

// Writes a square picture with all four channels of each pixel at 200. Saving does not make
// folders, so the one in `path` must already exist.
void writeImage(const fs::path& path, unsigned size) {
    const std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4, 200);
    ASSERT_TRUE(makeImage(size, size, pixels.data()).saveToFile(path.string()));
}

// A scratch installation folder as the working directory, with the fallback icon when asked.
struct Installation {
    // The order of these two members matters: they are built from top to bottom, so the folder's
    // path is there when `working` takes it, and they are destroyed the other way round.
    ScratchFolder folder;
    WorkingDirectory working;
    explicit Installation(const std::string& name, bool withFallback = true)
        : folder(name), working(folder.path) {
        // The working directory has already changed here, so the relative target lands inside the
        // scratch folder. copy_file throws when the source is absent, which fails the test at once
        // instead of leaving it without its fallback.
        if (withFallback)
            fs::copy_file(fs::path(TIVSLATE_STAGE_DIR) / extensionFallbackIcon, extensionFallbackIcon);
        // `app` is shared by all tests of the program. A fresh list drops entries of an earlier
        // test and also the mark that saving is allowed, which ListNotReadIsNeverWritten depends
        // on.
        app.extensions = ExtensionList{};
    }
};

} // namespace

TEST(ExtensionListText, TableOfFiles) {
    for (const FileCase& file : fileCases())
        expectRecords(parseExtensionList(file.text), file.records, file.what);
}

// Fixes the exact bytes first and then the round trip. The bytes matter because the pin is spelled
// as a word, and the reader takes nothing but a lower-case "true" as pinned.
TEST(ExtensionListText, WriterBytesAndRoundTrip) {
    EXPECT_EQ(extensionListText(entriesOf({record("Notes", "notes.png", "notes.pdf", true),
                                           record("Web", "web.png", "https://example.org", false)})),
              lines({"Notes notes.png notes.pdf true", "Web web.png https://example.org false"}));
    EXPECT_EQ(defaultExtensionListText(), lines({"END", "NAME ImgPath ApplicationPath IsTag"}));
    // A record cut short keeps its shape: written in full it would read back with "false" as
    // its target.
    EXPECT_EQ(extensionListText(entriesOf({record("B", "b.png", "", false)})), lines({"B b.png"}));

    // Compares records, not text, because the text may change on the way: "A a.png a True" reads
    // as not pinned and comes back as "A a.png a false". The expected side is the first reading,
    // not the table, so a failure here points at the writer or at its match with the reader.
    for (const FileCase& file : fileCases()) {
        const std::vector<ExtensionRecord> first = parseExtensionList(file.text);
        expectRecords(parseExtensionList(extensionListText(entriesOf(first))), first, file.what);
    }
}

// Runs a first start, a second start and a save in one folder. Each step works on the file the
// step before it left, so their order cannot change.
TEST(ExtensionListFile, MissingFileMakesTheFolderAndTheDefaultFile) {
    Installation installation("extensions_default");
    EXPECT_EQ(loadExtensionList(), ExtensionListLoad::DefaultCreated);
    EXPECT_TRUE(app.extensions.entries.empty());
    EXPECT_EQ(readFile(extensionListPath), defaultExtensionListText());

    // Read again, the default file gives the same empty list; written back, it loses its END and
    // column lines and still reads as the empty list.
    EXPECT_EQ(loadExtensionList(), ExtensionListLoad::Read);
    EXPECT_TRUE(app.extensions.entries.empty());
    // Saving is allowed here because the list has been loaded. With no entries the writer has no
    // lines to write, so the file ends up empty, not missing.
    ASSERT_TRUE(saveExtensionList());
    EXPECT_EQ(readFile(extensionListPath), "");
    EXPECT_EQ(loadExtensionList(), ExtensionListLoad::Read);
    EXPECT_TRUE(app.extensions.entries.empty());
}

TEST(ExtensionListFile, PinChangedInMemoryReachesTheNextStart) {
    Installation installation("extensions_round_trip");
    // The END and column lines are there on purpose: the save writes records only, so the bytes
    // compared further down also show that these two lines are gone.
    writeFile(extensionListPath, "Notes notes.png notes.pdf true\nWeb web.png https://example.org false\n"
                                 "END\nNAME ImgPath ApplicationPath IsTag\n");
    ASSERT_EQ(loadExtensionList(), ExtensionListLoad::Read);
    ASSERT_EQ(app.extensions.entries.size(), 2u);
    // One pin goes off and the other on, so a writer that put the same word on each line would
    // fail.
    app.extensions.entries[0].record.pinned = false;
    app.extensions.entries[1].record.pinned = true;
    ASSERT_TRUE(saveExtensionList());
    EXPECT_EQ(readFile(extensionListPath),
              lines({"Notes notes.png notes.pdf false", "Web web.png https://example.org true"}));
    // Nothing is left beside the file.
    std::vector<std::string> names;
    // Lists the whole folder, so a temporary file left by the save would show up as a second name.
    for (const auto& item : fs::directory_iterator(extensionsFolder))
        names.push_back(item.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"Extension.ini"});

    // The second load must replace the entries in memory. If it added to them, the list would hold
    // four records and the size check would fail.
    ASSERT_EQ(loadExtensionList(), ExtensionListLoad::Read);
    expectRecords(recordsOf(app.extensions.entries),
                  {record("Notes", "notes.png", "notes.pdf", false),
                   record("Web", "web.png", "https://example.org", true)},
                  "after the next start");
}

TEST(ExtensionListFile, IconsTheirFallbackAndNone) {
    {
        Installation installation("extensions_icons");
        setupPanels(1920, 1080);
        fs::create_directory(extensionsFolder);
        writeImage(fs::path(extensionsFolder) / "own.png", 3);
        writeFile(extensionListPath,
                  "Own own.png a true\nMissing missing.png b true\nAgain ./own.png c false\n"
                  "Gone missing.png d false\nShort\tcut.png");
        ASSERT_EQ(loadExtensionList(), ExtensionListLoad::Read);
        std::vector<ExtensionEntry>& entries = app.extensions.entries;
        ASSERT_EQ(entries.size(), 5u);
        const auto icon = [&](std::size_t entry) {
            return extensionIcon(app.extensions, entries[entry].icon);
        };
        ASSERT_NE(icon(0), nullptr);
        // A picture smaller than it is drawn keeps its size.
        EXPECT_EQ(icon(0)->texture.getSize(), sf::Vector2u(3, 3));
        EXPECT_EQ(icon(0)->tint, sf::Color::White);
        // The fallback is the 512-pixel picture of the installation, kept at the size the
        // details pane draws it (sw / 10).
        ASSERT_NE(icon(1), nullptr);
        EXPECT_EQ(icon(1)->texture.getSize(), sf::Vector2u(192, 192));
        EXPECT_EQ(icon(1)->tint, sf::Color::White);
        // One texture per picture, however many entries show it and however they name it.
        EXPECT_EQ(entries[2].icon, entries[0].icon);
        EXPECT_EQ(entries[3].icon, entries[1].icon);
        EXPECT_EQ(entries[4].icon, entries[1].icon);
        EXPECT_EQ(app.extensions.icons.size(), 2u);
        // The shortcuts show the entries' own textures.
        const ShortcutBar bar = layoutExtensionShortcuts(entries, app.panels.layout);
        ASSERT_EQ(bar.shortcuts.size(), 2u);
        EXPECT_EQ(bar.shortcuts[0].icon, entries[0].icon);
        EXPECT_EQ(bar.shortcuts[1].icon, entries[1].icon);
        app.extensions = ExtensionList{};
    }
    {
        // Neither the image nor the fallback: the entry stays, without an icon.
        Installation installation("extensions_no_fallback", false);
        writeFile(extensionListPath, "Missing missing.png b true\n");
        ASSERT_EQ(loadExtensionList(), ExtensionListLoad::Read);
        ASSERT_EQ(app.extensions.entries.size(), 1u);
        EXPECT_EQ(extensionIcon(app.extensions, app.extensions.entries[0].icon), nullptr);
        EXPECT_TRUE(app.extensions.entries[0].record.pinned);
    }
}

TEST(ExtensionListFile, FolderThatCannotBeMade) {
    Installation installation("extensions_blocked");
    // A plain file takes the folder's name, so the folder cannot be created. This works for any
    // user, root included, which a test built on permissions would not.
    writeFile("Extensions", "a file where the folder belongs");
    EXPECT_EQ(loadExtensionList(), ExtensionListLoad::FolderFailed);
    EXPECT_EQ(readFile("Extensions"), "a file where the folder belongs");
}

TEST(ExtensionListFile, ListNotReadIsNeverWritten) {
    // Safe mode reads no list: closing the launcher must not empty the user's file.
    Installation installation("extensions_not_read");
    const std::string text = "Notes notes.png notes.pdf true\n";
    writeFile(extensionListPath, text);
    // Nothing has called loadExtensionList since the list was reset, so the save refuses. The
    // entries in memory are empty at this point, and writing them would wipe the record in the
    // file.
    EXPECT_FALSE(saveExtensionList());
    EXPECT_EQ(readFile(extensionListPath), text);
}
