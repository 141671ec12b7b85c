// touch.hpp: the settings and repair programs' touch algorithm.
//
// Their windows follow the average of the fingers that are down, with no palm rule, and turn a
// change of the fingers' span beyond a 10-pixel dead zone into a wheel value (pixels × 120).
// The pump feeds it the frame's touch events in order; tests feed it synthetic ones. The
// board follows its own rules (board/canvas/touch.hpp).
#pragma once

#include "kit/kit_state.hpp"

#include <SFML/System/Vector2.hpp>

#include <map>

// One finger going down, moving or lifting, in window pixels (TouchPhase is the platform
// layer's, kit/kit_state.hpp brings it).
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    unsigned finger = 0;
    float x = 0.0f;
    float y = 0.0f;
};

// The fingers that are down, kept across frames in the program's state record.
struct FingerTouch {
    std::map<unsigned, sf::Vector2f> fingers;
    // Largest distance between two fingers at the previous move with two or more down.
    float lastPinchSpan = 0.0f;
};

// The effect of one touch event on the input record: touch count, pointer and wheel.
void applyFingerTouchEvent(const TouchEvent& event, FingerTouch& touch, InputRecord& input);
