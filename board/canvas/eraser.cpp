// eraser.cpp: the square eraser's hit tests, the lasso's geometry, the cursor and erase-all.
//
// The square eraser erases while it is drawn over the ink: drawChunks hands each chunk it draws
// to squareEraseChunk before drawing what is left. The lasso collects one point per frame and
// is applied when the pointer is lifted. Both leave ink of other layers alone while the virtual
// board is open.
#include "board/canvas/eraser.hpp"

#include "board/canvas/ink_look.hpp"
#include "board/canvas/undo.hpp"
#include "board/canvas/virtual_board.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "kit/shapes.hpp"

#include <SFML/Graphics/ConvexShape.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

namespace {

// The pen rests this many frames after a palm.
constexpr std::int32_t palmPenLockFrames = 15;

// Drops the fraction toward zero, so 2.9 gives 2 and -2.9 gives -2.
std::int32_t truncated(float value) {
    return static_cast<std::int32_t>(value);
}

// Line ends are tested where toScreen puts them, rounded with halves away from zero: board x 3 at
// offset 10 and zoom 1.5 is 14.5 and becomes 15, where a fan's point would be truncated to 14.
sf::Vector2i roundedScreenPoint(std::int32_t x, std::int32_t y, std::int32_t offX, std::int32_t offY,
                                float zoom) {
    return {toScreen(x, offX, zoom), toScreen(y, offY, zoom)};
}

// Fans are drawn and tested at their truncated screen points.
sf::Vector2i truncatedScreenPoint(float x, float y, std::int32_t offX, std::int32_t offY, float zoom) {
    return {truncated(x * zoom + static_cast<float>(offX)), truncated(y * zoom + static_cast<float>(offY))};
}

} // namespace

// ---- When the eraser acts ----

bool eraserEngaged(std::int32_t tool, std::int32_t touchCount, bool drifting) {
    // A drifting page switches the eraser off whatever the tool or the contact count, so this
    // comes before both.
    if (drifting) return false;
    // From palmContacts contacts up, the eraser acts with whatever tool is chosen. With the eraser
    // tool itself, two or more contacts below that number leave it off.
    return (tool == toolbarEraser && touchCount <= 1) || touchCount >= palmContacts;
}

bool eraserEngagedNow() {
    return eraserEngaged(app.tools.current, app.canvasInput.touchCount,
                         app.moving.driftX != 0 || app.moving.driftY != 0);
}

// ---- The square eraser ----

std::int32_t eraserCursorUnit(std::int32_t eraserSize, float screenScale) {
    // The square cursor is three of these units wide and five high (squareEraserCursor).
    return truncated(static_cast<float>(eraserSize) * screenScale);
}

// Half the box is 1.5 by 2.5 units. The unit is divided by the zoom and the halves are multiplied
// by it again, so the box keeps nearly the same screen size at every zoom: size 20 at scale 1
// gives halves of 30 and 50 at zoom 100 (unit 20) and at zoom 200 (unit 10, times 2).
EraserHitBox squareEraserHitBox(sf::Vector2i pointer, std::int32_t eraserSize, std::int32_t zoom,
                                float screenScale) {
    // A zoom that is not positive counts as 100 percent, as in zoomFactor.
    const std::int32_t percent = zoom > 0 ? zoom : 100;
    const float z = static_cast<float>(percent) / 100.0f;
    // The division is done in whole numbers before the scale is applied, so some zooms shave the
    // box a little: size 20 at zoom 300 gives 6, and halves of 27 and 45 instead of 30 and 50.
    const std::int32_t unit = truncated(static_cast<float>(eraserSize * 100 / percent) * screenScale);
    EraserHitBox box;
    box.centre = pointer;
    box.halfWidth = static_cast<std::int32_t>(std::lround(1.5f * static_cast<float>(unit) * z));
    box.halfHeight = static_cast<std::int32_t>(std::lround(2.5f * static_cast<float>(unit) * z));
    return box;
}

