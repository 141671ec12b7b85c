// canvas_drawing_test.cpp: the board's drawing of a page, rendered into textures and a window
// and read back: the batched ink against one shape per segment, the culling of frozen chunks,
// the white board's ink, fans, the captured picture of the frozen chunks (shifted when the page
// moves, scaled while a zoom moves, mended where the eraser took ink), the frames drawn in the
// pen's parts of the window, the page flash, the pen's sample drawn in the frame that takes it,
// and a page's picture of the screen under its ink (moved and zoomed with it, held only near the
// shown page).
#include "board/canvas/board_picture.hpp"
#include "board/canvas/canvas_frame.hpp"
#include "board/canvas/canvas_model.hpp"
#include "board/canvas/eraser.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/line_correction.hpp"
#include "board/canvas/move.hpp"
#include "board/canvas/page_background.hpp"
#include "board/canvas/pen.hpp"
#include "board/records/app_state.hpp"
#include "board/services/page_pictures.hpp"
#include "board/services/redraw.hpp"
#include "kit/kit_state.hpp"
#include "kit/line_batch.hpp"
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/textures.hpp"
#include "kit/window.hpp"
#include "tests/support/files.hpp"
#include "tests/support/ink_reference.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr unsigned targetWidth = 400;
constexpr unsigned targetHeight = 300;
const sf::Color background(30, 30, 30, 255);

void resetCanvas() {
    app.book = PageBook{};
    app.screenPictures = ScreenPictures{};
    app.picture.outOfDate = false;
    app.settings = UserSettings{};
    app.screenScale = 1.0f;
    app.screenWidth = static_cast<std::int32_t>(targetWidth);
    app.screenHeight = static_cast<std::int32_t>(targetHeight);
    kitState.input = InputRecord{};
}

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

sf::Image render(const std::function<void(sf::RenderTarget&)>& draw) {
    sf::RenderTexture texture;
    EXPECT_TRUE(createRenderTexture(texture, targetWidth, targetHeight));
    texture.clear(background);
    draw(texture);
    texture.display();
    return texture.getTexture().copyToImage();
}

int channelDistance(sf::Color a, sf::Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
}

// How two frames of the target's size differ: the pixels that differ at all, those that differ by
// more than rounding (two levels), and the largest difference.
struct FrameDifference {
    int differing = 0;
    int beyondRounding = 0;
    int largest = 0;
};

FrameDifference frameDifference(const sf::Image& a, const sf::Image& b) {
    FrameDifference difference;
    for (unsigned y = 0; y < targetHeight; ++y)
        for (unsigned x = 0; x < targetWidth; ++x) {
            const int distance = channelDistance(pixelAt(a, x, y), pixelAt(b, x, y));
            difference.differing += distance > 0;
            difference.beyondRounding += distance > 2;
            difference.largest = std::max(difference.largest, distance);
        }
    return difference;
}

bool inked(const sf::Image& image, int x, int y) {
    return channelDistance(pixelAt(image, static_cast<unsigned>(x), static_cast<unsigned>(y)), background) >
           8;
}

// Every inked pixel of `drawn` has an inked pixel of `expected` within one pixel, and every
// pixel of solid ink in `expected` (all but `unlikeSolid` of them) is inked in `drawn` in
// exactly that colour.
void expectSameInk(const sf::Image& drawn, const sf::Image& expected, int unlikeSolid = 0) {
    int misplaced = 0;
    int missing = 0;
    int wrongColour = 0;
    auto near = [](const sf::Image& image, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (nx >= 0 && ny >= 0 && nx < static_cast<int>(targetWidth) &&
                    ny < static_cast<int>(targetHeight) && inked(image, nx, ny))
                    return true;
            }
        return false;
    };
    for (int y = 0; y < static_cast<int>(targetHeight); ++y)
        for (int x = 0; x < static_cast<int>(targetWidth); ++x) {
            if (inked(drawn, x, y) && !near(expected, x, y)) ++misplaced;
            if (inked(expected, x, y) && !near(drawn, x, y)) ++missing;
            const sf::Color want = pixelAt(expected, static_cast<unsigned>(x), static_cast<unsigned>(y));
            const sf::Color got = pixelAt(drawn, static_cast<unsigned>(x), static_cast<unsigned>(y));
            // Pixels that the expected drawing covers fully, judged by their four neighbours.
            bool solid = x > 0 && y > 0 && x + 1 < static_cast<int>(targetWidth) &&
                         y + 1 < static_cast<int>(targetHeight);
            for (auto [dx, dy] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                solid = solid && pixelAt(expected, static_cast<unsigned>(x + dx),
                                         static_cast<unsigned>(y + dy)) == want;
            if (solid && want != background && got != want) ++wrongColour;
        }
    EXPECT_EQ(misplaced, 0);
    EXPECT_EQ(missing, 0);
    EXPECT_LE(wrongColour, unlikeSolid);
}

sf::Image captureImage(const sf::RenderWindow& window) {
    sf::Texture texture;
    EXPECT_TRUE(createTexture(texture, window.getSize().x, window.getSize().y));
    texture.update(window);
    return texture.copyToImage();
}

int countColour(const sf::Image& image, sf::Color colour) {
    int count = 0;
    for (unsigned y = 0; y < targetHeight; ++y)
        for (unsigned x = 0; x < targetWidth; ++x)
            if (pixelAt(image, x, y) == colour) ++count;
    return count;
}

// Frozen chunks of wandering strokes in many widths and colours, some reaching past every edge
// and corner of the screen, with a willow-leaf fan in every chunk; in `layers` half the strokes
// are of an earlier layer, shown under the open virtual board.
void fillPageWithInk(bool layers) {
    std::mt19937 random(7);
    auto between = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Page& page = currentPage();
    page.chunks = {std::make_shared<Chunk>()};
    for (int c = 0; c < 6; ++c) {
        auto chunk = std::make_shared<Chunk>();
        for (int stroke = 0; stroke < 12; ++stroke) {
            int x = between(-80, static_cast<int>(targetWidth) + 80);
            int y = between(-80, static_cast<int>(targetHeight) + 80);
            const auto width = static_cast<float>(between(1, 14));
            const sf::Color colour(static_cast<std::uint8_t>(between(60, 255)),
                                   static_cast<std::uint8_t>(between(60, 255)),
                                   static_cast<std::uint8_t>(between(60, 255)));
            const std::int32_t layer = layers && stroke % 2 == 0 ? 0 : app.book.layerGeneration;
            for (int k = 0; k < 40; ++k) {
                const int nx = x + between(-14, 14);
                const int ny = y + between(-14, 14);
                Segment segment = line(x, y, nx, ny, width, colour);
                segment.layer = layer;
                chunk->segments.push_back(segment);
                x = nx;
                y = ny;
            }
        }
        const int fanX = between(5, static_cast<int>(targetWidth) - 5);
        const int fanY = between(5, static_cast<int>(targetHeight) - 5);
        for (int k = 0; k < 6; ++k) {
            Segment segment = line(fanX + 4 * k, fanY - 20 + 3 * k, fanX + 4 * k + 4, fanY - 17 + 3 * k, 3,
                                   sf::Color(240, 200, 40));
            segment.fanX = static_cast<float>(fanX);
            segment.fanY = static_cast<float>(fanY);
            segment.layer = app.book.layerGeneration;
            chunk->segments.push_back(segment);
        }
        page.chunks.push_back(chunk);
    }
}

