// extension_memory_bench.cpp: what the extensions cost the board's resident memory, in a
// full-screen window of 1920 x 1080 on a private X server, read from /proc/self/status:
//
//   extensionIcons/N   N entries that share the installation's 512-pixel picture, read with
//                      their icons and laid out as shortcuts as the board's start-up does
//   launcherCaptures   200 openings of the launcher's captures: the plain and the blurred picture
//                      of the board, and the picture that its closing fade starts from
//
// Each reports "resident MiB": the growth of the resident memory over the measured part. Run:
// tools/run-benchmarks.sh, or build-bench/bench/extension_memory_bench after a release build.
#include "board/records/app_state.hpp"
#include "board/toolbar/extension_launcher.hpp"
#include "board/toolbar/extension_shortcuts.hpp"
#include "board/toolbar/extensions.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/textures.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024.0;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// A scratch installation with the stage's pictures as the working directory.
struct Installation {
    fs::path folder = fs::temp_directory_path() / ("extension-bench-" + std::to_string(getpid()));
    fs::path previous = fs::current_path();

    Installation() {
        fs::create_directories(folder / "Extensions");
        fs::copy_file(fs::path(TIVSLATE_STAGE_DIR) / extensionFallbackIcon,
                      folder / "Extensions" / "icon.png");
        fs::current_path(folder);
    }
    ~Installation() {
        fs::current_path(previous);
        fs::remove_all(folder);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
};

void extensionIcons(benchmark::State& state) {
    sf::RenderWindow window;
    createWindow(window, videoMode(1920, 1080), "TivSlate bench", sf::Style::None, sf::ContextSettings());
    Installation installation;
    std::string list;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        list += "Extension" + std::to_string(i) + " icon.png https://example.org/" + std::to_string(i) +
                (i < 4 ? " true\n" : " false\n");
    std::ofstream(extensionListPath) << list;
    setupPanels(1920, 1080);
    const double before = residentMiB();
    for (auto _ : state) {
        loadExtensionList();
        app.shortcuts = layoutExtensionShortcuts(app.extensions.entries, app.panels.layout);
    }
    state.counters["resident MiB"] = residentMiB() - before;
    app.shortcuts = ShortcutBar{};
    app.extensions = ExtensionList{};
}
BENCHMARK(extensionIcons)->Arg(300)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);

void launcherCaptures(benchmark::State& state) {
    sf::RenderWindow window;
    createWindow(window, videoMode(1920, 1080), "TivSlate bench", sf::Style::None, sf::ContextSettings());
    setupPanels(1920, 1080);
    window.clear(sf::Color(30, 30, 30, 255));
    window.display();
    LauncherCaptures& captures = app.launcherCaptures.emplace();
    // The first opening makes the pictures that the board then keeps; the growth is that of the
    // openings after it.
    captureLauncherBackdrop(window, captures);
    captureLauncherLastFrame(window, captures);
    const double before = residentMiB();
    for (auto _ : state) {
        for (int open = 1; open < 200; ++open) {
            captureLauncherBackdrop(window, captures);
            captureLauncherLastFrame(window, captures);
        }
    }
    state.counters["resident MiB"] = residentMiB() - before;
    app.launcherCaptures.reset();
}
BENCHMARK(launcherCaptures)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
