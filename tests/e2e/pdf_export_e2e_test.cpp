// pdf_export_e2e_test.cpp: the pages of a teacher's lesson from the move tool's strip to the PDF
// export, in a real X server at 1920 x 1080: ink on two pages, then a program's window on the
// screen, "批注屏幕" and ink over its picture on a third page, erased in part down to the picture;
// after a kill and a start the third page comes back with its picture from the file beside the
// page file, and "导出PDF" makes a document of three pages in the documents folder of the test's
// own home, checked by qpdf, its images listed by pdfimages and its pages rendered by pdftoppm
// with each page's ink (and the third page's picture under it) where the board showed it. A
// documents folder that cannot take the export ends in the failure notice, and the board goes on.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "board/services/page_backup.hpp"
#include "tests/support/files.hpp"
#include "tests/support/native_desktop.hpp"
#include "tests/support/programs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The move strip's three items at y = 902, a third of the toolbar's width (5B = 490) apart: the
// reset, "导出PDF" in the middle and "批注屏幕".
constexpr int exportItemX = 960;
constexpr int annotateItemX = 960 + 163;
constexpr int stripItemY = 902;

// The pattern window's place: its quarters are 400 x 200, from (300, 200) on the screen. On the
// board, whose window lies one row lower, the picture shows one row lower too.
constexpr int patternX = 300;
constexpr int patternY = 200;
constexpr int patternWidth = 800;
constexpr int patternHeight = 400;

Rgb patternRgb(int quarter) {
    const PatternColour& c = patternColours[quarter];
    return {c.r, c.g, c.b};
}

// An environment variable set for the test and put back afterwards.
struct EnvironmentValue {
    const char* name;
    std::optional<std::string> previous;

    EnvironmentValue(const char* variable, const char* value) : name(variable) {
        if (const char* old = std::getenv(name)) previous = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvironmentValue() {
        if (previous)
            setenv(name, previous->c_str(), 1);
        else
            unsetenv(name);
    }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;
};

bool closeTo(Rgb a, Rgb b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}

struct PdfExportTest : DesktopTest {
    // The board finds the documents folder through HOME, which it inherits from this process:
    // ~/Documents, as no user-dirs.dirs lies in the test home's configuration.
    fs::path home = fs::temp_directory_path() / ("pdf_export_e2e." + std::to_string(getpid()));
    EnvironmentValue homeValue{"HOME", home.c_str()};
    EnvironmentValue configValue{"XDG_CONFIG_HOME", nullptr};

    void SetUp() override {
        fs::remove_all(home);
        fs::create_directories(home / "Documents");
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
    }

    void TearDown() override {
        DesktopTest::TearDown();
        std::error_code error;
        fs::remove_all(home, error);
    }

    // Starts the board and waits until the toolbar's last button has risen into its panel.
    pid_t startWithToolbar() {
        const pid_t pid = startBoard(desktop, UserSettings{});
        EXPECT_TRUE(waitUntil([&] { return toolbarRisen(desktop); }, 20s));
        return pid;
    }

    // Move becomes the tool, a second press opens its strip, and the item at x is pressed.
    void pressMoveItem(int x) {
        tap(desktop, moveButton);
        pause(300ms);
        ASSERT_TRUE(openStripOf(desktop, moveButton));
        keepScreenshot(desktop, "pdf-export-move-strip");
        // The item's icon between its neighbours.
        EXPECT_GT(countPixels(desktop, x - 40, stripItemY - 40, 80, 80, iconTint, 16), 40);
        click(desktop, x, stripItemY);
    }
    void pressExport() {
        pressMoveItem(exportItemX);
        EXPECT_TRUE(waitUntil([&] { return stripClosed(desktop); }, 10s));
    }

    // The third page as the last save left it: the ink over the picture, and none left where the
    // eraser took it.
    bool thirdPageSaved() {
        PageBackup saved;
        if (!parsePageBackup(readFile(desktop.installation / "TivSlateBackUpPages"), saved) ||
            saved.pages.size() != 3)
            return false;
        const std::vector<Segment>& ink = saved.pages[2].chunks[0]->segments;
        const bool erased = std::none_of(ink.begin(), ink.end(), [](const Segment& segment) {
            return std::abs(segment.x0 - 450) < 12 || std::abs(segment.x1 - 450) < 12;
        });
        return !ink.empty() && erased;
    }

    // Pixels of the pattern's quarter on the screen, in a square of 60 inside it away from where
    // the test writes (its rows 300 and 500).
    int quarterPixels(int quarter, int dy = 1) {
        const int x = patternX + (quarter % 2) * 400 + 170;
        const int y = patternY + (quarter / 2) * 200 + 20 + dy;
        return countPixels(desktop, x, y, 60, 60, patternRgb(quarter), 6);
    }
    bool patternShows(int dy = 1) {
        for (int quarter = 0; quarter < 4; ++quarter)
            if (quarterPixels(quarter, dy) < 3400) return false;
        return true;
    }
    bool patternGone() {
        for (int quarter = 0; quarter < 4; ++quarter)
            if (quarterPixels(quarter) > 0) return false;
        return true;
    }

