// touch.cpp: the board's touch algorithm (smallest identifier leads, palm, pinch in pixels).
//
// Called by the board's frame driver for every touch message of the frame, after the pump
// has read the mouse, so touch replaces the pointer position while contacts are down.
#include "board/canvas/touch.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

float largestSpan(const std::map<std::int32_t, Point>& contacts) {
    float span = 0.0f;
    for (auto a = contacts.begin(); a != contacts.end(); ++a)
        for (auto b = std::next(a); b != contacts.end(); ++b)
            span = std::max(span, std::hypot(static_cast<float>(a->second.x - b->second.x),
                                             static_cast<float>(a->second.y - b->second.y)));
    return span;
}

} // namespace

void applyBoardTouchMessage(const std::vector<TouchContact>& contacts, float& lastPinchSpan,
                            InputRecord& input) {
    // Ordered by identifier; a later report of the same contact replaces the earlier one.
    std::map<std::int32_t, Point> byId;
    bool palm = false;
    for (const TouchContact& contact : contacts) {
        byId[contact.id] = Point{contact.x, contact.y};
        if (contact.hasContactHeight && contact.contactHeight >= palmContactHeight) palm = true;
    }

    input.touchCount = palm ? palmTouchCount : static_cast<std::int32_t>(contacts.size());
    if (input.touchCount != 0 && !byId.empty()) {
        input.pointerX = byId.begin()->second.x;
        input.pointerY = byId.begin()->second.y;
    }

    if (byId.size() < 2) {
        lastPinchSpan = 0.0f;
        return;
    }
    const float span = largestSpan(byId);
    if (lastPinchSpan > 0.0f) {
        if (std::fabs(span - lastPinchSpan) <= 1.0f) {
            input.wheel = 0;
        } else {
            input.wheel = static_cast<std::int32_t>(span - lastPinchSpan);
            if (input.wheel != 0) input.touchCount = 0;
        }
    }
    lastPinchSpan = span;
}
