// pdf_export_test.cpp: the PDF export. The documents are checked by qpdf and rendered by
// poppler's pdftoppm at 96 dots per inch, where 0.75 point is one pixel again, and compared with
// the board's own drawing of the same page; the file's name, its folder and its failures; the
// export's worker and its notices.
#include "board/canvas/canvas_frame.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/pdf_export.hpp"
#include "board/records/app_state.hpp"
#include "kit/kit_state.hpp"
#include "kit/sfml_compat.hpp"
#include "tests/support/files.hpp"
#include "tests/support/programs.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// At 0.75 point a pixel this screen is a page of 240 x 180 points, which 96 dots per inch turn
// back into 320 x 240 pixels. Tests that expect a bare screen-sized page rely on these two
// numbers.
constexpr std::int32_t screenWidth = 320;
constexpr std::int32_t screenHeight = 240;

// Makes a plain stroke segment. The fan fields keep their defaults; a caller that wants a filled
// shape sets them afterwards. The colour's alpha is not taken over.
Segment line(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, float width,
             sf::Color color = sf::Color::White) {
    Segment segment;
    segment.x0 = x0;
    segment.y0 = y0;
    segment.x1 = x1;
    segment.y1 = y1;
    segment.width = width;
    segment.red = color.r;
    segment.green = color.g;
    segment.blue = color.b;
    return segment;
}

ChunkRef chunkOf(std::vector<Segment> segments) {
    auto chunk = std::make_shared<Chunk>();
    chunk->segments = std::move(segments);
    return chunk;
}

// A willow-leaf shape as the pen stores it filled: every segment runs from the stroke's start
// (the fan's centre) to the next sample, round a leaf that bends back on itself.
std::vector<Segment> leafFan(float centreX, float centreY, sf::Color color) {
    std::vector<Segment> fan;
    constexpr double pi = 3.14159265358979323846;
    // 25 samples over a full turn. At i = 0 and i = 24 the sine terms and 1 - cos are zero, so the
    // outline starts and ends at the centre and is closed; half way round it lies 80 pixels below
    // the centre.
    for (int i = 0; i <= 24; ++i) {
        const double t = i / 24.0 * 2.0 * pi;
        Segment segment =
            line(static_cast<std::int32_t>(centreX), static_cast<std::int32_t>(centreY),
                 static_cast<std::int32_t>(centreX + 90.0 * std::sin(t)),
                 static_cast<std::int32_t>(centreY + 40.0 - 40.0 * std::cos(t) + 25.0 * std::sin(2 * t)),
                 7.0f, color);
        // The same centre goes into each of the 25 segments, which marks them as one fan. It is
        // kept as a float, while the segment's own start is cut to whole pixels.
        segment.fanX = centreX;
        segment.fanY = centreY;
        fan.push_back(segment);
    }
    return fan;
}

// Lines of every width and several colours: a joined stroke, overlaps in drawing order, a tap
// without length (the board draws nothing for it) and white ink.
std::vector<ChunkRef> linesPage() {
    std::vector<Segment> frozen = {line(20, 200, 300, 20, 15, sf::Color(250, 220, 0))};
    std::vector<Segment> active = {
        line(20, 20, 120, 40, 7, sf::Color(255, 0, 0)),
        line(120, 40, 160, 110, 7, sf::Color(255, 0, 0)),
        line(160, 110, 60, 150, 7, sf::Color(255, 0, 0)),
        line(30, 60, 290, 60, 1),
        line(200, 80, 200, 220, 4.6f, sf::Color(0, 200, 255)),
        line(250, 150, 250, 150, 9),
        line(240, 200, 300, 230, 3, sf::Color(150, 255, 150)),
    };
    // Chunk 0 is the active one and the frozen ones follow it. The board draws the frozen ink
    // first, so the yellow diagonal lies under the other lines although it comes later in this
    // list.
    return {chunkOf(active), chunkOf(frozen)};
}

std::vector<ChunkRef> leafPage() {
    std::vector<Segment> segments = leafFan(150.0f, 60.0f, sf::Color(150, 160, 250));
    // A white line across the leaf in the same chunk, so that a fill followed by an ordinary
    // stroke is covered as well.
    segments.push_back(line(10, 10, 300, 230, 3));
    return {chunkOf(segments)};
}

// Ink written on a page that was moved about: left of and above the screen, and far beyond its
// right and bottom edges.
std::vector<ChunkRef> pannedPage() {
    // With half the stroke width added and rounded outwards, this ink reaches from -150 - 3.5, so
    // -154, to 560 + 5.5, so 566: a page 720 pixels wide instead of 320.
    std::vector<Segment> segments = {line(-150, -60, -20, 30, 7, sf::Color(255, 153, 204)),
                                     line(100, 100, 560, 300, 11, sf::Color(97, 255, 210)),
                                     line(560, 300, 500, 420, 11, sf::Color(97, 255, 210))};
    std::vector<Segment> fan = leafFan(450.0f, 330.0f, sf::Color(255, 160, 70));
    segments.insert(segments.end(), fan.begin(), fan.end());
    return {chunkOf(segments)};
}

