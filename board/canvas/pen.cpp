// pen.cpp: pen sampling, the live stroke's drawing and growth, and finishing a stroke.
#include "board/canvas/pen.hpp"

#include "board/canvas/canvas_model.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/line_correction.hpp"
#include "board/canvas/move.hpp"
#include "board/canvas/undo.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "kit/input.hpp"
#include "kit/kit_state.hpp"
#include "kit/line_batch.hpp"

#include <SFML/Graphics/ConvexShape.hpp>

#include <algorithm>
#include <cmath>

namespace {

// Screen points of the pen's previous sample and stroke start while it is up.
const sf::Vector2f noSample(-100.0f, -100.0f);

// The vertices of the live stroke; kept between frames so they are allocated once.
LineBatch liveBatch;

// Both coordinates must be at or below -1, as in noSample; a point past only the left or only the
// top edge, such as (-5, 300), still counts as a real sample.
bool hasNoPoint(float x, float y) {
    return x <= -1.0f && y <= -1.0f;
}

std::int32_t truncated(float value) {
    return static_cast<std::int32_t>(value);
}

sf::Vector2f roundedScreenPoint(std::int32_t x, std::int32_t y, const Page& page, float zoom) {
    return {static_cast<float>(toScreen(x, page.offX, zoom)),
            static_cast<float>(toScreen(y, page.offY, zoom))};
}

// The segment from the screen point `from` to p, in board coordinates.
Segment penSegmentFrom(sf::Vector2f from, sf::Vector2i p, const Page& page, float zoom) {
    Segment segment;
    const std::int32_t startX = truncated(from.x - static_cast<float>(page.offX));
    const std::int32_t startY = truncated(from.y - static_cast<float>(page.offY));
    if (app.tools.penKind == leafPenKind && app.tools.leafPenFill) {
        // Every segment of a filled leaf stroke fans out from the stroke's start.
        segment.fanX = static_cast<float>(startX) / zoom;
        segment.fanY = static_cast<float>(startY) / zoom;
    }
    segment.x0 = toBoard(static_cast<float>(startX), 0, zoom);
    segment.y0 = toBoard(static_cast<float>(startY), 0, zoom);
    segment.x1 = toBoard(static_cast<float>(p.x), page.offX, zoom);
    segment.y1 = toBoard(static_cast<float>(p.y), page.offY, zoom);

    const sf::Color pen = app.tools.penColor;
    const bool whiteOnWhite = app.settings.whiteBoard && pen == sf::Color(255, 255, 255, 255);
    segment.red = whiteOnWhite ? 0 : pen.r;
    segment.green = whiteOnWhite ? 0 : pen.g;
    segment.blue = whiteOnWhite ? 0 : pen.b;
    // The soft pen starts at two thirds of the width and grows while it stays down.
    const std::int32_t width =
        app.tools.penKind == softPenKind ? 2 * app.tools.penWidth / 3 : app.tools.penWidth;
    segment.width = static_cast<float>(width) * app.screenScale;
    segment.layer = app.book.layerGeneration;
    return segment;
}

// The segment from the previous sample to p.
Segment penSegment(sf::Vector2i p, const Page& page, float zoom) {
    const bool fan = app.tools.penKind == leafPenKind && app.tools.leafPenFill;
    return penSegmentFrom(fan ? app.pen.strokeStart : app.pen.lastSample, p, page, zoom);
}

// Where the ink drawn so far ends: the last sample, or the last point taken between frames.
sf::Vector2f inkEnd() {
    const std::vector<sf::Vector2f>& taken = app.pen.takenBetweenFrames;
    return taken.empty() ? app.pen.lastSample : taken.back();
}

// The pieces from the last sample through the points taken between frames.
std::vector<Segment> piecesTakenBetweenFrames(const Page& page, float zoom) {
    std::vector<Segment> pieces;
    sf::Vector2f from = app.pen.lastSample;
    for (const sf::Vector2f point : app.pen.takenBetweenFrames) {
        pieces.push_back(penSegmentFrom(
            from, sf::Vector2i(static_cast<int>(point.x), static_cast<int>(point.y)), page, zoom));
        from = point;
    }
    return pieces;
}

void drawLeafStroke(const Page& page, float zoom, sf::RenderTarget& target) {
    const std::vector<Segment>& stroke = app.pen.liveStroke;
    sf::ConvexShape leaf(stroke.size() + 1);
    leaf.setPoint(0, roundedScreenPoint(stroke.front().x0, stroke.front().y0, page, zoom));
    for (std::size_t k = 0; k < stroke.size(); ++k)
        leaf.setPoint(k + 1, roundedScreenPoint(stroke[k].x1, stroke[k].y1, page, zoom));
    leaf.setFillColor(inkColor(app.tools.penColor.r, app.tools.penColor.g, app.tools.penColor.b));
    target.draw(leaf, sf::RenderStates::Default);
}

} // namespace

