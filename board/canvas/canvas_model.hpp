// canvas_model.hpp: the two coordinate systems and the operations on the ink records
// (board/records/ink.hpp): chunks, extents, strokes and page changes.
//
// Whoever changes a chunk goes through editChunk, which copies a chunk still shared with an undo
// snapshot first, so a snapshot costs the chunk list and never a segment. The pen, the erasers,
// undo, the control centre's page buttons and the developer overlay call these.
#pragma once

#include "board/records/ink.hpp"
#include "platform/platform.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// ---- Coordinates ----

// The shown page's zoom / 100; 1 when there is no shown page or its zoom is not positive.
float zoomFactor();
// Board to screen: offset + board x zoom factor, rounded with halves away from zero.
std::int32_t toScreen(std::int32_t board, std::int32_t offset, float zoom);
// Screen to board: (screen - offset) / zoom factor, truncated toward zero.
std::int32_t toBoard(float screen, std::int32_t offset, float zoom);

// ---- Chunks and pages ----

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

// The page buttons. Each change flashes the board and empties the undo history; a new page
// is added only once the previous flash has faded, and there are at most 1001.
void previousPage();
void nextPage();
// "批注屏幕"'s page: a new page after the last one, shown at offset (0, 0) and zoom 100 with the
// flash of a page change, whose background is the picture (board/canvas/page_background.hpp
// holds and draws it). False, changing nothing, when the board holds 1001 pages already.
bool openScreenPage(std::shared_ptr<const ScreenPicture> picture);
// 1000 per frozen chunk plus the segments of chunk 0: what the developer overlay shows.
int segmentHandleCount();
