// toolbar_bench.cpp: what the toolbar and its options strip add to a frame, in a full-screen
// window of 1920 x 1080 with antialiasing 4 on a private X server, with the installation's own
// icons: every frame is cleared and presented, as the main loop does, and timed by the wall
// clock.
//
//   emptyFrame        clear and present: the floor
//   toolbarFrame      the toolbar at rest
//   penStripFrame     the toolbar widened with the pen's strip open: 13 swatches and the
//                     picker's cell, 4 widths, 3 tips
//   eraserStripFrame  the eraser's strip open
//
// Run: tools/run-benchmarks.sh, or build-bench/bench/toolbar_bench after a release build.
#include "board/canvas/canvas_frame.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/records/app_state.hpp"
#include "board/toolbar/options_strip.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "board/toolbar/toolbar.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"
#include "kit/window.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Opens the window and loads the icons as the board does, in a copy of the installation that
// is the working directory while the benchmark runs.
struct ToolbarWindow {
    sf::RenderWindow window;
    fs::path folder = fs::temp_directory_path() / ("toolbar-bench-" + std::to_string(getpid()));
    fs::path previous = fs::current_path();

    explicit ToolbarWindow(benchmark::State& state) {
        createWindow(window, videoMode(1920, 1080), "TivSlate bench", sf::Style::None,
                     contextSettingsWithAntialiasing(4));
        if (!window.isOpen()) {
            state.SkipWithError("no window");
            return;
        }
        window.setVerticalSyncEnabled(false);
        fs::create_directories(folder);
        for (const auto& entry : fs::directory_iterator(TIVSLATE_STAGE_DIR))
            if (entry.path().extension() == ".dll")
                fs::copy_file(entry.path(), folder / entry.path().filename());
        fs::current_path(folder);
        if (!openUiFont("Fonter.dll")) state.SkipWithError("no font");
        app.settings = UserSettings{};
        app.screenScale = 1.0f;
        app.tools.current = toolbarPen;
        kitState.input = InputRecord{};
        loadToolbarAssets(window);
        // Past the start-up slide and the buttons' rise.
        for (int i = 0; i < 130; ++i)
            frame();
    }
    ~ToolbarWindow() {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    ToolbarWindow(const ToolbarWindow&) = delete;
    ToolbarWindow& operator=(const ToolbarWindow&) = delete;

    void frame() {
        window.clear(boardBackground());
        advanceStartupSlide();
        drawOptionsStrip(window);
        drawToolbar(window);
        window.display();
    }

    void measure(benchmark::State& state) {
        for (auto _ : state)
            frame();
    }
};

void emptyFrame(benchmark::State& state) {
    ToolbarWindow board(state);
    for (auto _ : state) {
        board.window.clear(boardBackground());
        board.window.display();
    }
}
BENCHMARK(emptyFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

void toolbarFrame(benchmark::State& state) {
    ToolbarWindow board(state);
    board.measure(state);
}
BENCHMARK(toolbarFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

void stripFrame(benchmark::State& state, std::int32_t tool) {
    ToolbarWindow board(state);
    if (tool != toolbarPen) pressToolbarButton(tool);
    pressToolbarButton(tool);
    for (int i = 0; i < 30; ++i)
        board.frame();
    if (!app.tools.optionsPanelOpen) state.SkipWithError("the strip did not open");
    board.measure(state);
}
void penStripFrame(benchmark::State& state) {
    stripFrame(state, toolbarPen);
}
void eraserStripFrame(benchmark::State& state) {
    stripFrame(state, toolbarEraser);
}
BENCHMARK(penStripFrame)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(eraserStripFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