// Takes one growth step of a twentieth of the full width and stops at the full width. At
// screenScale 1 with fullWidth 12, a segment starting at 8 goes 8.6, 9.2 and so on to 11.6; the
// next step would pass 12, so it becomes exactly 12.
float grownSoftPenWidth(float width, float fullWidth, float screenScale) {
    if (width < fullWidth) {
        const float grown = width + (fullWidth / 20.0f) * screenScale;
        width = grown < fullWidth * screenScale ? grown : fullWidth;
    }
    if (width > fullWidth * screenScale) width = fullWidth;
    return width;
}

void samplePen(sf::Vector2i p, sf::Vector2i targetSize) {
    app.tools.optionsPanelOpen = false;
    const sf::Vector2f point(static_cast<float>(p.x), static_cast<float>(p.y));
    if (hasNoPoint(app.pen.lastSample.x, app.pen.lastSample.y)) app.pen.lastSample = point;
    if (app.pen.strokeStart.x <= -1.0f || app.pen.strokeStart.y <= -1.0f) app.pen.strokeStart = point;
    if (app.pen.strokeStarting) {
        app.pen.strokeStarting = false;
        recordSnapshot(SnapshotKind::Pen);
    }
    if (point == app.pen.lastSample && !app.pen.liveStroke.empty()) return;

    // Only new ink puts the save off: a pen held still does not.
    markInkUnsaved();
    app.pen.settleFrames = settleFrameCount;
    // Every stroke begins with a short segment, even when the pointer has not moved.
    if (app.pen.liveStroke.empty()) {
        if (point.x == app.pen.lastSample.x) p.x += 2;
        if (point.y == app.pen.lastSample.y) p.y += 2;
    }
    app.pen.liveStroke.push_back(penSegment(p, currentPage(), zoomFactor()));
    recordEdgePush(p, targetSize.x, targetSize.y);
    app.pen.lastSample = sf::Vector2f(static_cast<float>(p.x), static_cast<float>(p.y));
}

void releasePen() {
    app.pen.lastSample = noSample;
    app.pen.strokeStart = noSample;
    app.pen.strokeStarting = true;
    if (app.pen.settleFrames > 0) {
        app.pen.settleFrames -= 1;
    } else {
        startEdgePush();
    }
}

