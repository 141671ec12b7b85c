// redraw.cpp: the main loop's choice between drawing a frame and leaving the screen as it is,
// and the frame driver's present or wait. Called by the main loop and the frame driver; the
// panels' tweens report their motion through noteMotion.
#include "board/services/redraw.hpp"

#include "board/records/app_state.hpp"
#include "board/services/notifications.hpp"
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "platform/platform.hpp"

#include <SFML/System/Sleep.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <span>

namespace {

bool sameDesktop(const DesktopInput& a, const DesktopInput& b) {
    return a.pointerX == b.pointerX && a.pointerY == b.pointerY && a.keysDown == b.keysDown &&
           a.windowFocused == b.windowFocused;
}

// This frame's input differs from the last frame's, or brought events of its own.
bool inputChanged() {
    RedrawState& redraw = app.redraw;
    const bool changed = !(kitState.input == redraw.lastInput) ||
                         !sameDesktop(kitState.desktop, redraw.lastDesktop) || !kitState.keyQueue.empty() ||
                         !kitState.touchMessages.empty();
    redraw.lastInput = kitState.input;
    redraw.lastDesktop = kitState.desktop;
    return changed;
}

// A modal screen ran frames of its own since the last frame of the main loop, over the board.
bool modalFramesBetween() {
    RedrawState& redraw = app.redraw;
    const bool between = redraw.frameDriverCalls != redraw.frameDriverCallsSeen + 1;
    redraw.frameDriverCallsSeen = redraw.frameDriverCalls;
    return between;
}

std::optional<sf::IntRect> rectUnion(const std::optional<sf::IntRect>& a, const sf::IntRect& b) {
    if (!a) return b;
    const sf::Vector2i aFrom = rectPosition(*a), aTo = aFrom + rectSize(*a);
    const sf::Vector2i bFrom = rectPosition(b), bTo = bFrom + rectSize(b);
    const sf::Vector2i from(std::min(aFrom.x, bFrom.x), std::min(aFrom.y, bFrom.y));
    const sf::Vector2i to(std::max(aTo.x, bTo.x), std::max(aTo.y, bTo.y));
    return sf::IntRect(from, to - from);
}

bool rectsOverlap(const sf::IntRect& a, const sf::IntRect& b) {
    const sf::Vector2i aFrom = rectPosition(a), aTo = aFrom + rectSize(a);
    const sf::Vector2i bFrom = rectPosition(b), bTo = bFrom + rectSize(b);
    return aFrom.x < bTo.x && bFrom.x < aTo.x && aFrom.y < bTo.y && bFrom.y < aTo.y;
}

} // namespace

void noteMotion() {
    app.redraw.motion = true;
}

namespace {

// Everything of boardAtRest but the pen's stroke and its counters. For a frame that redraws only
// the pen's part of the window, the fading straightened lines (which that part takes in) and,
// while the button is held, a board picture that is out of date (the canvas draws the same ink
// through the walk until the pen is up, and captures it only then) do not count either.
bool atRestBesidesThePen(bool forPenArea) {
    // A zoom that has not rested yet draws the ink at its new zoom when it does.
    const bool drifting = app.moving.driftX != 0 || app.moving.driftY != 0 ||
                          app.moving.resetFrame <= offsetResetFrames ||
                          app.moving.framesSinceZoom < zoomRestFrames;
    const bool captureWaits = forPenArea && kitState.input.leftHeld && !kitState.input.leftPressed;
    const bool pictureChanging = app.picture.outOfDate && !captureWaits;
    const bool fading = !app.lineCorrection.fadeLines.empty() && !forPenArea;
    const bool inkMoving =
        !app.eraser.lassoPoints.empty() || fading || app.book.pageFlash > 0 || pictureChanging;
    const PanelState& panels = app.panels;
    const bool sliding = panels.startupSlideFrame <= 20 || panels.framesSinceStart < 120;
    // The fade veil thins by itself; the page indicator's count drops the pill at its 90th frame.
    const ControlCentreState& centre = app.centre;
    const bool centreCounting = centre.fade > 0 || centre.pageIndicatorFrames < 121;
    // The shortcuts count their frames until the last one rises; the launch notice's busy line
    // runs for as long as the pill shows.
    const ShortcutBar& bar = app.shortcuts;
    const auto shortcutCount = static_cast<std::int32_t>(bar.shortcuts.size());
    const bool shortcutsWaiting = shortcutCount > 0 && bar.frames <= shortcutDelayFrames + 20 * shortcutCount;
    const bool noticeShown = bar.notice.y.value < 9 * panels.layout.bottom / 10;
    return !drifting && !inkMoving && !sliding && !centreCounting && !shortcutsWaiting && !noticeShown;
}

} // namespace

