// notifications_bench.cpp: what the notification bar adds to a frame, drawn into a full-screen
// render texture as the main loop draws it: the resting capsule, an open information notice
// with its text and gauge, and an open busy notice with its spinner and busy line, each against
// the frame's clear alone. Runs on a private X server.
#include "board/records/app_state.hpp"
#include "board/services/notifications.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <benchmark/benchmark.h>

namespace {

// The font that the installation ships as Fonter.dll.
constexpr const char* fontFile = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

// kind < 0: no notice at all, the capsule rests.
void frames(benchmark::State& state, int kind) {
    sf::RenderTexture texture;
    if (!createRenderTexture(texture, 1920, 1080) || !openUiFont(fontFile)) {
        state.SkipWithError("no render texture or font");
        return;
    }
    {
        const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    app.notificationLayout = notificationLayout(1920, 1080);
    app.accentColor = notificationAccentColor(app.settings.mainColor, false);
    app.toastBackground = app.accentColor;
    const bool clearOnly = state.range(0) == 0;
    if (kind >= 0) {
        postNotification(1, "已自动保存内容", kind, sf::Color(239, 136, 190, 255), 1 << 30);
        // Past the opening, so every measured frame draws the bar fully open.
        for (int i = 0; i < 25; ++i)
            drawNotifications(texture);
    }
    for (auto _ : state) {
        texture.clear(sf::Color(30, 30, 30, 255));
        if (!clearOnly) drawNotifications(texture);
        app.clocks.ease.value = (app.clocks.ease.value + 1) % 101;
    }
    // Reading a pixel back waits until every queued frame has been rasterised.
    texture.display();
    benchmark::DoNotOptimize(pixelAt(texture.getTexture().copyToImage(), 0, 0));
}

void restingCapsule(benchmark::State& state) {
    frames(state, -1);
}
void openInformation(benchmark::State& state) {
    frames(state, notificationInformation);
}
void openBusy(benchmark::State& state) {
    frames(state, notificationBusy);
}

// Argument 0: the clear alone (the floor); 1: the clear and the bar.
BENCHMARK(restingCapsule)->Arg(0)->Arg(1);
BENCHMARK(openInformation)->Arg(1);
BENCHMARK(openBusy)->Arg(1);

} // namespace