// A picture of the screen of 300 x 200, red growing to the right and green downwards by about a
// step a pixel, so a picture shifted or scaled by a pixel shows.
std::shared_ptr<const ScreenPicture> gradientPicture() {
    auto picture = std::make_shared<ScreenPicture>();
    picture->width = 300;
    picture->height = 200;
    for (int y = 0; y < picture->height; ++y)
        for (int x = 0; x < picture->width; ++x)
            picture->rgba.insert(picture->rgba.end(), {static_cast<std::uint8_t>(x * 255 / 299),
                                                       static_cast<std::uint8_t>(y * 255 / 199), 200, 255});
    return picture;
}

sf::Color gradientAt(int x, int y) {
    return sf::Color(static_cast<std::uint8_t>(x * 255 / 299), static_cast<std::uint8_t>(y * 255 / 199), 200,
                     255);
}

// The current page shows the picture under its ink, as "批注屏幕" leaves it.
void showOnCurrentPage(std::shared_ptr<const ScreenPicture> picture) {
    currentPage().hasScreenPicture = true;
    app.screenPictures.held[app.book.current] = HeldScreenPicture{std::move(picture), std::nullopt, false};
}

// The default antialiasing: a window of four samples and smoothed ink.
void openMultisampledWindow(sf::RenderWindow& window) {
    sf::ContextSettings multisampled;
    setAntialiasingLevel(multisampled, 4);
    createWindow(window, videoMode(targetWidth, targetHeight), "canvas", sf::Style::None, multisampled);
}

// A fresh canvas at the default antialiasing, without a picture or one in the making.
void resetPictureCanvas() {
    resetCanvas();
    app.settings.antialiasing = 4;
    app.picture = BoardPicture{};
    app.picturePreparation.target.reset();
    app.picturePreparation.chunks.clear();
    app.picturePreparation.nextChunk = 1;
    app.picturePreparation.begun = false;
}

} // namespace

TEST(InkDrawing, BatchedChunksMatchOneShapePerSegment) {
    resetCanvas();
    std::vector<Segment> stroke;
    // Widths from the thinnest to a fat marker, every direction, taps, overlaps and colours.
    stroke.push_back(line(20, 20, 380, 30, 1));
    stroke.push_back(line(30, 60, 200, 60, 3, sf::Color(255, 0, 0)));
    stroke.push_back(line(200, 60, 260, 140, 7, sf::Color(0, 200, 255)));
    stroke.push_back(line(260, 140, 120, 200, 15, sf::Color(250, 220, 0)));
    stroke.push_back(line(120, 200, 122, 202, 7));
    stroke.push_back(line(300, 250, 300, 250, 9));
    stroke.push_back(line(340, 100, 340, 280, 4.6f, sf::Color(40, 255, 90)));
    stroke.push_back(line(20, 280, 390, 150, 0.4f));
    appendStroke(stroke);
    appendStroke(std::vector<Segment>(998, line(60, 240, 90, 260, 5)));
    ASSERT_EQ(currentPage().chunks.size(), 2u);

    for (const auto& [zoom, offX, offY] : {std::tuple{100, 0, 0}, {150, -40, 25}, {35, 60, 10}}) {
        SCOPED_TRACE(zoom);
        currentPage().zoom = zoom;
        currentPage().offX = offX;
        currentPage().offY = offY;
        const sf::Image batched = render([](sf::RenderTarget& target) {
            drawChunks(1, 1, target);
            drawChunks(0, 0, target);
        });
        const sf::Image oneByOne = render([](sf::RenderTarget& target) { drawShownPageOneByOne(target); });
        expectSameInk(batched, oneByOne);
    }
    EXPECT_TRUE(lineBatchUsesShader()) << "the shader is not available: the triangle fallback was tested";
}

TEST(InkDrawing, FrozenChunksAreCulledByTheirSampledSegments) {
    resetCanvas();
    // Segment 0 lies off screen; segment 1, not sampled, would show.
    std::vector<Segment> stroke = {line(-500, -500, -450, -450, 7), line(100, 100, 200, 100, 7)};
    appendStroke(std::vector<Segment>(1, line(0, 0, 0, 0, 1)));
    app.book.pages[0].chunks.push_back(std::make_shared<Chunk>(Chunk{stroke, {}}));
    const sf::Image frozen = render([](sf::RenderTarget& target) { drawChunks(1, 5, target); });
    EXPECT_EQ(countColour(frozen, sf::Color::White), 0);

    // The active chunk is always drawn.
    currentPage().chunks[0] = std::make_shared<Chunk>(Chunk{stroke, {}});
    const sf::Image active = render([](sf::RenderTarget& target) { drawChunks(0, 0, target); });
    EXPECT_EQ(pixelAt(active, 150, 100), sf::Color::White);
}

TEST(InkDrawing, WhiteInkIsBlackOnTheWhiteBoard) {
    resetCanvas();
    app.settings.whiteBoard = true;
    EXPECT_EQ(inkColor(255, 255, 255), sf::Color(0, 0, 0, 255));
    EXPECT_EQ(inkColor(255, 255, 254), sf::Color(255, 255, 254, 255));
    appendStroke({line(50, 50, 300, 50, 9), line(50, 150, 300, 150, 9, sf::Color(255, 0, 0))});
    const sf::Image image = render([](sf::RenderTarget& target) { drawChunks(0, 0, target); });
    EXPECT_EQ(pixelAt(image, 150, 50), sf::Color(0, 0, 0, 255));
    EXPECT_EQ(pixelAt(image, 150, 150), sf::Color(255, 0, 0, 255));
    app.settings.whiteBoard = false;
    EXPECT_EQ(inkColor(255, 255, 255), sf::Color(255, 255, 255, 255));
}

TEST(InkDrawing, AFanIsOneFilledShapeFromItsCentre) {
    resetCanvas();
    std::vector<Segment> fan;
    for (auto [x, y] : {std::pair{300, 100}, {300, 200}, {200, 250}}) {
        Segment segment = line(100, 100, x, y, 2, sf::Color(0, 255, 0));
        segment.fanX = 100;
        segment.fanY = 100;
        fan.push_back(segment);
    }
    appendStroke(fan);
    const sf::Image image = render([](sf::RenderTarget& target) { drawChunks(0, 0, target); });
    EXPECT_EQ(pixelAt(image, 230, 170), sf::Color(0, 255, 0, 255));
    EXPECT_EQ(pixelAt(image, 120, 200), background);
}