    // The exported documents, once there (the rename makes each appear whole).
    std::vector<fs::path> documents() {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(home / "Documents" / "TivSlate", error))
            found.push_back(entry.path());
        return found;
    }

    // The document's images as pdfimages lists them: "page type widthxheight colour" each.
    std::vector<std::string> imagesOf(const fs::path& pdf) {
        const ProgramRun list = runProgram("/usr/bin/pdfimages", {"-list", pdf.string()}, home);
        EXPECT_EQ(list.exitCode, 0) << list.err;
        std::istringstream rows(list.out);
        std::string row;
        // Past the two header lines.
        std::getline(rows, row);
        std::getline(rows, row);
        std::vector<std::string> images;
        while (std::getline(rows, row)) {
            std::istringstream fields(row);
            std::string page, number, type, width, height, colour;
            fields >> page >> number >> type >> width >> height >> colour;
            images.push_back(page + " " + type + " " + width + "x" + height + " " + colour);
        }
        return images;
    }

    // One pixel of a page rendered at 96 dots per inch, where a board pixel is one pixel again.
    Rgb renderedPixel(const fs::path& pdf, int page, int x, int y) {
        const fs::path out = home / "pixel";
        const ProgramRun run = runProgram("/usr/bin/pdftoppm",
                                          {"-r", "96", "-f", std::to_string(page), "-l", std::to_string(page),
                                           "-x", std::to_string(x), "-y", std::to_string(y), "-W", "1", "-H",
                                           "1", "-singlefile", pdf.string(), out.string()},
                                          home);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::string image = readFile(out.string() + ".ppm");
        if (image.size() < 3) return {};
        const auto byte = [&](std::size_t back) {
            return static_cast<int>(static_cast<unsigned char>(image[image.size() - back]));
        };
        return {byte(3), byte(2), byte(1)};
    }
};

} // namespace

