// canvas_model.hpp: the ink records (segments, chunks, pages), the two coordinate systems and
// the page operations.
//
// A page holds its segments in chunks of fewer than 1000 (unless one stroke alone is longer):
// chunk 0 is the active chunk that new strokes go to, the others are frozen and drawn once into
// the board's cache picture. Chunks are shared, read-only, between a page and its undo
// snapshots; whoever changes a chunk goes through editChunk, which copies a shared chunk first,
// so a snapshot costs the chunk list and never a segment. The pen, the erasers, undo, the
// control centre's page buttons and the developer overlay call these.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// One straight piece of ink in board coordinates: the page's own unzoomed integer space.
struct Segment {
    std::int32_t x0 = 0;
    std::int32_t y0 = 0;
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    // Alpha is always 255 when drawn.
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    // Board units; drawn as width x zoom factor pixels.
    float width = 0.0f;
    // Centre of a filled fan of the willow-leaf pen, in board units. A segment belongs to a fan
    // only when both are above 0; the pen writes -100 for none.
    float fanX = -100.0f;
    float fanY = -100.0f;
    // The layer generation current when it was drawn (the virtual board stamps its own).
    std::int32_t layer = 0;
};
// Segments are moved and copied as plain memory.
static_assert(std::is_trivially_copyable_v<Segment> && sizeof(Segment) == 44);

inline bool isFanSegment(const Segment& segment) {
    return segment.fanX > 0.0f && segment.fanY > 0.0f;
}

// Where a run of ink lies, in board units: the box around every point and fan centre of its
// segments, and the widest of their widths.
struct InkExtent {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float widest = 0.0f;
};

// A chunk's ink is also measured in runs of this many segments, in order.
inline constexpr std::size_t extentRunLength = 64;

struct ChunkExtents {
    InkExtent whole;
    std::vector<InkExtent> runs;
};

// The segments of one chunk, in drawing order.
struct Chunk {
    std::vector<Segment> segments;
    // Found by chunkExtents at its first call and kept, so that the canvas and the eraser can
    // pass over ink far from what they look at without reading its segments. editChunk
    // forgets them, as every change goes through there. Only the interface thread reads or
    // writes them.
    mutable std::optional<ChunkExtents> extents;
};

// A chunk as a page or a snapshot holds it. Never changed in place while shared. Every chunk
// is made as a (non-const) std::make_shared<Chunk>, so its sole holder may change it.
using ChunkRef = std::shared_ptr<const Chunk>;

inline constexpr int chunkCapacity = 1000;
inline constexpr int maxPageIndex = 1000;
// A page's zoom in percent, once the wheel or a pinch has changed it.
inline constexpr std::int32_t minimumZoom = 5;
inline constexpr std::int32_t maximumZoom = 400;

// One board page. The picture of its frozen chunks is the board's, not the page's (only the
// shown page needs one), so copying a page, as every undo snapshot does, copies chunk
// references and three numbers.
struct Page {
    // Chunk 0 is the active chunk; chunks 1.. are frozen. A page in use has at least one.
    std::vector<ChunkRef> chunks = {std::make_shared<Chunk>()};
    // Screen position of the board origin.
    std::int32_t offX = 0;
    std::int32_t offY = 0;
    // Percent; 5 to 400 once moved by the wheel or a pinch.
    std::int32_t zoom = 100;
};

// ---- Coordinates ----

// The shown page's zoom / 100; 1 when there is no shown page or its zoom is not positive.
float zoomFactor();
// Board to screen: offset + board x zoom factor, rounded with halves away from zero.
std::int32_t toScreen(std::int32_t board, std::int32_t offset, float zoom);
// Screen to board: (screen - offset) / zoom factor, truncated toward zero.
std::int32_t toBoard(float screen, std::int32_t offset, float zoom);

// ---- Chunks and pages ----

// The current page; the page list is never empty.
Page& currentPage();
// Chunk `index` of the page, ready to change: a chunk still shared with a snapshot (or the
// autosave's copy) is replaced by a private copy first.
Chunk& editChunk(Page& page, std::size_t index);
inline const Chunk& chunkAt(const Page& page, std::size_t index) {
    return *page.chunks[index];
}
// The chunk's extents; none for a chunk without segments.
const ChunkExtents* chunkExtents(const Chunk& chunk);
// The run that starts at segment `k` when the walk may pass over it whole: no fan reaches past
// its end. None when `k` starts no run.
std::optional<std::size_t> wholeRunAt(const Chunk& chunk, std::size_t k);
// An extent's points on the screen, a pixel wider all round for the rounding and truncation of
// each point.
struct ScreenBox {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};
ScreenBox screenPointBox(const InkExtent& extent, std::int32_t offX, std::int32_t offY, float zoom);

// Puts a finished stroke into chunk 0 of the page. When chunk 0 cannot take all of it (the
// counts together reach the capacity), chunk 0 is frozen unchanged at the end of the chunk
// list and the stroke goes whole into an emptied chunk 0; the result says whether that happened.
bool addStrokeToPage(Page& page, const std::vector<Segment>& stroke);
// addStrokeToPage on the current page; a freeze posts the new-chunk notice and marks the
// board's picture out of date.
void appendStroke(const std::vector<Segment>& stroke);
// The notice of a freeze; in developer mode it carries the page and chunk counts (the chunk
// count taken before the freeze).
std::string newChunkNoticeText(bool debugMode, std::size_t pageCount, std::size_t chunkCount);

// Drops every chunk and leaves the list empty; a page that stays in use gets one empty chunk.
void clearPage(Page& page);
// The page buttons. Each change flashes the board and empties the undo history; a new page
// is added only once the previous flash has faded, and there are at most 1001.
void previousPage();
void nextPage();
// 1000 per frozen chunk plus the segments of chunk 0: what the developer overlay shows.
int segmentHandleCount();
