// board_picture.hpp: the board's picture of the shown page's frozen chunks, which frames show
// instead of walking the chunks.
//
// The canvas's frame draws the frozen chunks through drawFrozenChunks: through the walk when
// the ink changed, captured from the window once the pen has settled; otherwise as the
// captured picture, shifted when the page only moved, with the areas the shift uncovers, the
// eraser's work and the chunks it dropped (the stale areas) drawn anew over it. While the page
// moves or the eraser erases, the canvas instead starts from the last frame's, kept resolved
// and copied into the frame (drawMovedCanvas), so that only what changed and what lies under
// the panels is drawn into the multisampled scene. While the splash shows, the picture of the
// restored page is prepared off screen, a few chunks per frame.
#pragma once

#include "board/records/ink.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <vector>

// The picture shows this page at its zoom, and the page's move since the capture leaves some of
// it on the screen.
bool pictureFits(const Page& page);
// The background and the frozen chunks of the shown page, from the picture where it still
// shows them, and the picture captured again where it no longer does.
void drawFrozenChunks(sf::RenderWindow& window);
// The pieces of the screen (`screen` pixels wide and high) that a picture shifted over it shows
// outside the `redrawn` areas, and, given `within`, inside those areas alone: the screen cut
// along the areas' edges into cells, the shown cells of each band of cells joined into one
// piece, left to right, top to bottom.
void picturePieces(sf::Vector2i screen, const std::vector<sf::IntRect>& redrawn,
                   const std::vector<sf::IntRect>* within, std::vector<sf::IntRect>& cut);
// A frame in which the page moves or the square eraser erases (nothing but the page's
// background and ink and the eraser's cursor is drawn under the overlays) after one that kept
// its canvas: the kept canvas is copied into the frame, moved with the page, and only the
// strips the move uncovers, the ink that a move does not merely shift, the erased ink and what
// lies under the cursor and the `overlays` (those of the last frame, which this one draws
// again) are drawn into the scene; the frame's canvas is kept in turn. False where the
// kept canvas does not fit the page as it stands, or the window has no scene: the frame then
// draws its canvas the usual way.
bool drawMovedCanvas(sf::RenderWindow& window, const std::vector<sf::IntRect>& overlays);
// After a frame's canvas is drawn the usual way: kept for the next frame where `wanted` (the
// page moves or the eraser erases), so that it can start from it; forgotten otherwise.
void keepCanvas(sf::RenderWindow& window, bool wanted);
// While the splash shows, once a frame: makes the off-screen target of the board's picture
// with the window's antialiasing (the first call), clears it (the second), draws the next
// `chunks` of the shown page's frozen chunks into it (the calls after), and once all are drawn
// makes it the board's picture (two calls more). A picture left unfinished is finished by the main loop's
// first frame, which shows the page from it when the page is still as it was.
void prepareBoardPicture(const sf::RenderWindow& window, std::size_t chunks);
