// draw_line_bench.cpp: the cost of one drawLine call (round caps, width 4) into a full-screen
// render texture, the way strokes, erasers and outlines draw. Runs on a private X server.
#include "kit/sfml_compat.hpp"
#include "kit/shapes.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <benchmark/benchmark.h>

namespace {

void drawLineRoundCaps(benchmark::State& state) {
    sf::RenderTexture texture;
    if (!createRenderTexture(texture, 1920, 1080)) {
        state.SkipWithError("no render texture");
        return;
    }
    texture.clear(sf::Color::Black);
    kitState.style = DrawStyle{};
    kitState.style.lineColor = sf::Color::White;
    kitState.style.lineCap = LineCap::Round;
    kitState.style.lineWidth = 4;

    float offset = 0;
    for (auto _ : state) {
        drawLine(100 + offset, 200, 400 + offset, 260, texture);
        offset = offset > 1000 ? 0 : offset + 1;
    }
    // Reading a pixel back waits until every queued line has been rasterised, so the figure
    // holds the whole cost and not only the queuing.
    texture.display();
    benchmark::DoNotOptimize(pixelAt(texture.getTexture().copyToImage(), 0, 0));
}
BENCHMARK(drawLineRoundCaps);

} // namespace
