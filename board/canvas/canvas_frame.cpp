// canvas_frame.cpp: canvasFrame in its order, the walk over the chunks, the board's picture of
// its frozen chunks and the page flash.
//
// Ink goes out through one line batch per walk (kit/line_batch.hpp) rather than three shapes
// per segment; a fan, drawn as its own shape, first sends out the lines before it, so the order
// of the ink on screen stays the order of the segments.
#include "board/canvas/canvas_frame.hpp"

#include "board/canvas/canvas_model.hpp"
#include "board/canvas/eraser.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/line_correction.hpp"
#include "board/canvas/move.hpp"
#include "board/canvas/pen.hpp"
#include "board/canvas/virtual_board.hpp"
#include "board/records/app_state.hpp"
#include "kit/input.hpp"
#include "kit/kit_state.hpp"
#include "kit/line_batch.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/textures.hpp"

#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// The vertices of the ink being drawn; kept between frames so they are allocated once.
LineBatch inkBatch;

// Frozen chunks are tested for visibility by every hundredth segment.
constexpr std::size_t visibilityStride = 100;
// The rectangles redrawn over a shifted picture beyond which their bounding box is redrawn.
constexpr std::size_t mostRedrawAreas = 8;
// How far the pixels of a piece of ink may reach beyond its points and half its width: the
// capsule's quad and its smoothing.
constexpr int inkReach = 2;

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

// Kept between frames like the batch: which frozen chunks this frame draws, the ink the
// eraser removed, and the screen areas to draw anew over the picture.
std::vector<char> chunkShown;
std::vector<Segment> erasedInk;
std::vector<sf::IntRect> redrawAreas;
// The picture's stale areas after which the eraser's work is captured even while it goes on.
constexpr std::size_t mostStaleAreas = 6;
std::vector<int> cutsX;
std::vector<int> cutsY;
std::vector<sf::Vertex> areaQuads;

// ---- Where each piece of ink lands ----

// The screen point of a fan's centre or end: truncated rather than rounded.
sf::Vector2f fanPoint(float boardX, float boardY, const PageView& view) {
    return {std::trunc(boardX * view.zoom + static_cast<float>(view.offX)),
            std::trunc(boardY * view.zoom + static_cast<float>(view.offY))};
}