TEST(CanvasFrame, FrozenChunksAreCapturedOnceThePenHasSettled) {
    resetCanvas();
    sf::RenderWindow window;
    createWindow(window, videoMode(targetWidth, targetHeight), "canvas", sf::Style::None,
                 sf::ContextSettings());
    ASSERT_TRUE(window.isOpen());
    appendStroke(std::vector<Segment>(999, line(50, 150, 350, 150, 9)));
    appendStroke({line(200, 20, 200, 280, 9, sf::Color(255, 0, 0))});
    ASSERT_TRUE(app.picture.outOfDate);

    auto frame = [&] {
        window.clear(boardBackground());
        canvasFrame(window);
        const sf::Image image = captureImage(window);
        window.display();
        return image;
    };
    // While the pen settles the frozen chunk is drawn through the walk and not yet captured.
    app.pen.settleFrames = 5;
    frame();
    EXPECT_TRUE(app.picture.outOfDate);
    app.pen.settleFrames = 1;
    const sf::Image drawn = frame();
    EXPECT_FALSE(app.picture.outOfDate);
    ASSERT_TRUE(app.picture.cache.has_value());
    const sf::Image cached = frame();
    EXPECT_EQ(pixelAt(cached, 100, 150), sf::Color::White);
    EXPECT_EQ(pixelAt(cached, 200, 60), sf::Color(255, 0, 0, 255));
    for (unsigned x = 0; x < targetWidth; x += 7)
        EXPECT_EQ(pixelAt(cached, x, 150), pixelAt(drawn, x, 150)) << x;

    // A page change shows the new page's own (empty) board and captures it again.
    app.book.pageFlash = 0;
    nextPage();
    EXPECT_TRUE(app.picture.outOfDate);
    app.book.pageFlash = 0;
    frame();
    const sf::Image empty = frame();
    EXPECT_EQ(pixelAt(empty, 100, 150), background);
}

// The pen takes the frame's pointer before the canvas draws the live stroke: the piece from the
// last sample to this frame's pointer shows in this frame, not the next.
TEST(CanvasFrame, APenSampleIsDrawnInTheFrameThatTakesIt) {
    resetCanvas();
    app.pen = PenState{};
    app.moving = MoveState{};
    app.tools.current = toolbarPen;
    sf::RenderWindow window;
    createWindow(window, videoMode(targetWidth, targetHeight), "canvas", sf::Style::None,
                 sf::ContextSettings());
    kitState.desktop.windowFocused = true;
    auto frameWithPenAt = [&](int x, int y) {
        kitState.input.leftHeld = true;
        kitState.pointer = {x, y};
        window.clear(boardBackground());
        canvasFrame(window);
        return captureImage(window);
    };
    frameWithPenAt(100, 150);
    const sf::Image second = frameWithPenAt(300, 150);
    EXPECT_NE(pixelAt(second, 200, 150), background);
    EXPECT_NE(pixelAt(second, 290, 150), background);
    EXPECT_EQ(pixelAt(second, 200, 100), background);
    kitState.input = InputRecord{};
    kitState.desktop = DesktopInput{};
}

TEST(CanvasFrame, PageFlashFadesInThirteenFrames) {
    resetCanvas();
    sf::RenderWindow window;
    createWindow(window, videoMode(targetWidth, targetHeight), "canvas", sf::Style::None,
                 sf::ContextSettings());
    app.pen.settleFrames = 15; // no capture: only the flash is under test
    appendStroke({line(50, 150, 350, 150, 30)});
    app.book.pageFlash = 255;
    std::vector<std::int32_t> alphas;
    window.clear(boardBackground());
    canvasFrame(window);
    // At full alpha the flash hides the ink under the board colour.
    EXPECT_EQ(pixelAt(captureImage(window), 200, 150), background);
    alphas.push_back(app.book.pageFlash);
    while (app.book.pageFlash > 0 && alphas.size() < 20) {
        canvasFrame(window);
        alphas.push_back(app.book.pageFlash);
    }
    EXPECT_EQ(alphas.size(), 13u);
    EXPECT_EQ(alphas.front(), 235);
    EXPECT_EQ(alphas.back(), 0);
}

// The picture shifted by a glide or the offset reset, and mended where the square eraser takes
// ink, shows on every frame what drawing every frozen segment again shows. The same frames run
// twice on a multisampled window: once as the board runs them, once with the picture marked
// out of date before every frame, each frame on a window filled with a colour the board never
// shows. Ink drawn at another offset lands with rounding differences in its smoothed edges (now
// and then one of a pixel's four samples flips), so a frame may differ from the walk's by a few
// levels in a few edge pixels; a stroke missing, doubled or misplaced would differ in hundreds,
// by far more.
TEST(CanvasFrame, AShiftedOrErasedPictureShowsWhatTheWalkDraws) {
    sf::RenderWindow window;
    openMultisampledWindow(window);
    ASSERT_TRUE(window.isOpen());

    struct Case {
        const char* name;
        bool layers;
        bool screen;
    };
    for (const Case c : {Case{"one layer", false, false}, Case{"under the virtual board", true, false},
                         Case{"over a picture of the screen", false, true}}) {
        struct Run {
            std::vector<sf::Image> frames;
            std::vector<std::string> notes;
            int fromPicture = 0;
        };
        auto run = [&](bool walkEveryFrame) {
            resetPictureCanvas();
            app.picture.stale.clear();
            app.book.normalBoard = !c.layers;
            app.book.layerGeneration = c.layers ? 1 : 0;
            app.tools.current = 2;
            app.moving.driftX = 0;
            app.moving.driftY = 0;
            app.moving.resetFrame = 999;
            app.pen.settleFrames = 0;
            app.tools.eraserShape = squareEraserShape;
            app.eraser.strokeStarting = true;
            app.book.undoHistory.clear();
            fillPageWithInk(c.layers);
            if (c.screen) showOnCurrentPage(gradientPicture());
            app.picture.outOfDate = true;
            Run result;
            auto frame = [&](const std::string& note) {
                if (walkEveryFrame) app.picture.outOfDate = true;
                const bool walking = app.picture.outOfDate;
                // What the window held before: the canvas clears what its picture does not cover.
                window.clear(sf::Color::Magenta);
                canvasFrame(window);
                result.frames.push_back(captureImage(window));
                result.notes.push_back(note);
                window.display();
                if (!walking && app.picture.view.offX == currentPage().offX &&
                    app.picture.view.offY == currentPage().offY)
                    ++result.fromPicture;
            };
            frame("settle");
            // A glide on both axes, then one back, far enough to bring in ink from past the edges.
            for (const sf::Vector2i velocity : {sf::Vector2i(14, -11), sf::Vector2i(-19, 16)}) {
                app.moving.driftX = velocity.x;
                app.moving.driftY = velocity.y;
                while (app.moving.driftX != 0 || app.moving.driftY != 0)
                    frame("glide " + std::to_string(velocity.x) + "," + std::to_string(velocity.y));
            }
            startOffsetReset();
            while (app.moving.resetFrame <= offsetResetFrames)
                frame("offset reset");
            // The square eraser dragged across the page in a held press.
            app.tools.current = 1;
            kitState.input.leftHeld = true;
            for (int k = 0; k < 24; ++k) {
                kitState.pointer = sf::Vector2i(20 + 15 * k, 40 + 9 * k);
                frame("erasing at " + std::to_string(kitState.pointer.x));
            }
            kitState.input.leftHeld = false;
            return result;
        };
        const Run walked = run(true);
        const Run shown = run(false);
        ASSERT_EQ(walked.frames.size(), shown.frames.size()) << c.name;
        ASSERT_GT(walked.frames.size(), 80u);
        // Every frame but the first, and one after an erased chunk drops out, from the picture.
        EXPECT_GE(shown.fromPicture, static_cast<int>(shown.frames.size()) - 3) << c.name;
        for (std::size_t f = 0; f < walked.frames.size(); ++f) {
            const FrameDifference difference = frameDifference(walked.frames[f], shown.frames[f]);
            const std::string frame =
                std::string(c.name) + ", frame " + std::to_string(f) + " (" + walked.notes[f] + ")";
            EXPECT_LE(difference.differing, static_cast<int>(targetWidth * targetHeight / 400)) << frame;
            EXPECT_LE(difference.beyondRounding, 12) << frame;
            EXPECT_LE(difference.largest, 40) << frame;
        }
    }
}

