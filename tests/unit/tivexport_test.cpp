// tivexport_test.cpp: the tivexport tool run as a program on backup files like the board's:
// a PDF of the page, or of every page when the page file beside the backup belongs to it,
// checked by qpdf and rendered by pdftoppm, or a message and no file.
#include "board/services/backup_text.hpp"
#include "board/services/page_backup.hpp"
#include "board/services/page_pictures.hpp"
#include "contract/settings_file.hpp"
#include "tests/support/files.hpp"
#include "tests/support/programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The slash and name are joined to the macro as adjacent string literals, so TIVSLATE_TOOLS_DIR
// must expand to a quoted string.
const fs::path toolPath = TIVSLATE_TOOLS_DIR "/tivexport";

// The tool runs inside the folder, so the tests can pass bare file names as arguments.
ProgramRun runTool(const fs::path& folder, const std::vector<std::string>& args) {
    return runProgram(toolPath, args, folder);
}

// The colour of one pixel of a page (the first unless named), rendered at one pixel per 0.75
// point.
std::vector<unsigned char> pixelOfPage(const fs::path& pdf, int x, int y, int page = 1) {
    // The image is written beside the PDF as page.ppm and overwritten by the next call. A test
    // that compares folder listings must allow for that extra file.
    const fs::path out = pdf.parent_path() / "page";
    const std::string number = std::to_string(page);
    // At 96 dots per inch a pixel is 72 / 96 = 0.75 point, so board coordinates can be used
    // directly as pixel coordinates. Giving the same number to -f and -l picks one page, -W 1 -H 1
    // crops to one pixel, and -singlefile keeps the page number out of the file name.
    const ProgramRun run =
        runProgram("/usr/bin/pdftoppm",
                   {"-r", "96", "-f", number, "-l", number, "-x", std::to_string(x), "-y", std::to_string(y),
                    "-W", "1", "-H", "1", "-singlefile", pdf.string(), out.string()},
                   pdf.parent_path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::string image = readFile(out.string() + ".ppm");
    // A PPM file ends with its pixel data, so in an image of one pixel the last three bytes are
    // red, green and blue and the header need not be parsed. A shorter file gives an empty vector,
    // which fails the caller's comparison.
    if (image.size() < 3) return {};
    return {static_cast<unsigned char>(image[image.size() - 3]),
            static_cast<unsigned char>(image[image.size() - 2]),
            static_cast<unsigned char>(image[image.size() - 1])};
}

std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // directory_iterator promises no order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    return names;
}

// Returns the output of qpdf as it is, with its line end, so callers compare with "3\n" and not
// "3".
std::string pageCount(const fs::path& pdf) {
    return runProgram("/usr/bin/qpdf", {"--show-npages", pdf.string()}, pdf.parent_path()).out;
}

// A page with one line through (155, 30) in the colour, at an offset and zoom of its own (the
// export draws every page at offset (0, 0) and zoom 100, as the board's does).
Page pageOfOneLine(std::int32_t red, std::int32_t green, std::int32_t blue, std::int32_t zoom) {
    auto chunk = std::make_shared<Chunk>();
    // The fields not set below keep the values that restoredSegment gives them. The middle of the
    // line is ((10 + 300) / 2, (20 + 40) / 2) = (155, 30), the pixel that the tests sample.
    Segment segment = restoredSegment();
    segment.x0 = 10;
    segment.y0 = 20;
    segment.x1 = 300;
    segment.y1 = 40;
    segment.red = red;
    segment.green = green;
    segment.blue = blue;
    segment.width = 7;
    chunk->segments.push_back(segment);
    Page page;
    page.chunks = {chunk};
    // This view would show in the result if the export applied it: at zoom 100, a shift by this
    // offset in either direction moves the line about 33 pixels above or below (155, 30), and the
    // sample would hit the background.
    page.offX = 40;
    page.offY = -30;
    page.zoom = zoom;
    return page;
}

// The page file of these pages with `current` shown, as the board's save writes it beside the
// backup file of `backupLines`.
std::string pageFileOf(const std::vector<Page>& pages, std::int32_t current, std::string_view backupLines) {
    std::string text = pageBackupHead(pages.size(), current, textCheck(backupLines), std::nullopt);
    for (std::size_t i = 0; i < pages.size(); ++i)
        text += pageSection(static_cast<std::int32_t>(i), pages[i]);
    finishPageBackup(text);
    return text;
}

} // namespace