bool boardAtRest() {
    // With the move tool the drag keeps the pen's lock at its top, a state that does not change.
    const bool penCounting =
        app.pen.settleFrames > 0 || (app.pen.lockFrames > 0 && app.tools.current != toolbarMove);
    return !penCounting && app.pen.liveStroke.empty() && atRestBesidesThePen(false);
}

bool onlyThePenMovesBetweenFrames() {
    const RedrawState& redraw = app.redraw;
    // A shifted or mended picture is captured again at once.
    const bool pictureStill = app.picture.stale.empty() && app.picture.dropping.empty();
    return redraw.sceneKept && !redraw.lastFrameMoved && !app.settings.debugMode && pictureStill &&
           atRestBesidesThePen(true);
}

bool onlyThePenMayChange() {
    return onlyThePenMovesBetweenFrames() && !notificationsWaiting();
}

bool onlyANoticeAndThePenMayChange(bool penWrites) {
    const RedrawState& redraw = app.redraw;
    // A still pen leaves nothing to redraw of its own: then whatever the input would change (a
    // panel under the pointer, a press) counts as a change.
    const bool stillBoard = boardAtRest() && !redraw.inputChanged && !redraw.shownBetweenFrames;
    return onlyThePenMovesBetweenFrames() && notificationsWaiting() && (penWrites || stillBoard);
}

FrameParts noticeFrameParts(const std::optional<sf::IntRect>& pen, const sf::IntRect& notice,
                            const std::vector<sf::IntRect>& panels) {
    if (!pen) return {notice, std::nullopt};
    // The second part draws the canvas and the bar alone: a panel in it would be lost.
    const bool panelInNotice = std::any_of(
        panels.begin(), panels.end(), [&](const sf::IntRect& panel) { return rectsOverlap(panel, notice); });
    if (rectsOverlap(*pen, notice) || panelInNotice) return {*rectUnion(pen, notice), std::nullopt};
    return {*pen, notice};
}

sf::IntRect overlayArea(float x, float y, float width, float height) {
    // Outlines and smoothed edges reach a little beyond what was drawn.
    const float margin = static_cast<float>(app.panels.layout.outline) + 3.0f;
    const int left = static_cast<int>(std::floor(x - margin));
    const int top = static_cast<int>(std::floor(y - margin));
    const int right = static_cast<int>(std::ceil(x + width + margin));
    const int bottom = static_cast<int>(std::ceil(y + height + margin));
    return sf::IntRect(sf::Vector2i(left, top), sf::Vector2i(right - left, bottom - top));
}

void noteOverlay(float x, float y, float width, float height) {
    app.redraw.overlays.push_back(overlayArea(x, y, width, height));
}

void noteCanvasOverlay(float x, float y, float width, float height) {
    noteOverlay(x, y, width, height);
    app.redraw.canvasOverlays.push_back(app.redraw.overlays.back());
}

void setupRedraw() {
    app.redraw.skipping = std::getenv("TIVSLATE_DRAW_EVERY_FRAME") == nullptr;
}