// The ink that a shift of the picture passes over without looking at its lines: only ink that
// no view culls and none truncates below zero, beyond the right or the bottom edge alone too,
// never in the corner beyond both, where the walk culls it.
TEST(BoardPicture, InkAShiftPassesOverIsNeitherCulledNorBelowZero) {
    app.book.normalBoard = true;
    const PageView view{0, 0, 1.0f, 200.0f, 100.0f};
    auto line = [](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        Segment segment;
        segment.x0 = x0;
        segment.y0 = y0;
        segment.x1 = x1;
        segment.y1 = y1;
        segment.width = 6.0f;
        return segment;
    };
    struct Case {
        const char* name;
        Segment segment;
        bool passedOver;
    };
    for (const Case& c : {Case{"on the screen", line(10, 10, 50, 60), true},
                          Case{"beyond the right edge", line(210, 10, 250, 60), true},
                          Case{"beyond the bottom edge", line(10, 110, 50, 160), true},
                          Case{"beyond both, culled", line(210, 110, 250, 160), false},
                          Case{"into the corner beyond both", line(210, 50, 250, 160), false},
                          Case{"left of the screen", line(-40, 10, -5, 60), false},
                          Case{"above the screen", line(10, -60, 50, -5), false}}) {
        Chunk chunk;
        chunk.segments = {c.segment};
        const ChunkExtents* extents = chunkExtents(chunk);
        ASSERT_NE(extents, nullptr) << c.name;
        const bool passed = pointsNeitherCulledNorBelowZero(extents->whole, view);
        EXPECT_EQ(passed, c.passedOver) << c.name;
        const ScreenLine shown = screenLine(c.segment, view);
        const float lowest = std::min({shown.from.x, shown.from.y, shown.to.x, shown.to.y});
        EXPECT_TRUE(!passed || (shown.drawn && !shown.truncatedBelowZero && lowest >= 0.0f)) << c.name;
    }
    app.book = PageBook{};
}

// The picture's pieces outside the areas drawn anew, and with `within` inside those alone: every
// pixel shown once, none inside an area drawn anew, none beyond the screen.
TEST(BoardPicture, PiecesCoverWhatTheAreasLeaveOnce) {
    struct Case {
        const char* name;
        std::vector<sf::IntRect> redrawn;
        std::optional<std::vector<sf::IntRect>> within;
    };
    const sf::Vector2i screen(40, 30);
    const std::vector<Case> cases = {
        {"no areas", {}, std::nullopt},
        {"a strip and a box", {sf::IntRect({0, 0}, {6, 30}), sf::IntRect({20, 10}, {8, 5})}, std::nullopt},
        {"overlapping, past the edges",
         {sf::IntRect({-5, -5}, {15, 12}), sf::IntRect({5, 2}, {50, 6})},
         std::nullopt},
        {"within a panel and beside it",
         {sf::IntRect({0, 0}, {40, 4})},
         std::vector<sf::IntRect>{sf::IntRect({2, 2}, {10, 10}), sf::IntRect({30, 20}, {20, 20})}},
        {"within nothing", {sf::IntRect({3, 3}, {4, 4})}, std::vector<sf::IntRect>{}},
    };
    auto inside = [](const std::vector<sf::IntRect>& areas, int x, int y) {
        return std::any_of(areas.begin(), areas.end(), [&](const sf::IntRect& area) {
            const sf::Vector2i at = rectPosition(area);
            const sf::Vector2i end = at + rectSize(area);
            return x >= at.x && x < end.x && y >= at.y && y < end.y;
        });
    };
    std::vector<sf::IntRect> pieces;
    for (const Case& c : cases) {
        picturePieces(screen, c.redrawn, c.within ? &*c.within : nullptr, pieces);
        for (int y = 0; y < screen.y; ++y)
            for (int x = 0; x < screen.x; ++x) {
                const bool wanted = !inside(c.redrawn, x, y) && (!c.within || inside(*c.within, x, y));
                const auto covering =
                    std::count_if(pieces.begin(), pieces.end(),
                                  [&](const sf::IntRect& piece) { return inside({piece}, x, y); });
                ASSERT_EQ(covering, wanted ? 1 : 0) << c.name << " at " << x << ", " << y;
            }
        for (const sf::IntRect& piece : pieces) {
            EXPECT_GE(rectPosition(piece).x, 0) << c.name;
            EXPECT_LE(rectPosition(piece).x + rectSize(piece).x, screen.x) << c.name;
        }
    }
    picturePieces(screen, {}, nullptr, pieces);
    EXPECT_EQ(pieces, std::vector<sf::IntRect>{sf::IntRect({0, 0}, screen)});
}