// The comparisons are strict: a point exactly on the border is outside, and a box with a zero half
// holds no point.
bool insideHitBox(const EraserHitBox& box, sf::Vector2i point) {
    return point.x > box.centre.x - box.halfWidth && point.x < box.centre.x + box.halfWidth &&
           point.y > box.centre.y - box.halfHeight && point.y < box.centre.y + box.halfHeight;
}

// Only the two end points decide; the segment's width and the stretch between its ends play no
// part.
bool squareEraserHitsLine(const EraserHitBox& box, const Segment& segment, std::int32_t offX,
                          std::int32_t offY, float zoom) {
    return insideHitBox(box, roundedScreenPoint(segment.x0, segment.y0, offX, offY, zoom)) ||
           insideHitBox(box, roundedScreenPoint(segment.x1, segment.y1, offX, offY, zoom));
}

// The fan's common point comes first, then the end point of each of the `count` segments from
// `first` on, so the result holds count + 1 points, or none for a count of 0. squareEraserHitsFan
// relies on the common point being at index 0.
std::vector<sf::Vector2i> fanPolygon(const Segment* first, std::size_t count, std::int32_t offX,
                                     std::int32_t offY, float zoom) {
    std::vector<sf::Vector2i> polygon;
    if (count == 0) return polygon;
    polygon.reserve(count + 1);
    polygon.push_back(truncatedScreenPoint(first->fanX, first->fanY, offX, offY, zoom));
    for (std::size_t i = 0; i < count; ++i)
        polygon.push_back(truncatedScreenPoint(static_cast<float>(first[i].x1),
                                               static_cast<float>(first[i].y1), offX, offY, zoom));
    return polygon;
}

// A fan is a run of neighbouring segments with exactly equal fan points; the result is the index
// just past it. It is at least start + 1, so a loop that jumps to it always advances. `start` must
// be a valid index, and whether that segment is a fan segment at all is for the caller to check.
std::size_t fanEnd(const std::vector<Segment>& segments, std::size_t start) {
    std::size_t end = start + 1;
    while (end < segments.size() && segments[end].fanX == segments[start].fanX &&
           segments[end].fanY == segments[start].fanY)
        ++end;
    return end;
}

// A quick test before the exact ones: `points` comes from screenPointBox, already a pixel wider
// for rounding and truncation, so when this is false none of the points it covers can pass
// insideHitBox.
bool eraserBoxMeets(const EraserHitBox& box, const ScreenBox& points) {
    return points.left < static_cast<float>(box.centre.x + box.halfWidth) &&
           points.right > static_cast<float>(box.centre.x - box.halfWidth) &&
           points.top < static_cast<float>(box.centre.y + box.halfHeight) &&
           points.bottom > static_cast<float>(box.centre.y - box.halfHeight);
}

// The common point at index 0 is skipped: the eraser has to reach one of the fan's outer points.
// For an empty polygon the start is not advanced, which would step past the end.
bool squareEraserHitsFan(const EraserHitBox& box, const std::vector<sf::Vector2i>& polygon) {
    return std::any_of(polygon.begin() + (polygon.empty() ? 0 : 1), polygon.end(),
                       [&box](sf::Vector2i point) { return insideHitBox(box, point); });
}

// The box that erases in this frame, or none while the pointer is up or over a panel, another
// eraser shape is chosen, or the eraser is not engaged.
std::optional<EraserHitBox> squareEraserThisFrame(sf::Vector2i pointer, bool pointerDown) {
    if (!pointerDown || app.canvasInput.pointerOverUi || app.tools.eraserShape != squareEraserShape ||
        !eraserEngagedNow())
        return std::nullopt;
    // eraserCursor stores this size after the ink has been drawn, so a palm that lands or lifts
    // changes the hit box one frame later.
    return squareEraserHitBox(pointer, app.tools.eraserSize, currentPage().zoom, app.screenScale);
}

