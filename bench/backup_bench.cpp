// backup_bench.cpp: the backup file and the page file of boards of 100,000-segment pages,
// written and read back, and the time the user-interface thread spends handing the autosave
// worker its copy.
//
// Each measurement runs beside the simpler way it replaces: the save of every page against
// the save of the shown page alone (the backup file without the page file) and against a text
// stream writing the same lines; the restore against a text stream reading them; the
// hand-over of every page against the hand-over of the shown page alone and against a full
// copy of the page's segments. The files live in a temporary folder; the page cache holds
// them, so the figures are formatting, parsing and system calls rather than the disk.
#include "board/canvas/canvas_model.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "platform/platform.hpp"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t pageSegments = 100000;

fs::path benchRoot() {
    return fs::temp_directory_path() / ("backup_bench." + std::to_string(getpid()));
}

void removeBenchRoot() {
    std::error_code error;
    fs::remove_all(benchRoot(), error);
}

// Pen-like ink: short segments, soft-pen widths, 999 to a chunk.
std::vector<ChunkRef> benchPage() {
    std::vector<ChunkRef> chunks;
    for (std::size_t done = 0; done < pageSegments;) {
        auto chunk = std::make_shared<Chunk>();
        for (std::size_t i = 0; i < 999 && done < pageSegments; ++i, ++done) {
            Segment segment;
            segment.x0 = static_cast<std::int32_t>(done % 1900);
            segment.y0 = static_cast<std::int32_t>(done / 1900 * 7 % 1000);
            segment.x1 = segment.x0 + 3;
            segment.y1 = segment.y0 + 2;
            segment.red = 255;
            segment.green = 200;
            segment.blue = 100;
            segment.width = done % 3 == 0 ? 4.6666665f : 7.0f;
            chunk->segments.push_back(segment);
        }
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

const std::string& benchFile() {
    static const std::string path = [] {
        fs::create_directories(benchRoot());
        std::atexit(removeBenchRoot);
        return (benchRoot() / backupFileName).string();
    }();
    return path;
}

// A board of `pages` pages (range 0) of pen-like ink, `inkPages` of them (range 1) with a
// 100,000-segment page each and the others empty, the last inked page shown.
void showBenchBoard(std::size_t pages, std::size_t inkPages) {
    static const std::vector<ChunkRef> ink = benchPage();
    app.book.pages.assign(pages, Page{});
    for (std::size_t i = 0; i < inkPages; ++i)
        app.book.pages[i].chunks = ink;
    app.book.current = static_cast<std::int32_t>(inkPages) - 1;
    app.book.lastIndex = static_cast<std::int32_t>(pages) - 1;
    const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
    app.backup.savedPages.clear();
}

// One page changed since the last save: the shown one, written to both files. The other
// pages' text is kept from the first save.
void BM_SaveBackup(benchmark::State& state) {
    showBenchBoard(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    if (writeBackupCopy(takeBackupCopy(), benchFile()) != BackupResult::Written)
        state.SkipWithError("save failed");
    for (auto _ : state) {
        // The stroke that triggers the save: a new chunk 0 on the shown page.
        state.PauseTiming();
        editChunk(currentPage(), 0);
        const BackupCopy copy = takeBackupCopy();
        state.ResumeTiming();
        if (writeBackupCopy(copy, benchFile()) != BackupResult::Written) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pageSegments));
}
BENCHMARK(BM_SaveBackup)->Args({1, 1})->Args({10, 10})->Args({1001, 10})->Unit(benchmark::kMillisecond);

// Every page changed since the last save (the first save after a start): each is formatted.
void BM_SaveBackupEveryPageChanged(benchmark::State& state) {
    showBenchBoard(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
            app.backup.savedPages.clear();
        }
        const BackupCopy copy = takeBackupCopy();
        state.ResumeTiming();
        if (writeBackupCopy(copy, benchFile()) != BackupResult::Written) state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveBackupEveryPageChanged)->Args({10, 10})->Unit(benchmark::kMillisecond);

// What the save was before the page file: the shown page's lines alone, through the same
// atomic replacement.
void BM_SaveCurrentPageOnly(benchmark::State& state) {
    const std::vector<ChunkRef> chunks = benchPage();
    for (auto _ : state)
        if (!replaceFileAtomically(benchFile(), backupText(chunks))) state.SkipWithError("save failed");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pageSegments));
}
BENCHMARK(BM_SaveCurrentPageOnly)->Unit(benchmark::kMillisecond);

// The simpler way: the lines written straight through a text stream, in place.
void BM_SaveThroughStream(benchmark::State& state) {
    const std::vector<ChunkRef> chunks = benchPage();
    for (auto _ : state) {
        std::ofstream out(benchFile());
        for (std::size_t i = 0; i < chunks.size(); ++i)
            for (const Segment& s : chunks[i]->segments)
                out << i << ' ' << s.x0 << ' ' << s.y0 << ' ' << s.x1 << ' ' << s.y1 << ' ' << s.red << ' '
                    << s.green << ' ' << s.blue << ' ' << s.width << '\n';
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pageSegments));
}
BENCHMARK(BM_SaveThroughStream)->Unit(benchmark::kMillisecond);