// While the page moves or the eraser erases, each frame shows the last frame's canvas (moved),
// copied into the scene's resolved frame, with only the strips it uncovers, the ink a move does
// not merely shift, the erased ink and what lies under the panel and the eraser's cursor drawn
// into the scene: what the present shows is what the walk draws with the panel over it, frame
// for frame. A panel that comes where the frame drew no canvas
// under it keeps the frame from the screen, and the next frame is drawn whole.
TEST(CanvasFrame, APageMovedFromTheKeptCanvasShowsWhatTheWalkDraws) {
    sf::RenderWindow window;
    createSceneWindow(window, targetWidth, targetHeight, "canvas", sf::Style::None, 4);
    if (!hasScene(window)) GTEST_SKIP() << "the graphics take no scene: the window multisamples itself";
    const bool partsShowable = showWindowArea(window, sf::IntRect({0, 0}, {1, 1}));
    sf::RenderTarget& target = drawingTarget(window);
    const sf::Vector2u size(targetWidth, targetHeight);
    kitState.desktop.windowFocused = true;
    const sf::Color panelColour(40, 80, 160, 150);
    struct Run {
        std::vector<sf::Image> frames;
        std::vector<std::string> notes;
        int moved = 0;
        // The frames in which the panel came that left the screen as it was.
        std::vector<std::size_t> withheld;
    };
    auto samePixels = [](const sf::Image& a, const sf::Image& b) {
        return a.getSize() == b.getSize() &&
               std::memcmp(a.getPixelsPtr(), b.getPixelsPtr(), 4u * a.getSize().x * a.getSize().y) == 0;
    };
    auto run = [&](bool walkEveryFrame) {
        resetPictureCanvas();
        app.tools.current = toolbarMove;
        app.moving = MoveState{};
        app.pen = PenState{};
        app.redraw = RedrawState{};
        app.redraw.skipping = false;
        app.redraw.swappedSize = size;
        app.notificationQueue.entries.clear();
        app.lineCorrection.fadeLines.clear();
        fillPageWithInk(false);
        // The active chunk holds ink too: the walk draws it over the frozen chunks every frame.
        Page& page = currentPage();
        page.chunks.front() = page.chunks.back();
        page.chunks.pop_back();
        app.picture.outOfDate = true;
        Run result;
        auto frame = [&](const std::string& note, bool extraPanel) {
            if (walkEveryFrame) app.picture.outOfDate = true;
            app.redraw.frameDriverCalls += 1;
            ASSERT_TRUE(mainFrameMustDraw(false));
            target.clear(sf::Color::Magenta);
            canvasFrame(window);
            auto panel = [&](float x, float y, float w, float h) {
                sf::RectangleShape shape(sf::Vector2f(w, h));
                shape.setPosition({x, y});
                shape.setFillColor(panelColour);
                target.draw(shape);
                noteOverlay(x, y, w, h);
            };
            panel(250, 200, 120, 70);
            if (extraPanel) panel(20, 30, 60, 40);
            result.moved += app.redraw.copiedFrameAreas.has_value();
            // The back buffer, read with the window's own framebuffer bound again.
            auto backBuffer = [&] {
                EXPECT_TRUE(window.setActive(true));
                return captureImage(window);
            };
            const sf::Image before = backBuffer();
            const bool copied = app.redraw.copiedFrameAreas.has_value();
            // Where frames are swapped whole, the back buffer is not kept after the swap: the frame
            // is read from the scene before it is shown.
            const std::optional<sf::Image> drawn = partsShowable ? std::nullopt : sceneImage(window);
            finishDrawnFrame();
            presentMainFrame(window);
            if (partsShowable) {
                result.frames.push_back(backBuffer());
                if (extraPanel && samePixels(result.frames.back(), before))
                    result.withheld.push_back(result.frames.size() - 1);
            } else {
                // A frame that is not shown is not swapped, and the frame drawn stays in the
                // scene, where it cannot be told from one that was shown.
                ASSERT_TRUE(drawn.has_value());
                result.frames.push_back(*drawn);
                if (extraPanel && copied) result.withheld.push_back(result.frames.size() - 1);
            }
            result.notes.push_back(note);
        };
        frame("settle", false);
        frame("settled", false);
        for (const sf::Vector2i velocity : {sf::Vector2i(14, -11), sf::Vector2i(-19, 16)}) {
            app.moving.driftX = velocity.x;
            app.moving.driftY = velocity.y;
            while (app.moving.driftX != 0 || app.moving.driftY != 0)
                frame("glide " + std::to_string(velocity.x) + "," + std::to_string(velocity.y),
                      velocity.x < 0 && app.moving.driftX == -12);
        }
        startOffsetReset();
        while (app.moving.resetFrame <= offsetResetFrames)
            frame("offset reset", false);
        frame("at rest", false);
        // The square eraser dragged across the page and over the panel in a held press, and at
        // rest once more.
        app.tools.current = toolbarEraser;
        app.tools.eraserShape = squareEraserShape;
        app.eraser.strokeStarting = true;
        kitState.input.leftHeld = true;
        for (int k = 0; k < 24; ++k) {
            kitState.pointer = sf::Vector2i(20 + 15 * k, 40 + 9 * k);
            frame("erasing at " + std::to_string(kitState.pointer.x), false);
        }
        kitState.input.leftHeld = false;
        frame("erased", false);
        frame("erased, at rest", false);
        return result;
    };
    const Run walked = run(true);
    const Run moved = run(false);
    kitState.pointer = sf::Vector2i(0, 0);
    EXPECT_EQ(walked.moved, 0);
    ASSERT_EQ(walked.frames.size(), moved.frames.size());
    // All but the first frames, the first of each move and of the erasing, those at rest and the
    // few after the panel came.
    EXPECT_GE(moved.moved, static_cast<int>(moved.frames.size()) - 16);
    EXPECT_TRUE(walked.withheld.empty());
    ASSERT_EQ(moved.withheld.size(), 1u);
    EXPECT_EQ(moved.notes[moved.withheld.front()], "glide -19,16");
    for (std::size_t f = 0; f < walked.frames.size(); ++f) {
        if (std::find(moved.withheld.begin(), moved.withheld.end(), f) != moved.withheld.end()) continue;
        const FrameDifference difference = frameDifference(walked.frames[f], moved.frames[f]);
        const std::string note = "frame " + std::to_string(f) + " (" + walked.notes[f] + ")";
        // Where the active chunk's ink crosses frozen ink, its edges are smoothed over the
        // picture's resolved pixels rather than over the frozen ink's samples: a level apart.
        EXPECT_LE(difference.differing, static_cast<int>(targetWidth * targetHeight / 200)) << note;
        EXPECT_LE(difference.beyondRounding, 12) << note;
    }
    kitState.desktop = DesktopInput{};
    app.redraw = RedrawState{};
    app.moving = MoveState{};
    app.tools = ToolSettings{};
    closeScene();
}

