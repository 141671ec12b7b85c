// ink_walk.cpp: the walk over the chunks: culling, the frame's shown chunks, the square
// eraser's pass and the drawing through one line batch.
#include "board/canvas/ink_walk.hpp"

#include "board/canvas/canvas_model.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/virtual_board.hpp"
#include "board/records/app_state.hpp"
#include "kit/line_batch.hpp"
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/ConvexShape.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The vertices of the ink being drawn; kept between frames so they are allocated once.
LineBatch inkBatch;
// Which frozen chunks this frame draws, kept between frames like the batch.
std::vector<char> chunkShown;

// Frozen chunks are tested for visibility by every hundredth segment.
constexpr std::size_t visibilityStride = 100;
// How far the pixels of a piece of ink may reach beyond its points and half its width: the
// capsule's quad and its smoothing.
constexpr int inkReach = 2;

bool smoothEdges() {
    return app.settings.antialiasing > 0;
}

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

sf::IntRect boundsOf(float left, float top, float right, float bottom, float radius) {
    const int x0 = static_cast<int>(std::floor(left - radius)) - inkReach;
    const int y0 = static_cast<int>(std::floor(top - radius)) - inkReach;
    const int x1 = static_cast<int>(std::ceil(right + radius)) + inkReach;
    const int y1 = static_cast<int>(std::ceil(bottom + radius)) + inkReach;
    return sf::IntRect({x0, y0}, {x1 - x0, y1 - y0});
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

// The box can hit the chunk only where the chunk has points.
bool mayHit(const Chunk& chunk, const EraserHitBox& box, const PageView& view) {
    const ChunkExtents* extents = chunkExtents(chunk);
    return extents && eraserBoxMeets(box, screenPointBox(extents->whole, view.offX, view.offY, view.zoom));
}

// Draws the fan that starts at `first` and returns the index after it.
std::size_t drawFan(const std::vector<Segment>& segments, std::size_t first, const PageView& view,
                    sf::RenderTarget& target) {
    const Segment& lead = segments[first];
    const std::size_t end = fanEnd(segments, first);
    if (end - first + 1 > 2) {
        drawInk(target);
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

bool reachesAnArea(const sf::IntRect& bounds, const std::vector<sf::IntRect>& areas) {
    return std::any_of(areas.begin(), areas.end(),
                       [&](const sf::IntRect& area) { return overlaps(bounds, area); });
}

} // namespace

PageView pageView(const Page& page) {
    return {page.offX, page.offY, zoomFactor(), static_cast<float>(app.screenWidth),
            static_cast<float>(app.screenHeight)};
}

// ---- Where each piece of ink lands ----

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

// A line is culled only when both its points lie left of and above the screen, or beyond both
// its right and its bottom edge.
bool pointsNeitherCulledNorBelowZero(const InkExtent& extent, const PageView& view) {
    const ScreenBox box = screenPointBox(extent, view.offX, view.offY, view.zoom);
    return box.left >= 0.0f && box.top >= 0.0f && (box.right <= view.width || box.bottom <= view.height);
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

// ---- The walk ----

const std::vector<char>& markShownChunks(const Page& page, std::size_t first, std::size_t last,
                                         const PageView& view) {
    chunkShown.assign(page.chunks.size(), 0);
    for (std::size_t i = first; i <= last && i < page.chunks.size(); ++i)
        chunkShown[i] = i == 0 || sampledSegmentsVisible(chunkAt(page, i), view);
    return chunkShown;
}

void eraseShownChunks(Page& page, std::size_t first, std::size_t last, const EraserHitBox& box,
                      const PageView& view, std::vector<Segment>* erasedInk) {
    for (std::size_t i = first; i <= last && i < page.chunks.size(); ++i) {
        if (!chunkShown[i] || !mayHit(chunkAt(page, i), box, view)) continue;
        const bool erased = squareEraseChunk(page, i, box, erasedInk);
        if (!erased || i == 0 || sampledSegmentsVisible(chunkAt(page, i), view)) continue;
        if (const std::optional<sf::IntRect> bounds = boundsOfAll(chunkAt(page, i).segments, view))
            app.picture.dropping.push_back(*bounds);
    }
}

void drawShownChunks(const Page& page, std::size_t first, std::size_t last, const PageView& view,
                     sf::RenderTarget& target, const std::vector<sf::IntRect>* within) {
    for (std::size_t i = first; i <= last && i < page.chunks.size(); ++i)
        if (chunkShown[i]) drawChunk(chunkAt(page, i), view, target, within);
    drawInk(target);
}

void drawChunk(const Chunk& chunk, const PageView& view, sf::RenderTarget& target,
               const std::vector<sf::IntRect>* within) {
    const ChunkExtents* extents = within ? chunkExtents(chunk) : nullptr;
    if (within && (!extents || !reachesAnArea(extentBounds(extents->whole, view), *within))) return;
    const std::vector<Segment>& segments = chunk.segments;
    std::size_t k = 0;
    while (k < segments.size()) {
        if (const std::optional<std::size_t> run = extents ? wholeRunAt(chunk, k) : std::nullopt;
            run && !reachesAnArea(extentBounds(extents->runs[*run], view), *within)) {
            k = std::min(k + extentRunLength, segments.size());
            continue;
        }
        const Segment& segment = segments[k];
        if (isFanSegment(segment)) {
            if (within && !reachesAnArea(fanBounds(segments, k, fanEnd(segments, k), view), *within)) {
                k = fanEnd(segments, k);
                continue;
            }
            k = drawFan(segments, k, view, target);
            continue;
        }
        const ScreenLine line = screenLine(segment, view);
        if (line.drawn && (!within || reachesAnArea(lineBounds(line), *within))) addLine(segment, line);
        ++k;
    }
}

void drawInk(sf::RenderTarget& target) {
    drawLineBatch(inkBatch, target, smoothEdges());
}
