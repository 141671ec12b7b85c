// canvas_model.cpp: coordinates, the chunking of strokes and the page operations.
#include "board/canvas/canvas_model.hpp"

#include "board/records/app_state.hpp"
#include "board/services/notifications.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <utility>

// ---- Coordinates ----

float zoomFactor() {
    if (app.book.current < 0 || static_cast<std::size_t>(app.book.current) >= app.book.pages.size())
        return 1.0f;
    const float zoom =
        static_cast<float>(app.book.pages[static_cast<std::size_t>(app.book.current)].zoom) / 100.0f;
    return zoom > 0.0f ? zoom : 1.0f;
}

std::int32_t toScreen(std::int32_t board, std::int32_t offset, float zoom) {
    return static_cast<std::int32_t>(
        std::lround(static_cast<float>(offset) + static_cast<float>(board) * zoom));
}

std::int32_t toBoard(float screen, std::int32_t offset, float zoom) {
    return static_cast<std::int32_t>((screen - static_cast<float>(offset)) / zoom);
}

namespace {

constexpr std::int32_t newChunkNoticeId = 4;

} // namespace

// ---- Chunks ----

Chunk& editChunk(Page& page, std::size_t index) {
    ChunkRef& held = page.chunks[index];
    if (held.use_count() != 1)
        held = std::make_shared<Chunk>(*held);
    else
        // The autosave worker lets go of its copy on its own thread: a count of 1 must also
        // make its last reads of the chunk visible before this thread writes to it.
        std::atomic_thread_fence(std::memory_order_acquire);
    // Every chunk is made non-const by make_shared, and this page is now its only holder, so
    // nobody else can see the change.
    Chunk& chunk = const_cast<Chunk&>(*held);
    chunk.extents.reset();
    return chunk;
}

namespace {

void includeSegment(InkExtent& extent, const Segment& segment) {
    auto include = [&extent](float x, float y) {
        extent.left = std::min(extent.left, x);
        extent.top = std::min(extent.top, y);
        extent.right = std::max(extent.right, x);
        extent.bottom = std::max(extent.bottom, y);
    };
    include(static_cast<float>(segment.x0), static_cast<float>(segment.y0));
    include(static_cast<float>(segment.x1), static_cast<float>(segment.y1));
    if (isFanSegment(segment)) include(segment.fanX, segment.fanY);
    extent.widest = std::max(extent.widest, segment.width);
}

InkExtent startingExtent(const Segment& segment) {
    const auto x = static_cast<float>(segment.x0);
    const auto y = static_cast<float>(segment.y0);
    return {x, y, x, y, segment.width};
}

} // namespace

const ChunkExtents* chunkExtents(const Chunk& chunk) {
    if (chunk.segments.empty()) return nullptr;
    if (chunk.extents) return &*chunk.extents;
    ChunkExtents extents;
    extents.whole = startingExtent(chunk.segments.front());
    extents.runs.reserve((chunk.segments.size() + extentRunLength - 1) / extentRunLength);
    for (std::size_t k = 0; k < chunk.segments.size(); ++k) {
        const Segment& segment = chunk.segments[k];
        if (k % extentRunLength == 0) extents.runs.push_back(startingExtent(segment));
        includeSegment(extents.runs.back(), segment);
        includeSegment(extents.whole, segment);
    }
    chunk.extents = std::move(extents);
    return &*chunk.extents;
}

std::optional<std::size_t> wholeRunAt(const Chunk& chunk, std::size_t k) {
    const std::vector<Segment>& segments = chunk.segments;
    if (k % extentRunLength != 0 || k >= segments.size()) return std::nullopt;
    const std::size_t end = std::min(k + extentRunLength, segments.size());
    if (end < segments.size() && isFanSegment(segments[end - 1])) return std::nullopt;
    return k / extentRunLength;
}

