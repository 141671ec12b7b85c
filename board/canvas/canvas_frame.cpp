// canvas_frame.cpp: canvasFrame in its order, the walk over the chunks, the board's picture of
// its frozen chunks and the page flash.
//
// Ink goes out through one line batch per walk (kit/line_batch.hpp) rather than three shapes
// per segment; a fan, drawn as its own shape, first sends out the lines before it, so the order
// of the ink on screen stays the order of the segments.
#include "board/canvas/canvas_frame.hpp"

#include "board/canvas/canvas_model.hpp"
#include "board/canvas/eraser.hpp"
#include "board/canvas/line_correction.hpp"
#include "board/canvas/move.hpp"
#include "board/canvas/pen.hpp"
#include "board/canvas/virtual_board.hpp"
#include "board/shell/app_state.hpp"
#include "kit/input.hpp"
#include "kit/kit_state.hpp"
#include "kit/line_batch.hpp"
#include "kit/textures.hpp"

#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The vertices of the ink being drawn; kept between frames so they are allocated once.
LineBatch inkBatch;

// Frozen chunks are tested for visibility by every hundredth segment.
constexpr std::size_t visibilityStride = 100;

struct PageView {
    std::int32_t offX = 0;
    std::int32_t offY = 0;
    float zoom = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
};

PageView pageView(const Page& page) {
    return {page.offX, page.offY, zoomFactor(), static_cast<float>(app.screenWidth),
            static_cast<float>(app.screenHeight)};
}

bool smoothEdges() {
    return app.settings.antialiasing > 0;
}

// The screen point of a fan's centre or end: truncated rather than rounded.
sf::Vector2f fanPoint(float boardX, float boardY, const PageView& view) {
    return {std::trunc(boardX * view.zoom + static_cast<float>(view.offX)),
            std::trunc(boardY * view.zoom + static_cast<float>(view.offY))};
}

bool sampledSegmentsVisible(const Chunk& chunk, const PageView& view) {
    for (std::size_t k = 0; k < chunk.segments.size(); k += visibilityStride) {
        const Segment& segment = chunk.segments[k];
        float startX = static_cast<float>(toScreen(segment.x0, view.offX, view.zoom));
        float startY = static_cast<float>(toScreen(segment.y0, view.offY, view.zoom));
        if (isFanSegment(segment)) {
            const sf::Vector2f centre = fanPoint(segment.fanX, segment.fanY, view);
            startX = centre.x;
            startY = centre.y;
        }
        const auto endX = static_cast<float>(toScreen(segment.x1, view.offX, view.zoom));
        const auto endY = static_cast<float>(toScreen(segment.y1, view.offY, view.zoom));
        if (std::max(startX, endX) >= 0.0f && std::min(startX, endX) <= view.width &&
            std::max(startY, endY) >= 0.0f && std::min(startY, endY) <= view.height)
            return true;
    }
    return false;
}

void addLineSegment(const Segment& segment, const PageView& view) {
    const auto x0 = static_cast<float>(toScreen(segment.x0, view.offX, view.zoom));
    const auto y0 = static_cast<float>(toScreen(segment.y0, view.offY, view.zoom));
    const auto x1 = static_cast<float>(toScreen(segment.x1, view.offX, view.zoom));
    const auto y1 = static_cast<float>(toScreen(segment.y1, view.offY, view.zoom));
    if (x0 < 0 && y0 < 0 && x1 < 0 && y1 < 0) return;
    if (x0 > view.width && x1 > view.width && y0 > view.height && y1 > view.height) return;
    addBatchLine(inkBatch, {x0, y0}, {x1, y1}, drawnLineWidth(segment, view.zoom),
                 inkColor(segment.red, segment.green, segment.blue));
}

// Ink of an earlier layer, shown under the open virtual board: unrounded, and culled point by
// point.
void addOtherLayerSegment(const Segment& segment, const PageView& view) {
    auto screen = [&](std::int32_t board, std::int32_t offset) {
        return static_cast<float>(offset) + static_cast<float>(board) * view.zoom;
    };
    const sf::Vector2f start(screen(segment.x0, view.offX), screen(segment.y0, view.offY));
    const sf::Vector2f end(screen(segment.x1, view.offX), screen(segment.y1, view.offY));
    auto outside = [&](sf::Vector2f p) {
        return (p.x > view.width && p.y > view.height) || (p.x < 0 && p.y < 0);
    };
    if (outside(start) || outside(end)) return;
    addBatchLine(inkBatch, {std::trunc(start.x), std::trunc(start.y)}, {std::trunc(end.x), std::trunc(end.y)},
                 drawnLineWidth(segment, view.zoom), inkColor(segment.red, segment.green, segment.blue));
}

// Draws the fan that starts at `first` and returns the index after it.
std::size_t drawFan(const std::vector<Segment>& segments, std::size_t first, const PageView& view,
                    sf::RenderTarget& target) {
    const Segment& lead = segments[first];
    const std::size_t end = fanEnd(segments, first);
    if (end - first + 1 > 2) {
        drawLineBatch(inkBatch, target, smoothEdges());
        sf::ConvexShape fan(end - first + 1);
        fan.setPoint(0, fanPoint(lead.fanX, lead.fanY, view));
        for (std::size_t k = first; k < end; ++k)
            fan.setPoint(k - first + 1, fanPoint(static_cast<float>(segments[k].x1),
                                                 static_cast<float>(segments[k].y1), view));
        fan.setFillColor(inkColor(lead.red, lead.green, lead.blue));
        target.draw(fan, sf::RenderStates::Default);
    }
    return end;
}