std::vector<ChunkRef> emptyPage() {
    // An empty page still has its one active chunk, without segments; boardPicture draws chunk 0
    // whatever the page holds.
    return {std::make_shared<Chunk>()};
}

// Fills in the test screen's size and leaves the pictures empty; the test of pictured pages adds
// them itself.
ExportInk inkOf(std::vector<std::vector<ChunkRef>> pages, bool whiteBoard = false) {
    ExportInk ink;
    ink.pages = std::move(pages);
    ink.whiteBoard = whiteBoard;
    ink.screenWidth = screenWidth;
    ink.screenHeight = screenHeight;
    return ink;
}

fs::path writeDocument(const ExportInk& ink, const fs::path& folder) {
    std::string document;
    // EXPECT and not ASSERT, since an ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(buildPdfDocument(ink, document));
    const fs::path file = folder / "board.pdf";
    writeFile(file, document);
    return file;
}

int pageCount(const fs::path& pdf) {
    const ProgramRun run = runProgram("/usr/bin/qpdf", {"--show-npages", pdf.string()}, pdf.parent_path());
    // -1 when qpdf fails, so that a file it cannot read never matches an expected count, not even
    // zero.
    return run.exitCode == 0 ? std::atoi(run.out.c_str()) : -1;
}

void expectValidDocument(const fs::path& pdf) {
    const ProgramRun check = runProgram("/usr/bin/qpdf", {"--check", pdf.string()}, pdf.parent_path());
    EXPECT_EQ(check.exitCode, 0) << check.out << check.err;
    // The sentence is asked for besides the exit code, so that the check is known to have gone
    // through the streams.
    EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
}

struct Picture {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<sf::Color> pixels;

