// eraser.hpp: the square eraser, the willow-leaf lasso, the palm and erase-all.
//
// Erasers remove whole segments, never parts of one, and while the virtual board is open only
// the ink of its layer. drawChunks runs the square eraser's tests on every chunk it draws
// (squareEraseChunk); canvasFrame applies a finished lasso to every chunk before it draws
// (applyLasso), and draws the cursor and grows the lasso (eraserCursor); the eraser's options strip
// calls eraseAll. The geometry is plain functions, so tests call it without a window.
#pragma once

#include "board/canvas/canvas_model.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// Values of ToolSettings::eraserShape.
inline constexpr std::int32_t squareEraserShape = 0;
inline constexpr std::int32_t lassoEraserShape = 1;

// A palm: at least this many contacts erase whatever tool is selected.
inline constexpr std::int32_t palmContacts = 6;
// From this many contacts on the square grows to its palm size and the pen rests.
inline constexpr std::int32_t largeEraserContacts = 4;
inline constexpr std::int32_t eraserBaseSize = 20;
inline constexpr std::int32_t palmEraserBaseSize = 40;

// ---- When the eraser acts ----

// The eraser is engaged when the board is not drifting and either the eraser tool is selected
// with at most one contact or a palm is down; it erases while the pointer is down too.
bool eraserEngaged(std::int32_t tool, std::int32_t touchCount, bool drifting);
// The same from the board's state.
bool eraserEngagedNow();

// ---- The square eraser ----

// The screen rectangle the square eraser tests: points strictly inside the open box of these
// half sizes around the centre are hit.
struct EraserHitBox {
    sf::Vector2i centre;
    std::int32_t halfWidth = 0;
    std::int32_t halfHeight = 0;
};

// The cursor's base: trunc(eraserSize x screenScale); the cursor is 3s wide and 5s tall.
std::int32_t eraserCursorUnit(std::int32_t eraserSize, float screenScale);
// The tested box at the page's zoom (percent). The base size is divided by the zoom before it
// is scaled back, so the box matches the cursor within that integer division's rounding.
EraserHitBox squareEraserHitBox(sf::Vector2i pointer, std::int32_t eraserSize, std::int32_t zoom,
                                float screenScale);
bool insideHitBox(const EraserHitBox& box, sf::Vector2i point);

// A line segment is hit when either of its rounded screen end points is inside the box: a
// segment that only passes under the box with both ends outside survives.
bool squareEraserHitsLine(const EraserHitBox& box, const Segment& segment, std::int32_t offX,
                          std::int32_t offY, float zoom);
// A fan's polygon: its centre first, then every end point, as drawChunks draws it.
std::vector<sf::Vector2i> fanPolygon(const Segment* first, std::size_t count, std::int32_t offX,
                                     std::int32_t offY, float zoom);
// Index one past the fan that starts at `start`: the following segments with its centre.
std::size_t fanEnd(const std::vector<Segment>& segments, std::size_t start);
// The box reaches into the screen box (of a run of points): only then can it hit any of them.
bool eraserBoxMeets(const EraserHitBox& box, const ScreenBox& points);
// A fan is hit when any polygon point but the centre is inside the box.
bool squareEraserHitsFan(const EraserHitBox& box, const std::vector<sf::Vector2i>& polygon);

// The box the square eraser tests this frame at `pointer`, or nothing when it does not erase
// (not engaged, pointer up, the lasso selected, or the pointer over a panel).
std::optional<EraserHitBox> squareEraserThisFrame(sf::Vector2i pointer, bool pointerDown);
// Removes from chunk `index` of the page every segment and fan of the current layer that the
// box hits, keeping the order of the rest. The first removal of a drag records the eraser's
// undo snapshot. True when anything was removed, which is appended to `removed` when given.
// The canvas calls it for every chunk it draws.
bool squareEraseChunk(Page& page, std::size_t index, const EraserHitBox& box,
                      std::vector<Segment>* removed = nullptr);

// ---- The willow-leaf lasso ----

// The lasso in board coordinates, closed: repeated points dropped (the same to a thousandth),
// the first point appended again. Empty when fewer than three different points remain.
std::vector<sf::Vector2f> lassoPolygon(const std::vector<sf::Vector2i>& screenPoints, std::int32_t offX,
                                       std::int32_t offY, float zoom);
// Even-odd rule over a closed polygon (last point equal to the first); points on an edge, to
// within a cross product of 2, count as inside.
bool pointInPolygon(sf::Vector2f point, const std::vector<sf::Vector2f>& polygon);
// Whether segment ab meets segment cd, touching ends and collinear overlaps included.
bool segmentsIntersect(sf::Vector2f a, sf::Vector2f b, sf::Vector2f c, sf::Vector2f d);
// A segment goes when both its ends are inside the lasso or it crosses the lasso's outline.
bool lassoRemovesSegment(const Segment& segment, const std::vector<sf::Vector2f>& polygon);
// On the first frame without a press or a contact after a lasso was drawn, removes what it
// caught from every chunk of the current page, with one eraser undo snapshot when it caught
// anything, and forgets the lasso. canvasFrame calls it before it draws the ink.
void applyLasso();

// ---- Per frame and buttons ----

// Step 10 of canvasFrame: while the eraser is engaged and the pointer down (and not over a
// panel), the square's cursor or the growing lasso. A palm enlarges the square and rests the pen.
void eraserCursor(sf::RenderTarget& target, sf::Vector2i pointer, bool pointerDown);
// The square eraser's cursor at `pointer` (screen pixels), at the size eraserCursor gives it in
// this frame: the base size, or the palm's under many contacts.
sf::IntRect squareEraserCursor(sf::Vector2i pointer);

// "全部擦除": empties the current page, with an undo snapshot when there was anything on it.
// With the virtual board open it removes only the virtual board's ink.
void eraseAll();
