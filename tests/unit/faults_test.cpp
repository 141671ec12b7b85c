// faults_test.cpp: every file the board writes whole (settings, backup, extension list, error log),
// saved on a full disk and in a read-only installation: the old file stays byte for byte, the save
// says it failed (the backup with its failure notice, never the saved one), and no temporary file
// is left beside it. The crash screen's check of the folder, and the crash counter kept beside a
// folder that takes no files. The settings program's marker on such a disk: the board stays,
// says so, and takes the marker back where it can.
//
// The disk is a small tmpfs of the test's own (tests/support/small_disk.hpp), which needs root;
// elsewhere the tests skip and say so. Linux only.
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "board/services/crash.hpp"
#include "board/services/markers.hpp"
#include "board/services/notifications.hpp"
#include "board/toolbar/extensions.hpp"
#include "contract/settings_file.hpp"
#include "tests/support/board_notices.hpp"
#include "tests/support/files.hpp"
#include "tests/support/small_disk.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct SavedFile {
    const char* name;
    std::string old;
    // True when the save says the file holds the new contents.
    std::function<bool()> save;
};

std::vector<SavedFile> savedFiles() {
    UserSettings changed;
    changed.debugMode = true;
    return {
        {userSettingsFile, "MainColor: 1,2,3\n",
         [changed] { return writeUserSettingsFile(userSettingsFile, changed); }},
        {backupFileName, "0 1 1 1 1 1 1 1 1\n",
         [] {
             Segment segment;
             segment.x1 = 100;
             segment.red = 255;
             segment.width = 7.0f;
             currentPage().chunks = {std::make_shared<Chunk>(Chunk{{segment}, {}})};
             return saveBackup();
         }},
        {errorLogFile, "old log\n",
         [] { return writeErrorLog(errorLogFile, "Fonter.dll", fatalErrorDescription); }},
        // The launcher's save on closing, with a pin changed.
        {extensionListPath, "Notes notes.png notes.pdf true\n",
         [] {
             app.extensions.entries.resize(1);
             app.extensions.entries[0].record = ExtensionRecord{"Notes", "notes.png", "notes.pdf", false};
             app.extensions.writable = true;
             return saveExtensionList();
         }},
    };
}

// Every file and folder below `folder`, by its path relative to it.
std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
        names.insert(entry.path().lexically_relative(folder).generic_string());
    return names;
}

enum class Fault { FullDisk, ReadOnlyFolder };

struct WriterFaults : testing::TestWithParam<Fault> {
    void SetUp() override {
        app.book.pages = {Page{}};
        app.book.current = 0;
        app.backup.newestWritten = 0;
        app.extensions = ExtensionList{};
        const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
};

} // namespace

TEST_P(WriterFaults, TheOldFileStaysWholeAndNothingIsReportedSaved) {
    SmallDisk disk("writers");
    if (!disk.mounted) GTEST_SKIP() << disk.whyNot;
    const WorkingDirectory inside(disk.path);
    const std::vector<SavedFile> files = savedFiles();
    std::set<std::string> before;
    for (const SavedFile& file : files) {
        writeFile(file.name, file.old);
        before.insert(file.name);
    }
    before.insert("Extensions");
    if (GetParam() == Fault::FullDisk) {
        ASSERT_TRUE(disk.fill());
        before.insert("filler");
    } else {
        ASSERT_TRUE(disk.makeReadOnly());
    }

    for (const SavedFile& file : files) {
        SCOPED_TRACE(file.name);
        EXPECT_FALSE(file.save());
        EXPECT_EQ(readFile(file.name), file.old);
    }
    EXPECT_EQ(namesIn(disk.path), before) << "a temporary file was left";
    // The backup is the one save that reports itself: its failure, never its success.
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{"自动保存失败：无法打开文件"});
}

TEST_P(WriterFaults, OnceTheDiskTakesWritesAgainTheNextSaveWorks) {
    // A fault costs the saves it hit and no more: nothing it left stands in the way of the next.
    SmallDisk disk("recovery");
    if (!disk.mounted) GTEST_SKIP() << disk.whyNot;
    const WorkingDirectory inside(disk.path);
    const std::vector<SavedFile> files = savedFiles();
    for (const SavedFile& file : files)
        writeFile(file.name, file.old);
    ASSERT_TRUE(GetParam() == Fault::FullDisk ? disk.fill() : disk.makeReadOnly());
    for (const SavedFile& file : files)
        EXPECT_FALSE(file.save()) << file.name;
    ASSERT_TRUE(disk.clearFaults());
    for (const SavedFile& file : files)
        EXPECT_TRUE(file.save()) << file.name;
}

