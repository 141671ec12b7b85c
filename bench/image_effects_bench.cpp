// image_effects_bench.cpp: the cost of the extension launcher's frosted backdrop: the whole
// one-sixth blur of a full-screen texture, and the two resamplers at the blur's sizes.
//
// Runs under a private X server, since textures need a graphics context.
#include "kit/image_effects.hpp"
#include "kit/sfml_compat.hpp"

#include <benchmark/benchmark.h>

#include <SFML/Graphics/Image.hpp>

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