// A fan's centre or end before truncation lies left of or above the screen's edge. Truncation
// goes toward zero, so there a shift of the page is no shift of the point.
bool fanPointBelowZero(float boardX, float boardY, const PageView& view) {
    return boardX * view.zoom + static_cast<float>(view.offX) < 0.0f ||
           boardY * view.zoom + static_cast<float>(view.offY) < 0.0f;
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

// A line segment as the walk draws it: its screen points and width, and whether it is drawn
// at all (the walk culls some that lie off the screen).
struct ScreenLine {
    sf::Vector2f from;
    sf::Vector2f to;
    float width = 1.0f;
    bool drawn = false;
    // Ink of an earlier layer is truncated; below zero that is no plain shift (see fanPoint).
    bool truncatedBelowZero = false;
};

ScreenLine screenLine(const Segment& segment, const PageView& view) {
    ScreenLine line;
    line.width = drawnLineWidth(segment, view.zoom);
    if (currentLayerInk(segment)) {
        line.from = {static_cast<float>(toScreen(segment.x0, view.offX, view.zoom)),
                     static_cast<float>(toScreen(segment.y0, view.offY, view.zoom))};
        line.to = {static_cast<float>(toScreen(segment.x1, view.offX, view.zoom)),
                   static_cast<float>(toScreen(segment.y1, view.offY, view.zoom))};
        const bool beforeScreen = line.from.x < 0 && line.from.y < 0 && line.to.x < 0 && line.to.y < 0;
        const bool beyondScreen = line.from.x > view.width && line.to.x > view.width &&
                                  line.from.y > view.height && line.to.y > view.height;
        line.drawn = !beforeScreen && !beyondScreen;
        return line;
    }
    // Ink of an earlier layer, shown under the open virtual board: unrounded, and culled point
    // by point.
    auto screen = [&](std::int32_t board, std::int32_t offset) {
        return static_cast<float>(offset) + static_cast<float>(board) * view.zoom;
    };
    const sf::Vector2f start(screen(segment.x0, view.offX), screen(segment.y0, view.offY));
    const sf::Vector2f end(screen(segment.x1, view.offX), screen(segment.y1, view.offY));
    auto outside = [&](sf::Vector2f p) {
        return (p.x > view.width && p.y > view.height) || (p.x < 0 && p.y < 0);
    };
    line.from = {std::trunc(start.x), std::trunc(start.y)};
    line.to = {std::trunc(end.x), std::trunc(end.y)};
    line.drawn = !outside(start) && !outside(end);
    line.truncatedBelowZero = std::min({start.x, start.y, end.x, end.y}) < 0.0f;
    return line;
}

sf::IntRect boundsOf(float left, float top, float right, float bottom, float radius) {
    const int x0 = static_cast<int>(std::floor(left - radius)) - inkReach;
    const int y0 = static_cast<int>(std::floor(top - radius)) - inkReach;
    const int x1 = static_cast<int>(std::ceil(right + radius)) + inkReach;
    const int y1 = static_cast<int>(std::ceil(bottom + radius)) + inkReach;
    return sf::IntRect({x0, y0}, {x1 - x0, y1 - y0});
}

// The pixels a line can touch, drawn or not.
sf::IntRect lineBounds(const ScreenLine& line) {
    return boundsOf(std::min(line.from.x, line.to.x), std::min(line.from.y, line.to.y),
                    std::max(line.from.x, line.to.x), std::max(line.from.y, line.to.y), line.width / 2.0f);
}

// The pixels the fan of segments[first, end) can touch.
sf::IntRect fanBounds(const std::vector<Segment>& segments, std::size_t first, std::size_t end,
                      const PageView& view) {
    const sf::Vector2f centre = fanPoint(segments[first].fanX, segments[first].fanY, view);
    sf::Vector2f low = centre;
    sf::Vector2f high = centre;
    for (std::size_t k = first; k < end; ++k) {
        const sf::Vector2f point =
            fanPoint(static_cast<float>(segments[k].x1), static_cast<float>(segments[k].y1), view);
        low = {std::min(low.x, point.x), std::min(low.y, point.y)};
        high = {std::max(high.x, point.x), std::max(high.y, point.y)};
    }
    return boundsOf(low.x, low.y, high.x, high.y, 0.0f);
}

bool fanBelowZero(const std::vector<Segment>& segments, std::size_t first, std::size_t end,
                  const PageView& view) {
    if (fanPointBelowZero(segments[first].fanX, segments[first].fanY, view)) return true;
    for (std::size_t k = first; k < end; ++k)
        if (fanPointBelowZero(static_cast<float>(segments[k].x1), static_cast<float>(segments[k].y1), view))
            return true;
    return false;
}

// The pixels any ink of the extent can touch, drawn or not.
sf::IntRect extentBounds(const InkExtent& extent, const PageView& view) {
    const ScreenBox box = screenPointBox(extent, view.offX, view.offY, view.zoom);
    const float widest = std::max(1.0f, std::round(extent.widest) * view.zoom);
    return boundsOf(box.left, box.top, box.right, box.bottom, widest / 2.0f);
}

// Every point of the extent lies on the screen: none is culled, none is below zero.
bool pointsOnScreen(const InkExtent& extent, const PageView& view) {
    const ScreenBox box = screenPointBox(extent, view.offX, view.offY, view.zoom);
    return box.left >= 0.0f && box.top >= 0.0f && box.right <= view.width && box.bottom <= view.height;
}

bool overlaps(const sf::IntRect& a, const sf::IntRect& b) {
    const sf::Vector2i aAt = rectPosition(a);
    const sf::Vector2i aSize = rectSize(a);
    const sf::Vector2i bAt = rectPosition(b);
    const sf::Vector2i bSize = rectSize(b);
    return aAt.x < bAt.x + bSize.x && bAt.x < aAt.x + aSize.x && aAt.y < bAt.y + bSize.y &&
           bAt.y < aAt.y + aSize.y;
}

sf::IntRect unionOf(const sf::IntRect& a, const sf::IntRect& b) {
    const sf::Vector2i aAt = rectPosition(a);
    const sf::Vector2i aEnd = aAt + rectSize(a);
    const sf::Vector2i bAt = rectPosition(b);
    const sf::Vector2i bEnd = bAt + rectSize(b);
    const sf::Vector2i at(std::min(aAt.x, bAt.x), std::min(aAt.y, bAt.y));
    const sf::Vector2i end(std::max(aEnd.x, bEnd.x), std::max(aEnd.y, bEnd.y));
    return sf::IntRect(at, end - at);
}

// ---- Drawing the ink ----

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

void addLine(const Segment& segment, const ScreenLine& line) {
    addBatchLine(inkBatch, line.from, line.to, line.width,
                 inkColor(segment.red, segment.green, segment.blue));
}

bool reachesAnArea(const sf::IntRect& bounds) {
    return std::any_of(redrawAreas.begin(), redrawAreas.end(),
                       [&](const sf::IntRect& area) { return overlaps(bounds, area); });
}

// Draws the chunk's ink; `withinAreas`, only the pieces whose pixels can reach into one of the
// redraw areas (the rest would land where the picture goes over them).
void drawChunk(const Chunk& chunk, const PageView& view, sf::RenderTarget& target, bool withinAreas = false) {
    const ChunkExtents* extents = withinAreas ? chunkExtents(chunk) : nullptr;
    if (withinAreas && (!extents || !reachesAnArea(extentBounds(extents->whole, view)))) return;
    const std::vector<Segment>& segments = chunk.segments;
    std::size_t k = 0;
    while (k < segments.size()) {
        if (const std::optional<std::size_t> run = extents ? wholeRunAt(chunk, k) : std::nullopt;
            run && !reachesAnArea(extentBounds(extents->runs[*run], view))) {
            k = std::min(k + extentRunLength, segments.size());
            continue;
        }
        const Segment& segment = segments[k];
        if (isFanSegment(segment)) {
            if (withinAreas && !reachesAnArea(fanBounds(segments, k, fanEnd(segments, k), view))) {
                k = fanEnd(segments, k);
                continue;
            }
            k = drawFan(segments, k, view, target);
            continue;
        }
        const ScreenLine line = screenLine(segment, view);
        if (line.drawn && (!withinAreas || reachesAnArea(lineBounds(line)))) addLine(segment, line);
        ++k;
    }
}

// Which of chunks first..last this frame draws: chunk 0 always, a frozen chunk when one of
// its sampled segments lies on the screen.
void markShownChunks(const Page& page, std::size_t first, std::size_t last, const PageView& view) {
    chunkShown.assign(page.chunks.size(), 0);
    for (std::size_t i = first; i <= last && i < page.chunks.size(); ++i)
        chunkShown[i] = i == 0 || sampledSegmentsVisible(chunkAt(page, i), view);
}

// The pixels a piece of ink can touch, and the index after it: a fan whole, a line alone.
std::size_t inkBounds(const std::vector<Segment>& segments, std::size_t k, const PageView& view,
                      sf::IntRect& bounds) {
    if (isFanSegment(segments[k])) {
        const std::size_t end = fanEnd(segments, k);
        bounds = fanBounds(segments, k, end, view);
        return end;
    }
    bounds = lineBounds(screenLine(segments[k], view));
    return k + 1;
}

std::optional<sf::IntRect> boundsOfAll(const std::vector<Segment>& segments, const PageView& view) {
    std::optional<sf::IntRect> all;
    for (std::size_t k = 0; k < segments.size();) {
        sf::IntRect bounds;
        k = inkBounds(segments, k, view, bounds);
        all = all ? unionOf(*all, bounds) : bounds;
    }
    return all;
}

// The box can hit the chunk only where the chunk has points.
bool mayHit(const Chunk& chunk, const EraserHitBox& box, const PageView& view) {
    const ChunkExtents* extents = chunkExtents(chunk);
    return extents && eraserBoxMeets(box, screenPointBox(extents->whole, view.offX, view.offY, view.zoom));
}

// The square eraser removes what it passes over from every chunk drawn, before the rest is.
// What it removed from the frozen chunks is kept in erasedInk. A frozen chunk that lost ink
// and is no longer shown by its sampled segments is skipped from the next frame on, which
// draws where its ink lies anew.
void eraseShownChunks(Page& page, std::size_t first, std::size_t last, const EraserHitBox& box,
                      const PageView& view) {
    for (std::size_t i = first; i <= last && i < page.chunks.size(); ++i) {
        if (!chunkShown[i] || !mayHit(chunkAt(page, i), box, view)) continue;
        const bool erased = squareEraseChunk(page, i, box, i == 0 ? nullptr : &erasedInk);
        if (!erased || i == 0 || sampledSegmentsVisible(chunkAt(page, i), view)) continue;
        if (const std::optional<sf::IntRect> bounds = boundsOfAll(chunkAt(page, i).segments, view))
            app.picture.dropping.push_back(*bounds);
    }
}

void drawShownChunks(const Page& page, std::size_t first, std::size_t last, const PageView& view,
                     sf::RenderTarget& target, bool withinAreas = false) {
    for (std::size_t i = first; i <= last && i < page.chunks.size(); ++i)
        if (chunkShown[i]) drawChunk(chunkAt(page, i), view, target, withinAreas);
    drawLineBatch(inkBatch, target, smoothEdges());
}

// ---- The board's picture ----

// The picture is opaque, so it replaces what lies under it: drawn without blending, for the
// same pixels at less cost.
void drawBoardPicture(sf::RenderTarget& target, sf::Vector2i shift) {
    sf::Sprite picture(app.picture.cache->texture);
    picture.setPosition(sf::Vector2f(shift));
    target.draw(picture, sf::RenderStates(sf::BlendNone));
}

bool pictureCaptured() {
    return app.picture.cache && app.picture.cache->texture.getSize().x > 0 && app.picture.view.page >= 0;
}

void capturePicture(sf::RenderWindow& window, const Page& page) {
    if (!app.picture.cache) app.picture.cache.emplace();
    // A failed capture keeps the board drawn through the walk rather than an old picture.
    if (!captureWindow(window, *app.picture.cache, app.screenWidth, app.screenHeight)) {
        app.picture.view.page = -1;
        app.picture.outOfDate = true;
        return;
    }
    app.picture.view = {app.book.current, page.offX, page.offY, page.zoom};
    app.picture.outOfDate = false;
    app.picture.stale.clear();
}

sf::Vector2i pictureShift(const Page& page) {
    return {page.offX - app.picture.view.offX, page.offY - app.picture.view.offY};
}

// The picture shows this page at its zoom, and a shift leaves some of it on the screen.
bool pictureFits(const Page& page) {
    const sf::Vector2i shift = pictureShift(page);
    return pictureCaptured() && app.picture.view.page == app.book.current &&
           app.picture.view.zoom == page.zoom && std::abs(shift.x) < app.screenWidth &&
           std::abs(shift.y) < app.screenHeight;
}

// Kept to the screen; an area wholly off it is dropped.
void addRedrawArea(const sf::IntRect& area) {
    const sf::Vector2i at = rectPosition(area);
    const sf::Vector2i end = at + rectSize(area);
    const sf::Vector2i from(std::max(at.x, 0), std::max(at.y, 0));
    const sf::Vector2i to(std::min(end.x, app.screenWidth), std::min(end.y, app.screenHeight));
    if (to.x > from.x && to.y > from.y) redrawAreas.push_back(sf::IntRect(from, to - from));
}

// Where the ink shifted with the picture would not be what the walk draws at the new offset:
// a frozen chunk shown in one view and not in the other, a line culled in one and drawn in
// the other, and truncated points that lie below zero in either.
void addShiftMismatches(const Page& page, const PageView& before, const PageView& now) {
    for (std::size_t i = 1; i < page.chunks.size(); ++i) {
        const Chunk& chunk = chunkAt(page, i);
        const bool shownBefore = sampledSegmentsVisible(chunk, before);
        if (!chunkShown[i] && !shownBefore) continue;
        const ChunkExtents* extents = chunkExtents(chunk);
        if (!extents) continue;
        if (chunkShown[i] != shownBefore) {
            addRedrawArea(extentBounds(extents->whole, now));
            continue;
        }
        auto onScreenInBoth = [&](const InkExtent& extent) {
            return pointsOnScreen(extent, before) && pointsOnScreen(extent, now);
        };
        if (onScreenInBoth(extents->whole)) continue;
        const std::vector<Segment>& segments = chunk.segments;
        std::size_t k = 0;
        while (k < segments.size()) {
            if (const std::optional<std::size_t> run = wholeRunAt(chunk, k);
                run && onScreenInBoth(extents->runs[*run])) {
                k = std::min(k + extentRunLength, segments.size());
                continue;
            }
            sf::IntRect bounds;
            bool mismatch = false;
            if (isFanSegment(segments[k])) {
                const std::size_t end = fanEnd(segments, k);
                bounds = fanBounds(segments, k, end, now);
                mismatch = fanBelowZero(segments, k, end, before) || fanBelowZero(segments, k, end, now);
                k = end;
            } else {
                const ScreenLine line = screenLine(segments[k], now);
                const ScreenLine earlier = screenLine(segments[k], before);
                bounds = lineBounds(line);
                mismatch =
                    line.drawn != earlier.drawn || line.truncatedBelowZero || earlier.truncatedBelowZero;
                ++k;
            }
            if (mismatch) addRedrawArea(bounds);
        }
    }
}

bool insideAnArea(int x, int y) {
    return std::any_of(redrawAreas.begin(), redrawAreas.end(), [&](const sf::IntRect& area) {
        const sf::Vector2i at = rectPosition(area);
        const sf::Vector2i end = at + rectSize(area);
        return x >= at.x && x < end.x && y >= at.y && y < end.y;
    });
}

void addQuad(sf::Vector2i from, sf::Vector2i to, sf::Color color, sf::Vector2i textureShift) {
    auto corner = [&](int x, int y) {
        return sf::Vertex{sf::Vector2f(sf::Vector2i(x, y)), color,
                          sf::Vector2f(sf::Vector2i(x, y) - textureShift)};
    };
    const sf::Vertex topLeft = corner(from.x, from.y);
    const sf::Vertex topRight = corner(to.x, from.y);
    const sf::Vertex bottomRight = corner(to.x, to.y);
    const sf::Vertex bottomLeft = corner(from.x, to.y);
    areaQuads.insert(areaQuads.end(), {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
}

// The picture, shifted, over every pixel outside the areas: the screen cut along the areas'
// edges into cells, the uncovered cells of each band joined into one quad.
void drawPictureOutsideAreas(sf::RenderTarget& target, sf::Vector2i shift) {
    cutsX.assign({0, app.screenWidth});
    cutsY.assign({0, app.screenHeight});
    for (const sf::IntRect& area : redrawAreas) {
        const sf::Vector2i at = rectPosition(area);
        const sf::Vector2i end = at + rectSize(area);
        cutsX.insert(cutsX.end(), {at.x, end.x});
        cutsY.insert(cutsY.end(), {at.y, end.y});
    }
    for (std::vector<int>* cuts : {&cutsX, &cutsY}) {
        std::sort(cuts->begin(), cuts->end());
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    areaQuads.clear();
    for (std::size_t j = 0; j + 1 < cutsY.size(); ++j) {
        std::optional<int> runStart;
        for (std::size_t i = 0; i + 1 < cutsX.size(); ++i) {
            const bool covered = insideAnArea(cutsX[i], cutsY[j]);
            if (!covered && !runStart) runStart = cutsX[i];
            if (covered && runStart) {
                addQuad({*runStart, cutsY[j]}, {cutsX[i], cutsY[j + 1]}, sf::Color::White, shift);
                runStart.reset();
            }
        }
        if (runStart) addQuad({*runStart, cutsY[j]}, {cutsX.back(), cutsY[j + 1]}, sf::Color::White, shift);
    }
    sf::RenderStates states(sf::BlendNone);
    states.texture = &app.picture.cache->texture;
    target.draw(areaQuads.data(), areaQuads.size(), sf::PrimitiveType::Triangles, states);
}

// The picture shifted by the page's move since its capture, with what it cannot show drawn anew
// through the walk: the strips the shift uncovers, the erased ink's area and the mismatches of
// the shift. Each area gets the background, then every piece of ink that reaches into any of
// them, whole and in the walk's order, then the picture goes over everything outside them.
// No pixel outside an area keeps the redrawn ink, so none depends on clipping the draws.
void drawShiftedPicture(sf::RenderWindow& window, const Page& page, const PageView& view,
                        sf::Vector2i shift) {
    redrawAreas.clear();
    const int w = app.screenWidth;
    const int h = app.screenHeight;
    if (shift.x > 0) addRedrawArea(sf::IntRect({0, 0}, {shift.x, h}));
    if (shift.x < 0) addRedrawArea(sf::IntRect({w + shift.x, 0}, {-shift.x, h}));
    if (shift.y > 0) addRedrawArea(sf::IntRect({0, 0}, {w, shift.y}));
    if (shift.y < 0) addRedrawArea(sf::IntRect({0, h + shift.y}, {w, -shift.y}));
    if (shift != sf::Vector2i(0, 0)) {
        const PageView before{app.picture.view.offX, app.picture.view.offY, view.zoom, view.width,
                              view.height};
        addShiftMismatches(page, before, view);
    }
    if (const std::optional<sf::IntRect> erased = boundsOfAll(erasedInk, view))
        app.picture.stale.push_back(sf::IntRect(rectPosition(*erased) - shift, rectSize(*erased)));
    for (const sf::IntRect& area : app.picture.stale)
        addRedrawArea(sf::IntRect(rectPosition(area) + shift, rectSize(area)));
    if (redrawAreas.size() > mostRedrawAreas) {
        sf::IntRect all = redrawAreas.front();
        for (const sf::IntRect& area : redrawAreas)
            all = unionOf(all, area);
        redrawAreas.assign(1, all);
    }

    areaQuads.clear();
    for (const sf::IntRect& area : redrawAreas)
        addQuad(rectPosition(area), rectPosition(area) + rectSize(area), boardBackground(), {0, 0});
    window.draw(areaQuads.data(), areaQuads.size(), sf::PrimitiveType::Triangles,
                sf::RenderStates(sf::BlendNone));
    drawShownChunks(page, 1, page.chunks.size() - 1, view, window, true);
    drawPictureOutsideAreas(window, shift);
}

// ---- The picture made while the splash shows ----

// Lets go of the target and the chunks; the splash does not begin another.
void endPicturePreparation() {
    PicturePreparation& preparation = app.picturePreparation;
    preparation.target.reset();
    preparation.chunks.clear();
    preparation.nextChunk = 1;
    preparation.begun = true;
}

// Draws chunks of the preparation up to `end` (past the last is the last) into its target.
void drawPreparedChunks(std::size_t end) {
    PicturePreparation& preparation = app.picturePreparation;
    const std::size_t last = std::min(end, preparation.chunks.size());
    if (preparation.nextChunk >= last) return;
    const PageView view{preparation.view.offX, preparation.view.offY, zoomFactor(),
                        static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)};
    for (; preparation.nextChunk < last; ++preparation.nextChunk) {
        const Chunk& chunk = *preparation.chunks[preparation.nextChunk];
        if (sampledSegmentsVisible(chunk, view)) drawChunk(chunk, view, *preparation.target);
    }
    drawLineBatch(inkBatch, *preparation.target, smoothEdges());
    // Each share is finished into the target's texture before the window draws again, and only
    // then: SFML 2.5 loses a multisampled target's drawing when the window's comes between.
    preparation.target->display();
}

// The first frame after the splash: the page as it was prepared shows from the finished
// picture, which becomes the board's picture. False when there is none for the page as it is.
bool showPreparedPicture(sf::RenderWindow& window, const Page& page) {
    PicturePreparation& preparation = app.picturePreparation;
    if (!preparation.target) return false;
    const bool samePage = preparation.view.page == app.book.current && preparation.view.offX == page.offX &&
                          preparation.view.offY == page.offY && preparation.view.zoom == page.zoom &&
                          preparation.chunks == page.chunks;
    if (!samePage) {
        endPicturePreparation();
        return false;
    }
    drawPreparedChunks(preparation.chunks.size());
    const sf::Sprite picture(preparation.target->getTexture());
    window.draw(picture, sf::RenderStates(sf::BlendNone));
    endPicturePreparation();
    // Letting go of the target leaves another graphics context current.
    if (!window.setActive(true)) {
        app.picture.outOfDate = true;
        return true;
    }
    capturePicture(window, page);
    return true;
}

// The background and the frozen chunks. Drawn through the walk when the ink changed, and
// captured once the pen has settled; otherwise shown as the captured picture, which a move of
// the page shifts and the eraser mends, each captured again (the eraser's work every few
// frames, and when it ends). Without frozen chunks the picture would be the clear colour
// alone, which the window shows already.
void drawFrozenChunks(sf::RenderWindow& window) {
    Page& page = currentPage();
    const std::size_t chunkCount = page.chunks.size();
    if (chunkCount <= 1) {
        app.picture.outOfDate = false;
        return;
    }
    const std::size_t last = chunkCount - 1;
    const PageView view = pageView(page);
    const std::optional<EraserHitBox> eraser = squareEraserThisFrame(app.canvasInput.pointer, pointerDown());
    const sf::Vector2i shift = pictureShift(page);
    if (!pictureFits(page)) app.picture.outOfDate = true;

    if (!app.picture.outOfDate && !eraser && shift == sf::Vector2i(0, 0) && app.picture.stale.empty()) {
        drawBoardPicture(window, shift);
        return;
    }
    markShownChunks(page, 1, last, view);
    erasedInk.clear();
    if (eraser) eraseShownChunks(page, 1, last, *eraser, view);
    if (!app.picture.outOfDate) {
        if (shift == sf::Vector2i(0, 0) && erasedInk.empty() && app.picture.stale.empty()) {
            drawBoardPicture(window, shift);
        } else {
            drawShiftedPicture(window, page, view, shift);
            const bool erasingOn =
                eraser && shift == sf::Vector2i(0, 0) && app.picture.stale.size() < mostStaleAreas;
            if (!erasingOn) capturePicture(window, page);
        }
    } else if (!showPreparedPicture(window, page)) {
        drawShownChunks(page, 1, last, view, window);
        const InputRecord& input = kitState.input;
        const bool settled = !input.leftHeld && !input.leftPressed && app.moving.driftX == 0 &&
                             app.moving.driftY == 0 && app.moving.resetFrame > 60 &&
                             app.pen.settleFrames <= 1;
        if (settled) capturePicture(window, page);
    }
    const sf::Vector2i shiftNow = pictureShift(page);
    for (const sf::IntRect& area : app.picture.dropping)
        app.picture.stale.push_back(sf::IntRect(rectPosition(area) - shiftNow, rectSize(area)));
    app.picture.dropping.clear();
}

void drawPageFlash(sf::RenderTarget& target) {
    if (app.book.pageFlash <= 0 || app.screenWidth <= 0 || app.screenHeight <= 0) return;
    sf::RectangleShape flash(
        sf::Vector2f(static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)));
    sf::Color fill = boardBackground();
    fill.a = static_cast<std::uint8_t>(std::min(app.book.pageFlash, 255));
    flash.setFillColor(fill);
    flash.setOutlineColor(kitState.style.lineColor);
    flash.setOutlineThickness(kitState.style.lineWidth);
    target.draw(flash, sf::RenderStates::Default);
    const auto faded =
        static_cast<std::int32_t>(static_cast<float>(app.book.pageFlash) - 20.0f * app.screenScale);
    app.book.pageFlash = std::max(faded, 0);
}

} // namespace

void drawChunks(std::size_t first, std::size_t last, sf::RenderTarget& target) {
    Page& page = currentPage();
    const PageView view = pageView(page);
    markShownChunks(page, first, last, view);
    if (const std::optional<EraserHitBox> eraser =
            squareEraserThisFrame(app.canvasInput.pointer, pointerDown()))
        eraseShownChunks(page, first, last, *eraser, view);
    drawShownChunks(page, first, last, view, target);
}

void prepareBoardPicture(const sf::RenderWindow& window, std::size_t chunks) {
    PicturePreparation& preparation = app.picturePreparation;
    const Page& page = currentPage();
    if (!preparation.target) {
        // Tried once: a page without frozen chunks, or a target the graphics cannot make with
        // the window's antialiasing, leaves the first frame to the walk.
        if (preparation.begun || page.chunks.size() <= 1) return;
        preparation.begun = true;
        sf::ContextSettings settings;
        setAntialiasingLevel(settings, antialiasingLevel(window.getSettings()));
        preparation.target.emplace();
        if (!createRenderTexture(*preparation.target, static_cast<unsigned>(app.screenWidth),
                                 static_cast<unsigned>(app.screenHeight), settings)) {
            preparation.target.reset();
            return;
        }
        preparation.chunks = page.chunks;
        preparation.view = {app.book.current, page.offX, page.offY, page.zoom};
        preparation.target->clear(boardBackground());
    }
    drawPreparedChunks(preparation.nextChunk + chunks);
}

void canvasFrame(sf::RenderWindow& window) {
    app.canvasInput.touchCount = kitState.input.touchCount;
    app.canvasInput.pointer = pointerPosition(window);
    moveFrame(app.canvasInput.pointer);
    // Before any ink is drawn: a lasso that reaches frozen ink marks the picture out of date.
    applyLasso();

    // The picture drawn whole replaces every pixel: then the clear is left out.
    const bool pictureCoversScreen =
        currentPage().chunks.size() > 1 && !app.picture.outOfDate && pictureFits(currentPage());
    if (!pictureCoversScreen) window.clear(boardBackground());
    kitState.style.lineCap = LineCap::Round;
    drawFrozenChunks(window);
    drawChunks(0, 0, window);
    if (!app.pen.liveStroke.empty()) {
        const bool released = !pointerDown();
        if (released) sampleRelease(window);
        drawLiveStroke(window);
        if (released) finishStroke();
    }
    eraserCursor(window, app.canvasInput.pointer, pointerDown());
    drawFadeLines(window);
    drawPageFlash(window);
}
