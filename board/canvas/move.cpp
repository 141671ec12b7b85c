// move.cpp: dragging, wheel and pinch zoom, drift, edge push and the offset reset of the page.
//
// moveFrame runs as the first step of canvasFrame, so whatever it changes is drawn in the same
// frame. A drag holds the page under the pointer, or under the centre of two to five fingers;
// the drift velocity carries a released drag, the pen's edge push and the control centre's
// scroll buttons alike; while it is non-zero or the reset runs the pen and the eraser
// rest. Moving the page keeps the board's picture (the canvas shifts it); a zoom marks it out
// of date, and until the zoom rests the canvas shows the picture scaled.
#include "board/canvas/move.hpp"

#include "board/canvas/ink_look.hpp"
#include "board/records/app_state.hpp"
#include "kit/kit_state.hpp"

#include <algorithm>
#include <cmath>

// ---- Arithmetic of the steps ----

std::int32_t slowDrift(std::int32_t velocity) {
    if (velocity - 1 >= 1) return velocity - 1;
    if (velocity + 1 < 0) return velocity + 1;
    return 0;
}

bool zoomAtPointer(std::int32_t wheel, sf::Vector2i pointer, std::int32_t& zoom, std::int32_t& offX,
                   std::int32_t& offY) {
    if (wheel == 0) return false;
    const std::int32_t newZoom = std::clamp(zoom + wheel / 12, minimumZoom, maximumZoom);
    if (newZoom == zoom) return false;
    const float ratio =
        zoom == 0 ? static_cast<float>(newZoom) : static_cast<float>(newZoom) / static_cast<float>(zoom);
    // The pointer's distance to the origin scales with the zoom, so the board point under the
    // pointer stays where it is.
    offX = pointer.x - static_cast<std::int32_t>(std::lround(static_cast<float>(pointer.x - offX) * ratio));
    offY = pointer.y - static_cast<std::int32_t>(std::lround(static_cast<float>(pointer.y - offY) * ratio));
    zoom = newZoom;
    return true;
}

float offsetResetEasing(std::int32_t frame) {
    const float t = static_cast<float>(frame) / static_cast<float>(offsetResetFrames);
    if (t < 0.5f) return 8.0f * t * t * t * t;
    const float rest = 2.0f - 2.0f * t;
    return 1.0f - rest * rest * rest * rest / 2.0f;
}

std::int32_t offsetResetValue(std::int32_t from, std::int32_t frame) {
    const float start = static_cast<float>(from);
    return static_cast<std::int32_t>(start - offsetResetEasing(frame) * start);
}

// ---- The frame ----

namespace {

// Frames the pen keeps still after the board was moved by hand.
constexpr std::int32_t moveLockFrames = 15;
// A drag whose pointer has not moved for this many frames has stopped: the release glides no
// further. Fewer would stop a flick whose fingers missed a frame's report on their way.
constexpr std::int32_t stoppedDragFrames = 4;

bool touchGesture() {
    return app.canvasInput.touchCount >= 2 && app.canvasInput.touchCount <= 5;
}

// The page follows the pointer exactly, or the centre of two to five fingers (`fingersMoved`
// is how far it went since the last frame), and the last movement becomes the drift that the
// release glides on with; the zoom keeps the board point at `at` in place.
// True while the pointer holds the page, which then does not glide.
bool dragAndZoom(sf::Vector2i at, const sf::Vector2i* fingersMoved, Page& page) {
    app.pen.lockFrames = moveLockFrames;
    MoveState& moving = app.moving;
    const bool holds = pointerDown() && !app.canvasInput.pointerOverUi;
    if (holds) {
        const sf::Vector2i previous = moving.previousPointer;
        if (fingersMoved != nullptr || (previous.x > 0 && previous.y > 0)) {
            const sf::Vector2i delta = fingersMoved != nullptr ? *fingersMoved : at - previous;
            page.offX += delta.x;
            page.offY += delta.y;
            moving.resetFromX = page.offX;
            moving.resetFromY = page.offY;
            if (delta != sf::Vector2i(0, 0)) {
                moving.driftX = delta.x;
                moving.driftY = delta.y;
                moving.stillFrames = 0;
            } else if (++moving.stillFrames >= stoppedDragFrames) {
                moving.driftX = 0;
                moving.driftY = 0;
            }
        }
        moving.previousPointer = at;
    } else {
        moving.previousPointer = sf::Vector2i(0, 0);
    }
    if (zoomAtPointer(kitState.input.wheel, at, page.zoom, page.offX, page.offY)) {
        app.picture.outOfDate = true;
        app.moving.framesSinceZoom = 0;
    }
    return holds;
}

} // namespace

void moveFrame(sf::Vector2i pointer) {
    Page& page = currentPage();
    if (app.moving.framesSinceZoom < zoomRestFrames) app.moving.framesSinceZoom += 1;
    // Taken every frame, so that what a palm's centre did never moves a later gesture.
    const sf::Vector2i fingersMoved(app.boardTouch.panX, app.boardTouch.panY);
    app.boardTouch.panX = 0;
    app.boardTouch.panY = 0;
    bool held = false;
    if (touchGesture()) {
        held = dragAndZoom(sf::Vector2i(app.boardTouch.centreX, app.boardTouch.centreY), &fingersMoved, page);
    } else {
        // Fingers that moved and lifted within one frame still moved the page, and it glides on.
        if (app.moving.fingersHeld && fingersMoved != sf::Vector2i(0, 0)) {
            page.offX += fingersMoved.x;
            page.offY += fingersMoved.y;
            app.moving.driftX = fingersMoved.x;
            app.moving.driftY = fingersMoved.y;
        }
        if (app.tools.current == toolbarMove)
            held = dragAndZoom(pointer, nullptr, page);
        else
            app.moving.previousPointer = sf::Vector2i(0, 0);
    }
    app.moving.fingersHeld = touchGesture() && held;

    // The page glides while nothing holds it.
    if (!held && (app.moving.driftX != 0 || app.moving.driftY != 0)) {
        app.moving.driftX = slowDrift(app.moving.driftX);
        app.moving.driftY = slowDrift(app.moving.driftY);
        page.offX += app.moving.driftX;
        page.offY += app.moving.driftY;
        app.moving.resetFromX = page.offX;
        app.moving.resetFromY = page.offY;
    }

    if (app.moving.resetFrame <= offsetResetFrames) {
        page.offX = offsetResetValue(app.moving.resetFromX, app.moving.resetFrame);
        page.offY = offsetResetValue(app.moving.resetFromY, app.moving.resetFrame);
        if (app.moving.resetFrame == offsetResetFrames) {
            app.moving.resetFromX = page.offX;
            app.moving.resetFromY = page.offY;
        }
        app.moving.resetFrame += 1;
    }
}

void recordEdgePush(sf::Vector2i p, std::int32_t width, std::int32_t height) {
    if (p.y > 17 * height / 20) app.moving.pendingPushY = -height / 80;
    if (p.y < height / 10) app.moving.pendingPushY = height / 80;
    if (p.x > 29 * width / 30) app.moving.pendingPushX = -width / 150;
    if (p.x < width / 30) app.moving.pendingPushX = width / 150;
}

void startEdgePush() {
    if (app.moving.pendingPushY != 0) {
        app.moving.driftY = app.moving.pendingPushY;
        app.moving.pendingPushY = 0;
    }
    if (app.moving.pendingPushX != 0) {
        app.moving.driftX = app.moving.pendingPushX;
        app.moving.pendingPushX = 0;
    }
}

void startOffsetReset() {
    if (app.moving.resetFrame > offsetResetFrames) app.moving.resetFrame = 0;
}
