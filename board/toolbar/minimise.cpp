// minimise.cpp: the minimise sequence and its geometry.
#include "board/toolbar/minimise.hpp"

#include "board/records/app_state.hpp"
#include "board/services/frame.hpp"
#include "board/toolbar/panel_style.hpp"
#include "kit/easing.hpp"
#include "kit/scene.hpp"
#include "kit/textures.hpp"
#include "platform/platform.hpp"

#include <cmath>

namespace {

// Takes the board off the screen and later puts it back, in frame loops whose positions come from
// three functions of a frame number. minimiseWindow calls sendBoardAway, waits for the focus, then
// passes the returned BoardDeparture to bringBoardBack. That record holds the captured picture,
// size and place, so the restore depends on nothing read while the window was away. sendBoardAway
// turns black transparency and the taskbar setting on, and bringBoardBack turns both off again.
// With animation disabled the loops are skipped, but these window changes still run.
const sf::Color transparentBlack(0, 0, 0, 255);
const sf::Color restoreBackground(30, 30, 30, 255);

float fraction(std::int32_t frame) {
    return static_cast<float>(frame) / static_cast<float>(minimiseAnimationFrames);
}

} // namespace

// Position and size are truncated to whole pixels, and each scale is the truncated size over the
// full one, so w and h must not be zero. For w = 1920 the last frame has x = 320 and a width of
// 1280, leaving 320 on the right.
ShrinkFrame minimiseShrinkFrame(std::int32_t w, std::int32_t h, std::int32_t frame) {
    const float e = easeOutPower(fraction(frame), 4.0f);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    ShrinkFrame shrink;
    shrink.x = std::trunc(fw / 6.0f * e);
    shrink.y = std::trunc(fh / 6.0f * e);
    shrink.scaleX = std::trunc(fw + e * (2.0f * fw / 3.0f - fw)) / fw;
    shrink.scaleY = std::trunc(fh + e * (2.0f * fh / 3.0f - fh)) / fh;
    return shrink;
}

// The fourth power makes a slow start: with h = 1080, frame 15 gives 0.0625 * 1080 = 67.5,
// truncated to -67, and frame 30 gives -1080.
std::int32_t minimiseLiftY(std::int32_t h, std::int32_t frame) {
    return static_cast<std::int32_t>(-std::pow(fraction(frame), 4.0f) * static_cast<float>(h));
}

std::int32_t minimiseRestoreY(std::int32_t h, std::int32_t frame) {
    return static_cast<std::int32_t>(easeOutPower(fraction(frame), 4.0f) * static_cast<float>(h + 1) -
                                     static_cast<float>(h));
}

BoardDeparture sendBoardAway(sf::RenderWindow& window) {
    sf::RenderTarget& target = drawingTarget(window);
    BoardDeparture departure;
    departure.size = window.getSize();
    departure.home = window.getPosition();
    const auto w = static_cast<std::int32_t>(departure.size.x);
    const auto h = static_cast<std::int32_t>(departure.size.y);
    setWindowBlackTransparent(app.nativeWindow, true);
    // A failed capture draws nothing; the window still moves and minimises.
    captureWindow(window, departure.board, w, h);

    if (app.settings.enableAnimation) {
        for (std::int32_t i = 0; i <= minimiseAnimationFrames; ++i) {
            runFrame(60, window);
            target.clear(transparentBlack);
            setTaskbarVisible(app.nativeWindow, true);
            const ShrinkFrame shrink = minimiseShrinkFrame(w, h, i);
            drawTextureScaled(departure.board, shrink.x, shrink.y, shrink.scaleX, shrink.scaleY, target, 0.0f,
                              0.0f);
        }
        // The lift keeps the last shrink frame's scale, and w / 6 and h / 6 repeat its position,
        // so the picture does not jump between the loops.
        const ShrinkFrame small = minimiseShrinkFrame(w, h, minimiseAnimationFrames);
        for (std::int32_t i = 0; i <= minimiseAnimationFrames; ++i) {
            runFrame(60, window);
            target.clear(transparentBlack);
            drawTextureScaled(departure.board, static_cast<float>(w / 6), static_cast<float>(h / 6),
                              small.scaleX, small.scaleY, target, 0.0f, 0.0f);
            window.setPosition({window.getPosition().x, minimiseLiftY(h, i)});
        }
    }
    // The shrink loop makes this call too, but it does not run with animation disabled.
    setTaskbarVisible(app.nativeWindow, true);
    iconifyWindow(app.nativeWindow);
    return departure;
}

void bringBoardBack(sf::RenderWindow& window, const BoardDeparture& departure) {
    sf::RenderTarget& target = drawingTarget(window);
    const auto h = static_cast<std::int32_t>(departure.size.y);
    window.setSize(departure.size);
    setWindowBlackTransparent(app.nativeWindow, false);
    // This only rewinds the slide; the panels move in during later calls of advanceStartupSlide.
    restartStartupSlide();
    if (app.settings.enableAnimation) {
        for (std::int32_t j = 0; j <= minimiseAnimationFrames; ++j) {
            runFrame(60, window);
            target.clear(restoreBackground);
            setTaskbarVisible(app.nativeWindow, false);
            drawTexture(departure.board, 0.0f, 0.0f, target, 0.0f, 0.0f);
            window.setPosition({0, minimiseRestoreY(h, j)});
        }
    }
    // Where it stood before, whatever a window manager made of its place while it was away.
    window.setPosition(departure.home);
    setTaskbarVisible(app.nativeWindow, false);
    // The board comes back under a veil that fades out.
    app.centre.fade = 255;
}

void minimiseWindow(sf::RenderWindow& window) {
    const BoardDeparture departure = sendBoardAway(window);
    // The focus comes back when the user restores the window; without a window manager it never
    // left. Meanwhile the frame driver's marker watch may end the board.
    for (std::int32_t i = 0; i < minimiseSettleFrames; ++i)
        runFrame(60, window);
    // The settle frames come first because a focus flag still set from before the window was
    // iconified would end this wait at once.
    while (!kitState.desktop.windowFocused && !kitState.exitRequested && window.isOpen())
        runFrame(60, window);
    bringBoardBack(window, departure);
}
