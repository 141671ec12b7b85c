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
#include "kit/textures.hpp"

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
    const unsigned textSize = kitState.sharedText.getCharacterSize();
    kitState.style.fillColor = sf::Color(40, 40, 40, 200);
    fillRoundRect(0.0f, 0.0f, 24.0f, 24.0f, 6.0f, scene);
    kitState.style.lineColor = sf::Color(200, 200, 200, 200);
    kitState.style.lineWidth = 2.0f;
    drawLine(2.0f, 2.0f, 20.0f, 20.0f, scene);
    // An icon as the panels draw theirs, seen whatever its slot's tint.
    KitTexture& icon = toolIcons().minimiseIcon;
    const sf::Color tint = icon.tint;
    icon.tint = sf::Color::White;
    drawTextureScaled(icon, 0.0f, 0.0f, 0.25f, 0.25f, scene, 0.0f, 0.0f);
    icon.tint = tint;
    setTextAlign(TextAlign::Left, TextAlign::Top);
    setTextSize(20);
    drawText(0.0f, 0.0f, "TivSlate", scene);
    setTextSize(textSize);
    kitState.style = style;
}

// One step of the rest of the start-up, in the spare time of a splash frame: the window's
// icon, the icons' textures a few at a time, the ink's shader (its compilation would otherwise
// hold up the first frame that draws ink), the scene at the full screen and the board's kinds of
// drawing met in it, then the restored page's picture.
void setUpBetweenFrames(sf::RenderWindow& window, sf::Vector2u screen, StartupFiles& files,
                        SplashSetUp& setUp, std::size_t chunksPerFrame) {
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

std::int64_t nextSplashFrameDue(std::int64_t lastDue, std::int64_t lastShown, bool textFollows) {
    const bool onTime = textFollows || lastShown - lastDue <= onTimeSlackMicroseconds;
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

SplashState startSplash(int screenWidth, int screenHeight) {
    SplashState splash;
    splash.screenWidth = screenWidth;
    splash.screenHeight = screenHeight;
    splash.board = app.settings.whiteBoard ? sf::Color(230, 230, 230, 255) : sf::Color(30, 30, 30, 255);
    splash.textColor = app.settings.mainColor;
    if (app.settings.whiteBoard) {
        splash.textColor.r = static_cast<std::uint8_t>(splash.textColor.r / 2);
        splash.textColor.g = static_cast<std::uint8_t>(splash.textColor.g / 2);
        splash.textColor.b = static_cast<std::uint8_t>(splash.textColor.b / 2);
    }
    splash.face = splashFaces[static_cast<std::size_t>(randomInt(0, 7))];
    return splash;
}

void drawSplashText(const SplashState& splash, sf::RenderTarget& target) {
    const WindowPlacement launch = launchPlacement(splash.screenWidth, splash.screenHeight);
    // Set at every frame: what runs between the frames draws texts of its own.
    setTextAlign(TextAlign::Center, TextAlign::Center);
    kitState.style.textColor = splash.textColor;
    target.clear(splash.board);
    const auto cx = static_cast<float>(launch.width / 2);
    const auto cy = static_cast<float>(launch.height / 2);
    const auto d = static_cast<float>(launch.width * 120 / 1920);
    setTextSize(static_cast<unsigned>(splash.screenWidth / 60));
    drawText(cx, cy - d, "TivSlate", target);
    setTextSize(static_cast<unsigned>(splash.screenWidth / 100));
    drawText(cx, cy, splash.face, target);
    drawText(cx, cy + d, "---正在启动---", target);
}

namespace {

void drawSplashFrame(sf::RenderWindow& window, SplashState& splash) {
    if (splash.holdFrames <= splashTextFrames) {
        drawSplashText(splash, drawingTarget(window));
        return;
    }
    const WindowPlacement step = growthPlacement(splash.screenWidth, splash.screenHeight, splash.growStep);
    window.setPosition({step.x, step.y});
    window.setSize({static_cast<unsigned>(step.width), static_cast<unsigned>(step.height)});
    // Cleared at the new size only: a clear before the resize would be drawn over whole.
    drawingTarget(window).clear(splash.board);
    splash.growStep = app.settings.enableAnimation ? splash.growStep + 1 : growthSteps + 1;
}

// The present begins as long before the frame is due as the last one took, so that the frame
// reaches the screen when due: the larger the window grows, the longer its present. The splash
// keeps its own pace: the present itself does not wait.
void presentSplashFrame(sf::RenderWindow& window, SplashState& splash) {
    const std::int64_t begin = splash.pace.getElapsedTime().asMicroseconds();
    if (begin < splash.due - splash.presentTook)
        sf::sleep(sf::microseconds(splash.due - splash.presentTook - begin));
    const std::int64_t presentBegan = splash.pace.getElapsedTime().asMicroseconds();
    runFrame(0, window);
    const std::int64_t shown = splash.pace.getElapsedTime().asMicroseconds();
    splash.presentTook = shown - presentBegan;
    splash.due = nextSplashFrameDue(splash.due, shown, splash.holdFrames < splashTextFrames);
}

} // namespace

void showFirstSplashFrame(sf::RenderWindow& window, SplashState& splash) {
    // Before the first frame nothing has been drawn that could be shown: its input and clocks
    // alone, and the text is on the screen with the first present.
    splash.holdFrames = 1;
    takeFrameInput(window);
    drawSplashFrame(window, splash);
    const sf::Clock present;
    runFrame(0, window);
    splash.presentTook = present.getElapsedTime().asMicroseconds();
    // The pace begins with the first frame on the screen.
    splash.pace.restart();
    splash.due = splashFrameMicroseconds;
}

void runSplash(sf::RenderWindow& window, SplashState& splash, StartupFiles& files) {
    const sf::Vector2u screen(static_cast<unsigned>(splash.screenWidth),
                              static_cast<unsigned>(splash.screenHeight));
    // Between the frames, the rest of the start-up, a step in each frame so that the frames keep
    // their pace (setUpBetweenFrames). The main loop's first frame finishes the picture that a
    // splash cut short leaves.
    const std::size_t chunksPerFrame = currentPage().chunks.size() / picturePreparationFrames + 1;
    SplashSetUp setUp;
    // The splash's frames are drawn into the window itself: its text shows the same pixels there
    // as through the scene, and the growth's frames are the board's colour alone. Meanwhile the
    // scene is made at the full screen, not at each of the growth's sizes.
    holdScene(window, true);
    while (window.isOpen() && !kitState.exitRequested) {
        // The growth's last frame is on the screen: the next one is the board's, which clears
        // the window itself.
        if (splash.growStep > growthSteps) break;
        splash.holdFrames += 1;
        setUpBetweenFrames(window, screen, files, setUp, chunksPerFrame);
        drawSplashFrame(window, splash);
        presentSplashFrame(window, splash);
    }
}