TEST_F(PdfExportTest, InkOnTwoPagesAndOverTheScreenComesBackAfterAKillAndBecomesADocumentOfThreePages) {
    // A program's window on the screen under the board, as a teacher's worksheet would be.
    const pid_t program = startSystemProgram(desktop, {TIVSLATE_PATTERN_WINDOW, std::to_string(patternX),
                                                       std::to_string(patternY), std::to_string(patternWidth),
                                                       std::to_string(patternHeight)});
    ASSERT_TRUE(waitUntil([&] { return patternShows(0); }, 20s)) << "no pattern window";
    const pid_t first = startWithToolbar();
    EXPECT_TRUE(patternGone()) << "the board does not cover the screen";
    drawStroke(desktop, {{400, 300}, {900, 300}}, white, 300ms);
    tap(desktop, nextPageButton);
    // The new page comes up empty.
    ASSERT_TRUE(waitUntil([&] { return !inkAt(desktop, {650, 300}, white); }, 10s));
    pause(500ms);
    drawStroke(desktop, {{500, 600}, {1000, 700}}, white, 300ms);

    // "批注屏幕": the board goes and comes back with a third page that shows the screen.
    pressMoveItem(annotateItemX);
    ASSERT_TRUE(waitUntil(
        [&] {
            return toolbarRisen(desktop) && patternShows() && !inkAt(desktop, {750, 650}, white);
        },
        60s))
        << "no page with the screen's picture";
    keepScreenshot(desktop, "annotation-page");
    tap(desktop, penButton);
    pause(300ms);
    // A stroke over the red quarter and one over the green.
    drawStroke(desktop, {{400, 300}, {600, 300}}, white, 300ms);
    drawStroke(desktop, {{800, 300}, {1000, 300}}, white, 300ms);
    // The eraser takes the first stroke's ink down to the picture, and leaves the other.
    tap(desktop, eraserButton);
    pause(300ms);
    movePointer(desktop, 450, 300);
    pause(100ms);
    setLeftButton(desktop, true);
    EXPECT_TRUE(waitUntil([&] { return !inkAt(desktop, {450, 300}, white); }, 10s));
    setLeftButton(desktop, false);
    // The eraser's cursor out of the way.
    movePointer(desktop, 1500, 700);
    EXPECT_TRUE(
        waitUntil([&] { return countPixels(desktop, 440, 290, 20, 20, patternRgb(0), 6) == 400; }, 10s))
        << "the eraser took the picture";
    keepScreenshot(desktop, "annotation-erased");
    // The other stroke was straightened: its highlight fades out over the ink first.
    EXPECT_TRUE(waitUntil([&] { return inkAt(desktop, {950, 300}, white); }, 10s));
    EXPECT_TRUE(patternShows());

    // The autosave writes the picture beside the page file, named by its page, and the page file
    // with the erased ink.
    ASSERT_TRUE(waitUntil(
        [&] { return fs::exists(desktop.installation / "TivSlateBackUpPages.2.png") && thirdPageSaved(); },
        40s))
        << "never saved";
    killProgram(first);
    killProgram(program);

    // Without the program's window the third page shows its picture from the file.
    const pid_t second = startWithToolbar();
    EXPECT_TRUE(waitUntil(
        [&] {
            return patternShows() && inkAt(desktop, {950, 300}, white) && !inkAt(desktop, {450, 300}, white);
        },
        30s))
        << "the third page did not come back with its picture";
    keepScreenshot(desktop, "annotation-after-kill");
    // The navigator goes back to the first page as from any other.
    tap(desktop, previousPageButton);
    pause(300ms);
    tap(desktop, previousPageButton);
    EXPECT_TRUE(waitUntil(
        [&] {
            return patternGone() && inkAt(desktop, {650, 300}, white);
        },
        10s))
        << "the first page is not back";

    // A window that opens over the resting board and goes again leaves no trace: the board draws
    // what it uncovered at once, not at its refresh five seconds after its last drawn frame. The
    // board rests once no notice has shown for a while (the greeting follows the restore's).
    auto quietSince = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitUntil(
        [&] {
            const auto now = std::chrono::steady_clock::now();
            if (!quietBoard(desktop)) quietSince = now;
            return now - quietSince > 1200ms;
        },
        60s));
    const pid_t over = startSystemProgram(desktop, {TIVSLATE_PATTERN_WINDOW, std::to_string(patternX),
                                                    std::to_string(patternY), std::to_string(patternWidth),
                                                    std::to_string(patternHeight)});
    ASSERT_TRUE(waitUntil([&] { return patternShows(0); }, 20s)) << "no pattern window over the board";
    pause(500ms);
    killProgram(over);
    EXPECT_TRUE(waitUntil(
        [&] {
            return patternGone() && inkAt(desktop, {650, 300}, white);
        },
        1200ms))
        << "the window's pixels stayed on the board";

    pressExport();
    ASSERT_TRUE(waitUntil([&] { return documents().size() == 1; }, 60s));
    pause(500ms);
    keepScreenshot(desktop, "pdf-export-notice");
    const fs::path pdf = documents().front();
    EXPECT_EQ(pdf.filename().string().rfind("TivSlate ", 0), 0u) << pdf;
    EXPECT_EQ(pdf.extension(), ".pdf");

    const ProgramRun check = runProgram("/usr/bin/qpdf", {"--check", pdf.string()}, home);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const ProgramRun pages = runProgram("/usr/bin/qpdf", {"--show-npages", pdf.string()}, home);
    EXPECT_EQ(pages.out, "3\n");
    // The third page's picture is the one image of the document, of the screen's size.
    EXPECT_EQ(imagesOf(pdf), std::vector<std::string>{"3 image 1920x1080 rgb"});
    // Each page shows its own stroke where the board showed it, on the dark board, and the third
    // its ink over the picture, erased down to it.
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 1, 650, 300), white, 40));
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 1, 750, 650), darkBoard, 4));
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 2, 750, 650), white, 40));
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 2, 650, 300), darkBoard, 4));
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 3, 950, 299), white, 40));
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 3, 450, 299), patternRgb(0), 8));
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 3, 900, 500), patternRgb(3), 8));
    EXPECT_TRUE(isRunning(second));
}

TEST_F(PdfExportTest, ADocumentsFolderThatCannotTakeTheExportEndsInTheFailureNoticeAndTheBoardGoesOn) {
    // A file where the export's folder belongs (a read-only folder would not stop root).
    writeFile(home / "Documents" / "TivSlate", "in the way");
    const pid_t pid = startWithToolbar();
    drawStroke(desktop, {{400, 300}, {900, 300}}, white, 300ms);
    pressExport();
    // The error notice's light red in the bar's text and icon at the top right.
    // It waits behind the greeting, whose 450 frames take much longer on a loaded machine.
    EXPECT_TRUE(
        waitUntil([&] { return countPixels(desktop, 960, 0, 960, 120, errorNoticeColour, 20) > 60; }, 60s));
    keepScreenshot(desktop, "pdf-export-failure");
    EXPECT_EQ(readFile(home / "Documents" / "TivSlate"), "in the way");
    // The board goes on: the pen draws again.
    tap(desktop, penButton);
    pause(300ms);
    drawStroke(desktop, {{400, 500}, {900, 500}}, white, 300ms);
    EXPECT_TRUE(isRunning(pid));
}
