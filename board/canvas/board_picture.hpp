// board_picture.hpp: the board's picture of the shown page's frozen chunks, which frames show
// instead of walking the chunks.
//
// The canvas's frame draws the frozen chunks through drawFrozenChunks: through the walk when
// the ink changed, captured from the window once the pen has settled; otherwise as the
// captured picture, shifted when the page only moved, with the areas the shift uncovers, the
// eraser's work and the chunks it dropped (the stale areas) drawn anew over it. While the splash
// shows, the picture of the restored page is prepared off screen, a few chunks per frame.
#pragma once

#include "board/records/ink.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <cstddef>

// The picture shows this page at its zoom, and the page's move since the capture leaves some of
// it on the screen.
bool pictureFits(const Page& page);
// The background and the frozen chunks of the shown page, from the picture where it still
// shows them, and the picture captured again where it no longer does.
void drawFrozenChunks(sf::RenderWindow& window);
// While the splash shows, once a frame: makes the off-screen target of the board's picture
// with the window's antialiasing (the first call), clears it (the second), draws the next
// `chunks` of the shown page's frozen chunks into it (the calls after), and once all are drawn
// makes it the board's picture (two calls more). A picture left unfinished is finished by the main loop's
// first frame, which shows the page from it when the page is still as it was.
void prepareBoardPicture(const sf::RenderWindow& window, std::size_t chunks);
