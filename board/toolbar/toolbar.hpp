// toolbar.hpp: the floating toolbar at the bottom centre (pen, eraser, move, undo, more), the
// tool state it writes, and the rule that opens and closes the tool options strip.
//
// drawControlCentre calls drawToolbar every frame after the options strip and the extension
// shortcuts. The tween steps, the button actions and the geometry are plain functions of the
// board's state, so tests run them without a window; drawToolbar draws what they leave and
// turns the frame's clicks into actions.
#pragma once

#include "board/records/panels.hpp"
#include "board/toolbar/panel_style.hpp"
#include "board/toolbar/tween.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <array>
#include <cstdint>

// ---- State and actions ----

// The resting state after loading: centred, 5B wide, the highlight under the pen, the buttons
// waiting below the screen for their rise, the options strip closed.
void resetToolbar();
// Step 1 of the frame: every tween of the toolbar advances by the animation step (the
// buttons' rise waits for 15 + 3u frames since start-up, their pops for the end of the
// start-up slide), and a lifted button whose tool is not current drops once the highlight bar
// has arrived.
void advanceToolbar();
// A click on button u: its action, and its pop restarts.
void pressToolbarButton(std::int32_t button);
// The options strip's open and close rule. Opening rises the strip; for the pen the toolbar
// and the strip widen to 8B. Closing lowers it and narrows the toolbar to 5B.
void openOptionsStrip();
void closeOptionsStrip();
// Makes the tool current: the old tool's icons take the icon tint and the new one's `tint`,
// the lifts change over and the highlight bar moves; an open strip closes.
void selectTool(std::int32_t tool, sf::Color tint);
// Moves the toolbar's centre (the willow-leaf pen shifts it B / 4 to the right); the highlight
// bar follows.
void moveToolbarCentre(std::int32_t x);

// ---- Geometry (current centre and width, slide offset included where drawn) ----

// Where the highlight bar goes for the tool with the toolbar centred at cx.
std::int32_t toolButtonCentre(const PanelLayout& layout, std::int32_t cx, std::int32_t button);
// The click rectangle of button u, which does not slide with the start-up offset.
PanelRect toolButtonRect(const PanelLayout& layout, std::int32_t cx, std::int32_t button);
// The label's character size: screenScale x 15 - 2 x lift, drawn only when above 0.
int toolLabelSize(float screenScale, std::int32_t lift);

void drawToolbar(sf::RenderTarget& target);
