// canvas_drawing_bench.cpp: what the board's ink costs per frame and what its pages cost in
// memory, at classroom scale: a full-screen window of 1920 x 1080 with antialiasing 4 (the
// default setting) on a private X server, and a page of 100,000 segments in 100 chunks of
// handwriting-like strokes. Every frame is cleared and presented, as the main loop does, and
// timed by the wall clock (the renderer rasterises on threads of its own).
//
//   emptyFrame                   clear and present: the floor of every frame
//   redrawBatched                every chunk through drawChunks (as a zoom draws the page)
//   redrawOneByOne               the same page as three SFML shapes per segment
//   writingFrame/999, /0         canvasFrame while writing over a valid picture of the frozen
//                                chunks, with a full (999) or an empty active chunk
//   visitingPages                resident memory after showing 1 and after showing 1001 pages,
//                                each with 200 segments of ink (8.8 MB of segments in all);
//                                first, so no earlier benchmark's freed memory hides the ink
//
// Run: tools/run-benchmarks.sh, or build-bench/bench/canvas_drawing_bench after a release build.
#include "bench/handwriting.hpp"
#include "board/canvas/canvas_frame.hpp"
#include "board/canvas/canvas_model.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/records/app_state.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/window.hpp"
#include "tests/support/ink_reference.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr unsigned screenWidth = 1920;
constexpr unsigned screenHeight = 1080;
constexpr std::size_t pageChunks = 100;
constexpr std::size_t chunkSegments = 1000;

// One page of `frozen` full chunks and an active chunk of `active` segments.
void fillPage(std::size_t frozen, std::size_t active) {
    Random random;
    app.book.pages = {Page{}};
    app.book.current = 0;
    app.book.lastIndex = 0;
    Page& page = currentPage();
    page.chunks = {std::make_shared<Chunk>(handwrittenChunk(random, active))};
    for (std::size_t c = 0; c < frozen; ++c)
        page.chunks.push_back(std::make_shared<Chunk>(handwrittenChunk(random, chunkSegments)));
    app.pen.liveStroke.clear();
    app.picture.outOfDate = true;
}

bool openBoardWindow(sf::RenderWindow& window, benchmark::State& state) {
    createWindow(window, videoMode(screenWidth, screenHeight), "TivSlate bench", sf::Style::None,
                 contextSettingsWithAntialiasing(4));
    if (!window.isOpen()) {
        state.SkipWithError("no window");
        return false;
    }
    window.setVerticalSyncEnabled(false);
    app.settings = UserSettings{};
    app.screenWidth = static_cast<std::int32_t>(screenWidth);
    app.screenHeight = static_cast<std::int32_t>(screenHeight);
    app.screenScale = 1.0f;
    kitState.input = InputRecord{};
    kitState.desktop.windowFocused = true;
    state.counters["antialiasing"] = antialiasingLevel(window.getSettings());
    return true;
}

void presentFrames(benchmark::State& state, sf::RenderWindow& window, void (*draw)(sf::RenderWindow&)) {
    for (auto _ : state) {
        window.clear(boardBackground());
        draw(window);
        // Presenting hands the whole rasterised frame to the X server, so each iteration holds
        // the frame's full cost.
        window.display();
    }
}

double residentMegabytes() {
    long pages = 0;
    long resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (statm == nullptr) return 0;
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Adds the next page with some ink and shows it for one frame, which captures its picture.
void visitNextPage(sf::RenderWindow& window, Random& random) {
    app.book.pageFlash = 0;
    nextPage();
    currentPage().chunks.push_back(std::make_shared<Chunk>(handwrittenChunk(random, 200)));
    window.clear(boardBackground());
    canvasFrame(window);
    window.display();
}

void visitingPages(benchmark::State& state) {
    sf::RenderWindow window;
    if (!openBoardWindow(window, state)) return;
    for (auto _ : state) {
        Random random;
        fillPage(1, 200);
        app.pen.settleFrames = 0;
        window.clear(boardBackground());
        canvasFrame(window);
        window.display();
        const double onePage = residentMegabytes();
        while (app.book.lastIndex < maxPageIndex)
            visitNextPage(window, random);
        state.counters["pages"] = static_cast<double>(app.book.pages.size());
        state.counters["residentAfter1PageMB"] = onePage;
        state.counters["residentAfter1001PagesMB"] = residentMegabytes();
        // What a picture per page would hold: 1001 screens of RGBA.
        state.counters["picturePerPageMB"] = 1001.0 * screenWidth * screenHeight * 4.0 / (1024.0 * 1024.0);
    }
}
BENCHMARK(visitingPages)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void emptyFrame(benchmark::State& state) {
    sf::RenderWindow window;
    if (!openBoardWindow(window, state)) return;
    presentFrames(state, window, [](sf::RenderWindow&) {});
}
BENCHMARK(emptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

void redrawBatched(benchmark::State& state) {
    sf::RenderWindow window;
    if (!openBoardWindow(window, state)) return;
    fillPage(pageChunks - 1, chunkSegments);
    presentFrames(state, window, [](sf::RenderWindow& target) { drawChunks(0, pageChunks, target); });
    state.counters["segments"] = segmentHandleCount();
}
BENCHMARK(redrawBatched)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void redrawOneByOne(benchmark::State& state) {
    sf::RenderWindow window;
    if (!openBoardWindow(window, state)) return;
    fillPage(pageChunks - 1, chunkSegments);
    presentFrames(state, window, [](sf::RenderWindow& target) { drawShownPageOneByOne(target); });
}
BENCHMARK(redrawOneByOne)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The writing frame: the picture of the frozen chunks, the active chunk, and a live stroke of
// 20 segments under a held pen.
void writingFrame(benchmark::State& state) {
    sf::RenderWindow window;
    if (!openBoardWindow(window, state)) return;
    fillPage(pageChunks - 1, static_cast<std::size_t>(state.range(0)));
    // One settled frame captures the picture of the frozen chunks.
    app.pen.settleFrames = 0;
    window.clear(boardBackground());
    canvasFrame(window);
    window.display();
    if (app.picture.outOfDate) {
        state.SkipWithError("the frozen chunks were not captured");
        return;
    }
    Random random;
    app.pen.liveStroke = wanderingStroke(random, 20);
    kitState.input.leftHeld = true;
    presentFrames(state, window, canvasFrame);
    kitState.input.leftHeld = false;
    app.pen.liveStroke.clear();
}
BENCHMARK(writingFrame)->Arg(999)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
