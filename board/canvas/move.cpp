// move.cpp: dragging, wheel and pinch zoom, drift, edge push and the offset reset of the page.
//
// moveFrame runs as the first step of canvasFrame, so whatever it changes is drawn in the same
// frame. The drift velocity carries a released drag, the pen's edge push and the control
// centre's scroll buttons alike; while it is non-zero or the reset runs the pen and the eraser
// rest.
#include "board/canvas/move.hpp"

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