// A stroke whose frames redraw only the pen's part (the rest keeps the frame before) shows on every
// frame what whole frames show: the soft pen's segments that grow, the fading line of a
// straightened stroke and the frozen ink under them included. The same strokes run four times: on
// a multisampled window with whole frames (the way the board drew before it had a scene), as the
// main loop draws them, and so with two more positions taken between each two frames, where they
// can be, off the way that the frames take; and that last way again into the scene of a window
// that does not multisample (which takes no positions between frames), each frame's part alone
// resolved into the window. What is compared is the window's back buffer after each present, the pixels that
// the present shows (where the system copies no part of a window, the scene's frames are shown
// whole, and the scene is compared). A pixel on the part's top or left edge, where the renderer
// takes some of its samples, may round a level apart; ink missing from a part, or blended in
// twice, differs by far more. The positions taken between frames leave the strokes that the
// frames save as they are, and the next frame shows what whole frames show; between frames only
// the part drawn changes.
TEST(CanvasFrame, StrokesDrawnInThePensPartsShowWhatWholeFramesShow) {
    sf::RenderWindow multisampled;
    openMultisampledWindow(multisampled);
    ASSERT_TRUE(multisampled.isOpen());
    sf::RenderWindow withScene;
    createSceneWindow(withScene, targetWidth, targetHeight, "canvas", sf::Style::None, 4);
    ASSERT_TRUE(hasScene(withScene)) << "the graphics take no scene: the window multisampled itself";
    EXPECT_EQ(antialiasingLevel(withScene.getSettings()), 0u);
    EXPECT_EQ(drawingAntialiasing(withScene), 4u);
    // Where the system shows no part of a window (Windows) the board keeps no frame between its
    // frames, so it takes no positions between them either.
    const bool partsShowable =
        multisampled.setActive(true) && showWindowArea(multisampled, sf::IntRect({0, 0}, {1, 1}));
    const ToolSettings tools = app.tools;
    const PanelState panels = app.panels;
    const ControlCentreState centre = app.centre;
    kitState.desktop.windowFocused = true;
    enum class Frames { Whole, InParts, SampledBetween, FromScene };
    struct Run {
        std::vector<sf::Image> frames;
        // The window before and after the ink drawn between frames, and the part drawn.
        struct Between {
            sf::Image before;
            sf::Image after;
            sf::IntRect area;
        };
        std::vector<Between> between;
        int partial = 0;
        int held = 0;
        std::vector<Segment> saved;
    };
    for (const std::int32_t kind : {softPenKind, hardPenKind}) {
        auto run = [&](Frames mode) {
            sf::RenderWindow& window = mode == Frames::FromScene ? withScene : multisampled;
            // Each run draws in its own window's context, as the board draws in its window's.
            EXPECT_TRUE(window.setActive(true));
            sf::RenderTarget& target = drawingTarget(window);
            const sf::IntRect wholeWindow({0, 0},
                                          {static_cast<int>(targetWidth), static_cast<int>(targetHeight)});
            // What the presents show: the back buffer, which a copy of a part keeps; where the
            // system copies no part of a window, the scene's frames are shown whole from the scene.
            bool partsShown = true;
            auto shown = [&] {
                if (partsShown || mode != Frames::FromScene) return captureImage(window);
                sf::Image scene;
                EXPECT_TRUE(captureWindowImage(window, scene, static_cast<int>(targetWidth),
                                               static_cast<int>(targetHeight)));
                return scene;
            };
            resetPictureCanvas();
            app.settings.fixLine = true;
            app.tools.current = toolbarPen;
            app.tools.penKind = kind;
            app.tools.penWidth = 9;
            app.pen = PenState{};
            app.moving = MoveState{};
            app.lineCorrection.fadeLines.clear();
            app.redraw = RedrawState{};
            app.notificationQueue.entries.clear();
            // The panels long at rest since the start.
            app.panels.startupSlideFrame = 21;
            app.panels.framesSinceStart = 120;
            app.centre.pageIndicatorFrames = 121;
            fillPageWithInk(false);
            Run result;
            auto frame = [&](sf::Vector2i pointer, bool held) {
                app.redraw.sceneKept = mode != Frames::Whole && !result.frames.empty();
                // Off the way that the frames take, and never where the next frame samples.
                const sf::Vector2i last = kitState.pointer;
                for (const sf::Vector2i taken :
                     {last + (pointer - last) / 2 + sf::Vector2i(0, 4), pointer + sf::Vector2i(0, -3)}) {
                    if (mode < Frames::SampledBetween || !partsShowable || !held ||
                        !penWritesBetweenFrames(window))
                        break;
                    sf::Image before = shown();
                    kitState.pointer = taken;
                    if (const std::optional<sf::IntRect> drawn = drawPenBetweenFrames(window)) {
                        showBetweenFrames(window, *drawn);
                        result.between.push_back({std::move(before), shown(), *drawn});
                    }
                }
                kitState.pointer = pointer;
                kitState.input.leftPressed = held && !kitState.input.leftHeld;
                kitState.input.leftReleased = !held && kitState.input.leftHeld;
                kitState.input.leftHeld = held;
                const std::optional<sf::IntRect> area = app.redraw.sceneKept && onlyThePenMayChange()
                                                            ? penFrameArea(penPieceArea(target))
                                                            : std::nullopt;
                result.partial += area.has_value();
                result.held += held;
                // The whole frame starts from a colour the board never shows.
                if (!area) target.clear(sf::Color::Magenta);
                // As the main loop's drawn frame does, before the canvas notes its fading lines.
                app.redraw.overlays.clear();
                limitCanvasTo(target, area);
                canvasFrame(window);
                limitCanvasTo(target, std::nullopt);
                app.redraw.shownBetweenFrames.reset();
                partsShown = presentFrameArea(window, area.value_or(wholeWindow)) && partsShown;
                result.frames.push_back(shown());
            };
            // A straight stroke, straightened when it ends, and a wave beside its fading line,
            // and one more once the line has faded.
            for (int k = 0; k <= 20; ++k)
                frame({40 + 15 * k, 100}, true);
            frame({340, 100}, false);
            for (int k = 0; k <= 30; ++k)
                frame({30 + 11 * k, 150 + ((k % 4) - 2) * 12}, true);
            frame({360, 150}, false);
            while (!app.lineCorrection.fadeLines.empty())
                frame({360, 150}, false);
            for (int k = 0; k <= 20; ++k)
                frame({50 + 13 * k, 220 + ((k % 5) - 2) * 9}, true);
            frame({330, 230}, false);
            result.saved = chunkAt(currentPage(), 0).segments;
            return result;
        };
        const Run whole = run(Frames::Whole);
        const Run parts = run(Frames::InParts);
        const Run between = run(Frames::SampledBetween);
        const Run fromScene = run(Frames::FromScene);
        EXPECT_EQ(whole.partial, 0);
        for (const Run* drawn : {&parts, &between, &fromScene}) {
            SCOPED_TRACE(drawn == &parts     ? "in parts"
                         : drawn == &between ? "sampled between frames"
                                             : "from the scene");
            ASSERT_EQ(whole.frames.size(), drawn->frames.size());
            // All but the presses draw in parts while the pen is down.
            EXPECT_GE(drawn->partial, drawn->held - 3) << kind;
            for (std::size_t f = 0; f < whole.frames.size(); ++f) {
                const FrameDifference difference = frameDifference(whole.frames[f], drawn->frames[f]);
                EXPECT_LE(difference.differing, static_cast<int>(targetWidth * targetHeight / 400))
                    << "pen kind " << kind << ", frame " << f;
                EXPECT_EQ(difference.beyondRounding, 0) << "pen kind " << kind << ", frame " << f;
            }
        }
        for (const Run* sampled : {&between, &fromScene}) {
            // Twice before every held frame after the first of each stroke but those beside the
            // fading line.
            if (partsShowable) {
                EXPECT_GE(sampled->between.size(), 100u) << kind;
            }
            ASSERT_EQ(sampled->saved.size(), whole.saved.size()) << kind;
            for (std::size_t s = 0; s < whole.saved.size(); ++s)
                EXPECT_EQ(std::memcmp(&whole.saved[s], &sampled->saved[s], sizeof(Segment)), 0)
                    << "pen kind " << kind << ", segment " << s;
            // Between frames only the part drawn changes, and the pen's piece shows in it.
            for (const Run::Between& drawn : sampled->between) {
                const sf::Vector2i from = rectPosition(drawn.area);
                const sf::Vector2i to = from + rectSize(drawn.area);
                int inside = 0;
                int outside = 0;
                int outsideBeyondRounding = 0;
                for (unsigned y = 0; y < targetHeight; ++y)
                    for (unsigned x = 0; x < targetWidth; ++x) {
                        const bool inPart = static_cast<int>(x) >= from.x && static_cast<int>(x) < to.x &&
                                            static_cast<int>(y) >= from.y && static_cast<int>(y) < to.y;
                        const int distance =
                            channelDistance(pixelAt(drawn.before, x, y), pixelAt(drawn.after, x, y));
                        (inPart ? inside : outside) += distance > 0;
                        outsideBeyondRounding += !inPart && distance > 2;
                    }
                EXPECT_GT(inside, 0) << "pen kind " << kind;
                EXPECT_LE(outside, static_cast<int>(targetWidth * targetHeight / 400)) << "pen kind " << kind;
                EXPECT_EQ(outsideBeyondRounding, 0) << "pen kind " << kind;
            }
        }
    }
    kitState.input = InputRecord{};
    kitState.desktop = DesktopInput{};
    app.pen = PenState{};
    app.redraw = RedrawState{};
    app.lineCorrection.fadeLines.clear();
    app.notificationQueue.entries.clear();
    app.tools = tools;
    app.panels = panels;
    app.centre = centre;
    closeScene();
}

