// pdf_export_bench.cpp: the PDF export of a 100,000-segment page and of 1001 pages: the
// document's making on the worker, and what the user-interface thread pays for the press.
//
// Side by side in one run: the document against the backup text of the same ink (the other
// whole-board writer), and the press (copy, busy notice, worker start) against a frame of
// 16.7 ms and against making the document on the user-interface thread, the simpler way. The
// files go to a temporary documents folder; the page cache holds them.
#include "board/canvas/pdf_export.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t bigPageSegments = 100000;
constexpr std::size_t pageCount = 1001;
// A page of a lesson: a few hundred strokes' worth.
constexpr std::size_t lessonPageSegments = 300;

// Pen-like ink: short joined segments, soft-pen widths, a few colours, 999 to a chunk.
std::vector<ChunkRef> benchPage(std::size_t segments, std::uint32_t seed) {
    std::vector<ChunkRef> chunks;
    for (std::size_t done = 0; done < segments;) {
        auto chunk = std::make_shared<Chunk>();
        for (std::size_t i = 0; i < 999 && done < segments; ++i, ++done) {
            Segment segment;
            segment.x0 = static_cast<std::int32_t>((done * 3 + seed) % 1900);
            segment.y0 = static_cast<std::int32_t>((done / 600 * 11 + seed) % 1060);
            segment.x1 = segment.x0 + 3;
            segment.y1 = segment.y0 + (done % 5 == 0 ? 2 : 0);
            segment.red = done / 2000 % 2 == 0 ? 255 : 97;
            segment.green = 255;
            segment.blue = done / 2000 % 2 == 0 ? 255 : 210;
            segment.width = done % 3 == 0 ? 4.6666665f : 7.0f;
            chunk->segments.push_back(segment);
        }
        chunks.push_back(std::move(chunk));
    }
    if (chunks.empty()) chunks.push_back(std::make_shared<Chunk>());
    // The active chunk is chunk 0.
    std::rotate(chunks.begin(), chunks.end() - 1, chunks.end());
    return chunks;
}

ExportInk bigPageInk() {
    ExportInk ink;
    ink.pages.push_back(benchPage(bigPageSegments, 0));
    ink.screenWidth = 1920;
    ink.screenHeight = 1080;
    return ink;
}

ExportInk manyPagesInk() {
    ExportInk ink;
    for (std::size_t page = 0; page < pageCount; ++page)
        ink.pages.push_back(benchPage(lessonPageSegments, static_cast<std::uint32_t>(page * 37)));
    ink.screenWidth = 1920;
    ink.screenHeight = 1080;
    return ink;
}

void useBoard(const ExportInk& ink) {
    app.book.pages.clear();
    for (const std::vector<ChunkRef>& chunks : ink.pages) {
        Page page;
        page.chunks = chunks;
        app.book.pages.push_back(page);
    }
    app.book.current = 0;
    app.book.lastIndex = static_cast<std::int32_t>(app.book.pages.size()) - 1;
    app.screenWidth = ink.screenWidth;
    app.screenHeight = ink.screenHeight;
}

const fs::path& benchHome() {
    static const fs::path home = [] {
        const fs::path folder = fs::temp_directory_path() / ("pdf_export_bench." + std::to_string(getpid()));
        fs::create_directories(folder / "Documents");
        setenv("HOME", folder.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        std::atexit([] {
            std::error_code error;
            fs::remove_all(fs::temp_directory_path() / ("pdf_export_bench." + std::to_string(getpid())),
                           error);
        });
        return folder;
    }();
    return home;
}

std::size_t segmentsOf(const ExportInk& ink) {
    std::size_t segments = 0;
    for (const std::vector<ChunkRef>& chunks : ink.pages)
        for (const ChunkRef& chunk : chunks)
            segments += chunk->segments.size();
    return segments;
}

// ---- The document, on the worker ----

void buildDocument(benchmark::State& state, const ExportInk& ink) {
    std::string document;
    for (auto _ : state) {
        if (!buildPdfDocument(ink, document)) state.SkipWithError("no document");
        benchmark::DoNotOptimize(document.data());
    }
    state.counters["bytes"] = static_cast<double>(document.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(segmentsOf(ink)));
}

void backupTextOf(benchmark::State& state, const ExportInk& ink) {
    for (auto _ : state)
        for (const std::vector<ChunkRef>& chunks : ink.pages) {
            const std::string text = backupText(chunks);
            benchmark::DoNotOptimize(text.data());
        }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(segmentsOf(ink)));
}

void BM_DocumentOf100kSegments(benchmark::State& state) {
    buildDocument(state, bigPageInk());
}
BENCHMARK(BM_DocumentOf100kSegments)->Unit(benchmark::kMillisecond);

void BM_BackupTextOf100kSegments(benchmark::State& state) {
    backupTextOf(state, bigPageInk());
}
BENCHMARK(BM_BackupTextOf100kSegments)->Unit(benchmark::kMillisecond);

void BM_DocumentOf1001Pages(benchmark::State& state) {
    buildDocument(state, manyPagesInk());
}
BENCHMARK(BM_DocumentOf1001Pages)->Unit(benchmark::kMillisecond);

void BM_BackupTextOf1001Pages(benchmark::State& state) {
    backupTextOf(state, manyPagesInk());
}
BENCHMARK(BM_BackupTextOf1001Pages)->Unit(benchmark::kMillisecond);

// ---- The press, on the user-interface thread ----

// What the frame of the press pays: the copy of every page's chunk list, the busy notice and the
// worker's start. The export itself then runs (and is waited for) outside the measurement.
void pressExport(benchmark::State& state, const ExportInk& ink) {
    benchHome();
    useBoard(ink);
    for (auto _ : state) {
        startPdfExport();
        state.PauseTiming();
        while (app.pdfExportRunning.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        {
            const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
            app.notificationQueue.entries.clear();
        }
        std::error_code error;
        fs::remove_all(benchHome() / "Documents" / exportFolderName, error);
        state.ResumeTiming();
    }
}

void BM_PressWith100kSegments(benchmark::State& state) {
    pressExport(state, bigPageInk());
}
BENCHMARK(BM_PressWith100kSegments)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(20);

void BM_PressWith1001Pages(benchmark::State& state) {
    pressExport(state, manyPagesInk());
}
BENCHMARK(BM_PressWith1001Pages)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(5);

// The simpler way: the document made and written during the press.
void BM_PressMakingTheDocumentAt1001Pages(benchmark::State& state) {
    benchHome();
    const ExportInk ink = manyPagesInk();
    useBoard(ink);
    for (auto _ : state) {
        std::string document;
        if (!buildPdfDocument(takeExportInk(), document)) state.SkipWithError("no document");
        const ExportOutcome outcome = saveExportDocument(documentsFolder(), localDateTime(), document);
        if (!outcome.written) state.SkipWithError("not written");
        state.PauseTiming();
        std::error_code error;
        fs::remove_all(benchHome() / "Documents" / exportFolderName, error);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PressMakingTheDocumentAt1001Pages)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