ScreenBox screenPointBox(const InkExtent& extent, std::int32_t offX, std::int32_t offY, float zoom) {
    return {extent.left * zoom + static_cast<float>(offX) - 1.0f,
            extent.top * zoom + static_cast<float>(offY) - 1.0f,
            extent.right * zoom + static_cast<float>(offX) + 1.0f,
            extent.bottom * zoom + static_cast<float>(offY) + 1.0f};
}

bool addStrokeToPage(Page& page, const std::vector<Segment>& stroke) {
    if (page.chunks.empty()) page.chunks.push_back(std::make_shared<Chunk>());
    const std::size_t held = chunkAt(page, 0).segments.size();
    const bool freeze = held + stroke.size() >= static_cast<std::size_t>(chunkCapacity);
    if (freeze) {
        // The frozen copy is the very chunk 0 (shared, not copied); chunk 0 starts afresh.
        page.chunks.push_back(page.chunks[0]);
        page.chunks[0] = std::make_shared<Chunk>();
    }
    // Chunk 0 is rebuilt at its exact new size rather than grown in place: the pen's undo
    // snapshot of the next stroke keeps this version, and a grown vector would keep up to half
    // of it as spare capacity in every snapshot.
    const std::vector<Segment>& before = chunkAt(page, 0).segments;
    auto active = std::make_shared<Chunk>();
    active->segments.reserve(before.size() + stroke.size());
    active->segments.insert(active->segments.end(), before.begin(), before.end());
    active->segments.insert(active->segments.end(), stroke.begin(), stroke.end());
    page.chunks[0] = std::move(active);
    return freeze;
}

std::string newChunkNoticeText(bool debugMode, std::size_t pageCount, std::size_t chunkCount) {
    std::string text = "Tivslate启用新的虚拟板书点";
    if (debugMode) text += "地址：0xc0-" + std::to_string(pageCount) + "-2x07-" + std::to_string(chunkCount);
    return text;
}

void appendStroke(const std::vector<Segment>& stroke) {
    Page& page = currentPage();
    const std::size_t chunkCount = page.chunks.size();
    if (!addStrokeToPage(page, stroke)) return;
    postUnaskedNotification(newChunkNoticeId,
                            newChunkNoticeText(app.settings.debugMode, app.book.pages.size(), chunkCount),
                            notificationInformation, app.settings.mainColor, 300);
    app.picture.outOfDate = true;
}

// ---- Pages ----

namespace {

// The board's picture belongs to the shown page: the next frame captures the new page's.
void showPage(std::int32_t index) {
    app.book.current = std::min(index, static_cast<std::int32_t>(app.book.pages.size()) - 1);
    app.book.pageFlash = 255;
    app.book.undoHistory.clear();
    app.picture.outOfDate = true;
}

} // namespace

void previousPage() {
    if (app.book.current > 0) showPage(app.book.current - 1);
}

bool openScreenPage(std::shared_ptr<const ScreenPicture> picture) {
    if (app.book.lastIndex >= maxPageIndex) return false;
    app.book.lastIndex += 1;
    Page page;
    page.hasScreenPicture = true;
    app.book.pages.push_back(std::move(page));
    app.screenPictures.held[app.book.lastIndex] = HeldScreenPicture{std::move(picture), std::nullopt, false};
    showPage(app.book.lastIndex);
    return true;
}

void nextPage() {
    if (app.book.current < app.book.lastIndex) {
        showPage(app.book.current + 1);
    } else if (app.book.current == app.book.lastIndex && app.book.pageFlash < 1 &&
               app.book.lastIndex < maxPageIndex) {
        app.book.lastIndex += 1;
        app.book.pages.emplace_back();
        showPage(app.book.current + 1);
        Page& page = currentPage();
        page.offX = 0;
        page.offY = 0;
    }
}

int segmentHandleCount() {
    const Page& page = currentPage();
    if (page.chunks.empty()) return 0;
    return chunkCapacity * (static_cast<int>(page.chunks.size()) - 1) +
           static_cast<int>(chunkAt(page, 0).segments.size());
}
