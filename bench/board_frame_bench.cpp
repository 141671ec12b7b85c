// board_frame_bench.cpp: the board's own frame, as the main loop runs it, at classroom scale: a
// window of 1920 x 1080 with antialiasing 4 (the default setting) on a private X server, the
// board initialised from a copy of the installation, and pages of 0, 10,000 and 100,000
// segments of handwriting-like strokes. Each situation runs its frames with scripted input
// (written into the input record after the frame driver's pump, as the pump would) and
// reports the median and the 99th percentile of the frame time, each against the floor: the
// board's idle frame on the empty page, drawn, measured in rounds that alternate with the
// situation's (xFloorMedian, xFloorP99). Also the share of frames drawn and the operator new
// calls per frame, on average and in the median frame: the renderer compiles its shaders with
// LLVM in this process, so the first frames that need a new shader count its allocations too.
//
//   idle          nothing happens, every frame drawn (TIVSLATE_DRAW_EVERY_FRAME's board)
//   idleSkipping  nothing happens, the board skips the frames that change nothing
//   writing       a stroke under a held pen over a full active chunk (999 segments)
//   erasing       the square eraser dragged over the ink
//   gliding       the page gliding after a drag, one glide after another
//   zooming       the wheel turned one notch per frame, five in and five out
//   toastOpening  a notification growing out of the clock, again and again
//   optionsOpen   the tool options strip open
//
// A frame is timed from the frame driver (which presents the frame before it) to the end of
// boardFrame, without the frame limiter's wait. BOARD_FRAME_BENCH_FRAMES sets the number of
// timed frames per situation (default 120).
//
// Run: build-bench/bench/board_frame_bench after a release build (README, "Benchmarks").
#include "bench/handwriting.hpp"
#include "board/canvas/canvas_model.hpp"
#include "board/program/initialisation.hpp"
#include "board/program/main_loop.hpp"
#include "board/program/startup.hpp"
#include "board/records/app_state.hpp"
#include "board/services/frame.hpp"
#include "board/services/notifications.hpp"
#include "kit/input.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"
#include "kit/window.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <unistd.h>

// ---- Counting operator new (this program only) ----
// Out of line, so the compiler does not pair the standard allocators' calls with malloc and free
// at the call sites.

namespace {
std::atomic<bool> countingAllocations = false;
std::atomic<std::uint64_t> allocationCount = 0;
} // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
    if (countingAllocations.load(std::memory_order_relaxed))
        allocationCount.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

[[gnu::noinline]] void* operator new[](std::size_t size) {
    return operator new(size);
}

[[gnu::noinline]] void operator delete(void* memory) noexcept {
    std::free(memory);
}

[[gnu::noinline]] void operator delete[](void* memory) noexcept {
    std::free(memory);
}

[[gnu::noinline]] void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

