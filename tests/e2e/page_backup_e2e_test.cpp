// page_backup_e2e_test.cpp: every page of the board across kills and starts, in a real X
// server: a start brings back every page of the page file with the same page shown at its
// offset and zoom, a kill after the autosave loses none of them (also of ink written on three
// pages through the navigator), the marker path saves them all, a filled willow-leaf shape stays
// filled after a kill and after "Restart", and a normal end deletes both files.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "board/canvas/canvas_model.hpp"
#include "board/services/backup_text.hpp"
#include "board/services/page_backup.hpp"
#include "tests/e2e/screen_text.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

Segment whiteLine(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, float width) {
    Segment segment;
    segment.x0 = x0;
    segment.y0 = y0;
    segment.x1 = x1;
    segment.y1 = y1;
    segment.red = 255;
    segment.green = 255;
    segment.blue = 255;
    segment.width = width;
    return segment;
}

Page pageWith(std::vector<Segment> segments, std::int32_t offX, std::int32_t offY, std::int32_t zoom) {
    auto chunk = std::make_shared<Chunk>();
    chunk->segments = std::move(segments);
    Page page;
    page.chunks = {chunk};
    page.offX = offX;
    page.offY = offY;
    page.zoom = zoom;
    return page;
}

// Three pages, each with a line of its own height; the second page moved and zoomed in, so
// its line shows at screen (500, 550) to (1000, 550), 18 pixels wide.
std::vector<Page> threePages() {
    return {pageWith({whiteLine(400, 300, 900, 300, 9)}, 0, 0, 100),
            pageWith({whiteLine(200, 250, 450, 250, 9)}, 100, 50, 200),
            pageWith({whiteLine(400, 700, 900, 700, 9)}, 0, 0, 100)};
}

// A filled willow-leaf shape as the pen leaves it: every segment from the fan's centre
// (700, 400) to the next point of its edge.
std::vector<Segment> leafShape() {
    std::vector<Segment> fan;
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{850, 250}, {1000, 300}, {1050, 400}, {1000, 500}, {850, 550}}) {
        Segment segment = whiteLine(700, 400, x, y, 9);
        segment.fanX = 700.0f;
        segment.fanY = 400.0f;
        fan.push_back(segment);
    }
    return fan;
}

struct PageBackupTest : DesktopTest {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        writeSettings(desktop, UserSettings{});
    }

    std::filesystem::path backup() const { return desktop.installation / "TivSlateBackUpFile"; }
    std::filesystem::path pages() const { return desktop.installation / "TivSlateBackUpPages"; }

    // The pair a save of these pages writes, with `current` shown.
    void writePair(const std::vector<Page>& board, std::int32_t current) {
        const std::string lines = backupText(board[static_cast<std::size_t>(current)].chunks);
        std::string text = pageBackupHead(board.size(), current, textCheck(lines), std::nullopt);
        for (std::size_t i = 0; i < board.size(); ++i)
            text += pageSection(static_cast<std::int32_t>(i), board[i]);
        finishPageBackup(text);
        writeFile(backup(), lines);
        writeFile(pages(), text);
    }
    // The page file as the board left it; false when it does not read or does not belong to
    // the backup file beside it.
    bool readPair(PageBackup& saved) {
        return parsePageBackup(readFile(pages()), saved) &&
               pageBackupMatches(saved, textCheck(readFile(backup())));
    }

    // The second page's line where its offset and zoom put it, and neither other page's line.
    bool secondPageShows() {
        return waitUntil([&] {
            return countPixels(desktop, 520, 545, 460, 10, white, 10) > 4000 &&
                   countPixels(desktop, 400, 290, 500, 20, white, 10) == 0 &&
                   countPixels(desktop, 400, 690, 500, 20, white, 10) == 0;
        });
    }
    // The navigator reads "current/count" at the bottom right, in white on its panel, and not
    // the "1/1" of a board that got its current page back alone.
    bool navigatorReads(const std::string& text) {
        return waitUntil([&] {
            const Rgb panel = pixelAt(desktop, 1700, 1000);
            auto score = [&](const std::string& shown) {
                return textScore(desktop, shown, 32, TextAlign::Center, white, panel, pageNumberArea.x,
                                 pageNumberArea.y, pageNumberArea.width, pageNumberArea.height);
            };
            const double reads = score(text);
            return reads > 0.95 && reads > score("1/1") + 0.05;
        });
    }
    // The filled shape, not the lines from its centre that the same segments make unfilled:
    // between two of them its inside is ink too.
    bool leafShapeShows() {
        return waitUntil([&] {
            return countPixels(desktop, 940, 350, 20, 20, white, 10) == 400 &&
                   countPixels(desktop, 780, 430, 20, 20, white, 10) == 400;
        });
    }
    // White pixels of a pen stroke drawn from x 500 to 900 at this height.
    int inkAcross(int y) { return countPixels(desktop, 500, y - 3, 400, 7, white, 10); }
};

} // namespace

