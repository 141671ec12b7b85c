// touch.hpp: the board's touch algorithm.
//
// The board follows the contact with the smallest identifier, reports a palm as 10 contacts,
// keeps the contacts' centre, about which two to five of them move and zoom the page, and turns
// a change of the contacts' span beyond a 1-pixel dead zone into a wheel value in pixels. The pump hands
// it the frame's touch messages after the mouse events; tests feed it synthetic ones.
#pragma once

#include "board/records/canvas.hpp"
#include "kit/kit_state.hpp"
#include "platform/platform.hpp"

#include <cstdint>
#include <map>
#include <vector>

// A contact at least this tall is a flat hand on the screen.
inline constexpr float palmContactHeight = 30.0f;
// The contact count a palm reports, so that it erases whatever tool is selected.
inline constexpr std::int32_t palmTouchCount = 10;

// One scan of the screen: every contact down at that moment, those that lift in it included
// (they no longer count). Each scan overwrites the count and the pointer, so the last scan of a
// frame decides them, and adds its change of span to the wheel.
void applyTouchScan(const std::vector<TouchMessage>& contacts, BoardTouch& touch, InputRecord& input);

// The frame's touch messages (one contact each, oldest first) gathered into scans: a scan ends
// where a contact reports a second time, as a screen reports every contact once per scan. A
// frame without messages while contacts are down is one scan of the resting contacts.
void applyBoardTouch(const std::vector<TouchMessage>& messages, BoardTouch& touch, InputRecord& input);
// applyBoardTouch with the board's own state (app.boardTouch): the pump's touch algorithm.
void boardTouchAlgorithm(const std::vector<TouchMessage>& messages, InputRecord& input);