TEST_P(WriterFaults, TheCrashScreenSeesTheFolderTakesNoFilesAndTheCountGoesOnBesideIt) {
    SmallDisk disk("crash");
    if (!disk.mounted) GTEST_SKIP() << disk.whyNot;
    ScratchFolder elsewhere("crash-counter-fallback");
    const std::string counter = (disk.path / crashCounterFile).string();
    const std::string fallback = (elsewhere.path / "Wrongnum").string();
    writeFile(counter, "2");
    EXPECT_EQ(checkFolderWrites(disk.path), FolderWrites::Possible);
    const bool full = GetParam() == Fault::FullDisk;
    ASSERT_TRUE(full ? disk.fill() : disk.makeReadOnly());
    std::set<std::string> before = namesIn(disk.path);

    EXPECT_EQ(checkFolderWrites(disk.path), full ? FolderWrites::DiskFull : FolderWrites::ReadOnly);
    const std::string description = unwritableFolderDescription(checkFolderWrites(disk.path), disk.path);
    EXPECT_NE(description.find(full ? "磁盘已满" : "只读"), std::string::npos) << description;
    EXPECT_NE(description.find(disk.path.string()), std::string::npos) << description;

    // The folder keeps its old count; the crashes go on counting beside it, up to the limit.
    for (int expected : {2, 3, 4, 5, 5}) {
        EXPECT_EQ(countCrash(counter, fallback), expected);
        EXPECT_EQ(readFile(counter), "2");
    }
    EXPECT_EQ(readFile(fallback), "5");
    EXPECT_EQ(namesIn(disk.path), before) << "the check or the count left a file";

    // Once the folder takes files again, the count goes on there from where it was.
    ASSERT_TRUE(disk.clearFaults());
    EXPECT_EQ(checkFolderWrites(disk.path), FolderWrites::Possible);
    EXPECT_EQ(unwritableFolderDescription(FolderWrites::Possible, disk.path), "");
    writeFile(fallback, "3");
    EXPECT_EQ(countCrash(counter, fallback), 3);
    EXPECT_EQ(readFile(counter), "4");
}

TEST_P(WriterFaults, AMarkerWhoseSaveFailsKeepsTheBoardAndIsTakenBackWhereItCanBe) {
    SmallDisk disk("markers");
    if (!disk.mounted) GTEST_SKIP() << disk.whyNot;
    const WorkingDirectory inside(disk.path);
    const std::string old = "0 1 1 1 1 1 1 1 1\n";
    writeFile(backupFileName, old);
    Segment segment;
    segment.x1 = 100;
    segment.width = 7.0f;
    currentPage().chunks = {std::make_shared<Chunk>(Chunk{{segment}, {}})};
    writeFile(restartMarker, "");
    const bool readOnly = GetParam() == Fault::ReadOnlyFolder;
    ASSERT_TRUE(readOnly ? disk.makeReadOnly() : disk.fill());
    app.markerWatch = MarkerWatch{};
    app.markerWatch.armed = true;
    app.markerWatch.frames = 60;

    // A save that succeeded would have ended this process here.
    watchMarkers();
    EXPECT_EQ(readFile(backupFileName), old);
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{"自动保存失败：无法打开文件"});
    // A full disk still deletes: the settings program sees its marker gone. A read-only one
    // keeps the marker, and the board does not save and fail again on every frame for it.
    EXPECT_EQ(fs::exists(restartMarker), readOnly);
    for (int frame = 0; frame < 5; ++frame)
        watchMarkers();
    EXPECT_EQ(noticeTexts().size(), 1u);
    if (readOnly) {
        ASSERT_TRUE(disk.clearFaults());
        fs::remove(restartMarker);
        watchMarkers();
        EXPECT_FALSE(app.markerWatch.refused);
    }
    app.markerWatch = MarkerWatch{};
}

INSTANTIATE_TEST_SUITE_P(Faults, WriterFaults, testing::Values(Fault::FullDisk, Fault::ReadOnlyFolder),
                         [](const testing::TestParamInfo<Fault>& param) {
                             return param.param == Fault::FullDisk ? "FullDisk" : "ReadOnlyFolder";
                         });