namespace {

// The pieces of a chunk that the box removes, as [begin, end) index pairs in order: single line
// segments and whole fans. Runs of segments whose points all lie away from the box are passed
// over whole.
std::vector<std::pair<std::size_t, std::size_t>> squareEraserHits(const Chunk& chunk, const EraserHitBox& box,
                                                                  std::int32_t offX, std::int32_t offY,
                                                                  float zoom) {
    std::vector<std::pair<std::size_t, std::size_t>> hits;
    const std::vector<Segment>& segments = chunk.segments;
    // This is null for a chunk without segments, but the loop below, the only place that uses it,
    // does not run then.
    const ChunkExtents* extents = chunkExtents(chunk);
    std::size_t i = 0;
    while (i < segments.size()) {
        // wholeRunAt gives no run when `i` is inside one, or when the run's last segment is a fan
        // segment with more segments after it. Such segments are tested one by one, so a skip
        // cannot land in the middle of a fan and split it.
        if (const std::optional<std::size_t> run = wholeRunAt(chunk, i);
            run && !eraserBoxMeets(box, screenPointBox(extents->runs[*run], offX, offY, zoom))) {
            // The last run may be shorter than extentRunLength, hence the limit.
            i = std::min(i + extentRunLength, segments.size());
            continue;
        }
        const Segment& segment = segments[i];
        if (isFanSegment(segment)) {
            // A fan is hit or spared as a whole; its first segment's layer decides for all of it.
            const std::size_t end = fanEnd(segments, i);
            if (currentLayerInk(segment) &&
                squareEraserHitsFan(box, fanPolygon(&segment, end - i, offX, offY, zoom)))
                hits.emplace_back(i, end);
            i = end;
        } else {
            if (currentLayerInk(segment) && squareEraserHitsLine(box, segment, offX, offY, zoom))
                hits.emplace_back(i, i + 1);
            ++i;
        }
    }
    // The pairs are in ascending order and do not overlap, which the removal in squareEraseChunk
    // depends on.
    return hits;
}

} // namespace

// Removes what the box hits from one chunk and says whether anything went. The removed segments
// are appended to `removed`, in their order, when the caller passes it.
bool squareEraseChunk(Page& page, std::size_t index, const EraserHitBox& box, std::vector<Segment>* removed) {
    if (index >= page.chunks.size()) return false;
    // The search only reads the chunk. editChunk is called after a hit is certain, because it may
    // copy the chunk and drops its extents.
    const auto hits = squareEraserHits(chunkAt(page, index), box, page.offX, page.offY, zoomFactor());
    if (hits.empty()) return false;
    if (removed) {
        const std::vector<Segment>& before = chunkAt(page, index).segments;
        for (const auto& [from, to] : hits)
            removed->insert(removed->end(), before.begin() + static_cast<std::ptrdiff_t>(from),
                            before.begin() + static_cast<std::ptrdiff_t>(to));
    }
    // The snapshot shares the chunk as it was; editChunk then copies it before the removal.
    if (app.eraser.strokeStarting) {
        // eraserCursor sets this flag while the pointer is up, so one press of the eraser makes
        // one undo step, taken at its first hit; a press that hits nothing makes none.
        app.eraser.strokeStarting = false;
        recordSnapshot(SnapshotKind::Eraser);
    }
    // The hit indices stay valid here, since a private copy holds the same segments in the same
    // order.
    std::vector<Segment>& segments = editChunk(page, index).segments;
    // The kept stretches between the hits are moved down in one pass. With 10 segments and hits
    // [2, 4) and [7, 8), `kept` starts at 2; segments 4 to 6 move to 2 to 4 and `kept` becomes 5;
    // segments 8 and 9 move to 5 and 6 and `kept` becomes 7, the new size. `kept` stays below
    // `from`, so no segment is overwritten before it has moved.
    std::size_t kept = hits.front().first;
    for (std::size_t h = 0; h < hits.size(); ++h) {
        const std::size_t from = hits[h].second;
        const std::size_t to = h + 1 < hits.size() ? hits[h + 1].first : segments.size();
        std::move(segments.begin() + static_cast<std::ptrdiff_t>(from),
                  segments.begin() + static_cast<std::ptrdiff_t>(to),
                  segments.begin() + static_cast<std::ptrdiff_t>(kept));
        kept += to - from;
    }
    segments.resize(kept);
    markInkUnsaved();
    return true;
}

