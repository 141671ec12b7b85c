// touch.hpp: the board's touch algorithm.
//
// The board follows the contact with the smallest identifier, reports a palm as 10 contacts,
// and turns a change of the contacts' span beyond a 1-pixel dead zone into a wheel value in
// pixels, with no contacts for that frame (the frame zooms rather than writes). The frame
// driver feeds it the touch messages that arrived during the frame, in order, each listing
// every contact of the moment; tests feed it synthetic ones.
#pragma once

#include "kit/kit_state.hpp"

#include <cstdint>
#include <vector>

struct TouchContact {
    std::int32_t id = 0;
    // Window pixels.
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Height of the contact area in pixels, where the device reports one.
    bool hasContactHeight = false;
    float contactHeight = 0.0f;
};

// A contact at least this tall is a flat hand on the screen.
inline constexpr float palmContactHeight = 30.0f;
// The contact count a palm reports, so that it erases whatever tool is selected.
inline constexpr std::int32_t palmTouchCount = 10;

// The effect of one touch message on the input record. Each message overwrites the fields it
// sets, so the last message of a frame decides. `lastPinchSpan` is the largest distance
// between two contacts of the previous message, 0 when it had fewer than two.
void applyBoardTouchMessage(const std::vector<TouchContact>& contacts, float& lastPinchSpan,
                            InputRecord& input);
