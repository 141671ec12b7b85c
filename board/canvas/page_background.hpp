// page_background.hpp: the picture of the screen under the ink of a page that "批注屏幕" opened
// (openScreenPage, board/canvas/canvas_model.hpp): the pictures the board holds in memory, and
// their drawing.
//
// The pictures live beside the pages, not in them (a page only says that it has one), so a page
// copy for undo or for the save costs no pixels. The board holds a texture only for the shown
// page and the pages either side of it (heldPictureReach): at 1920 x 1080 three pictures, about
// 8 MB of video memory each; the others are read back from their files (page_pictures.hpp) when
// they come near. The pixels themselves stay in memory only until the save has written them
// (about 8 MB a picture, normally one for the ten seconds before the autosave). The canvas draws
// the background through drawPageBackground, over the board's colour and under every ink, in
// the walk, the board's picture and its preparation alike; the PDF export takes the pictures
// too.
#pragma once

#include "board/canvas/ink_walk.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <cstdint>
#include <vector>

// Pages on either side of the shown one whose pictures stay in memory.
inline constexpr std::int32_t heldPictureReach = 1;

// Once a frame, before the canvas draws: lets go of the textures of pages beyond the shown
// page's neighbours and of the pixels the save has written, and makes the texture of at most one
// neighbour, so a page change finds it ready without reading two files in one frame.
void keepScreenPicturesNear();

// Draws the page's picture (the shown page, `pageIndex`) at the view's offset and zoom within
// the areas, over what is there; nothing for a page without one, or whose file does not read.
void drawPageBackground(sf::RenderTarget& target, std::int32_t pageIndex, const PageView& view,
                        const std::vector<sf::IntRect>& areas);
// The whole screen of the view as the one area.
std::vector<sf::IntRect> wholeScreen(const PageView& view);