void BM_RestoreBackup(benchmark::State& state) {
    showBenchBoard(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    if (writeBackupCopy(takeBackupCopy(), benchFile()) != BackupResult::Written)
        state.SkipWithError("save failed");
    const fs::path previous = fs::current_path();
    fs::current_path(benchRoot());
    for (auto _ : state) {
        app.book.pages = {Page{}};
        app.book.current = 0;
        restoreBackup();
        benchmark::DoNotOptimize(currentPage().chunks.data());
    }
    fs::current_path(previous);
    {
        const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    state.SetItemsProcessed(state.iterations() * state.range(1) * static_cast<std::int64_t>(pageSegments));
}
// One page (the backup file and a one-page page file) and ten pages of ink.
BENCHMARK(BM_RestoreBackup)->Args({1, 1})->Args({10, 10})->Unit(benchmark::kMillisecond);

// The simpler way: nine values at a time through a text stream.
void BM_RestoreThroughStream(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(benchFile());
        std::vector<std::vector<Segment>> chunks(1);
        int index = 0;
        Segment s;
        while (in >> index >> s.x0 >> s.y0 >> s.x1 >> s.y1 >> s.red >> s.green >> s.blue >> s.width) {
            if (index < 0 || index >= backupChunkLimit) break;
            while (chunks.size() <= static_cast<std::size_t>(index))
                chunks.emplace_back();
            chunks[static_cast<std::size_t>(index)].push_back(s);
        }
        benchmark::DoNotOptimize(chunks.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pageSegments));
}
BENCHMARK(BM_RestoreThroughStream)->Unit(benchmark::kMillisecond);

// What a frame of the user-interface thread pays when the worker asks for its copy: the shown
// page's chunk list, and the other pages compared with the last save. Boards of 1, 10 and 1001
// pages with the shown page's ink alone changed since the last save.
void BM_HandOverCopy(benchmark::State& state) {
    showBenchBoard(static_cast<std::size_t>(state.range(0)), static_cast<std::size_t>(state.range(1)));
    if (writeBackupCopy(takeBackupCopy(), benchFile()) != BackupResult::Written)
        state.SkipWithError("save failed");
    editChunk(currentPage(), 0);
    for (auto _ : state) {
        {
            const std::lock_guard<std::mutex> lock(app.backup.handOver);
            app.backup.copyRequested = true;
            app.backup.copyReady = false;
        }
        serveBackupCopy();
        state.PauseTiming();
        app.backup.copy = BackupCopy{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HandOverCopy)->Args({1, 1})->Args({10, 10})->Args({1001, 10})->Unit(benchmark::kMicrosecond);

// The hand-over before the page file: the shown page's chunk list alone, under the same lock.
void BM_HandOverCurrentPageOnly(benchmark::State& state) {
    showBenchBoard(1, 1);
    for (auto _ : state) {
        {
            const std::lock_guard<std::mutex> lock(app.backup.handOver);
            app.backup.copyRequested = true;
            app.backup.copyReady = false;
        }
        {
            const std::lock_guard<std::mutex> lock(app.backup.handOver);
            app.backup.copy.chunks = currentPage().chunks;
            app.backup.copy.sequence += 1;
            app.backup.copyReady = true;
        }
        state.PauseTiming();
        app.backup.copy = BackupCopy{};
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HandOverCurrentPageOnly)->Unit(benchmark::kMicrosecond);

// The frame that follows: the next stroke copies chunk 0, which the worker still shares.
void BM_StrokeAfterHandOver(benchmark::State& state) {
    app.book.pages = {Page{}};
    app.book.current = 0;
    std::vector<ChunkRef> chunks = benchPage();
    const std::vector<Segment> stroke(1);
    for (auto _ : state) {
        state.PauseTiming();
        currentPage().chunks = chunks;
        const BackupCopy held = takeBackupCopy();
        state.ResumeTiming();
        Chunk& active = editChunk(currentPage(), 0);
        benchmark::DoNotOptimize(active.segments.data());
    }
}
BENCHMARK(BM_StrokeAfterHandOver)->Unit(benchmark::kMicrosecond);

// The simpler way: the user-interface thread copies every segment of the page.
void BM_FullPageCopy(benchmark::State& state) {
    const std::vector<ChunkRef> chunks = benchPage();
    for (auto _ : state) {
        std::vector<Chunk> copy;
        copy.reserve(chunks.size());
        for (const ChunkRef& chunk : chunks)
            copy.push_back(*chunk);
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_FullPageCopy)->Unit(benchmark::kMicrosecond);

} // namespace