[[gnu::noinline]] void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace {

namespace fs = std::filesystem;

constexpr unsigned screenWidth = 1920;
constexpr unsigned screenHeight = 1080;
constexpr std::size_t chunkSegments = 1000;
constexpr std::int32_t penTool = 0;
constexpr std::int32_t eraserTool = 1;
constexpr std::int32_t moveTool = 2;

// A page of `segments` in full chunks; the active chunk holds 999 of them (the pen's next
// stroke fills it), or none on the empty board. Made once per size: the chunks are shared
// until a situation edits them, which copies the edited one.
const Page& pageOf(std::size_t segments) {
    static std::map<std::size_t, Page> made;
    auto found = made.find(segments);
    if (found != made.end()) return found->second;
    Random random;
    Page page;
    const std::size_t active = segments == 0 ? 0 : chunkSegments - 1;
    page.chunks = {std::make_shared<Chunk>(handwrittenChunk(random, active))};
    for (std::size_t done = active; done + chunkSegments <= segments + 1; done += chunkSegments)
        page.chunks.push_back(std::make_shared<Chunk>(handwrittenChunk(random, chunkSegments)));
    return made.emplace(segments, std::move(page)).first->second;
}

void showPage(std::size_t segments) {
    app.book.pages = {pageOf(segments)};
    app.book.current = 0;
    app.book.lastIndex = 0;
    app.picture.outOfDate = true;
}

// Everything a situation may leave behind, back to a resting board with the pen.
void resetBoard() {
    app.pen.liveStroke.clear();
    app.eraser.lassoPoints.clear();
    app.lineCorrection.fadeLines.clear();
    app.book.undoHistory.clear();
    app.moving.driftX = app.moving.driftY = 0;
    app.moving.pendingPushX = app.moving.pendingPushY = 0;
    app.moving.resetFrame = 999;
    app.book.pageFlash = 0;
    app.pen.settleFrames = 0;
    app.pen.lockFrames = 0;
    app.pen.lastSample = app.pen.strokeStart = sf::Vector2f(-100.0f, -100.0f);
    app.pen.strokeStarting = true;
    app.eraser.strokeStarting = true;
    app.tools.current = penTool;
    app.tools.eraserShape = 0;
    app.tools.optionsPanelOpen = false;
    {
        const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    app.barAlpha = 0;
    app.toastBackground = app.accentColor;
}

struct Board {
    sf::RenderWindow window;
    bool ready = false;
};

// The installation is copied, so the board's start-up work in its folder touches no build.
Board& board() {
    static Board instance;
    if (instance.ready) return instance;
    const fs::path work = fs::temp_directory_path() / ("tivslate-frame-bench-" + std::to_string(::getpid()));
    fs::create_directories(work);
    fs::copy(TIVSLATE_STAGE_DIR, work, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::current_path(work);
    app.settings = UserSettings{};
    app.settings.enableSave = false;
    app.screenScale = 1.0f;
    openUiFont(uiFontFile);
    createWindow(instance.window, videoMode(screenWidth, screenHeight), boardWindowTitle, sf::Style::None,
                 contextSettingsWithAntialiasing(4));
    instance.window.setVerticalSyncEnabled(false);
    initialiseBoard(instance.window);
    // Every frame tests for the settings program's markers, as the board's do.
    app.markerWatch.armed = true;
    instance.ready = instance.window.isOpen();
    return instance;
}

// What the scripted user does in frame `frame` of a situation, after the pump.
using Script = void (*)(int frame);

// The pointer on a path that wanders over the middle of the screen in hand-sized steps.
sf::Vector2i pathPoint(int frame) {
    Random random;
    random.state = 777;
    int x = 960;
    int y = 540;
    for (int i = 0; i < frame % 400; ++i) {
        x = std::clamp(x + random.below(23) - 11, 300, 1600);
        y = std::clamp(y + random.below(23) - 11, 250, 800);
    }
    return {x, y};
}

void setPointer(sf::Vector2i p, bool held) {
    kitState.pointer = p;
    kitState.input.pointerX = p.x;
    kitState.input.pointerY = p.y;
    kitState.input.leftHeld = held;
    kitState.desktop.pointerX = p.x;
    kitState.desktop.pointerY = p.y;
    kitState.desktop.keysDown = held ? 1u << static_cast<unsigned>(AsyncKey::LeftButton) : 0u;
}

void noInput(int) {}

void penHeld(int frame) {
    app.tools.current = penTool;
    setPointer(pathPoint(frame), true);
    if (frame == 0) kitState.input.leftPressed = true;
}

void eraserHeld(int frame) {
    app.tools.current = eraserTool;
    setPointer(pathPoint(frame), true);
    if (frame == 0) kitState.input.leftPressed = true;
}

// A released drag leaves the page gliding; the next glide starts where one ends, back and forth.
void gliding(int frame) {
    if (app.moving.driftX == 0 && app.moving.driftY == 0) {
        const bool back = (frame / 20) % 2 == 1;
        app.moving.driftX = back ? -20 : 20;
        app.moving.driftY = back ? -12 : 12;
    }
}

// The wheel zooms with the move tool (or under two to five fingers).
void zooming(int frame) {
    app.tools.current = moveTool;
    setPointer({960, 540}, false);
    kitState.input.wheel = (frame / 5) % 2 == 0 ? 120 : -120;
}

// A notice grows out of the clock capsule over 21 frames; then the next one takes its place.
void toastOpening(int frame) {
    if (frame % 21 != 0) return;
    {
        const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    postNotification(1, "已自动保存当前页面", notificationInformation, app.settings.mainColor, 300);
}

void optionsOpen(int) {
    app.tools.optionsPanelOpen = true;
}

struct Situation {
    const char* name;
    Script script;
    bool skipping;
};

constexpr Situation situations[] = {
    {"idle", noInput, false},
    {"idleSkipping", noInput, true},
    {"writing", penHeld, false},
    {"erasing", eraserHeld, false},
    {"gliding", gliding, false},
    {"zooming", zooming, false},
    {"toastOpening", toastOpening, false},
    {"optionsOpen", optionsOpen, false},
};

int timedFrames() {
    const char* text = std::getenv("BOARD_FRAME_BENCH_FRAMES");
    const int frames = text != nullptr ? std::atoi(text) : 0;
    return frames > 0 ? frames : 120;
}

// One frame as the main loop runs it, with the scripted input in place of the devices'.
void runScriptedFrame(sf::RenderWindow& window, Script script, int frame) {
    setTaskbarVisible(app.nativeWindow, !kitState.desktop.windowFocused);
    runFrame(0, window);
    kitState.desktop.windowFocused = true;
    setPointer(kitState.pointer, false);
    script(frame);
    boardFrame(window);
}

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

// Frames of one round of a situation; the rounds alternate with rounds of the floor, so a
// machine whose load changes during the run weighs on both alike.
constexpr int roundFrames = 15;

struct Samples {
    std::vector<double> times;
    std::vector<double> allocationsPerFrame;
    std::uint64_t allocations = 0;
    std::uint64_t drawn = 0;
};

// A fresh board showing the page, settled with its picture captured, then `frames` timed frames.
void runRound(sf::RenderWindow& window, const Situation& situation, std::size_t segments, int firstFrame,
              Samples& samples) {
    resetBoard();
    showPage(segments);
    kitState.input = InputRecord{};
    app.redraw.skipping = false;
    for (int frame = 0; frame < 5; ++frame)
        runScriptedFrame(window, noInput, frame);
    app.redraw.skipping = situation.skipping;
    const std::uint64_t drawnBefore = app.redraw.drawnFrames;
    for (int frame = 0; frame < roundFrames; ++frame) {
        allocationCount = 0;
        countingAllocations = true;
        const auto start = std::chrono::steady_clock::now();
        runScriptedFrame(window, situation.script, frame == 0 ? 0 : firstFrame + frame);
        const auto end = std::chrono::steady_clock::now();
        countingAllocations = false;
        samples.allocations += allocationCount;
        samples.allocationsPerFrame.push_back(static_cast<double>(allocationCount));
        samples.times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
    }
    samples.drawn += app.redraw.drawnFrames - drawnBefore;
}

void runSituation(benchmark::State& state, const Situation& situation, std::size_t segments) {
    Board& b = board();
    if (!b.ready) {
        state.SkipWithError("no window");
        return;
    }
    const Situation floorSituation{"idle", noInput, false};
    for (auto _ : state) {
        Samples floor;
        Samples measured;
        const int rounds = std::max(1, timedFrames() / roundFrames);
        for (int round = 0; round < rounds; ++round) {
            runRound(b.window, floorSituation, 0, round * roundFrames, floor);
            runRound(b.window, situation, segments, round * roundFrames, measured);
        }
        const double frames = static_cast<double>(measured.times.size());
        const double median = percentile(measured.times, 0.5);
        const double p99 = percentile(measured.times, 0.99);
        state.counters["segments"] = static_cast<double>(segmentHandleCount());
        state.counters["floorMs"] = percentile(floor.times, 0.5);
        state.counters["medianMs"] = median;
        state.counters["p99Ms"] = p99;
        state.counters["xFloorMedian"] = median / percentile(floor.times, 0.5);
        state.counters["xFloorP99"] = p99 / percentile(floor.times, 0.99);
        state.counters["drawn"] = static_cast<double>(measured.drawn) / frames;
        state.counters["newsPerFrame"] = static_cast<double>(measured.allocations) / frames;
        state.counters["newsMedian"] = percentile(measured.allocationsPerFrame, 0.5);
    }
    resetBoard();
}

// Every situation on the empty board, on 10,000 and on 100,000 segments.
const bool registered = [] {
    for (const std::size_t segments : {std::size_t{0}, std::size_t{10000}, std::size_t{100000}})
        for (const Situation& situation : situations)
            benchmark::RegisterBenchmark(
                (std::string(situation.name) + "/" + std::to_string(segments)).c_str(),
                [&situation, segments](benchmark::State& state) { runSituation(state, situation, segments); })
                ->Iterations(1)
                ->UseRealTime()
                ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