namespace {

// The pen tool on a focused board that neither drifts nor animates its offset back.
bool penTakesPointer() {
    const bool still = app.moving.driftX == 0 && app.moving.driftY == 0 && app.moving.resetFrame > 60;
    return kitState.desktop.windowFocused && still && app.tools.current == toolbarPen;
}

bool pointerOnBoard() {
    return app.canvasInput.touchCount < 2 && !app.canvasInput.pointerOverUi;
}

sf::Vector2i targetSize(const sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    return {static_cast<int>(size.x), static_cast<int>(size.y)};
}

std::optional<sf::IntRect> pieceArea(const sf::RenderTarget& target, bool inAFrame) {
    const PenState& pen = app.pen;
    // A stroke that goes on: not its first sample, not its end, not the leaf pen's fan, and
    // nothing else that the sample changes (the options strip closes on it).
    if (app.tools.penKind == leafPenKind || app.tools.optionsPanelOpen || pen.lockFrames >= 1 ||
        !penTakesPointer() || !pointerDown() || !pointerOnBoard() || kitState.input.leftPressed ||
        kitState.input.rightPressed || pen.liveStroke.empty() ||
        hasNoPoint(pen.lastSample.x, pen.lastSample.y))
        return std::nullopt;
    const Page& page = currentPage();
    const float zoom = zoomFactor();
    const sf::Vector2f start = inAFrame ? pen.lastSample : inkEnd();
    float left = start.x, top = start.y, right = left, bottom = top;
    auto take = [&](sf::Vector2f from, sf::Vector2f to, float width) {
        // The smoothed edge fades out half a pixel beyond the ink, and multisampling may reach
        // the pixel beyond that.
        const float reach = std::max(1.0f, std::trunc(std::round(width) * zoom)) / 2.0f + 3.0f;
        left = std::min({left, from.x - reach, to.x - reach});
        top = std::min({top, from.y - reach, to.y - reach});
        right = std::max({right, from.x + reach, to.x + reach});
        bottom = std::max({bottom, from.y + reach, to.y + reach});
    };
    const Segment piece = inAFrame ? penSegment(pointerPosition(target), page, zoom)
                                   : penSegmentFrom(start, pointerPosition(target), page, zoom);
    take(roundedScreenPoint(piece.x0, piece.y0, page, zoom),
         roundedScreenPoint(piece.x1, piece.y1, page, zoom), piece.width);
    if (inAFrame) {
        // The straightened lines fade frame by frame.
        const auto fadeReach = static_cast<float>(app.screenWidth / 200);
        for (const FadeLine& line : app.lineCorrection.fadeLines)
            take(sf::Vector2f(static_cast<float>(toScreen(line.ax, page.offX, zoom)),
                              static_cast<float>(toScreen(line.ay, page.offY, zoom))),
                 sf::Vector2f(static_cast<float>(toScreen(line.bx, page.offX, zoom)),
                              static_cast<float>(toScreen(line.by, page.offY, zoom))),
                 fadeReach / zoom);
    }
    // The soft pen's segments grow while it stays down: those that grow this frame change too.
    if (inAFrame && app.tools.penKind == softPenKind) {
        const float fullWidth = static_cast<float>(app.tools.penWidth) * app.screenScale;
        for (const Segment& segment : pen.liveStroke) {
            const float grown = grownSoftPenWidth(segment.width, fullWidth, app.screenScale);
            if (grown != segment.width)
                take(roundedScreenPoint(segment.x0, segment.y0, page, zoom),
                     roundedScreenPoint(segment.x1, segment.y1, page, zoom), std::max(grown, segment.width));
        }
    }
    const sf::Vector2i size = targetSize(target);
    const int x0 = std::clamp(static_cast<int>(std::floor(left)), 0, size.x);
    const int y0 = std::clamp(static_cast<int>(std::floor(top)), 0, size.y);
    const int x1 = std::clamp(static_cast<int>(std::ceil(right)), 0, size.x);
    const int y1 = std::clamp(static_cast<int>(std::ceil(bottom)), 0, size.y);
    if (x1 <= x0 || y1 <= y0) return std::nullopt;
    return sf::IntRect({x0, y0}, {x1 - x0, y1 - y0});
}

} // namespace

std::optional<sf::IntRect> penPieceArea(const sf::RenderTarget& target) {
    return pieceArea(target, true);
}

std::optional<sf::IntRect> penPieceAreaBetweenFrames(const sf::RenderTarget& target) {
    return pieceArea(target, false);
}

