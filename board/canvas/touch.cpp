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

void applyTouchScan(const std::vector<TouchMessage>& contacts, BoardTouch& touch, InputRecord& input) {
    // Ordered by identifier; a later report of the same contact replaces the earlier one. A
    // contact that lifts in this scan counts no more, so its lift ends a stroke in this frame.
    std::map<std::int32_t, TouchMessage> byId;
    for (const TouchMessage& contact : contacts)
        byId[signedId(contact)] = contact;
    std::erase_if(byId, [](const auto& entry) { return entry.second.phase == TouchPhase::Ended; });
    const bool palm = std::any_of(byId.begin(), byId.end(), [](const auto& entry) {
        return entry.second.contactHeight >= palmContactHeight;
    });
    input.touchCount = palm ? palmTouchCount : static_cast<std::int32_t>(byId.size());
    if (byId.empty()) {
        touch.lastPinchSpan = 0.0f;
        touch.scanIds.clear();
        return;
    }
    input.pointerX = byId.begin()->second.x;
    input.pointerY = byId.begin()->second.y;

    std::vector<std::int32_t> ids;
    long sumX = 0, sumY = 0;
    for (const auto& [id, contact] : byId) {
        ids.push_back(id);
        sumX += contact.x;
        sumY += contact.y;
    }
    const long count = static_cast<long>(byId.size());
    const auto centreX = static_cast<std::int32_t>(sumX / count);
    const auto centreY = static_cast<std::int32_t>(sumY / count);
    // Two to five contacts are a hand that moves the page: the finger that stays when the others
    // lift moves nothing, not even in the frame they lift in.
    const bool movingHand = !palm && byId.size() >= 2 && byId.size() <= 5;
    if (movingHand && ids == touch.scanIds) {
        touch.panX += centreX - touch.centreX;
        touch.panY += centreY - touch.centreY;
    }
    touch.scanIds = std::move(ids);
    touch.centreX = centreX;
    touch.centreY = centreY;

    if (byId.size() < 2) {
        touch.lastPinchSpan = 0.0f;
        return;
    }
    // A pinch keeps its contacts, so the frame both zooms and drags about their centre. Every
    // scan's change adds to the frame's wheel: X reports a contact per message, so a frame may
    // hold many scans.
    const float span = largestSpan(byId);
    if (touch.lastPinchSpan > 0.0f && std::fabs(span - touch.lastPinchSpan) > 1.0f)
        input.wheel += static_cast<std::int32_t>(span - touch.lastPinchSpan);
    touch.lastPinchSpan = span;
}

void applyBoardTouch(const std::vector<TouchMessage>& messages, BoardTouch& touch, InputRecord& input) {
    std::vector<std::int32_t> reported;
    std::vector<TouchMessage> scan;
    const auto endScan = [&]() {
        scan.clear();
        for (const auto& [id, contact] : touch.down)
            scan.push_back(contact);
        applyTouchScan(scan, touch, input);
        // A lifted contact is reported in the scan it lifts in, and in none after it.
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
