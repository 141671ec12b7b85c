// splash.cpp: the launch splash and the window's growth to the full screen.
#include "board/program/splash.hpp"

#include "board/canvas/board_picture.hpp"
#include "board/records/app_state.hpp"
#include "board/services/frame.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "kit/line_batch.hpp"
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"

#include <SFML/System/Clock.hpp>
#include <SFML/System/Sleep.hpp>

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

namespace {

// How far the rest of the start-up has come between the splash's frames.
struct SplashSetUp {
    bool iconsLoaded = false;
    bool inkShaderMade = false;
    bool sceneMadeAhead = false;
    bool boardDrawingMet = false;
};

// The board's first frame draws its panels into the scene at the full screen, and the renderer
// compiles its program for each kind of drawing the first time it meets one there: most of that
// frame's time. Met once ahead in the held scene, out of sight (the first whole frame clears it),
// they are ready for it.
void meetBoardDrawing(sf::RenderTarget& scene) {
    const DrawStyle style = kitState.style;
    kitState.style.fillColor = sf::Color(40, 40, 40, 200);
    fillRoundRect(0.0f, 0.0f, 24.0f, 24.0f, 6.0f, scene);
    kitState.style = style;
}

// One step of the rest of the start-up, in the spare time of a splash frame: the window's
// icon, the icons' textures a few at a time, the ink's shader (its compilation would otherwise
// hold up the first frame that draws ink), then the restored page's picture. Once the growth
// holds the scene, the scene at the full screen and the board's kinds of drawing met in it come
// first.
void setUpBetweenFrames(sf::RenderWindow& window, sf::Vector2u screen, StartupFiles& files,
                        SplashSetUp& setUp, std::size_t chunksPerFrame) {
    // The scene is held from the growth's first frame on: then it can be made at the full screen.
    const bool sceneHeld = heldScene(window) != nullptr;
    if (files.windowIcon) {
        setWindowIcon(window, *files.windowIcon);
        files.windowIcon.reset();
    } else if (!setUp.iconsLoaded) {
        setUp.iconsLoaded = loadToolIcons(window, files.icons, iconsPerSplashFrame);
    } else if (!setUp.inkShaderMade) {
        lineBatchUsesShader();
        setUp.inkShaderMade = true;
    } else if (sceneHeld && !setUp.sceneMadeAhead) {
        setUp.sceneMadeAhead = makeSceneAhead(window, screen);
    } else if (sceneHeld && !setUp.boardDrawingMet) {
        if (sf::RenderTarget* scene = heldScene(window)) meetBoardDrawing(*scene);
        setUp.boardDrawingMet = true;
    } else {
        prepareBoardPicture(window, chunksPerFrame);
    }
}

} // namespace

WindowPlacement launchPlacement(int screenWidth, int screenHeight) {
    const int w = screenWidth / 3;
    const int h = screenHeight / 3;
    return {w, h, w, h};
}

std::int64_t nextSplashFrameDue(std::int64_t lastDue, std::int64_t lastShown) {
    const bool onTime = lastShown - lastDue <= onTimeSlackMicroseconds;
    return (onTime ? lastDue : lastShown) + splashFrameMicroseconds;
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

void runSplash(sf::RenderWindow& window, int screenWidth, int screenHeight, StartupFiles& files) {
    const WindowPlacement launch = launchPlacement(screenWidth, screenHeight);
    const sf::Vector2u screen(static_cast<unsigned>(screenWidth), static_cast<unsigned>(screenHeight));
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

    // Between the frames, the rest of the start-up, a step in each frame so that the frames keep
    // their pace (setUpBetweenFrames). The first frame has none of it, so that the text shows as
    // soon as it can. The main loop's first frame finishes the picture that a splash cut short
    // leaves.
    const std::size_t chunksPerFrame = currentPage().chunks.size() / picturePreparationFrames + 1;
    int holdFrames = 0;
    int growStep = 0;
    const sf::Clock pace;
    SplashSetUp setUp;
    std::int64_t due = 0;
    std::int64_t presentTook = 0;
    while (window.isOpen() && !kitState.exitRequested) {
        holdFrames += 1;
        // Before the first frame nothing has been drawn that could be shown: its input and clocks
        // alone, and the text is on the screen with the first present.
        if (holdFrames == 1) {
            takeFrameInput(window);
        } else {
            // The present begins as long before the frame is due as the last one took, so that
            // the frame reaches the screen when due: the larger the window grows, the longer its
            // present.
            const std::int64_t begin = pace.getElapsedTime().asMicroseconds();
            if (begin < due - presentTook) sf::sleep(sf::microseconds(due - presentTook - begin));
            const std::int64_t presentBegan = pace.getElapsedTime().asMicroseconds();
            // The splash keeps its own pace: the present does not wait.
            runFrame(0, window);
            const std::int64_t shown = pace.getElapsedTime().asMicroseconds();
            presentTook = shown - presentBegan;
            due = nextSplashFrameDue(due, shown);
        }
        // The text's last frame is on the screen: the growth's frames are the board's colour alone,
        // drawn into the window itself, without a scene made anew at each of their sizes.
        if (holdFrames > splashTextFrames) holdScene(window, true);
        // The growth's last frame is on the screen: the next one is the board's, which clears
        // the window itself.
        if (growStep > growthSteps) break;
        if (holdFrames > 1) setUpBetweenFrames(window, screen, files, setUp, chunksPerFrame);
        if (holdFrames <= splashTextFrames) {
            sf::RenderTarget& target = drawingTarget(window);
            target.clear(board);
            const auto cx = static_cast<float>(launch.width / 2);
            const auto cy = static_cast<float>(launch.height / 2);
            const auto d = static_cast<float>(launch.width * 120 / 1920);
            setTextSize(static_cast<unsigned>(screenWidth / 60));
            drawText(cx, cy - d, "TivSlate", target);
            setTextSize(static_cast<unsigned>(screenWidth / 100));
            drawText(cx, cy, face, target);
            drawText(cx, cy + d, "---正在启动---", target);
        } else {
            const WindowPlacement step = growthPlacement(screenWidth, screenHeight, growStep);
            window.setPosition({step.x, step.y});
            window.setSize({static_cast<unsigned>(step.width), static_cast<unsigned>(step.height)});
            // Cleared at the new size only: a clear before the resize would be drawn over whole.
            drawingTarget(window).clear(board);
            growStep = app.settings.enableAnimation ? growStep + 1 : growthSteps + 1;
        }
    }
}
