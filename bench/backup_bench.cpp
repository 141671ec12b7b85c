// backup_bench.cpp: the backup of a 100,000-segment page, written and read back, and the time
// the user-interface thread spends handing the autosave worker its copy.
//
// Each measurement runs beside the simpler way it replaces: the save and the restore against a
// text stream writing and reading the same lines, the hand-over against a full copy of the
// page's segments. The files live in a temporary folder; the page cache holds them, so the
// figures are formatting, parsing and system calls rather than the disk.
#include "board/canvas/backup.hpp"
#include "board/shell/app_state.hpp"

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

void BM_SaveBackup(benchmark::State& state) {
    BackupCopy copy;
    copy.chunks = benchPage();
    for (auto _ : state) {
        // Each save is the newest, as the worker's are.
        copy.sequence = app.backup.newestWritten + 1;
        if (writeBackupCopy(copy, benchFile()) != BackupResult::Written) state.SkipWithError("save failed");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pageSegments));
}
BENCHMARK(BM_SaveBackup)->Unit(benchmark::kMillisecond);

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
    BackupCopy copy;
    copy.chunks = benchPage();
    copy.sequence = ~std::uint64_t{0};
    if (writeBackupCopy(copy, benchFile()) != BackupResult::Written) state.SkipWithError("save failed");
    const fs::path previous = fs::current_path();
    fs::current_path(benchRoot());
    for (auto _ : state) {
        app.pages = {Page{}};
        app.currentPage = 0;
        restoreBackup();
        benchmark::DoNotOptimize(currentPage().chunks.data());
    }
    fs::current_path(previous);
    {
        const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(pageSegments));
}
BENCHMARK(BM_RestoreBackup)->Unit(benchmark::kMillisecond);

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

// What a frame of the user-interface thread pays when the worker asks for its copy.
void BM_HandOverCopy(benchmark::State& state) {
    app.pages = {Page{}};
    app.currentPage = 0;
    currentPage().chunks = benchPage();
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
BENCHMARK(BM_HandOverCopy)->Unit(benchmark::kMicrosecond);

// The frame that follows: the next stroke copies chunk 0, which the worker still shares.
void BM_StrokeAfterHandOver(benchmark::State& state) {
    app.pages = {Page{}};
    app.currentPage = 0;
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