// ---- The willow-leaf lasso ----

std::vector<sf::Vector2f> lassoPolygon(const std::vector<sf::Vector2i>& screenPoints, std::int32_t offX,
                                       std::int32_t offY, float zoom) {
    // The points become board units with their fractions kept, unlike toBoard, so the outline can
    // be compared with the ink directly.
    std::vector<sf::Vector2f> polygon;
    std::set<std::pair<long long, long long>> seen;
    for (const sf::Vector2i point : screenPoints) {
        const sf::Vector2f board(static_cast<float>(point.x - offX) / zoom,
                                 static_cast<float>(point.y - offY) / zoom);
        // Points equal to a thousandth of a board unit count as one. A later return to an earlier
        // point is dropped as well, not just a pointer that rests: screen x 301 at offset 100 and
        // zoom 2 is 100.5, with the key 100500.
        const auto key = std::make_pair(static_cast<long long>(board.x * 1000.0f),
                                        static_cast<long long>(board.y * 1000.0f));
        if (seen.insert(key).second) polygon.push_back(board);
    }
    // Fewer than three different points enclose nothing; the empty result tells applyLasso to
    // erase nothing.
    if (polygon.size() < 3) return {};
    // The first point is repeated at the end, so the tests can take each edge as points i and i +
    // 1 without wrapping round.
    if (polygon.front() != polygon.back()) polygon.push_back(polygon.front());
    return polygon;
}

// Counts how often a ray from the point toward larger x crosses the outline; an odd count is
// inside. In the square from (0, 0) to (10, 10), the ray from (5, 5) crosses only the side at x =
// 10, so the point is inside. The polygon must be closed, as lassoPolygon returns it.
bool pointInPolygon(sf::Vector2f point, const std::vector<sf::Vector2f>& polygon) {
    const double px = point.x;
    const double py = point.y;
    bool inside = false;
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i) {
        const double qx = polygon[i].x;
        const double qy = polygon[i].y;
        const double rx = polygon[i + 1].x;
        const double ry = polygon[i + 1].y;
        // On the edge (the cross product below 2): ink drawn along the outline is caught too.
        if (std::fabs((px - qx) * (ry - qy) - (rx - qx) * (py - qy)) < 2.0 && (px - rx) * (px - qx) <= 2.0 &&
            (py - ry) * (py - qy) <= 2.0)
            return true;
        // The crossing is worked out only when the edge's ends lie on different sides of py, so
        // level edges are skipped. An end at exactly py counts with the larger y values, so an
        // outline passing through the ray at a corner is counted once, not twice.
        if ((py < qy) != (py < ry) && px < (rx - qx) * (py - qy) / (ry - qy + 1e-12) + qx) inside = !inside;
    }
    return inside;
}

namespace {

// Tells on which side of the line pq the point r lies: 0 on it, 1 for a positive cross product, 2
// for a negative one. For p (0, 0) and q (10, 0), r (5, 5) gives 50 and so 1, and r (5, -5) gives
// 2.
int orientation(sf::Vector2f p, sf::Vector2f q, sf::Vector2f r) {
    const double cross = (static_cast<double>(q.x) - p.x) * (static_cast<double>(r.y) - p.y) -
                         (static_cast<double>(q.y) - p.y) * (static_cast<double>(r.x) - p.x);
    if (std::fabs(cross) < 0.000001) return 0;
    return cross > 0 ? 1 : 2;
}

// Whether p lies in the bounding box of ab widened by a thousandth on every side.
bool withinBox(sf::Vector2f p, sf::Vector2f a, sf::Vector2f b) {
    constexpr float margin = 0.001f;
    return p.x >= std::min(a.x, b.x) - margin && p.x <= std::max(a.x, b.x) + margin &&
           p.y >= std::min(a.y, b.y) - margin && p.y <= std::max(a.y, b.y) + margin;
}

} // namespace