TEST_F(PageBackupTest, AStartBringsBackEveryPageAndTheMarkerPathSavesThemAgain) {
    writePair(threePages(), 1);
    const pid_t pid = startBoard(desktop);
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour)) << "no restore notice";
    EXPECT_TRUE(secondPageShows()) << "not the second page at its offset and zoom";
    EXPECT_TRUE(navigatorReads("2/3"));
    keepScreenshot(desktop, "pages-restored");

    std::ofstream(desktop.installation / "Restart").flush();
    ASSERT_EQ(waitForExit(pid, 20s), std::optional<int>(0));
    PageBackup saved;
    ASSERT_TRUE(readPair(saved));
    ASSERT_EQ(saved.pages.size(), 3u);
    EXPECT_EQ(saved.currentPage, 1);
    EXPECT_EQ(saved.pages[1].offX, 100);
    EXPECT_EQ(saved.pages[1].offY, 50);
    EXPECT_EQ(saved.pages[1].zoom, 200);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(backupText(saved.pages[i].chunks), backupText(threePages()[i].chunks)) << "page " << i;

    // A normal end deletes both.
    const pid_t again = startBoard(desktop);
    EXPECT_TRUE(secondPageShows());
    const auto windows = findWindows(desktop, "TivSlate");
    ASSERT_FALSE(windows.empty());
    closeWindow(desktop, windows.front());
    EXPECT_EQ(waitForExit(again, 20s), std::optional<int>(0));
    EXPECT_FALSE(std::filesystem::exists(backup()));
    EXPECT_FALSE(std::filesystem::exists(pages()));
}

TEST_F(PageBackupTest, AKillAfterTheAutosaveLosesNoPage) {
    writePair(threePages(), 1);
    const pid_t first = startBoard(desktop);
    ASSERT_TRUE(secondPageShows());
    // The restore notice must have gone before the save's own can be told apart.
    ASSERT_TRUE(waitUntil([&] { return noticeGone(desktop, backupNoticeColour); }, 20s));
    drawStroke(desktop, {{500, 800}, {900, 800}}, white, 500ms);
    ASSERT_TRUE(waitUntil(
        [&] {
            PageBackup saved;
            // However few samples a loaded machine takes of the stroke, it adds to the page.
            return readPair(saved) && saved.pages.size() == 3 &&
                   chunkAt(saved.pages[1], 0).segments.size() > chunkAt(threePages()[1], 0).segments.size();
        },
        40s))
        << "never saved";
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour)) << "no save notice";
    killProgram(first);

    const pid_t second = startBoard(desktop);
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour)) << "no restore notice";
    EXPECT_TRUE(secondPageShows());
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 500, 797, 400, 7, white, 10) > 1000; }))
        << "the new ink did not come back";
    keepScreenshot(desktop, "pages-after-kill");
    EXPECT_TRUE(isRunning(second));
    PageBackup saved;
    ASSERT_TRUE(readPair(saved));
    ASSERT_EQ(saved.pages.size(), 3u);
    EXPECT_EQ(backupText(saved.pages[0].chunks), backupText(threePages()[0].chunks));
    EXPECT_EQ(backupText(saved.pages[2].chunks), backupText(threePages()[2].chunks));
}

