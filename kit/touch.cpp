// touch.cpp: the settings and repair programs' touch algorithm (average position, pinch × 120).
//
// Called through the pump once per frame after the mouse events, so touch replaces the mouse
// position while fingers are down.
#include "kit/touch.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace {

// A pinch smaller than this between two moves is a finger's wobble, not a zoom.
constexpr float pinchDeadZone = 10.0f;

float largestSpan(const std::map<std::uint32_t, sf::Vector2f>& fingers) {
    float span = 0.0f;
    for (auto a = fingers.begin(); a != fingers.end(); ++a)
        for (auto b = std::next(a); b != fingers.end(); ++b)
            span = std::max(span, std::hypot(a->second.x - b->second.x, a->second.y - b->second.y));
    return span;
}

void pointAtAverage(const std::map<std::uint32_t, sf::Vector2f>& fingers, InputRecord& input) {
    float sumX = 0.0f;
    float sumY = 0.0f;
    for (const auto& [finger, position] : fingers) {
        sumX += position.x;
        sumY += position.y;
    }
    const auto count = static_cast<float>(fingers.size());
    input.pointerX = static_cast<std::int32_t>(sumX / count);
    input.pointerY = static_cast<std::int32_t>(sumY / count);
}

void applyMessage(const TouchMessage& message, FingerTouch& touch, InputRecord& input) {
    if (message.phase == TouchPhase::Ended) {
        touch.fingers.erase(message.id);
        input.touchCount = static_cast<std::int32_t>(touch.fingers.size());
        if (!touch.fingers.empty()) pointAtAverage(touch.fingers, input);
        if (touch.fingers.size() < 2) touch.lastPinchSpan = 0.0f;
        return;
    }

    touch.fingers[message.id] = sf::Vector2f(static_cast<float>(message.x), static_cast<float>(message.y));
    input.touchCount = static_cast<std::int32_t>(touch.fingers.size());
    pointAtAverage(touch.fingers, input);

    if (message.phase == TouchPhase::Moved && touch.fingers.size() >= 2) {
        const float span = largestSpan(touch.fingers);
        if (touch.lastPinchSpan > 0.0f && std::fabs(span - touch.lastPinchSpan) > pinchDeadZone)
            input.wheel = static_cast<std::int32_t>((span - touch.lastPinchSpan) * 120.0f);
        touch.lastPinchSpan = span;
    }
}

} // namespace

void applyFingerTouch(const std::vector<TouchMessage>& messages, FingerTouch& touch, InputRecord& input) {
    for (const TouchMessage& message : messages)
        applyMessage(message, touch, input);
}