bool mainFrameMustDraw(bool changed) {
    RedrawState& redraw = app.redraw;
    // Each test runs every frame: each one also remembers what it saw for the next.
    const bool inputMoved = inputChanged();
    redraw.inputChanged = inputMoved;
    const bool modal = modalFramesBetween();
    const bool notices = kitState.desktop.windowFocused && notificationsWaiting();
    redraw.framesSinceDrawn += 1;
    if (inputMoved || modal || notices || changed) redraw.framesToDraw = settleTailFrames;
    // The refresh of a screen that may have lost its contents is one frame like the last.
    if (!redraw.skipping || redraw.framesToDraw > 0 || redraw.framesSinceDrawn > longestSkip) {
        redraw.framesToDraw = redraw.framesToDraw > 0 ? redraw.framesToDraw - 1 : 0;
        redraw.framesSinceDrawn = 0;
        redraw.drawnFrames += 1;
        redraw.overlaysSteady = redraw.overlays == redraw.earlierOverlays;
        redraw.overlaysMayMove = modal || changed;
        std::swap(redraw.overlays, redraw.earlierOverlays);
        redraw.overlays.clear();
        redraw.canvasOverlays.clear();
        redraw.copiedFrameAreas.reset();
        return true;
    }
    return false;
}

const std::vector<sf::IntRect>* steadyOverlays() {
    const RedrawState& redraw = app.redraw;
    // The developer mode's label is drawn without a note.
    if (!redraw.overlaysSteady || redraw.overlaysMayMove || redraw.lastFrameMoved || app.settings.debugMode)
        return nullptr;
    return &redraw.earlierOverlays;
}

void noteCopiedFrame(const std::vector<sf::IntRect>& areas) {
    app.redraw.copiedFrameAreas = areas;
}

void finishDrawnFrame() {
    RedrawState& redraw = app.redraw;
    if (redraw.motion || !boardAtRest()) redraw.framesToDraw = settleTailFrames;
    // Whatever moved outside the part that this frame redrew shows from the next frame on, which
    // redraws the whole window.
    if (redraw.motion && redraw.partialArea) redraw.sceneKept = false;
    redraw.lastFrameMoved = redraw.motion;
    redraw.motion = false;
}

void skipFrame() {
    RedrawState& redraw = app.redraw;
    // Counters that run in a skipped frame (the developer number) may report a change too.
    if (redraw.motion) redraw.framesToDraw = settleTailFrames;
    redraw.lastFrameMoved = redraw.motion;
    redraw.motion = false;
    redraw.presentSkipped = true;
    redraw.skippedFrames += 1;
}

void presentOrWait(int frameLimit, sf::RenderWindow& window) {
    RedrawState& redraw = app.redraw;
    redraw.frameDriverCalls += 1;
    if (redraw.presentSkipped) {
        // The wait that the window's frame limit makes inside its present.
        if (frameLimit > 0)
            sf::sleep(sf::seconds(1.0f / static_cast<float>(frameLimit)) -
                      redraw.frameClock.getElapsedTime());
        redraw.presentSkipped = false;
    } else {
        presentFrame(window);
        // A swap leaves the back buffer undefined.
        redraw.sceneKept = false;
        redraw.swappedSize = window.getSize();
    }
    redraw.frameClock.restart();
}

namespace {

sf::Time mainFrameTime() {
    return sf::seconds(1.0f / static_cast<float>(mainFrameRate));
}

// `area` lies inside one of `areas`.
bool within(const sf::IntRect& area, const std::vector<sf::IntRect>& areas) {
    const sf::Vector2i from = rectPosition(area), to = from + rectSize(area);
    return std::any_of(areas.begin(), areas.end(), [&](const sf::IntRect& outer) {
        const sf::Vector2i outerFrom = rectPosition(outer), outerTo = outerFrom + rectSize(outer);
        return from.x >= outerFrom.x && from.y >= outerFrom.y && to.x <= outerTo.x && to.y <= outerTo.y;
    });
}

} // namespace

bool waitForMainFrame(sf::RenderWindow& window, bool penWrites) {
    RedrawState& redraw = app.redraw;
    // The main loop presents at the end of its frame and keeps the pace itself.
    window.setFramerateLimit(0);
    const sf::Time left = mainFrameTime() - redraw.frameLate - redraw.frameClock.getElapsedTime();
    if (left <= sf::Time::Zero) return false;
    // After a skipped frame the last drawn one began a frame's time ago or more, so input starts
    // the next frame at once: the pen's first sample is not held back a frame. While the pen
    // writes, its samples are drawn as they come, between the frames.
    if (redraw.presentSkipped || penWrites)
        return waitForInput(static_cast<int>(std::ceil(left.asSeconds() * 1000.0f))) &&
               redraw.frameClock.getElapsedTime() < mainFrameTime() - redraw.frameLate;
    sf::sleep(left);
    return false;
}

