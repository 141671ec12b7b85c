// undo_snapshot_bench.cpp: the heap that 1000 undo snapshots of a 100,000-segment page (100
// chunks of 1000) add, against snapshots that copy every segment, measured side by side.
//
// Two ways of filling the history: 1000 snapshots of a page that does not change, and 1000
// pen strokes of 10 segments, each after its snapshot, as a teacher writes (every stroke
// changes chunk 0 and every hundredth freezes it). The heap in use is read from the allocator
// (mallinfo2) before and after; the counters are in bytes. Full copies are measured for 20
// snapshots and scaled to 1000, since 1000 of them would need over 4 GB.
#include "board/canvas/undo.hpp"
#include "board/records/app_state.hpp"

#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

constexpr std::size_t pageChunks = 100;
constexpr std::size_t chunkSegments = 1000;
constexpr int snapshotCount = 1000;
constexpr int fullCopyCount = 20;

double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd);
}

std::vector<Segment> strokeOf(std::size_t count, std::int32_t x) {
    std::vector<Segment> stroke(count);
    for (std::size_t i = 0; i < count; ++i) {
        stroke[i].x0 = x + static_cast<std::int32_t>(i);
        stroke[i].x1 = stroke[i].x0 + 1;
        stroke[i].width = 5.0f;
    }
    return stroke;
}

// A page of 100 full chunks, chunk 0 among them, and an empty history.
void fillPage() {
    app.book.undoHistory.clear();
    app.book.undoHistory.shrink_to_fit();
    app.book.pages = {Page{}};
    app.book.current = 0;
    Page& page = currentPage();
    page.chunks.clear();
    for (std::size_t c = 0; c < pageChunks; ++c) {
        Chunk chunk;
        chunk.segments = strokeOf(chunkSegments, static_cast<std::int32_t>(c * chunkSegments));
        page.chunks.push_back(std::make_shared<const Chunk>(std::move(chunk)));
    }
}

// A snapshot as a plain page copy would make it: every chunk copied.
Page fullCopy(const Page& page) {
    Page copy = page;
    for (ChunkRef& chunk : copy.chunks)
        chunk = std::make_shared<const Chunk>(*chunk);
    return copy;
}

void snapshotsOfAStillPage(benchmark::State& state) {
    for (auto _ : state) {
        fillPage();
        const double before = heapInUse();
        for (int i = 0; i < snapshotCount; ++i)
            recordSnapshot(SnapshotKind::Pen);
        state.counters["added"] = heapInUse() - before;
    }
}
BENCHMARK(snapshotsOfAStillPage)->Iterations(1)->Unit(benchmark::kMillisecond);

void snapshotsWhileWriting(benchmark::State& state) {
    for (auto _ : state) {
        fillPage();
        const double before = heapInUse();
        for (int i = 0; i < snapshotCount; ++i) {
            recordSnapshot(SnapshotKind::Pen);
            appendStroke(strokeOf(10, i * 10));
        }
        const double added = heapInUse() - before;
        // The strokes themselves stay on the page whatever undo keeps.
        const double strokes = static_cast<double>(snapshotCount * 10 * sizeof(Segment));
        state.counters["added"] = added;
        state.counters["addedBeyondTheInk"] = added - strokes;
        state.counters["chunks"] = static_cast<double>(currentPage().chunks.size());
    }
}
BENCHMARK(snapshotsWhileWriting)->Iterations(1)->Unit(benchmark::kMillisecond);

void fullCopySnapshots(benchmark::State& state) {
    for (auto _ : state) {
        fillPage();
        std::vector<Page> copies;
        const double before = heapInUse();
        for (int i = 0; i < fullCopyCount; ++i)
            copies.push_back(fullCopy(currentPage()));
        state.counters["addedPer1000"] = (heapInUse() - before) * (snapshotCount / fullCopyCount);
    }
}
BENCHMARK(fullCopySnapshots)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
