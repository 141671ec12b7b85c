// pdf_export_e2e_test.cpp: the PDF export from the move tool's strip in a real X server at
// 1920 x 1080: ink on two pages, "导出PDF" pressed, and a document of two pages in the documents
// folder of the test's own home, checked by qpdf and rendered by pdftoppm with each page's ink
// where the board showed it. A documents folder that cannot take the export ends in the failure
// notice, and the board goes on.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "tests/support/files.hpp"
#include "tests/support/programs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The move strip's items at y = 902 a quarter of the toolbar's width (W = 5B = 490) left and
// right of the centre.
constexpr int exportItemX = 960 + 122;
constexpr int stripItemY = 902;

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

    // Move becomes the tool, a second press opens its strip, and "导出PDF" is pressed.
    void pressExport() {
        tap(desktop, moveButton);
        pause(300ms);
        ASSERT_TRUE(openStripOf(desktop, moveButton));
        keepScreenshot(desktop, "pdf-export-move-strip");
        // The export item's icon beside the reset's.
        EXPECT_GT(countPixels(desktop, exportItemX - 40, stripItemY - 40, 80, 80, iconTint, 16), 40);
        click(desktop, exportItemX, stripItemY);
        EXPECT_TRUE(waitUntil([&] { return stripClosed(desktop); }, 10s));
    }

    // The exported documents, once there (the rename makes each appear whole).
    std::vector<fs::path> documents() {
        std::vector<fs::path> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(home / "Documents" / "TivSlate", error))
            found.push_back(entry.path());
        return found;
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

TEST_F(PdfExportTest, InkOnTwoPagesBecomesADocumentOfTwoPagesInTheDocumentsFolder) {
    const pid_t pid = startWithToolbar();
    drawStroke(desktop, {{400, 300}, {900, 300}}, white, 300ms);
    tap(desktop, nextPageButton);
    // The new page comes up empty.
    ASSERT_TRUE(waitUntil([&] { return !inkAt(desktop, {650, 300}, white); }, 10s));
    pause(500ms);
    drawStroke(desktop, {{500, 600}, {1000, 700}}, white, 300ms);

    pressExport();
    ASSERT_TRUE(waitUntil([&] { return documents().size() == 1; }, 30s));
    pause(500ms);
    keepScreenshot(desktop, "pdf-export-notice");
    const fs::path pdf = documents().front();
    EXPECT_EQ(pdf.filename().string().rfind("TivSlate ", 0), 0u) << pdf;
    EXPECT_EQ(pdf.extension(), ".pdf");

    const ProgramRun check = runProgram("/usr/bin/qpdf", {"--check", pdf.string()}, home);
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    const ProgramRun pages = runProgram("/usr/bin/qpdf", {"--show-npages", pdf.string()}, home);
    EXPECT_EQ(pages.out, "2\n");
    // Each page shows its own stroke where the board showed it, on the dark board.
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 1, 650, 300), white, 40));
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 1, 750, 650), darkBoard, 4));
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 2, 750, 650), white, 40));
    EXPECT_TRUE(closeTo(renderedPixel(pdf, 2, 650, 300), darkBoard, 4));
    EXPECT_TRUE(isRunning(pid));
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