void penFrame(sf::RenderTarget& target) {
    if (app.pen.lockFrames >= 1) {
        // Fingers that moved or erased keep the pen still while any of them is down, so the
        // last to lift writes nothing; once all have lifted the next finger writes at once.
        if (!kitState.touchContacts.down.empty()) return;
        app.pen.lockFrames = 0;
    }
    if (!penTakesPointer()) return;
    if (pointerDown() && pointerOnBoard()) {
        samplePen(pointerPosition(target), targetSize(target));
    } else {
        releasePen();
    }
}

void sampleRelease(sf::RenderTarget& target) {
    const InputRecord& input = kitState.input;
    if (!input.leftReleased && !input.rightReleased) return;
    if (hasNoPoint(app.pen.lastSample.x, app.pen.lastSample.y) || app.pen.lockFrames >= 1 ||
        !penTakesPointer() || !pointerOnBoard())
        return;
    samplePen(pointerPosition(target), targetSize(target));
}

namespace {

// The live stroke and, after it, `pieces` that are not part of it.
void drawLiveStrokeGrowing(sf::RenderTarget& target, bool growing, const std::vector<Segment>& pieces) {
    const Page& page = currentPage();
    const float zoom = zoomFactor();
    if (app.tools.penKind == leafPenKind) {
        drawLeafStroke(page, zoom, target);
        return;
    }
    const auto w = static_cast<float>(app.screenWidth);
    const auto h = static_cast<float>(app.screenHeight);
    auto add = [&](const Segment& segment) {
        const sf::Vector2f from = roundedScreenPoint(segment.x0, segment.y0, page, zoom);
        const sf::Vector2f to = roundedScreenPoint(segment.x1, segment.y1, page, zoom);
        auto outside = [&](sf::Vector2f q) { return (q.x < 0 && q.y < 0) || (q.x > w && q.y > h); };
        if (outside(from) || outside(to)) return;
        addBatchLine(liveBatch, from, to, std::trunc(std::round(segment.width) * zoom),
                     inkColor(segment.red, segment.green, segment.blue));
    };
    const float fullWidth = static_cast<float>(app.tools.penWidth) * app.screenScale;
    for (Segment& segment : app.pen.liveStroke) {
        if (growing) segment.width = grownSoftPenWidth(segment.width, fullWidth, app.screenScale);
        add(segment);
    }
    for (const Segment& piece : pieces)
        add(piece);
    drawLineBatch(liveBatch, target, app.settings.antialiasing > 0);
}

} // namespace

void drawLiveStroke(sf::RenderTarget& target) {
    drawLiveStrokeGrowing(target, app.tools.penKind == softPenKind && pointerDown(), {});
}

bool takeBetweenFrames(sf::Vector2i p) {
    const sf::Vector2f point(static_cast<float>(p.x), static_cast<float>(p.y));
    if (point == inkEnd()) return false;
    app.pen.takenBetweenFrames.push_back(point);
    return true;
}

void drawLiveStrokeBetweenFrames(sf::RenderTarget& target) {
    drawLiveStrokeGrowing(target, false, piecesTakenBetweenFrames(currentPage(), zoomFactor()));
}

void forgetTakenBetweenFrames() {
    app.pen.takenBetweenFrames.clear();
}

void finishStroke() {
    if (app.tools.penKind != leafPenKind && app.pen.liveStroke.size() > 1) correctLine();
    const std::size_t count = app.pen.liveStroke.size();
    const std::size_t held = chunkAt(currentPage(), 0).segments.size();
    if (count >= 1 && count <= 2) {
        // Taps and very short strokes get the full width at once.
        const std::int32_t zoom = currentPage().zoom > 0 ? currentPage().zoom : 100;
        const float width = held + count < static_cast<std::size_t>(chunkCapacity)
                                ? static_cast<float>(app.tools.penWidth * 100 / zoom) * app.screenScale
                                : static_cast<float>(app.tools.penWidth);
        for (Segment& segment : app.pen.liveStroke)
            segment.width = width;
    }
    appendStroke(app.pen.liveStroke);
    app.pen.liveStroke.clear();
    markInkUnsaved();
}