void drawChunk(const Chunk& chunk, const PageView& view, sf::RenderTarget& target) {
    const std::vector<Segment>& segments = chunk.segments;
    std::size_t k = 0;
    while (k < segments.size()) {
        const Segment& segment = segments[k];
        if (isFanSegment(segment)) {
            k = drawFan(segments, k, view, target);
            continue;
        }
        if (currentLayerInk(segment)) {
            addLineSegment(segment, view);
        } else {
            addOtherLayerSegment(segment, view);
        }
        ++k;
    }
}

// The picture is opaque, so it replaces what lies under it: drawn without blending, for the
// same pixels at less cost.
void drawBoardPicture(sf::RenderTarget& target) {
    const sf::Sprite picture(app.boardCache->texture);
    target.draw(picture, sf::RenderStates(sf::BlendNone));
}

// The background and the frozen chunks: drawn through the walk while the board changes, then
// captured once the pen has settled and shown as one picture. Without frozen chunks the picture
// would be the clear colour alone, which the window shows already.
void drawFrozenChunks(sf::RenderWindow& window) {
    const std::size_t chunkCount = currentPage().chunks.size();
    if (chunkCount <= 1) {
        app.boardChanged = false;
        return;
    }
    if (app.boardChanged) {
        drawChunks(1, chunkCount, window);
        const InputRecord& input = kitState.input;
        const bool settled = !input.leftHeld && !input.leftPressed && app.driftX == 0 && app.driftY == 0 &&
                             app.resetFrame > 60 && app.settleFrames <= 1;
        if (settled) {
            if (!app.boardCache) app.boardCache.emplace();
            // A failed capture keeps the board drawn through the walk rather than an old picture.
            if (captureWindow(window, *app.boardCache, app.screenWidth, app.screenHeight))
                app.boardChanged = false;
        }
    } else if (app.boardCache && app.boardCache->texture.getSize().x > 0) {
        drawBoardPicture(window);
    } else {
        drawChunks(1, chunkCount, window);
    }
}

void drawPageFlash(sf::RenderTarget& target) {
    if (app.pageFlash <= 0 || app.screenWidth <= 0 || app.screenHeight <= 0) return;
    sf::RectangleShape flash(
        sf::Vector2f(static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)));
    sf::Color fill = boardBackground();
    fill.a = static_cast<std::uint8_t>(std::min(app.pageFlash, 255));
    flash.setFillColor(fill);
    flash.setOutlineColor(kitState.style.lineColor);
    flash.setOutlineThickness(kitState.style.lineWidth);
    target.draw(flash, sf::RenderStates::Default);
    const auto faded = static_cast<std::int32_t>(static_cast<float>(app.pageFlash) - 20.0f * app.screenScale);
    app.pageFlash = std::max(faded, 0);
}

} // namespace

sf::Color boardBackgroundFor(bool whiteBoard) {
    return whiteBoard ? sf::Color(230, 230, 230, 255) : sf::Color(30, 30, 30, 255);
}

sf::Color boardBackground() {
    return boardBackgroundFor(app.settings.whiteBoard);
}

sf::Color inkColorFor(bool whiteBoard, std::int32_t red, std::int32_t green, std::int32_t blue) {
    if (whiteBoard && red == 255 && green == 255 && blue == 255) return sf::Color(0, 0, 0, 255);
    return sf::Color(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                     static_cast<std::uint8_t>(blue), 255);
}

sf::Color inkColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return inkColorFor(app.settings.whiteBoard, red, green, blue);
}

float drawnLineWidth(const Segment& segment, float zoom) {
    return std::max(1.0f, std::round(segment.width) * zoom);
}

bool pointerDown() {
    const InputRecord& input = kitState.input;
    const bool button = input.leftHeld || input.rightHeld || input.leftPressed || input.rightPressed;
    return (button && app.touchCount < 2) || app.touchCount >= 1;
}

void drawChunks(std::size_t first, std::size_t last, sf::RenderTarget& target) {
    Page& page = currentPage();
    const PageView view = pageView(page);
    // The square eraser removes what it passes over from every chunk drawn, before the rest is.
    const std::optional<EraserHitBox> eraser = squareEraserThisFrame(app.canvasPointer, pointerDown());
    for (std::size_t i = first; i <= last && i < page.chunks.size(); ++i) {
        if (i == 0) applyLasso();
        if (i != 0 && !sampledSegmentsVisible(chunkAt(page, i), view)) continue;
        if (eraser) squareEraseChunk(page, i, *eraser);
        drawChunk(chunkAt(page, i), view, target);
    }
    drawLineBatch(inkBatch, target, smoothEdges());
}

void canvasFrame(sf::RenderWindow& window) {
    app.touchCount = kitState.input.touchCount;
    app.canvasPointer = pointerPosition(window);
    moveFrame(app.canvasPointer);

    kitState.style.lineCap = LineCap::Round;
    drawFrozenChunks(window);
    drawChunks(0, 0, window);
    if (!app.liveStroke.empty()) {
        drawLiveStroke(window);
        if (!pointerDown()) finishStroke();
    }
    eraserCursor(window, app.canvasPointer, pointerDown());
    drawFadeLines(window);
    drawPageFlash(window);
}
