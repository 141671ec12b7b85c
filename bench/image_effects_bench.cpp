// image_effects_bench.cpp: the cost of the extension launcher's frosted backdrop: its whole
// opening (one capture of a full-screen window made into a plain and a blurred picture, and
// the first road of two captures with blurTexture), the one-sixth blur of a texture and of a
// captured picture, the texture transfers (a read back, an upload), a capture, and the two
// resamplers at the blur's sizes.
//
// Runs under a private X server, since textures and windows need a graphics context.
#include "board/toolbar/extension_launcher.hpp"
#include "board/toolbar/panel_style.hpp"
#include "kit/image_effects.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/textures.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <random>
#include <vector>

namespace {

std::vector<std::uint8_t> randomPixels(int w, int h) {
    std::mt19937 random(7);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
    for (auto& p : pixels)
        p = static_cast<std::uint8_t>(random());
    return pixels;
}

void blurFullScreenTexture(benchmark::State& state) {
    const std::vector<std::uint8_t> pixels = randomPixels(1920, 1080);
    const sf::Image image = makeImage(1920, 1080, pixels.data());
    KitTexture texture;
    if (!texture.texture.loadFromImage(image)) {
        state.SkipWithError("no texture");
        return;
    }
    for (auto _ : state)
        blurTexture(texture, 10.0);
}
BENCHMARK(blurFullScreenTexture)->Unit(benchmark::kMillisecond);

// The board's window: full screen, antialiasing 4 (the default setting), with some ink on it.
// Its context stays active, as it is while the board runs.
sf::RenderWindow& boardWindow() {
    static sf::RenderWindow* window = [] {
        sf::ContextSettings settings;
        setAntialiasingLevel(settings, 4);
        auto* made = new sf::RenderWindow;
        createWindow(*made, videoMode(1920, 1080), "TivSlate", sf::Style::None, settings);
        made->clear(sf::Color(30, 30, 30, 255));
        for (int i = 0; i < 40; ++i) {
            sf::CircleShape ink(static_cast<float>(20 + i * 3));
            ink.setPosition({static_cast<float>(i * 47), static_cast<float>((i * 131) % 900)});
            ink.setFillColor(sf::Color(static_cast<std::uint8_t>(i * 6), 200, 255, 180));
            made->draw(ink);
        }
        made->display();
        return made;
    }();
    return *window;
}

// The blur of a fresh capture, as the launcher blurs it.
void blurCapture(benchmark::State& state) {
    sf::RenderWindow& window = boardWindow();
    KitTexture capture;
    for (auto _ : state) {
        state.PauseTiming();
        captureWindow(window, capture, 1920, 1079);
        state.ResumeTiming();
        blurTexture(capture, 10.0);
    }
}
BENCHMARK(blurCapture)->Unit(benchmark::kMillisecond);

void captureBoard(benchmark::State& state) {
    sf::RenderWindow& window = boardWindow();
    KitTexture capture;
    for (auto _ : state)
        captureWindow(window, capture, 1920, 1079);
}
BENCHMARK(captureBoard)->Unit(benchmark::kMillisecond);

// The launcher's blur, from the pixels of its one capture: no texture is read back.
void blurCapturedPicture(benchmark::State& state) {
    sf::Image picture;
    if (!captureWindowImage(boardWindow(), picture, 1920, 1079)) {
        state.SkipWithError("no capture");
        return;
    }
    KitTexture blurred;
    for (auto _ : state)
        loadBlurredTexture(blurred, picture, launcherBlurSigma);
}
BENCHMARK(blurCapturedPicture)->Unit(benchmark::kMillisecond);

// What the launcher does before its first frame: the plain and the blurred picture of the
// board (all but the last row), from one capture.
void launcherOpening(benchmark::State& state) {
    sf::RenderWindow& window = boardWindow();
    setupPanels(1920, 1080);
    LauncherCaptures captures;
    for (auto _ : state)
        captureLauncherBackdrop(window, captures);
}
BENCHMARK(launcherOpening)->Unit(benchmark::kMillisecond);

// The same with two captures and blurTexture on the second, the launcher's first road.
void launcherOpeningTwoCaptures(benchmark::State& state) {
    sf::RenderWindow& window = boardWindow();
    KitTexture plain;
    KitTexture blurred;
    for (auto _ : state) {
        captureWindow(window, plain, 1920, 1079);
        captureWindow(window, blurred, 1920, 1079);
        blurTexture(blurred, 10.0);
    }
}
BENCHMARK(launcherOpeningTwoCaptures)->Unit(benchmark::kMillisecond);

// The floor of any blur that leaves the pixels in the texture: read the texture back once and
// upload the result once.
void readBackFullScreenTexture(benchmark::State& state) {
    const std::vector<std::uint8_t> pixels = randomPixels(1920, 1080);
    sf::Texture texture;
    if (!texture.loadFromImage(makeImage(1920, 1080, pixels.data()))) {
        state.SkipWithError("no texture");
        return;
    }
    for (auto _ : state) {
        const sf::Image image = texture.copyToImage();
        benchmark::DoNotOptimize(image.getPixelsPtr());
    }
}
BENCHMARK(readBackFullScreenTexture)->Unit(benchmark::kMillisecond);

void uploadFullScreenTexture(benchmark::State& state) {
    const std::vector<std::uint8_t> pixels = randomPixels(1920, 1080);
    sf::Texture texture;
    if (!createTexture(texture, 1920, 1080)) {
        state.SkipWithError("no texture");
        return;
    }
    for (auto _ : state)
        texture.update(pixels.data());
}
BENCHMARK(uploadFullScreenTexture)->Unit(benchmark::kMillisecond);

using Resampler = void (*)(const std::uint8_t*, int, int, std::uint8_t*, int, int);

void resample(benchmark::State& state, Resampler resampler, int w, int h, int newW, int newH) {
    if (resampler == resizePixelsBilinearVectorised && !processorHasAvx2()) {
        state.SkipWithError("no AVX2 on this processor");
        return;
    }
    const std::vector<std::uint8_t> src = randomPixels(w, h);
    std::vector<std::uint8_t> dst(static_cast<std::size_t>(newW) * newH * 4);
    for (auto _ : state) {
        resampler(src.data(), w, h, dst.data(), newW, newH);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * newW * newH);
}
BENCHMARK_CAPTURE(resample, plainDown, resizePixelsBilinearPlain, 1920, 1080, 320, 180)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(resample, vectorisedDown, resizePixelsBilinearVectorised, 1920, 1080, 320, 180)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(resample, plainUp, resizePixelsBilinearPlain, 320, 180, 1920, 1080)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(resample, vectorisedUp, resizePixelsBilinearVectorised, 320, 180, 1920, 1080)
    ->Unit(benchmark::kMicrosecond);

} // namespace
