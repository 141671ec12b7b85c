// ink_look.hpp: how the board and its ink look: the board's colour, the ink's colour on either
// board, the drawn width of a segment, and whether the pointer is down this frame.
//
// The canvas's walk, the pen, the erasers, the PDF export and the panels' previews all draw by
// these rules, so a page looks the same on the screen, in its picture and in the export.
#pragma once

#include "board/records/ink.hpp"

#include <SFML/Graphics/Color.hpp>

#include <cstdint>

// The clear colour of the main loop: dark, or light on the white board.
sf::Color boardBackgroundFor(bool whiteBoard);
sf::Color boardBackground();
// Ink as drawn: opaque, and on the white board white ink turns black.
sf::Color inkColorFor(bool whiteBoard, std::int32_t red, std::int32_t green, std::int32_t blue);
sf::Color inkColor(std::int32_t red, std::int32_t green, std::int32_t blue);
// The width a line segment is drawn at: its rounded width times the zoom factor, at least 1.
float drawnLineWidth(const Segment& segment, float zoom);
// A mouse button held or pressed this frame with fewer than two contacts, or any contact.
bool pointerDown();
// The pen colour as the previews show it: white turns black on the white board.
sf::Color penPreviewColor();
