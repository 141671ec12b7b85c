// frame.hpp: the frame driver that every screen of the board calls once per frame.
//
// runFrame presents what was drawn since the previous call, pumps the window's events, advances
// the shared animation clocks and watches the settings program's markers (markers.hpp). Called
// by the splash, the main loop and every modal screen (the colour picker through the options
// the board hands the kit) before it clears and draws its next frame. After a frame that the main loop
// skipped (board/services/redraw.hpp) it presents nothing and waits out the frame limit instead.
// The main loop runs the same steps in another order: it waits for its frame
// (waitForMainFrame), takes the frame's input (takeFrameInput), draws and presents at once, so
// that what a frame's input changed is on the screen when the frame ends.
#pragma once

#include "board/records/app_state.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

void runFrame(int frameLimit, sf::RenderWindow& window);
// The frame driver without its present: pumps the events, advances the clocks, watches the markers.
void takeFrameInput(sf::RenderWindow& window);
void advanceClocks(AnimationClocks& clocks);