// Ink between frames keeps clear of what the last frame drew over the canvas: beside a panel the
// sample waits for the frame, which takes it as its own. A fading straightened line is the
// canvas's own, drawn again over the ink between frames.
TEST(CanvasFrame, InkBetweenFramesKeepsClearOfWhatLiesOverTheCanvas) {
    sf::RenderWindow window;
    openMultisampledWindow(window);
    ASSERT_TRUE(window.isOpen());
    const ToolSettings tools = app.tools;
    const PanelState panels = app.panels;
    const ControlCentreState centre = app.centre;
    resetPictureCanvas();
    // The panels long at rest since the start.
    app.panels.startupSlideFrame = 21;
    app.panels.framesSinceStart = 120;
    app.centre.pageIndicatorFrames = 121;
    app.tools.current = toolbarPen;
    app.tools.penKind = hardPenKind;
    app.pen = PenState{};
    app.moving = MoveState{};
    app.redraw = RedrawState{};
    kitState.desktop.windowFocused = true;
    kitState.input.leftHeld = true;
    for (const sf::Vector2i pointer : {sf::Vector2i(100, 100), sf::Vector2i(120, 100)}) {
        kitState.pointer = pointer;
        canvasFrame(window);
        kitState.input.leftPressed = false;
    }
    app.redraw.sceneKept = true;
    // A panel's cover from (150, 90) and a fading line along y = 200, as the last frame noted
    // them; the pen's piece reaches a few pixels beyond the ink.
    noteOverlay(150.0f, 90.0f, 60.0f, 30.0f);
    app.lineCorrection.fadeLines = {{sf::Color(255, 255, 255, 200), 50, 200, 350, 200}};
    drawFadeLines(window);
    ASSERT_TRUE(penWritesBetweenFrames(window));
    struct Case {
        sf::Vector2i pointer;
        bool drawn;
    };
    const sf::Image lastFrame = captureImage(window);
    for (const Case c : {Case{{135, 100}, true}, Case{{146, 100}, false}, Case{{138, 180}, true},
                         Case{{140, 194}, true}, Case{{130, 120}, true}}) {
        SCOPED_TRACE(c.pointer.x * 1000 + c.pointer.y);
        const std::size_t taken = app.pen.takenBetweenFrames.size();
        kitState.pointer = c.pointer;
        const std::optional<sf::IntRect> area = drawPenBetweenFrames(window);
        EXPECT_EQ(area.has_value(), c.drawn);
        EXPECT_EQ(app.pen.takenBetweenFrames.size(), taken + (c.drawn ? 1u : 0u));
        EXPECT_EQ(app.pen.liveStroke.size(), 2u);
        // The fading line goes on through the part drawn, below the piece's ink.
        if (!area || rectPosition(*area).y + rectSize(*area).y <= 200) continue;
        const sf::Image shown = captureImage(window);
        for (int x = rectPosition(*area).x; x < rectPosition(*area).x + rectSize(*area).x; ++x)
            EXPECT_LE(channelDistance(pixelAt(shown, static_cast<unsigned>(x), 200u),
                                      pixelAt(lastFrame, static_cast<unsigned>(x), 200u)),
                      2)
                << x;
    }
    kitState.input = InputRecord{};
    kitState.desktop = DesktopInput{};
    app.pen = PenState{};
    app.redraw = RedrawState{};
    app.lineCorrection.fadeLines.clear();
    app.tools = tools;
    app.panels = panels;
    app.centre = centre;
}

// While the wheel moves the zoom, a frame shows the picture captured before it, scaled as the
// walk places the ink, and captures nothing; once the zoom has rested the walk draws the ink at
// the new zoom, and the picture then captured shows exactly what the walk draws.
TEST(CanvasFrame, AZoomShowsTheScaledPictureUntilItRests) {
    sf::RenderWindow window;
    openMultisampledWindow(window);
    ASSERT_TRUE(window.isOpen());
    resetPictureCanvas();
    const std::int32_t tool = app.tools.current;
    app.tools.current = toolbarMove;
    app.moving = MoveState{};
    app.pen.settleFrames = 0;
    fillPageWithInk(false);
    app.picture.outOfDate = true;
    auto frame = [&] {
        window.clear(sf::Color::Magenta);
        canvasFrame(window);
        const sf::Image image = captureImage(window);
        window.display();
        return image;
    };
    const sf::Image before = frame();
    ASSERT_FALSE(app.picture.outOfDate);
    // Twice the zoom about the top-left corner: every pixel of the picture covers four.
    kitState.pointer = {0, 0};
    kitState.input.wheel = 12 * 100;
    const sf::Image zooming = frame();
    kitState.input.wheel = 0;
    EXPECT_EQ(currentPage().zoom, 200);
    EXPECT_EQ(app.picture.view.zoom, 100);
    int unlike = 0;
    for (unsigned y = 0; y < targetHeight / 2; y += 3)
        for (unsigned x = 0; x < targetWidth / 2; x += 3)
            unlike += pixelAt(zooming, 2 * x, 2 * y) != pixelAt(before, x, y);
    EXPECT_EQ(unlike, 0);

    // The frames until the zoom rests show the scaled picture; the one in which it rests walks.
    int framesToRest = 0;
    sf::Image walked;
    while (app.picture.outOfDate && framesToRest < 2 * zoomRestFrames) {
        walked = frame();
        ++framesToRest;
    }
    EXPECT_EQ(framesToRest, zoomRestFrames);
    EXPECT_EQ(app.picture.view.zoom, 200);
    const sf::Image shown = frame();
    EXPECT_FALSE(app.picture.outOfDate);
    int differing = 0;
    for (unsigned y = 0; y < targetHeight; ++y)
        for (unsigned x = 0; x < targetWidth; ++x)
            differing += pixelAt(walked, x, y) != pixelAt(shown, x, y);
    EXPECT_EQ(differing, 0);
    app.tools.current = tool;
    kitState.pointer = {0, 0};
}

// A restored page drawn off screen during the splash shows on the main loop's first frame the
// ink that drawing every segment through the window shows, whether the splash finished the
// picture and made it the board's or left the rest to the first frame; the board's picture then
// shows in the next frames pixel for pixel as the first frame showed the page. A page that moved
// before its unfinished picture showed is drawn through the walk instead.
TEST(CanvasFrame, APicturePreparedOffScreenShowsAsTheWalkDrawsThePage) {
    sf::RenderWindow window;
    openMultisampledWindow(window);
    ASSERT_TRUE(window.isOpen());
    // Six frozen chunks, two a splash frame: a frame makes the target, one clears it, three draw
    // the chunks, one makes the board's picture's storage and the seventh copies the picture in.
    constexpr int splashFramesToFinish = 7;
    auto firstFrame = [&](int splashFrames, sf::Vector2i moveBefore) {
        resetPictureCanvas();
        app.tools.current = 0;
        fillPageWithInk(false);
        app.picture.outOfDate = true;
        for (int splashFrame = 0; splashFrame < splashFrames; ++splashFrame)
            prepareBoardPicture(window, 2);
        if (splashFrames >= splashFramesToFinish) {
            EXPECT_FALSE(app.picturePreparation.target.has_value()) << "the finished preparation is let go";
            EXPECT_FALSE(app.picture.outOfDate) << "the splash's picture is the board's";
        }
        currentPage().offX += moveBefore.x;
        currentPage().offY += moveBefore.y;
        window.clear(sf::Color::Magenta);
        canvasFrame(window);
        const sf::Image image = captureImage(window);
        window.display();
        EXPECT_FALSE(app.picturePreparation.target.has_value()) << "the preparation is let go";
        EXPECT_TRUE(app.picturePreparation.chunks.empty());
        EXPECT_FALSE(app.picture.outOfDate) << "the first frame's picture is captured";
        window.clear(sf::Color::Magenta);
        canvasFrame(window);
        const sf::Image fromPicture = captureImage(window);
        window.display();
        int differing = 0;
        for (unsigned y = 0; y < targetHeight; ++y)
            for (unsigned x = 0; x < targetWidth; ++x)
                differing += pixelAt(fromPicture, x, y) != pixelAt(image, x, y);
        EXPECT_EQ(differing, 0)
            << "the next frame shows the board's picture as the first frame showed the page";
        return image;
    };
    // The off-screen target multisamples at positions of its own, so edges differ by a sample
    // here and there (a few pixels that look solid in the window among them); the ink is the same.
    const sf::Image walkedInPlace = firstFrame(0, {0, 0});
    for (const int splashFrames : {3, splashFramesToFinish}) {
        SCOPED_TRACE(splashFrames);
        expectSameInk(firstFrame(splashFrames, {0, 0}), walkedInPlace, 8);
    }
    const sf::Image walked = firstFrame(0, {25, -10});
    const sf::Image movedSincePrepared = firstFrame(3, {25, -10});
    int differing = 0;
    for (unsigned y = 0; y < targetHeight; ++y)
        for (unsigned x = 0; x < targetWidth; ++x)
            differing += pixelAt(walked, x, y) != pixelAt(movedSincePrepared, x, y);
    EXPECT_EQ(differing, 0) << "a page moved since it was prepared is drawn through the walk";
}

