// ink.hpp: the ink records: segments, chunks and pages, and the limits of their counts and zoom.
//
// A page holds its segments in chunks of fewer than 1000 (unless one stroke alone is longer):
// chunk 0 is the active chunk that new strokes go to, the others are frozen and drawn once into
// the board's cache picture. Chunks are shared, read-only, between a page and its undo
// snapshots; whoever changes a chunk goes through editChunk (board/canvas/canvas_model.hpp),
// which copies a shared chunk first, so a snapshot costs the chunk list and never a segment.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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
// references, three numbers and a flag.
struct Page {
    // Chunk 0 is the active chunk; chunks 1.. are frozen. A page in use has at least one.
    std::vector<ChunkRef> chunks = {std::make_shared<Chunk>()};
    // Screen position of the board origin.
    std::int32_t offX = 0;
    std::int32_t offY = 0;
    // Percent; 5 to 400 once moved by the wheel or a pinch.
    std::int32_t zoom = 100;
    // The page shows a picture of the screen under its ink ("批注屏幕"). The board holds the
    // picture apart from the page (ScreenPictures), so a copy of the page carries none.
    bool hasScreenPicture = false;
};

// Drops every chunk and leaves the list empty; a page that stays in use gets one empty chunk.
inline void clearPage(Page& page) {
    page.chunks.clear();
}
