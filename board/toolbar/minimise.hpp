// minimise.hpp: minimiseWindow, the board's own "最小化": its picture shrinks to two thirds and
// flies up off the screen, the window goes to the taskbar, and when the user brings it back it
// slides down into place, the panels slide in again and a veil fades out.
//
// drawControlCentre runs it at the end of the frame in which the minimise button was pressed;
// it runs its own frame loops and returns when the board is back. While minimised the board
// still obeys the settings program's marker files, through the frame driver. The animation's
// geometry is plain functions, so tests check it without a window.
#pragma once

#include "kit/textures.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>

// Frames of the shrink, the lift and the restore slide (each runs frames 0 to 30), and the
// frames the wait runs before it first looks for the focus.
inline constexpr std::int32_t minimiseAnimationFrames = 30;
inline constexpr std::int32_t minimiseSettleFrames = 60;

// Where the board's picture is drawn in frame i of the shrink: from full size at the origin to
// two thirds of its size, centred.
struct ShrinkFrame {
    float x = 0;
    float y = 0;
    float scaleX = 1;
    float scaleY = 1;
};
ShrinkFrame minimiseShrinkFrame(std::int32_t w, std::int32_t h, std::int32_t frame);
// The window's y in frame i of the lift: it accelerates upwards until it has left the screen.
std::int32_t minimiseLiftY(std::int32_t h, std::int32_t frame);
// The window's y in frame j of the restore slide, from -h down to 1.
std::int32_t minimiseRestoreY(std::int32_t h, std::int32_t frame);

// The board as it went away: its picture, which flies off and slides back, and the window's
// size and place.
struct BoardDeparture {
    KitTexture board;
    sf::Vector2u size;
    sf::Vector2i home;
};
// The board's picture shrinks and flies up, and the window goes to the taskbar ("批注屏幕" sends
// it away the same way).
BoardDeparture sendBoardAway(sf::RenderWindow& window);
// The window back at its size and place, sliding down into it, the panels sliding in again under
// the fading veil.
void bringBoardBack(sf::RenderWindow& window, const BoardDeparture& departure);

// The whole sequence; returns once the board has the focus again, and never when a marker
// ends the board meanwhile. A close request while it waits ends the wait, and the main loop
// then ends the board.
void minimiseWindow(sf::RenderWindow& window);
