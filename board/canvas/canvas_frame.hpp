// canvas_frame.hpp: the board's per-frame update and drawing of the shown page.
//
// The main loop calls canvasFrame first in every focused frame: it moves the page, clears the
// window (unless the frozen chunks' captured picture is about to cover all of it), draws the
// frozen chunks (through the walk, or as their picture: board/canvas/board_picture.hpp), the
// active chunk and the live stroke, finishes a released stroke, and draws the tools' marks and
// the page flash.
// drawChunks is the walk over the segments (board/canvas/ink_walk.hpp) that draws them (many
// per draw call) and where the square eraser tests what it passes.
#pragma once

#include "board/canvas/canvas_model.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <optional>

void canvasFrame(sf::RenderWindow& window);
// The canvas's ink as the last drawing of it left it (the page's ink, the live stroke with what
// was taken between frames, the fading straightened lines), drawn again under the target's
// drawing limit, advancing nothing: between frames, and after canvasFrame for a second part of a
// frame drawn in parts.
void redrawCanvasInk(sf::RenderWindow& window);
// Before the wait for the next frame: the pen writes on a focused board on which nothing else
// changes, and the window keeps the last frame, which was drawn: its motion may be drawn as it
// comes, between the frames.
bool penWritesBetweenFrames(const sf::RenderWindow& window);
// Between two frames, the pointer moved on: draws the pen's new piece to it over the last frame
// (takeBetweenFrames: the stroke takes the next frame's own sample), advancing nothing that counts
// frames. The part of the window drawn; none where the piece adds nothing or comes near what
// lies over the canvas (the next frame then draws it).
std::optional<sf::IntRect> drawPenBetweenFrames(sf::RenderWindow& window);
// Before a frame that redraws only `area` (window pixels) over the last frame the window kept:
// what the frame draws reaches only that area, which starts as the board's colour. Without an
// area, the whole window again.
void limitCanvasTo(sf::RenderTarget& target, const std::optional<sf::IntRect>& area);
// Draws chunks first..last of the shown page (indices past the last chunk are skipped). Frozen
// chunks whose sampled segments all lie off screen are skipped whole.
void drawChunks(std::size_t first, std::size_t last, sf::RenderTarget& target);