TEST(Tivexport, BackupFilesBecomeOnePageDocuments) {
    ASSERT_TRUE(fs::exists(toolPath)) << "build the tivexport target first";
    struct Case {
        const char* name;
        std::string backup;
    };
    // A record is nine numbers: chunk index, both ends of the line, red, green, blue and width. "0
    // 10 20 300 40 255 0 0 7" is a red line from (10, 20) to (300, 40), 7 wide. Any white space
    // separates the numbers, so a record may break across lines, and an empty file is a valid
    // board without ink.
    const Case cases[] = {
        {"one line", "0 10 20 300 40 255 0 0 7\n"},
        {"frozen chunks before the active one", "2 10 20 300 40 255 0 0 7\n1 5 5 6 6 255 255 255 3\n"},
        {"records across lines and Windows line ends", "0 10 20 300\r\n40 255 0 0 7\r\n"},
        {"no ink at all", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder("tivexport-page");
        writeFile(folder.path / "TivSlateBackUpFile", c.backup);
        const ProgramRun run = runTool(folder.path, {"TivSlateBackUpFile", "board.pdf"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // With no page file beside the backup the tool stays silent. Compare the message expected
        // below when there is one that cannot be used.
        EXPECT_TRUE(run.err.empty()) << run.err;
        const fs::path pdf = folder.path / "board.pdf";
        // qpdf exits with a code other than 0 for warnings too, so this asks for more than a PDF
        // that merely opens.
        const ProgramRun check = runProgram("/usr/bin/qpdf", {"--check", pdf.string()}, folder.path);
        EXPECT_EQ(check.exitCode, 0) << check.out;
        const ProgramRun pages = runProgram("/usr/bin/qpdf", {"--show-npages", pdf.string()}, folder.path);
        EXPECT_EQ(pages.out, "1\n");
        const std::vector<unsigned char> corner = pixelOfPage(pdf, 0, 0);
        // Without a User.ini the page gets the dark background. No case has ink that reaches (0,
        // 0).
        EXPECT_EQ(corner, (std::vector<unsigned char>{30, 30, 30}));
        if (!c.backup.empty()) {
            // The red line runs through (155, 30).
            EXPECT_EQ(pixelOfPage(pdf, 155, 30), (std::vector<unsigned char>{255, 0, 0}));
        }
    }
}

TEST(Tivexport, EveryPageOfThePageFileThatBelongsToTheBackup) {
    const std::vector<Page> pages = {pageOfOneLine(255, 0, 0, 100), pageOfOneLine(0, 255, 0, 250),
                                     pageOfOneLine(0, 0, 255, 50)};
    const std::string current = backupText(pages[1].chunks);
    ScratchFolder folder("tivexport-pages");
    writeFile(folder.path / "TivSlateBackUpFile", current);
    writeFile(folder.path / "TivSlateBackUpPages", pageFileOf(pages, 1, current));
    const ProgramRun run = runTool(folder.path, {"TivSlateBackUpFile", "board.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(run.err.empty()) << run.err;
    const fs::path pdf = folder.path / "board.pdf";
    EXPECT_EQ(pageCount(pdf), "3\n");
    EXPECT_EQ(pixelOfPage(pdf, 155, 30, 1), (std::vector<unsigned char>{255, 0, 0}));
    EXPECT_EQ(pixelOfPage(pdf, 155, 30, 2), (std::vector<unsigned char>{0, 255, 0}));
    EXPECT_EQ(pixelOfPage(pdf, 155, 30, 3), (std::vector<unsigned char>{0, 0, 255}));

    // The second page's picture of the screen under its ink; one of a page past the last is an
    // older lesson's.
    ScreenPicture grey;
    grey.width = 320;
    grey.height = 240;
    grey.rgba.assign(std::size_t{320} * 240 * 4, 120);
    ASSERT_TRUE(writePagePicture(folder.path, 1, grey));
    ASSERT_TRUE(writePagePicture(folder.path, 3, grey));
    fs::remove(pdf);
    ASSERT_EQ(runTool(folder.path, {"TivSlateBackUpFile", "board.pdf"}).exitCode, 0);
    EXPECT_EQ(pixelOfPage(pdf, 10, 10, 1), (std::vector<unsigned char>{30, 30, 30}));
    EXPECT_EQ(pixelOfPage(pdf, 10, 10, 3), (std::vector<unsigned char>{30, 30, 30}));
    EXPECT_EQ(pixelOfPage(pdf, 10, 10, 2), (std::vector<unsigned char>{120, 120, 120}));
    EXPECT_EQ(pixelOfPage(pdf, 155, 30, 2), (std::vector<unsigned char>{0, 255, 0}));
    fs::remove(folder.path / pagePictureFileName(1));
    fs::remove(folder.path / pagePictureFileName(3));

    // A page file of another backup, or a damaged one, is left out as the board leaves it out:
    // the backup file's page alone, and a word about it.
    const std::string other = backupText(pages[0].chunks);
    const std::string damaged = pageFileOf(pages, 1, current).substr(0, 200);
    for (const std::string& pageFile : {pageFileOf(pages, 1, other), damaged}) {
        writeFile(folder.path / "TivSlateBackUpPages", pageFile);
        fs::remove(pdf);
        const ProgramRun alone = runTool(folder.path, {"TivSlateBackUpFile", "board.pdf"});
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        EXPECT_NE(alone.err.find("TivSlateBackUpPages"), std::string::npos) << alone.err;
        EXPECT_EQ(pageCount(pdf), "1\n");
        EXPECT_EQ(pixelOfPage(pdf, 155, 30), (std::vector<unsigned char>{0, 255, 0}));
    }
}

TEST(Tivexport, TheWhiteBoardOfTheInstallationBesideTheBackup) {
    ScratchFolder folder("tivexport-white");
    // The backup lies one folder below the one the tool runs in, so User.ini is found only by
    // looking beside the backup, not in the working folder.
    writeFile(folder.path / "install" / "TivSlateBackUpFile", "0 10 20 300 40 255 255 255 7\n");
    UserSettings settings;
    settings.whiteBoard = true;
    writeFile(folder.path / "install" / "User.ini", formatUserSettings(settings));
    const ProgramRun run = runTool(folder.path, {"install/TivSlateBackUpFile", "board.pdf"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(pixelOfPage(folder.path / "board.pdf", 0, 0), (std::vector<unsigned char>{230, 230, 230}));
    // White ink shows black on the white board, as on the board.
    EXPECT_EQ(pixelOfPage(folder.path / "board.pdf", 155, 30), (std::vector<unsigned char>{0, 0, 0}));
}

TEST(Tivexport, DamagedOrMissingInputAndTakenNamesWriteNothing) {
    struct Case {
        const char* name;
        std::optional<std::string> backup;
        std::vector<std::string> args;
        // A part of the message.
        std::string message;
    };
    const Case cases[] = {
        {"the third line ends after six numbers",
         "0 1 1 1 1 1 1 1 1\n0 2 2 2 2 2 2 2 2\n0 3 3 3 3 3\n",
         {"TivSlateBackUpFile", "board.pdf"},
         "damaged at line 3"},
        {"a word",
         "0 1 1 1 1 1 1 1 1\n0 1 x 1 1 1 1 1 1\n",
         {"TivSlateBackUpFile", "board.pdf"},
         "damaged at line 2"},
        {"a huge chunk index",
         "0 1 1 1 1 1 1 1 1\n\n100000 1 1 1 1 1 1 1 1\n",
         {"TivSlateBackUpFile", "board.pdf"},
         "damaged at line 3"},
        {"no backup file", std::nullopt, {"TivSlateBackUpFile", "board.pdf"}, "cannot open"},
        {"an output folder that does not exist",
         "0 1 1 1 1 1 1 1 1\n",
         {"TivSlateBackUpFile", "missing/board.pdf"},
         "does not exist"},
        {"no output named", "0 1 1 1 1 1 1 1 1\n", {"TivSlateBackUpFile"}, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder("tivexport-fail");
        // No value means that no file is written at all. An empty string would be a valid backup
        // without ink.
        if (c.backup) writeFile(folder.path / "TivSlateBackUpFile", *c.backup);
        // Listed after the backup is in place and before the tool runs, so a half-written PDF or a
        // leftover temporary file would show as a difference.
        const std::vector<std::string> before = folderEntries(folder.path);
        const ProgramRun run = runTool(folder.path, c.args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(folderEntries(folder.path), before);
    }

    // An existing file is never replaced.
    ScratchFolder folder("tivexport-taken");
    writeFile(folder.path / "TivSlateBackUpFile", "0 1 1 1 1 1 1 1 1\n");
    writeFile(folder.path / "board.pdf", "mine");
    const ProgramRun run = runTool(folder.path, {"TivSlateBackUpFile", "board.pdf"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("never replaced"), std::string::npos) << run.err;
    EXPECT_EQ(readFile(folder.path / "board.pdf"), "mine");
    // Capital letters sort before small ones in folderEntries, hence this order. The exact list
    // also shows that the refused run left nothing else behind.
    EXPECT_EQ(folderEntries(folder.path), (std::vector<std::string>{"TivSlateBackUpFile", "board.pdf"}));
}