bool segmentsIntersect(sf::Vector2f a, sf::Vector2f b, sf::Vector2f c, sf::Vector2f d) {
    const int o1 = orientation(a, b, c);
    const int o2 = orientation(a, b, d);
    const int o3 = orientation(c, d, a);
    const int o4 = orientation(c, d, b);
    // Each segment has its ends on different sides of the other's line; an end lying on the line
    // (0) also differs from one beside it, so touching counts.
    if (o1 != o2 && o3 != o4) return true;
    // Segments on one line give 0 throughout, and only their positions can tell: (0, 0) to (10, 0)
    // meets (5, 0) to (15, 0), because (5, 0) lies in the first one's box, but not (11, 0) to (15,
    // 0).
    return (o1 == 0 && withinBox(c, a, b)) || (o2 == 0 && withinBox(d, a, b)) ||
           (o3 == 0 && withinBox(a, c, d)) || (o4 == 0 && withinBox(b, c, d));
}

// A segment goes when both its ends are inside or when it crosses the outline, so one partly
// inside goes whole. Its fan point is not looked at: the lasso can take single segments out of a
// fan, which the square eraser does not.
bool lassoRemovesSegment(const Segment& segment, const std::vector<sf::Vector2f>& polygon) {
    const sf::Vector2f a(static_cast<float>(segment.x0), static_cast<float>(segment.y0));
    const sf::Vector2f b(static_cast<float>(segment.x1), static_cast<float>(segment.y1));
    if (pointInPolygon(a, polygon) && pointInPolygon(b, polygon)) return true;
    for (std::size_t i = 0; i + 1 < polygon.size(); ++i)
        if (segmentsIntersect(a, b, polygon[i], polygon[i + 1])) return true;
    return false;
}

namespace {

// The lasso's box in board units, widened by what its tests allow beyond the outline (a point
// within a cross product of 2 of an edge counts as on it): ink away from it cannot be caught.
InkExtent lassoReach(const std::vector<sf::Vector2f>& polygon) {
    constexpr float tolerance = 2.0f;
    // The box grows from the first point, so the polygon must not be empty; applyLasso returns
    // before this when it is.
    InkExtent box{polygon.front().x, polygon.front().y, polygon.front().x, polygon.front().y, 0.0f};
    for (const sf::Vector2f point : polygon) {
        box.left = std::min(box.left, point.x);
        box.top = std::min(box.top, point.y);
        box.right = std::max(box.right, point.x);
        box.bottom = std::max(box.bottom, point.y);
    }
    return {box.left - tolerance, box.top - tolerance, box.right + tolerance, box.bottom + tolerance, 0.0f};
}

// Boxes that merely touch count as reaching. Both are in board units, and the ink's width is left
// out, as in the exact test.
bool reaches(const InkExtent& extent, const InkExtent& box) {
    return extent.left <= box.right && extent.right >= box.left && extent.top <= box.bottom &&
           extent.bottom >= box.top;
}

// The indices, in order, of the chunk's segments of the current layer that the lasso catches.
// Runs of segments away from its box are passed over whole.
std::vector<std::size_t> lassoHits(const Chunk& chunk, const std::vector<sf::Vector2f>& polygon,
                                   const InkExtent& box) {
    std::vector<std::size_t> hits;
    const ChunkExtents* extents = chunkExtents(chunk);
    // A chunk without segments has no extents and ends here too.
    if (!extents || !reaches(extents->whole, box)) return hits;
    const std::vector<Segment>& segments = chunk.segments;
    std::size_t k = 0;
    while (k < segments.size()) {
        // A run that ends inside a fan can be skipped here without wholeRunAt, since the lasso
        // judges each segment by itself.
        if (k % extentRunLength == 0 && !reaches(extents->runs[k / extentRunLength], box)) {
            // This may step past the end on a short last run; the loop's condition then stops it.
            k += extentRunLength;
            continue;
        }
        if (currentLayerInk(segments[k]) && lassoRemovesSegment(segments[k], polygon)) hits.push_back(k);
        ++k;
    }
    return hits;
}

// Closes the gaps in one pass and keeps the order. `hits` must be ascending without repeats, as
// lassoHits returns it: of five segments with hits 1 and 3, segments 0, 2 and 4 end up at 0, 1 and
// 2.
void removeSegments(std::vector<Segment>& segments, const std::vector<std::size_t>& hits) {
    std::size_t next = 0;
    std::size_t kept = 0;
    for (std::size_t k = 0; k < segments.size(); ++k) {
        if (next < hits.size() && hits[next] == k) {
            ++next;
            continue;
        }
        segments[kept++] = segments[k];
    }
    segments.resize(kept);
}

} // namespace

