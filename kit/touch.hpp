// touch.hpp: the settings and repair programs' touch algorithm.
//
// Their windows follow the average of the fingers that are down, with no palm rule, and turn a
// change of the fingers' span beyond a 10-pixel dead zone into a wheel value (pixels × 120).
// The pump hands it the frame's touch messages (kitState.touchAlgorithm, with the finger state
// in the program's state record); tests feed it synthetic ones. The board follows its own rules
// (board/canvas/touch.hpp).
#pragma once

#include "kit/kit_state.hpp"
#include "platform/platform.hpp"

#include <SFML/System/Vector2.hpp>

#include <map>
#include <vector>

// The fingers that are down, kept across frames in the program's state record.
struct FingerTouch {
    std::map<std::uint32_t, sf::Vector2f> fingers;
    // Largest distance between two fingers at the previous move with two or more down.
    float lastPinchSpan = 0.0f;
};

// The effect of the frame's touch messages (oldest first) on the input record: touch count,
// pointer and wheel.
void applyFingerTouch(const std::vector<TouchMessage>& messages, FingerTouch& touch, InputRecord& input);
