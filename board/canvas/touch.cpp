// touch.cpp: the board's touch algorithm (smallest identifier leads, palm, pinch in pixels).
//
// The pump calls it once per frame, after the mouse events and the first contact's button, so
// touch replaces the pointer position while contacts are down.
#include "board/canvas/touch.hpp"

#include "board/records/app_state.hpp"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

std::int32_t signedId(const TouchMessage& message) {
    return static_cast<std::int32_t>(message.id);
}

float largestSpan(const std::map<std::int32_t, TouchMessage>& contacts) {
    float span = 0.0f;
    for (auto a = contacts.begin(); a != contacts.end(); ++a)
        for (auto b = std::next(a); b != contacts.end(); ++b)
            span = std::max(span, std::hypot(static_cast<float>(a->second.x - b->second.x),
                                             static_cast<float>(a->second.y - b->second.y)));
    return span;
}

} // namespace

void applyTouchScan(const std::vector<TouchMessage>& contacts, float& lastPinchSpan, InputRecord& input) {
    // Ordered by identifier; a later report of the same contact replaces the earlier one.
    std::map<std::int32_t, TouchMessage> byId;
    bool palm = false;
    for (const TouchMessage& contact : contacts) {
        byId[signedId(contact)] = contact;
        if (contact.contactHeight >= palmContactHeight) palm = true;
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

void applyBoardTouch(const std::vector<TouchMessage>& messages, BoardTouch& touch, InputRecord& input) {
    std::vector<std::int32_t> reported;
    std::vector<TouchMessage> scan;
    const auto endScan = [&]() {
        scan.clear();
        for (const auto& [id, contact] : touch.down)
            scan.push_back(contact);
        applyTouchScan(scan, touch.lastPinchSpan, input);
        // A lifted contact is part of the scan it lifts in, and of none after it.
        std::erase_if(touch.down, [](const auto& entry) { return entry.second.phase == TouchPhase::Ended; });
        reported.clear();
    };
    for (const TouchMessage& message : messages) {
        const std::int32_t id = signedId(message);
        if (std::find(reported.begin(), reported.end(), id) != reported.end()) endScan();
        touch.down[id] = message;
        reported.push_back(id);
    }
    // A touch screen reports resting contacts in every scan; X11 reports only changes, so a
    // frame without messages scans the contacts that are still down. Two fingers resting on the
    // board thus keep it in the move gesture instead of letting the pen write after its lock.
    if (!reported.empty() || !touch.down.empty()) endScan();
}

void boardTouchAlgorithm(const std::vector<TouchMessage>& messages, InputRecord& input) {
    applyBoardTouch(messages, app.boardTouch, input);
}