// Acts once the lasso has more than two points and no button or touch is down any more. The
// collected screen points are converted with the page's offset and zoom of this moment.
void applyLasso() {
    const InputRecord& input = kitState.input;
    const bool pressed = input.leftHeld || input.rightHeld || input.middleHeld || input.leftPressed ||
                         input.rightPressed || input.middlePressed;
    if (app.tools.eraserShape != lassoEraserShape || app.eraser.lassoPoints.size() <= 2 || pressed ||
        app.canvasInput.touchCount != 0)
        return;
    Page& page = currentPage();
    const std::vector<sf::Vector2f> polygon =
        lassoPolygon(app.eraser.lassoPoints, page.offX, page.offY, zoomFactor());
    // Emptied before the check below, so an outline with too few different points is dropped as
    // well and does not run into the next one.
    app.eraser.lassoPoints.clear();
    if (polygon.empty()) return;

    const InkExtent box = lassoReach(polygon);
    bool erased = false;
    for (std::size_t i = 0; i < page.chunks.size(); ++i) {
        const std::vector<std::size_t> hits = lassoHits(chunkAt(page, i), polygon, box);
        // Chunks without a hit are left before editChunk, so they stay shared with the undo
        // snapshot.
        if (hits.empty()) continue;
        // One snapshot for the whole lasso, sharing every chunk as it was.
        if (!erased) recordSnapshot(SnapshotKind::Eraser);
        erased = true;
        removeSegments(editChunk(page, i).segments, hits);
        // The board's picture shows the frozen chunks as they were.
        if (i > 0) app.picture.outOfDate = true;
    }
    if (erased) markInkUnsaved();
}

// ---- Per frame and buttons ----

void eraserCursor(sf::RenderTarget& target, sf::Vector2i pointer, bool pointerDown) {
    // Runs after the ink has been drawn, so the size, the stroke flag and the lasso points set
    // here take effect from the next frame's erasing on.
    if (!eraserEngagedNow()) return;
    if (!pointerDown) {
        app.eraser.strokeStarting = true;
        return;
    }
    if (app.canvasInput.pointerOverUi) return;
    app.tools.optionsPanelOpen = false;
    kitState.style.fillColor =
        app.settings.whiteBoard ? sf::Color(150, 150, 150, 150) : sf::Color(250, 250, 250, 150);

    if (app.tools.eraserShape == squareEraserShape) {
        const bool palm = app.canvasInput.touchCount >= largeEraserContacts;
        // Set again in every palm frame, so the rest is counted from the last of them.
        if (palm) app.pen.lockFrames = palmPenLockFrames;
        app.tools.eraserSize = palm ? palmEraserBaseSize : eraserBaseSize;
        const sf::IntRect cursor = squareEraserCursor(pointer);
        const sf::Vector2f at(rectPosition(cursor));
        const sf::Vector2f size(rectSize(cursor));
        // The corner radius is at most one unit: a screen 1920 wide allows 12, so a unit of 20
        // gives 12 and a unit of 8 gives 8.
        const std::int32_t s = eraserCursorUnit(app.tools.eraserSize, app.screenScale);
        fillRoundRect(at.x, at.y, size.x, size.y, static_cast<float>(std::min(app.screenWidth / 150, s)),
                      target);
    } else if (app.tools.eraserShape == lassoEraserShape) {
        if (app.eraser.lassoPoints.empty()) app.eraser.lassoFirst = pointer;
        // One point is added per frame even when the pointer rests; lassoPolygon drops the
        // repeats.
        app.eraser.lassoPoints.push_back(pointer);
        if (app.eraser.lassoPoints.size() > 2) {
            // Two corners more than there are points: the first point is set before and after them
            // to close the shape.
            sf::ConvexShape outline(app.eraser.lassoPoints.size() + 2);
            outline.setPoint(0, sf::Vector2f(app.eraser.lassoFirst));
            for (std::size_t i = 0; i < app.eraser.lassoPoints.size(); ++i)
                outline.setPoint(i + 1, sf::Vector2f(app.eraser.lassoPoints[i]));
            outline.setPoint(app.eraser.lassoPoints.size() + 1, sf::Vector2f(app.eraser.lassoFirst));
            outline.setFillColor(sf::Color(250, 250, 250, 80));
            target.draw(outline, sf::RenderStates::Default);
        }
    }
}