    // Rows lie one after another from the top, with no range check: callers must keep x below
    // width and y below height.
    sf::Color at(unsigned x, unsigned y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// One page rendered by poppler, hard-edged like the board without antialiasing.
Picture renderedPage(const fs::path& pdf, int page) {
    const std::string number = std::to_string(page);
    const fs::path out = pdf.parent_path() / ("page" + number);
    // First and last page are the same number, so one page is drawn. With -singlefile the program
    // adds just .ppm to the given name and no page number, which is the name read below.
    const ProgramRun run = runProgram("/usr/bin/pdftoppm",
                                      {"-r", "96", "-aa", "no", "-aaVector", "no", "-f", number, "-l", number,
                                       "-singlefile", pdf.string(), out.string()},
                                      pdf.parent_path());
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::istringstream in(readFile(out.string() + ".ppm"));
    std::string magic;
    int maximum = 0;
    Picture picture;
    in >> magic >> picture.width >> picture.height >> maximum;
    // A P6 file has exactly one whitespace byte between its header and the pixels. Skipping
    // whitespace in general would also swallow pixel bytes that happen to have the value of a
    // space or a line feed.
    in.get();
    EXPECT_EQ(magic, "P6");
    for (std::size_t i = 0; i < static_cast<std::size_t>(picture.width) * picture.height; ++i) {
        // Zeroed for each pixel: if the data ends early, the rest becomes black and the picture
        // still has width times height entries, so that at() stays within the vector.
        char rgb[3] = {};
        in.read(rgb, 3);
        // char may be signed, so 0xff can arrive as -1; the cast brings it back to 255.
        picture.pixels.emplace_back(static_cast<std::uint8_t>(rgb[0]), static_cast<std::uint8_t>(rgb[1]),
                                    static_cast<std::uint8_t>(rgb[2]), 255);
    }
    return picture;
}

// The page as the board draws it, moved so that the export's whole area is on a screen of its
// size: board pixel (area.left, area.top) lands on the picture's corner, as on the PDF page.
Picture boardPicture(const std::vector<ChunkRef>& chunks, bool whiteBoard, const ExportArea& area) {
    // The board draws from global state, so the state is set here: settings, tool, input and a
    // book of one page. What was there before is lost, and a test that needs other values has to
    // set them after this call.
    app.settings = UserSettings{};
    app.settings.whiteBoard = whiteBoard;
    // Hard edges here match the renderer's switched-off antialiasing; soft edges would bring in
    // mixed colours that have no partner in the other picture.
    app.settings.antialiasing = 0;
    app.book.normalBoard = true;
    app.tools.current = 0;
    kitState.input = InputRecord{};
    app.book.pages = {Page{}};
    app.book.current = 0;
    // Taken after the book was replaced, since a reference into the old pages would no longer be
    // valid.
    Page& page = currentPage();
    page.chunks = chunks;
    // The offset is the negated corner: with area.left = -154 it becomes 154, and board pixel -154
    // lands in column 0.
    page.offX = static_cast<std::int32_t>(-area.left);
    page.offY = static_cast<std::int32_t>(-area.top);
    const auto width = static_cast<unsigned>(area.right - area.left);
    const auto height = static_cast<unsigned>(area.bottom - area.top);
    app.screenWidth = static_cast<std::int32_t>(width);
    app.screenHeight = static_cast<std::int32_t>(height);
    sf::RenderTexture texture;
    EXPECT_TRUE(createRenderTexture(texture, width, height));
    // The background is asked for without an argument, so the white-board setting has to be in
    // place by now.
    texture.clear(boardBackground());
    // Frozen chunks, from index 1, come first and the active chunk 0 after them, so that new ink
    // covers old ink.
    drawChunks(1, chunks.size(), texture);
    drawChunks(0, 0, texture);
    // Finishes the drawing; SFML needs it before the texture's contents are read.
    texture.display();
    const sf::Image image = texture.getTexture().copyToImage();
    Picture picture{width, height, {}};
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            picture.pixels.push_back(pixelAt(image, x, y));
    return picture;
}

int channelDistance(sf::Color a, sf::Color b) {
    // The largest difference of the three colour channels, alpha left out: (255, 153, 204) against
    // (250, 160, 200) gives 7. The comparisons of ink count up to 24 as the same colour.
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// Pixels of `from` that are ink (not the background) without a pixel of the same colour in
// `in` within two pixels.
int unmatchedInk(const Picture& from, const Picture& in, sf::Color background) {
    constexpr int reach = 2;
    int unmatched = 0;
    for (unsigned y = 0; y < from.height; ++y)
        for (unsigned x = 0; x < from.width; ++x) {
            const sf::Color colour = from.at(x, y);
            // Pixels near the background are no ink and need no partner.
            if (channelDistance(colour, background) <= 24) continue;
            bool found = false;
            for (int dy = -reach; dy <= reach && !found; ++dy)
                for (int dx = -reach; dx <= reach && !found; ++dx) {
                    // Signed, because column 0 minus 2 would wrap round to a huge number in
                    // unsigned arithmetic and defeat the test for the left and top edges.
                    const long nx = static_cast<long>(x) + dx;
                    const long ny = static_cast<long>(y) + dy;
                    found = nx >= 0 && ny >= 0 && nx < static_cast<long>(in.width) &&
                            ny < static_cast<long>(in.height) &&
                            channelDistance(in.at(static_cast<unsigned>(nx), static_cast<unsigned>(ny)),
                                            colour) <= 24;
                }
            if (!found) ++unmatched;
        }
    return unmatched;
}

int countNear(const Picture& picture, sf::Color colour) {
    int count = 0;
    for (const sf::Color pixel : picture.pixels)
        if (channelDistance(pixel, colour) <= 24) ++count;
    return count;
}

void clearQueue() {
    // The export's worker adds its notices from its own thread, so the queue is touched under its
    // lock.
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    app.notificationQueue.entries.clear();
}

std::vector<Notification> queued() {
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    // The copy is made before the lock is released, and the tests then look at their own list
    // while the queue is free again.
    return {app.notificationQueue.entries.begin(), app.notificationQueue.entries.end()};
}

std::vector<std::string> folderEntries(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A fixed time with one-digit parts, so that the file name shows the padding with zeros:
// 2026-03-04 05-06-07.
const LocalDateTime pressTime{2026, 3, 4, 5, 6, 7};

} // namespace

TEST(PdfExportArea, TheScreenGrownToTheInkWithItsRoundEnds) {
    struct Case {
        const char* name;
        std::vector<Segment> segments;
        ExportArea expected;
    };
    Segment fanInside = line(50, 50, 60, 90, 7);
    Segment fanOutside = line(50, 50, 400, -30, 7);
    // Both segments get the same centre, which makes them one fan of two. The centre is 50.9 while
    // the segments start at 50: the shared fan values tie them together, not the start point.
    fanInside.fanX = fanOutside.fanX = 50.9f;
    fanInside.fanY = fanOutside.fanY = 50.9f;
    // If this single segment counted, the page would grow to about 900 pixels each way; the
    // expected area is the bare screen.
    Segment lonelyFan = line(50, 50, 900, 900, 7);
    lonelyFan.fanX = lonelyFan.fanY = 50.0f;
    const Case cases[] = {
        {"an empty page", {}, {0, 0, screenWidth, screenHeight}},
        {"ink on the screen", {line(10, 10, 300, 200, 15)}, {0, 0, screenWidth, screenHeight}},
        // Width 7 reaches 3.5 beyond the ends, 4.6 is drawn at 5 (2.5 beyond).
        {"beyond the right and the bottom", {line(300, 200, 330, 250, 7)}, {0, 0, 334, 254}},
        {"left of and above the screen",
         {line(-20, -40, 10, 10, 4.6f)},
         {-23, -43, screenWidth, screenHeight}},
        {"a hair line is drawn a pixel wide",
         {line(-10, 5, 0, 5, 0.2f)},
         {-11, 0, screenWidth, screenHeight}},
        {"a tap without length is not drawn",
         {line(500, 500, 500, 500, 9)},
         {0, 0, screenWidth, screenHeight}},
        {"a fan reaches its points without width", {fanInside, fanOutside}, {0, -30, 400, screenHeight}},
        {"a fan of one segment is not drawn", {lonelyFan}, {0, 0, screenWidth, screenHeight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The area starts as the screen and only grows. Ink edges are rounded outwards: 330 + 3.5
        // gives 334 on the right, and -20 - 2.5 gives -23 on the left.
        const ExportArea area = exportPageArea({chunkOf(c.segments)}, screenWidth, screenHeight);
        EXPECT_EQ(area.left, c.expected.left);
        EXPECT_EQ(area.top, c.expected.top);
        EXPECT_EQ(area.right, c.expected.right);
        EXPECT_EQ(area.bottom, c.expected.bottom);
    }
    // Frozen chunks count as much as the active one.
    const ExportArea frozen = exportPageArea({std::make_shared<Chunk>(), chunkOf({line(0, 0, 0, 900, 1)})},
                                             screenWidth, screenHeight);
    // The width of 1 adds half a pixel to the end at 900, and 900.5 is rounded up.
    EXPECT_EQ(frozen.bottom, 901);
}

TEST(PdfExportArea, PagesBeyondTheLargestPdfPageAreScaledToFit) {
    EXPECT_DOUBLE_EQ(exportPointsPerPixel({0, 0, 1920, 1080}), 0.75);
    // 19200 x 0.75 is exactly 14400 points, the largest side, so this page is not yet scaled.
    EXPECT_DOUBLE_EQ(exportPointsPerPixel({0, 0, 19200, 1080}), 0.75);
    // Left and right count together: 40000 pixels wide gives 0.36 point a pixel, although neither
    // edge alone is beyond the limit.
    EXPECT_DOUBLE_EQ(exportPointsPerPixel({-20000, 0, 20000, 1080}), 14400.0 / 40000.0);
    // The longer side decides, here the height: 14400 / 96000.
    EXPECT_DOUBLE_EQ(exportPointsPerPixel({0, 0, 1920, 96000}), 0.15);

    // Such a page is a valid document all the same.
    ScratchFolder folder("pdf-export-huge");
    const fs::path pdf = writeDocument(inkOf({{chunkOf({line(-30000, 5, 30000, 900, 7)})}}), folder.path);
    expectValidDocument(pdf);
    EXPECT_EQ(pageCount(pdf), 1);
}

TEST(PdfExportDocument, OnePagePerBoardPageInOrderCompressed) {
    ScratchFolder folder("pdf-export-document");
    const ExportInk ink = inkOf({linesPage(), leafPage(), pannedPage(), emptyPage()});
    const fs::path pdf = writeDocument(ink, folder.path);
    expectValidDocument(pdf);
    EXPECT_EQ(pageCount(pdf), 4);
    // The page streams are compressed: no drawing operator is readable in the file.
    const std::string bytes = readFile(pdf);
    // Looks for the compression filter's name and then for the operators of a rectangle and of a
    // line as they would stand in plain text.
    EXPECT_NE(bytes.find("/FlateDecode"), std::string::npos);
    EXPECT_EQ(bytes.find(" re\n"), std::string::npos);
    EXPECT_EQ(bytes.find(" l\n"), std::string::npos);
    // Each page in the order of the board: the panned page is the only larger one.
    for (int page = 1; page <= 4; ++page) {
        SCOPED_TRACE(page);
        const Picture picture = renderedPage(pdf, page);
        const ExportArea area =
            exportPageArea(ink.pages[static_cast<std::size_t>(page - 1)], screenWidth, screenHeight);
        // Equal to the pixel, since at this resolution one board pixel is one rendered pixel. A
        // page in the wrong place shows by its size where the two differ.
        EXPECT_EQ(picture.width, static_cast<unsigned>(area.right - area.left));
        EXPECT_EQ(picture.height, static_cast<unsigned>(area.bottom - area.top));
    }

    // No page at all is still a document, of no pages.
    std::string empty;
    // Asks just that building succeeds; the result is not given to qpdf or the renderer.
    EXPECT_TRUE(buildPdfDocument(inkOf({}), empty));
}

TEST(PdfExportDocument, PagesLookAsTheBoardDrawsThem) {
    struct Case {
        const char* name;
        std::vector<ChunkRef> chunks;
        bool whiteBoard;
        // Colours that must show on the page.
        std::vector<sf::Color> colours;
        // A row across a line drawn straight up and down, and its colour: the line is as wide on
        // the page as on the board.
        std::optional<std::pair<unsigned, sf::Color>> crossing;
    };
    const Case cases[] = {
        {"lines",
         linesPage(),
         false,
         {sf::Color(250, 220, 0), sf::Color(255, 0, 0), sf::Color::White, sf::Color(0, 200, 255)},
         std::pair{200u, sf::Color(0, 200, 255)}},
        {"lines on the white board, white ink black",
         linesPage(),
         true,
         {sf::Color::Black, sf::Color(255, 0, 0)},
         std::pair{200u, sf::Color(0, 200, 255)}},
        {"a filled willow leaf", leafPage(), false, {sf::Color(150, 160, 250)}, std::nullopt},
        {"ink beyond the screen",
         pannedPage(),
         false,
         {sf::Color(255, 153, 204), sf::Color(97, 255, 210), sf::Color(255, 160, 70)},
         std::nullopt},
        {"an empty page", emptyPage(), false, {}, std::nullopt},
        {"an empty page of the white board", emptyPage(), true, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder("pdf-export-look");
        const fs::path pdf = writeDocument(inkOf({c.chunks}, c.whiteBoard), folder.path);
        const Picture page = renderedPage(pdf, 1);
        const ExportArea area = exportPageArea(c.chunks, screenWidth, screenHeight);
        const Picture board = boardPicture(c.chunks, c.whiteBoard, area);
        // Fatal, because the comparisons below pair pixels by position and mean nothing for
        // pictures of different sizes.
        ASSERT_EQ(page.width, board.width);
        ASSERT_EQ(page.height, board.height);
        const sf::Color background = boardBackgroundFor(c.whiteBoard);
        // None of the cases has ink in the corner. Even the panned line's round end, which reaches
        // the left and the top edge, leaves the corner pixel free.
        EXPECT_EQ(page.at(0, 0), background);
        // Asked in both directions: the first finds ink that the export lost, the second ink that
        // it added. The reach of two pixels forgives the small differences of two rasterizers
        // along the edges.
        EXPECT_EQ(unmatchedInk(board, page, background), 0) << "ink of the board missing on the page";
        EXPECT_EQ(unmatchedInk(page, board, background), 0) << "ink on the page the board does not show";
        for (const sf::Color colour : c.colours) {
            // Two blank pictures would also match each other, so the colours have to be there in
            // both.
            EXPECT_GT(countNear(board, colour), 200);
            EXPECT_GT(countNear(page, colour), 200);
        }
        // The matching above forgives two pixels on each side, so a line drawn too thick could
        // pass it. The width is therefore counted separately.
        if (c.crossing) {
            const unsigned row = c.crossing->first;
            const sf::Color colour = c.crossing->second;
            // Counts matching pixels over the whole row. That works because on row 200 nothing but
            // the vertical line has this colour. Its width of 4.6 is drawn at 5, the least asked
            // of the board below.
            auto across = [&](const Picture& picture) {
                int run = 0;
                for (unsigned x = 0; x < picture.width; ++x)
                    run += channelDistance(picture.at(x, row), colour) <= 24 ? 1 : 0;
                return run;
            };
            EXPECT_GE(across(board), 5);
            EXPECT_NEAR(across(page), across(board), 1);
        }
        if (c.colours.empty()) {
            EXPECT_EQ(countNear(page, background), static_cast<int>(page.pixels.size()));
        }
    }
}

TEST(PdfExportDocument, APicturedPageHasItsPictureAsAnImageUnderTheInk) {
    ScratchFolder folder("pdf-export-picture");
    // Four quarters of the screen's size, and a larger picture, as taken on a larger screen.
    const sf::Color quarters[4] = {sf::Color(220, 40, 40), sf::Color(40, 200, 60), sf::Color(40, 80, 220),
                                   sf::Color(230, 200, 40)};
    auto quarterPicture = [&](int width, int height) {
        auto picture = std::make_shared<ScreenPicture>();
        picture->width = width;
        picture->height = height;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // Column adds 1 and row adds 2: 0 is top left, 1 top right, 2 bottom left, 3
                // bottom right. At (240, 180) in a 320 x 240 picture this gives 3.
                const sf::Color c = quarters[(x < width / 2 ? 0 : 1) + (y < height / 2 ? 0 : 2)];
                picture->rgba.insert(picture->rgba.end(), {c.r, c.g, c.b, 255});
            }
        return picture;
    };
    // A vertical line over the top left quarter.
    const std::vector<ChunkRef> ink = {chunkOf({line(60, 20, 60, 100, 7, sf::Color::White)})};
    ExportInk pictured = inkOf({ink, emptyPage(), emptyPage()});
    // The pictures run parallel to the pages by index; a null pointer stands for a page without
    // one.
    pictured.pictures = {quarterPicture(screenWidth, screenHeight), nullptr, quarterPicture(480, 300)};
    const fs::path pdf = writeDocument(pictured, folder.path);
    expectValidDocument(pdf);

    // The pictures, and nothing else, are images: the ink stays lines.
    const ProgramRun list = runProgram("/usr/bin/pdfimages", {"-list", pdf.string()}, folder.path);
    ASSERT_EQ(list.exitCode, 0) << list.err;
    std::istringstream rows(list.out);
    std::string row;
    std::vector<std::string> images;
    // Past the two header lines.
    std::getline(rows, row);
    std::getline(rows, row);
    while (std::getline(rows, row)) {
        std::istringstream fields(row);
        std::string page, number, type, width, height, colour;
        fields >> page >> number >> type >> width >> height >> colour;
        // Keeps page, type, size and colour and drops the image number, since the numbering is not
        // what is tested.
        images.push_back(page + " " + type + " " + width + "x" + height + " " + colour);
    }
    EXPECT_EQ(images, (std::vector<std::string>{"1 image 320x240 rgb", "3 image 480x300 rgb"})) << list.out;

    const Picture first = renderedPage(pdf, 1);
    ASSERT_EQ(first.width, static_cast<unsigned>(screenWidth));
    for (int quarter = 0; quarter < 4; ++quarter) {
        // The points (100, 50), (240, 50), (100, 180) and (240, 180) keep well away from the
        // borders between the quarters at 160 and 120, and from the ink at x = 60. The tolerance
        // of 4 leaves room for rounding only.
        const unsigned x = quarter % 2 == 0 ? 100 : 240;
        const unsigned y = quarter < 2 ? 50 : 180;
        EXPECT_LE(channelDistance(first.at(x, y), quarters[quarter]), 4) << quarter;
    }
    // The ink over the picture, as wide as on the board's colour.
    int across = 0;
    // Row 60 crosses the line between its ends, and columns 40 to 79 lie within the top left
    // quarter, so the white pixels counted are the line's width.
    for (unsigned x = 40; x < 80; ++x)
        across += channelDistance(first.at(x, 60), sf::Color::White) <= 24 ? 1 : 0;
    EXPECT_NEAR(across, 7, 1);
    // Without a picture the board's colour; a larger picture grows its page to hold it whole.
    EXPECT_EQ(countNear(renderedPage(pdf, 2), boardBackgroundFor(false)), screenWidth * screenHeight);
    const Picture third = renderedPage(pdf, 3);
    EXPECT_EQ(third.width, 480u);
    EXPECT_EQ(third.height, 300u);
    // This point lies beyond 320 x 240: the picture is there at its own size and was not cut at
    // the screen's edge.
    EXPECT_LE(channelDistance(third.at(470, 290), quarters[3]), 4);
}

TEST(PdfExportFile, NamedByTheTimeAndNeverOverAnExistingFile) {
    EXPECT_EQ(exportFileName(pressTime, 1), "TivSlate 2026-03-04 05-06-07.pdf");
    EXPECT_EQ(exportFileName({2026, 12, 31, 23, 59, 58}, 1), "TivSlate 2026-12-31 23-59-58.pdf");
    // The first attempt has no number; later ones carry theirs in brackets.
    EXPECT_EQ(exportFileName(pressTime, 2), "TivSlate 2026-03-04 05-06-07 (2).pdf");

    ScratchFolder documents("pdf-export-names");
    const ExportOutcome first = saveExportDocument(documents.path, pressTime, "first");
    ASSERT_TRUE(first.written) << first.failure;
    EXPECT_EQ(first.file, documents.path / "TivSlate" / "TivSlate 2026-03-04 05-06-07.pdf");
    // The same second again: the first file stays as it was, the second takes the next name.
    const ExportOutcome second = saveExportDocument(documents.path, pressTime, "second");
    ASSERT_TRUE(second.written) << second.failure;
    EXPECT_EQ(second.file.filename(), "TivSlate 2026-03-04 05-06-07 (2).pdf");
    EXPECT_EQ(readFile(first.file), "first");
    EXPECT_EQ(readFile(second.file), "second");
    // A file of someone else's under the next name is left alone too.
    writeFile(documents.path / "TivSlate" / "TivSlate 2026-03-04 05-06-07 (3).pdf", "theirs");
    const ExportOutcome third = saveExportDocument(documents.path, pressTime, "third");
    EXPECT_EQ(third.file.filename(), "TivSlate 2026-03-04 05-06-07 (4).pdf");
    EXPECT_EQ(readFile(documents.path / "TivSlate" / "TivSlate 2026-03-04 05-06-07 (3).pdf"), "theirs");
    // The first file, (2), the foreign (3) and (4).
    EXPECT_EQ(folderEntries(documents.path / "TivSlate").size(), 4u);

    // Every name taken: a failure, and nothing new.
    for (int attempt = 5; attempt <= 100; ++attempt)
        writeFile(documents.path / "TivSlate" / exportFileName(pressTime, attempt), "taken");
    // With the numbers 5 to 100 filled in, all hundred names are in use. The save gives up with a
    // failure, and the count below shows that it added no file.
    const ExportOutcome full = saveExportDocument(documents.path, pressTime, "lost");
    EXPECT_FALSE(full.written);
    EXPECT_EQ(full.failure, "文件名已被占用");
    EXPECT_EQ(folderEntries(documents.path / "TivSlate").size(), 100u);
}

TEST(PdfExportFile, FoldersThatCannotTakeTheFileFailWithTheirReason) {
    {
        SCOPED_TRACE("no documents folder");
        ScratchFolder root("pdf-export-missing");
        const ExportOutcome outcome = saveExportDocument(root.path / "missing", pressTime, "x");
        EXPECT_FALSE(outcome.written);
        EXPECT_EQ(outcome.failure, "找不到文档文件夹");
        EXPECT_TRUE(folderEntries(root.path).empty());
        // An empty path is treated like a folder that does not exist.
        EXPECT_EQ(saveExportDocument({}, pressTime, "x").failure, "找不到文档文件夹");
    }
    {
        SCOPED_TRACE("a file where the folder TivSlate belongs");
        ScratchFolder documents("pdf-export-file-in-the-way");
        writeFile(documents.path / "TivSlate", "a file");
        const ExportOutcome outcome = saveExportDocument(documents.path, pressTime, "x");
        EXPECT_FALSE(outcome.written);
        EXPECT_FALSE(outcome.failure.empty());
        // The file in the way is neither replaced nor removed.
        EXPECT_EQ(readFile(documents.path / "TivSlate"), "a file");
    }
    for (const bool folderExists : {false, true}) {
        SCOPED_TRACE(folderExists ? "a read-only TivSlate folder" : "a read-only documents folder");
        ScratchFolder documents("pdf-export-read-only");
        const fs::path locked = folderExists ? documents.path / "TivSlate" : documents.path;
        fs::create_directories(locked);
        // Three steps lead to one state: the owner may read and enter the folder but not write,
        // and group and others may not write either. Creating a file in it, or the subfolder, then
        // has to fail.
        fs::permissions(locked, fs::perms::owner_all, fs::perm_options::remove);
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::add);
        fs::permissions(locked, fs::perms::group_write | fs::perms::others_write, fs::perm_options::remove);
        // Root ignores permission bits, so the save runs without privileges. The verdict comes
        // back as a number, 0 for the expected refusal, and is checked out here.
        const int refused = runUnprivileged([&] {
            const ExportOutcome outcome = saveExportDocument(documents.path, pressTime, "x");
            return !outcome.written && outcome.failure == "文档文件夹不可写入" ? 0 : 1;
        });
        // Given back before the checks, so that the folder can be listed and later removed
        // whatever the outcome.
        fs::permissions(locked, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(folderEntries(documents.path),
                  folderExists ? std::vector<std::string>{"TivSlate"} : std::vector<std::string>{});
        if (folderExists) {
            EXPECT_TRUE(folderEntries(locked).empty());
        }
    }
}

namespace {

// Sets HOME for the scope (the documents folder is found through it) and puts it back.
struct ScopedHome {
    // Empty when HOME was not set at all, which the destructor must tell apart from a HOME set to
    // an empty string.
    std::optional<std::string> previous;
    explicit ScopedHome(const fs::path& home) {
        // Copied into a string at once, because the pointer from getenv may not survive the setenv
        // that follows.
        if (const char* old = std::getenv("HOME")) previous = old;
        setenv("HOME", home.c_str(), 1);
        // With this variable set, the user's folder configuration would be looked for outside the
        // scratch home.
        unsetenv("XDG_CONFIG_HOME");
    }
    ~ScopedHome() {
        if (previous)
            setenv("HOME", previous->c_str(), 1);
        else
            unsetenv("HOME");
    }
    // A copy would put HOME back a second time, possibly in the middle of another scope.
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;
};

// Waits for the running export to report; false after ten seconds.
bool exportFinished() {
    // At most 1000 waits of 10 ms. The flag is read again after the loop, so an export that ends
    // during the last wait still counts as finished.
    for (int i = 0; i < 1000 && app.pdfExportRunning.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return !app.pdfExportRunning.load();
}

} // namespace

TEST(PdfExport, TheWorkerWritesEveryPageAndSaysWhereThenTheBusyNoticeCloses) {
    ScratchFolder home("pdf-export-worker");
    fs::create_directories(home.path / "Documents");
    // Has to outlive the export, which looks for the documents folder through HOME while it runs.
    const ScopedHome scopedHome(home.path);
    clearQueue();
    app.settings = UserSettings{};
    app.screenWidth = screenWidth;
    app.screenHeight = screenHeight;
    app.book.pages = {Page{}, Page{}};
    app.book.pages[0].chunks = linesPage();
    app.book.pages[1].chunks = leafPage();
    // The page being shown is moved and zoomed; the export draws every page at (0, 0) and 100.
    app.book.pages[1].offX = -500;
    app.book.pages[1].zoom = 250;
    app.book.current = 1;

    startPdfExport();
    // The copy is the board at the press: what is written afterwards is not in this export.
    app.book.pages[0].chunks = emptyPage();
    // The queue and the folder are complete only once the worker has stopped; looking earlier
    // would race with it.
    ASSERT_TRUE(exportFinished());
    const std::vector<Notification> notices = queued();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[0].kind, notificationBusy);
    EXPECT_EQ(notices[0].text, "正在导出PDF");
    // The busy notice is not taken out of the queue: it is marked as closing, and the outcome
    // follows as a second entry.
    EXPECT_TRUE(notices[0].closing);
    EXPECT_EQ(notices[1].kind, notificationInformation);
    const std::vector<std::string> files = folderEntries(home.path / "Documents" / "TivSlate");
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(notices[1].text, "已导出到文档：TivSlate/" + files[0]);
    // rfind from position 0 finds the prefix only at the very start. The time in the name is the
    // real one, so the rest cannot be given here.
    EXPECT_EQ(files[0].rfind("TivSlate ", 0), 0u);
    const fs::path pdf = home.path / "Documents" / "TivSlate" / files[0];
    expectValidDocument(pdf);
    EXPECT_EQ(pageCount(pdf), 2);
    const Picture first = renderedPage(pdf, 1);
    // Red occurs on the first page's lines. That page was emptied right after the start, so
    // finding red proves that the export drew its own copy.
    EXPECT_GT(countNear(first, sf::Color(255, 0, 0)), 100);
    clearQueue();
}

TEST(PdfExport, AFailureIsReportedAndTheNextExportMayStart) {
    ScratchFolder home("pdf-export-failure");
    // The documents folder holds a file named TivSlate: nothing can be written.
    writeFile(home.path / "Documents" / "TivSlate", "a file");
    const ScopedHome scopedHome(home.path);
    clearQueue();
    app.book.pages = {Page{}};
    app.book.current = 0;
    startPdfExport();
    ASSERT_TRUE(exportFinished());
    std::vector<Notification> notices = queued();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].kind, notificationError);
    EXPECT_EQ(notices[1].text.rfind("导出失败：", 0), 0u) << notices[1].text;
    // Something has to follow the prefix; the exact reason is left open.
    EXPECT_GT(notices[1].text.size(), std::string("导出失败：").size());
    EXPECT_EQ(readFile(home.path / "Documents" / "TivSlate"), "a file");
    EXPECT_EQ(folderEntries(home.path / "Documents"), std::vector<std::string>{"TivSlate"});

    // Once the folder is right, the next press exports.
    fs::remove(home.path / "Documents" / "TivSlate");
    // Without this the two notices of the failed export would be counted again below.
    clearQueue();
    startPdfExport();
    ASSERT_TRUE(exportFinished());
    notices = queued();
    ASSERT_EQ(notices.size(), 2u);
    EXPECT_EQ(notices[1].text.rfind("已导出到文档：", 0), 0u) << notices[1].text;
    clearQueue();
}

TEST(PdfExport, ADocumentsFolderThatCannotBeLookedAtFailsTheExportAndNotTheBoard) {
    {
        SCOPED_TRACE("a link loop where the folder TivSlate belongs");
        ScratchFolder home("pdf-export-link-loop");
        fs::create_directories(home.path / "Documents");
        // The target is relative and names the link itself, so following it never ends and the
        // system reports an error instead of a missing file.
        fs::create_symlink("TivSlate", home.path / "Documents" / "TivSlate");
        const ScopedHome scopedHome(home.path);
        clearQueue();
        app.book.pages = {Page{}};
        app.book.current = 0;
        startPdfExport();
        ASSERT_TRUE(exportFinished());
        const std::vector<Notification> notices = queued();
        ASSERT_EQ(notices.size(), 2u);
        EXPECT_EQ(notices[1].kind, notificationError);
        EXPECT_EQ(notices[1].text, "导出失败：找不到文档文件夹");
        clearQueue();
    }
    {
        SCOPED_TRACE("a documents folder that its user may not search");
        ScratchFolder home("pdf-export-unreadable");
        const fs::path documents = home.path / "Documents";
        fs::create_directories(documents);
        // No permission is left, for reading, writing or entering: even asking whether TivSlate
        // exists inside fails.
        fs::permissions(documents, fs::perms::all, fs::perm_options::remove);
        const ScopedHome scopedHome(home.path);
        clearQueue();
        app.book.pages = {Page{}};
        app.book.current = 0;
        // The worker's body runs in a process of its own, on its main thread (a forked process
        // may start no thread under ThreadSanitizer): before, the whole process ended with SIGABRT.
        const int result = runUnprivileged([] {
            // Called directly with the copied ink and the time. The busy notice comes from
            // startPdfExport, so one notice is expected here and not two.
            runPdfExport(takeExportInk(), localDateTime());
            const std::vector<Notification> notices = queued();
            return notices.size() == 1 && notices[0].kind == notificationError &&
                           notices[0].text == "导出失败：文档文件夹不可写入"
                       ? 0
                       : 1;
        });
        // The owner's rights return before the folder is listed, which would otherwise fail by
        // itself.
        fs::permissions(documents, fs::perms::owner_all, fs::perm_options::add);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(folderEntries(documents).empty());
        clearQueue();
    }
}
