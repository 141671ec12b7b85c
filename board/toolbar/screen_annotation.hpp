// screen_annotation.hpp: "批注屏幕" of the move tool's strip: the board goes away as minimise
// sends it, takes a picture of the whole screen once it is gone, comes back by itself and opens a
// new page after the last one whose background is that picture, at the screen's pixel scale.
//
// drawControlCentre runs annotateScreen at the end of the frame in which the item was pressed,
// like the minimise sequence; it runs its own frame loops and returns with the board back. A
// board that holds 1001 pages already does not leave; a picture that cannot be taken (no
// display, a Wayland session without an X root, a refused grab) posts the failure notice and
// changes no page. Safe mode leaves the item out of the strip.
#pragma once

#include "platform/platform.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>

// Frames the board stays away before the picture, so that the windows it uncovered have drawn
// themselves again.
inline constexpr std::int32_t annotationSettleFrames = 30;
// Frames the board waits for the focus to come back before it slides in without it.
inline constexpr std::int32_t annotationFocusFrames = 120;

// What the sequence does once the board is back: the new page with the picture, or the failure
// notice. True when the page opened.
bool finishScreenAnnotation(ScreenPicture picture);

void annotateScreen(sf::RenderWindow& window);