TEST(CanvasFrame, APageOfTheScreenShowsItsPictureUnderTheInkMovedAndZoomedWithIt) {
    sf::RenderWindow window;
    createWindow(window, videoMode(targetWidth, targetHeight), "canvas", sf::Style::None,
                 sf::ContextSettings());
    ASSERT_TRUE(window.isOpen());
    struct Case {
        std::int32_t offX;
        std::int32_t offY;
        std::int32_t zoom;
    };
    for (const Case c : {Case{0, 0, 100}, Case{37, -21, 100}, Case{-15, 8, 200}}) {
        SCOPED_TRACE(std::to_string(c.offX) + "," + std::to_string(c.offY) + " at " + std::to_string(c.zoom));
        resetCanvas();
        showOnCurrentPage(gradientPicture());
        // Ink across the picture: a line at board y 100 from x 20 to 250.
        auto ink = std::make_shared<Chunk>();
        ink->segments = {line(20, 100, 250, 100, 5)};
        currentPage().chunks = {ink};
        currentPage().offX = c.offX;
        currentPage().offY = c.offY;
        currentPage().zoom = c.zoom;
        window.clear(sf::Color::Magenta);
        canvasFrame(window);
        const sf::Image image = captureImage(window);
        window.display();
        const float zoom = static_cast<float>(c.zoom) / 100.0f;
        int checked = 0;
        for (int sy = 0; sy < static_cast<int>(targetHeight); sy += 7)
            for (int sx = 0; sx < static_cast<int>(targetWidth); sx += 7) {
                // The board point under the pixel's centre, and whether the ink may reach it.
                const float bx = (static_cast<float>(sx - c.offX) + 0.5f) / zoom;
                const float by = (static_cast<float>(sy - c.offY) + 0.5f) / zoom;
                if (std::abs(by - 100.0f) < 6.0f && bx > 14.0f && bx < 256.0f) continue;
                const sf::Color got = pixelAt(image, static_cast<unsigned>(sx), static_cast<unsigned>(sy));
                const bool onPicture = bx >= 1.0f && by >= 1.0f && bx < 299.0f && by < 199.0f;
                const bool offPicture = bx < -1.0f || by < -1.0f || bx > 301.0f || by > 201.0f;
                if (onPicture) {
                    // Scaled pixels are blended with their neighbours' at most.
                    const sf::Color want = gradientAt(static_cast<int>(bx), static_cast<int>(by));
                    EXPECT_LE(channelDistance(got, want), c.zoom == 100 ? 0 : 5) << sx << "," << sy;
                    ++checked;
                } else if (offPicture) {
                    EXPECT_EQ(got, background) << sx << "," << sy;
                }
            }
        EXPECT_GT(checked, 400);
        // The ink lies over the picture.
        const int inkX = static_cast<int>(static_cast<float>(c.offX) + 120.0f * zoom);
        const int inkY = static_cast<int>(static_cast<float>(c.offY) + 100.0f * zoom);
        EXPECT_EQ(pixelAt(image, static_cast<unsigned>(inkX), static_cast<unsigned>(inkY)), sf::Color::White);
    }
}

TEST(PageBackground, OnlyTheShownPageAndItsNeighboursHoldPicturesAndTheRestComeFromTheirFiles) {
    const ScratchFolder folder("page-background-held");
    const WorkingDirectory inside(folder.path);
    resetCanvas();
    app.book.pages.assign(6, Page{});
    app.book.lastIndex = 5;
    app.book.current = 2;
    // Pages 0 to 4 show the screen; the save wrote the pictures of 0 to 3, page 4's is new.
    const std::shared_ptr<const ScreenPicture> picture = gradientPicture();
    for (std::int32_t page = 0; page <= 4; ++page) {
        app.book.pages[static_cast<std::size_t>(page)].hasScreenPicture = true;
        app.screenPictures.held[page] = HeldScreenPicture{picture, std::nullopt, false};
        if (page < 4) {
            ASSERT_TRUE(writePagePicture({}, page, *picture));
        }
    }
    {
        const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
        app.backup.picturesOnDisk = {0, 1, 2, 3};
    }
    const std::vector<std::int32_t> everyPage = {0, 1, 2, 3, 4, 5};
    auto textured = [&] {
        std::vector<std::int32_t> pages;
        for (const std::int32_t page : everyPage) {
            const auto held = app.screenPictures.held.find(page);
            if (held != app.screenPictures.held.end() && held->second.texture) pages.push_back(page);
        }
        return pages;
    };
    auto withPixels = [&] {
        std::vector<std::int32_t> pages;
        for (const std::int32_t page : everyPage) {
            const auto held = app.screenPictures.held.find(page);
            if (held != app.screenPictures.held.end() && held->second.pixels) pages.push_back(page);
        }
        return pages;
    };
    auto frame = [&] {
        keepScreenPicturesNear();
        return render([](sf::RenderTarget& target) {
            const PageView view = pageView(currentPage());
            drawPageBackground(target, app.book.current, view, wholeScreen(view));
        });
    };
    // One neighbour a frame; the written pixels go, the new picture's stay for its save.
    EXPECT_EQ(pixelAt(frame(), 10, 10), gradientAt(10, 10));
    EXPECT_EQ(withPixels(), std::vector<std::int32_t>{4});
    frame();
    EXPECT_EQ(textured(), (std::vector<std::int32_t>{1, 2, 3}));

    // Two pages on: the pictures behind go, the new page's texture comes from its pixels.
    app.book.current = 4;
    frame();
    EXPECT_EQ(textured(), (std::vector<std::int32_t>{3, 4}));
    EXPECT_EQ(app.screenPictures.held.count(0), 0u);
    // Back to the first page: its picture is read back from its file.
    app.book.current = 0;
    const sf::Image first = frame();
    EXPECT_EQ(pixelAt(first, 250, 150), gradientAt(250, 150));
    frame();
    EXPECT_EQ(textured(), (std::vector<std::int32_t>{0, 1}));
    // A file that does not read leaves its page on the board's colour.
    app.book.current = 5;
    app.book.pages[5].hasScreenPicture = true;
    writeFile(folder.path / "TivSlateBackUpPages.5.png", "not a picture");
    EXPECT_EQ(pixelAt(frame(), 10, 10), background);
}