// Chooses the size by the contact count itself, not by the stored eraserSize, so it fits the
// present frame. The halves are whole-number divisions: a unit of 21 gives a box 63 by 105 that
// starts 31 left of the pointer and 52 above it.
sf::IntRect squareEraserCursor(sf::Vector2i pointer) {
    const bool palm = app.canvasInput.touchCount >= largeEraserContacts;
    const std::int32_t s = eraserCursorUnit(palm ? palmEraserBaseSize : eraserBaseSize, app.screenScale);
    return sf::IntRect({pointer.x - 3 * s / 2, pointer.y - 5 * s / 2}, {3 * s, 5 * s});
}

namespace {

// A page with a frozen chunk counts as holding ink without a look at its segments; only a lone
// chunk 0 is checked.
bool pageHoldsInk(const Page& page) {
    return page.chunks.size() > 1 || (page.chunks.size() == 1 && !chunkAt(page, 0).segments.empty());
}

bool pageHoldsLayer(const Page& page, std::int32_t layer) {
    return std::any_of(page.chunks.begin(), page.chunks.end(), [layer](const ChunkRef& chunk) {
        return std::any_of(chunk->segments.begin(), chunk->segments.end(),
                           [layer](const Segment& segment) { return segment.layer == layer; });
    });
}

} // namespace

// Outside the virtual board the page is emptied. With it open, its own page is emptied and gets
// the stashed ink and view back, while on another page only the ink of the current layer
// generation goes. Snapshots are taken before the ink changes, so that undo can bring it back.
void eraseAll() {
    Page& page = currentPage();
    if (!app.book.normalBoard && app.book.current != app.book.virtualStashPage) {
        // The stash belongs to another page: here the virtual board's ink is told apart by its
        // layer, and the page's older ink stays.
        if (!pageHoldsLayer(page, app.book.layerGeneration)) return;
        recordSnapshot(SnapshotKind::EraseAll);
        removeLayerInk(page, app.book.layerGeneration);
        app.picture.outOfDate = true;
        markInkUnsaved();
        return;
    }
    if (pageHoldsInk(page)) {
        recordSnapshot(SnapshotKind::EraseAll);
        app.picture.outOfDate = true;
        clearPage(page);
        page.chunks.push_back(std::make_shared<Chunk>());
        markInkUnsaved();
    }
    if (!app.book.normalBoard) {
        // Only the list of chunk references is copied. The page then shares its chunks with the
        // stash, and editChunk copies one before a later change, so the stash keeps its ink.
        page.chunks = app.book.virtualStash.chunks;
        page.offX = app.book.virtualStash.offX;
        page.offY = app.book.virtualStash.offY;
        page.zoom = app.book.virtualStash.zoom;
        // The offset and zoom may have changed with the chunks.
        app.picture.outOfDate = true;
        markInkUnsaved();
    }
}