void mainFrameDueNow() {
    app.redraw.frameLate = mainFrameTime();
}

void beginMainFrame(bool early) {
    RedrawState& redraw = app.redraw;
    redraw.frameDriverCalls += 1;
    const sf::Time late = redraw.frameClock.getElapsedTime() + redraw.frameLate - mainFrameTime();
    redraw.frameLate = !early && !redraw.presentSkipped && late > sf::Time::Zero && late < mainFrameTime()
                           ? late
                           : sf::Time::Zero;
    redraw.presentSkipped = false;
    redraw.frameClock.restart();
}

void showBetweenFrames(sf::RenderWindow& window, const sf::IntRect& area) {
    RedrawState& redraw = app.redraw;
    // Where nothing was shown the back buffer no longer holds the last frame alone.
    if (!presentFrameArea(window, area)) redraw.sceneKept = false;
    redraw.shownBetweenFrames = rectUnion(redraw.shownBetweenFrames, area);
}

std::optional<sf::IntRect> penFrameArea(const std::optional<sf::IntRect>& piece) {
    if (!piece || !app.redraw.shownBetweenFrames) return piece;
    return rectUnion(piece, *app.redraw.shownBetweenFrames);
}

bool clearOfOverlays(const sf::IntRect& area) {
    const std::vector<sf::IntRect>& overlays = app.redraw.overlays;
    const std::vector<sf::IntRect>& canvas = app.redraw.canvasOverlays;
    return std::none_of(overlays.begin(), overlays.end(), [&](const sf::IntRect& overlay) {
        return rectsOverlap(overlay, area) &&
               std::find(canvas.begin(), canvas.end(), overlay) == canvas.end();
    });
}

void presentMainFrame(sf::RenderWindow& window) {
    RedrawState& redraw = app.redraw;
    if (redraw.presentSkipped) return;
    if (redraw.copiedFrameAreas) {
        const std::vector<sf::IntRect>& areas = *redraw.copiedFrameAreas;
        const bool drawnWithin =
            std::all_of(redraw.overlays.begin(), redraw.overlays.end(),
                        [&](const sf::IntRect& overlay) { return within(overlay, areas); });
        redraw.copiedFrameAreas.reset();
        if (!drawnWithin) {
            // Something came over the canvas where the scene had no canvas under it: the screen
            // keeps the last frame, and the next one is drawn whole.
            discardCopiedFrame(window);
            redraw.framesToDraw = settleTailFrames;
            redraw.sceneKept = false;
            redraw.partialArea.reset();
            redraw.shownBetweenFrames.reset();
            return;
        }
    }
    const sf::Vector2u size = window.getSize();
    const sf::IntRect whole({0, 0}, {static_cast<int>(size.x), static_cast<int>(size.y)});
    // A copy of the frame keeps the back buffer as the scene that the next frame may redraw in
    // part; where the system has no such copy, the frame is swapped and drawn whole each time.
    // The renderer takes a new window size on a swap only, so a frame of a new size is swapped.
    const bool resized = size != redraw.swappedSize;
    const std::array<sf::IntRect, 2> parts{redraw.partialArea.value_or(whole),
                                           redraw.noticeArea.value_or(whole)};
    const bool kept =
        !resized && presentFrameAreas(window, std::span(parts).first(redraw.noticeArea ? 2 : 1));
    if (!kept) {
        presentFrame(window);
        redraw.swappedSize = size;
    }
    redraw.sceneKept = kept && (redraw.sceneKept || !redraw.partialArea);
    redraw.partialArea.reset();
    redraw.noticeArea.reset();
    redraw.shownBetweenFrames.reset();
}