TEST_F(PageBackupTest, InkOnThreePagesComesBackAfterAKillWithTheSecondPageShown) {
    const pid_t first = startBoard(desktop);
    // The navigator's cells.
    auto previousCell = [&] {
        tap(desktop, previousPageButton);
        pause(300ms);
    };
    auto nextCell = [&] {
        tap(desktop, nextPageButton);
        pause(300ms);
    };
    // Each page's ink at a height of its own; "+" adds the next page once the flash has faded.
    const int heights[] = {300, 500, 700};
    for (int page = 0; page < 3; ++page) {
        if (page > 0) {
            nextCell();
            EXPECT_TRUE(waitUntil([&] { return inkAcross(heights[page - 1]) == 0; }, 10s)) << "no new page";
            pause(500ms);
        }
        drawStroke(desktop, {{500, heights[page]}, {900, heights[page]}}, white, 500ms);
    }
    previousCell();
    ASSERT_TRUE(waitUntil([&] { return inkAcross(500) > 1000 && inkAcross(700) == 0; }, 10s))
        << "not back on page 2";

    // The save comes ten seconds in front after the last ink, with the second page shown.
    PageBackup saved;
    ASSERT_TRUE(
        waitUntil([&] { return readPair(saved) && saved.pages.size() == 3 && saved.currentPage == 1; }, 40s))
        << "never saved";
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour)) << "no save notice";
    keepScreenshot(desktop, "pages-before-kill");
    killProgram(first);

    const pid_t second = startBoard(desktop);
    EXPECT_TRUE(waitForNotice(desktop, backupNoticeColour)) << "no restore notice";
    EXPECT_TRUE(waitUntil([&] {
        return inkAcross(500) > 1000 && inkAcross(300) == 0 && inkAcross(700) == 0;
    })) << "not the second page";
    EXPECT_TRUE(navigatorReads("2/3"));
    keepScreenshot(desktop, "pages-second-after-kill");
    previousCell();
    EXPECT_TRUE(waitUntil([&] { return inkAcross(300) > 1000 && inkAcross(500) == 0; }, 10s))
        << "no first page";
    nextCell();
    EXPECT_TRUE(waitUntil([&] { return inkAcross(500) > 1000 && inkAcross(300) == 0; }, 10s));
    nextCell();
    EXPECT_TRUE(waitUntil([&] { return inkAcross(700) > 1000 && inkAcross(500) == 0; }, 10s))
        << "no third page";
    keepScreenshot(desktop, "pages-third-after-kill");
    EXPECT_TRUE(isRunning(second));
}

TEST_F(PageBackupTest, AFilledWillowLeafShapeStaysFilledAfterAKillAndAfterRestart) {
    writePair({pageWith(leafShape(), 0, 0, 100)}, 0);
    const pid_t first = startBoard(desktop);
    ASSERT_TRUE(leafShapeShows()) << "the page file's shape did not show filled";
    ASSERT_TRUE(waitUntil([&] { return noticeGone(desktop, backupNoticeColour); }, 20s));
    // New ink, so that the board saves the page itself.
    drawStroke(desktop, {{500, 800}, {900, 800}}, white, 500ms);
    ASSERT_TRUE(waitUntil(
        [&] {
            PageBackup saved;
            return readPair(saved) && chunkAt(saved.pages[0], 0).segments.size() > leafShape().size();
        },
        40s))
        << "never saved";
    PageBackup saved;
    ASSERT_TRUE(readPair(saved));
    for (std::size_t k = 0; k < leafShape().size(); ++k) {
        const Segment& segment = chunkAt(saved.pages[0], 0).segments[k];
        EXPECT_EQ(segment.fanX, 700.0f) << "segment " << k;
        EXPECT_EQ(segment.fanY, 400.0f) << "segment " << k;
    }
    killProgram(first);

    const pid_t second = startBoard(desktop);
    EXPECT_TRUE(leafShapeShows()) << "a starburst after the kill";
    keepScreenshot(desktop, "pages-leaf-after-kill");
    std::ofstream(desktop.installation / "Restart").flush();
    ASSERT_EQ(waitForExit(second, 20s), std::optional<int>(0));

    const pid_t third = startBoard(desktop);
    EXPECT_TRUE(leafShapeShows()) << "a starburst after the restart";
    EXPECT_TRUE(waitUntil([&] { return inkAcross(800) > 1000; })) << "the new ink did not come back";
    keepScreenshot(desktop, "pages-leaf-after-restart");
    EXPECT_TRUE(isRunning(third));
}
