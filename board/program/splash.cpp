// splash.cpp: the launch splash and the window's growth to the full screen.
#include "board/program/splash.hpp"

#include "board/canvas/board_picture.hpp"
#include "board/records/app_state.hpp"
#include "board/services/frame.hpp"
#include "kit/text.hpp"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <random>

int randomInt(int lo, int hi) {
    // The tick count in 100-nanosecond units, as the seed of a fresh generator per call.
    const auto ticks = std::chrono::duration_cast<std::chrono::duration<long long, std::ratio<1, 10000000>>>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    std::mt19937 generator(static_cast<std::uint32_t>(ticks));
    return std::uniform_int_distribution<int>(lo, hi)(generator);
}

WindowPlacement launchPlacement(int screenWidth, int screenHeight) {
    const int w = screenWidth / 3;
    const int h = screenHeight / 3;
    return {w, h, w, h};
}

double growthEasing(double x) {
    return 3.0 * x * x * x - 2.0 * x * x;
}

WindowPlacement growthPlacement(int screenWidth, int screenHeight, int growStep) {
    const int w = screenWidth / 3;
    const int h = screenHeight / 3;
    const double e = growthEasing(growStep / 20.0);
    return {static_cast<int>(w - e * w), static_cast<int>(h - e * h),
            static_cast<int>((screenWidth - w) * e + w), static_cast<int>((screenHeight - h - 1) * e + h)};
}

void runSplash(sf::RenderWindow& window, int screenWidth, int screenHeight) {
    const WindowPlacement launch = launchPlacement(screenWidth, screenHeight);
    const sf::Color board =
        app.settings.whiteBoard ? sf::Color(230, 230, 230, 255) : sf::Color(30, 30, 30, 255);

    setTextAlign(TextAlign::Center, TextAlign::Center);
    sf::Color textColor = app.settings.mainColor;
    if (app.settings.whiteBoard) {
        textColor.r = static_cast<std::uint8_t>(textColor.r / 2);
        textColor.g = static_cast<std::uint8_t>(textColor.g / 2);
        textColor.b = static_cast<std::uint8_t>(textColor.b / 2);
    }
    kitState.style.textColor = textColor;
    const std::string_view face = splashFaces[static_cast<std::size_t>(randomInt(0, 7))];

    // Meanwhile the restored page's frozen chunks are drawn into the board's picture off screen,
    // a small share in each frame so that the frames keep their pace; the main loop's first frame
    // finishes what a splash without its growth leaves.
    const std::size_t chunksPerFrame = currentPage().chunks.size() / picturePreparationFrames + 1;
    int holdFrames = 0;
    int growStep = 0;
    while (window.isOpen() && !kitState.exitRequested) {
        holdFrames += 1;
        runFrame(60, window);
        // The growth's last frame is on the screen: the next one is the board's, which clears
        // the window itself.
        if (growStep > growthSteps) break;
        prepareBoardPicture(window, chunksPerFrame);
        window.clear(board);
        if (holdFrames <= splashTextFrames) {
            const auto cx = static_cast<float>(launch.width / 2);
            const auto cy = static_cast<float>(launch.height / 2);
            const auto d = static_cast<float>(launch.width * 120 / 1920);
            setTextSize(static_cast<unsigned>(screenWidth / 60));
            drawText(cx, cy - d, "TivSlate", window);
            setTextSize(static_cast<unsigned>(screenWidth / 100));
            drawText(cx, cy, face, window);
            drawText(cx, cy + d, "---正在启动---", window);
        } else {
            const WindowPlacement step = growthPlacement(screenWidth, screenHeight, growStep);
            window.setPosition({step.x, step.y});
            window.setSize({static_cast<unsigned>(step.width), static_cast<unsigned>(step.height)});
            window.clear(board);
            growStep = app.settings.enableAnimation ? growStep + 1 : growthSteps + 1;
        }
    }
}
