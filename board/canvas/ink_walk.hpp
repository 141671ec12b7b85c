// ink_walk.hpp: the walk over a page's chunks, shared by the canvas's frame and the board's
// picture: where each piece of ink lands on the screen and which pixels it can touch (the
// culling), which chunks a frame shows, the square eraser's pass over them, and their drawing.
//
// Ink goes out through one line batch (kit/line_batch.hpp) rather than three shapes per
// segment; a fan, drawn as its own shape, first sends out the lines before it, so the order of
// the ink on screen stays the order of the segments.
#pragma once

#include "board/canvas/eraser.hpp"
#include "board/records/ink.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// A page's offset and zoom, and the screen it is shown on.
struct PageView {
    std::int32_t offX = 0;
    std::int32_t offY = 0;
    float zoom = 1.0f;
    float width = 0.0f;
    float height = 0.0f;
};

// The page as the screen shows it now.
PageView pageView(const Page& page);

// ---- Where each piece of ink lands ----

// A frozen chunk is shown when one of its sampled segments (every hundredth) lies on the screen.
bool sampledSegmentsVisible(const Chunk& chunk, const PageView& view);

// A line segment as the walk draws it: its screen points and width, and whether it is drawn
// at all (the walk culls some that lie off the screen).
struct ScreenLine {
    sf::Vector2f from;
    sf::Vector2f to;
    float width = 1.0f;
    bool drawn = false;
    // Ink of an earlier layer is truncated; below zero that is no plain shift of the page.
    bool truncatedBelowZero = false;
};

ScreenLine screenLine(const Segment& segment, const PageView& view);
// The pixels a line can touch, drawn or not.
sf::IntRect lineBounds(const ScreenLine& line);
// The pixels the fan of segments[first, end) can touch.
sf::IntRect fanBounds(const std::vector<Segment>& segments, std::size_t first, std::size_t end,
                      const PageView& view);
// A point of the fan before truncation lies left of or above the screen's edge. Truncation goes
// toward zero, so there a shift of the page is no shift of the point.
bool fanBelowZero(const std::vector<Segment>& segments, std::size_t first, std::size_t end,
                  const PageView& view);
// The pixels any ink of the extent can touch, drawn or not.
sf::IntRect extentBounds(const InkExtent& extent, const PageView& view);
// No point of the extent lies left of or above the screen, nor beyond both its right and its
// bottom edge: none is below zero, and no line or fan of it is culled.
bool pointsNeitherCulledNorBelowZero(const InkExtent& extent, const PageView& view);
// The pixels any of the segments can touch; none without segments.
std::optional<sf::IntRect> boundsOfAll(const std::vector<Segment>& segments, const PageView& view);
bool overlaps(const sf::IntRect& a, const sf::IntRect& b);
sf::IntRect unionOf(const sf::IntRect& a, const sf::IntRect& b);

// ---- The walk ----

// Marks which of chunks first..last this frame draws: chunk 0 always, a frozen chunk when one
// of its sampled segments lies on the screen. Returns the marks, one per chunk of the page.
const std::vector<char>& markShownChunks(const Page& page, std::size_t first, std::size_t last,
                                         const PageView& view);
// The square eraser removes what it passes over from every marked chunk, before the rest is
// drawn; what it removed is added to `erasedInk` when one is given. A frozen chunk that lost ink and is no
// longer shown by its sampled segments goes to the board's picture's dropped chunks, to be drawn anew from
// the next frame on.
void eraseShownChunks(Page& page, std::size_t first, std::size_t last, const EraserHitBox& box,
                      const PageView& view, std::vector<Segment>* erasedInk);
// Draws the marked chunks of first..last; with `within`, only the pieces whose pixels can reach
// into one of those areas (the rest would land where the board's picture goes over them).
void drawShownChunks(const Page& page, std::size_t first, std::size_t last, const PageView& view,
                     sf::RenderTarget& target, const std::vector<sf::IntRect>* within = nullptr);
// Adds one chunk's ink to the batch, which drawInk sends out.
void drawChunk(const Chunk& chunk, const PageView& view, sf::RenderTarget& target,
               const std::vector<sf::IntRect>* within = nullptr);
void drawInk(sf::RenderTarget& target);
