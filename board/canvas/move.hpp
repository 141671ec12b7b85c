// move.hpp: moving and zooming the page, its gliding drift, the edge push and the offset reset.
//
// canvasFrame calls moveFrame first, before anything is drawn; the pen records and starts the
// edge push, the move tool's options strip starts the offset reset, and the control centre's
// scroll buttons write the drift velocity. The arithmetic of each step is a plain function of
// its own, so tests check it without a window.
#pragma once

#include "board/canvas/canvas_model.hpp"
#include "board/records/canvas.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstdint>

// Drag and zoom (move tool or two to five contacts), then the drift step and the offset
// reset step, at the frame's pointer position.
void moveFrame(sf::Vector2i pointer);
// Remembers a push away from the edge that the pen sample `p` is near; `width` and `height`
// are the render target's size.
void recordEdgePush(sf::Vector2i p, std::int32_t width, std::int32_t height);
// Turns the remembered push into drift; the pen calls it once a released stroke has settled.
void startEdgePush();
// Starts the animated return of the offset to the origin, unless it runs already.
void startOffsetReset();

// ---- Arithmetic of the steps ----

// One frame of drift: the velocity one pixel closer to 0 (1 and -1 stop at once).
std::int32_t slowDrift(std::int32_t velocity);
// The wheel value `wheel` at the pointer: the zoom moves by wheel / 12 points within 5..400
// and the offset moves so that the board point under the pointer stays put. False, with
// nothing changed, when the zoom stays the same.
bool zoomAtPointer(std::int32_t wheel, sf::Vector2i pointer, std::int32_t& zoom, std::int32_t& offX,
                   std::int32_t& offY);
// Quartic ease-in-out of the offset reset at `frame` (0..60): 0 at the start, 1 at the end.
float offsetResetEasing(std::int32_t frame);
// The offset coordinate at `frame` of a reset that started from `from`.
std::int32_t offsetResetValue(std::int32_t from, std::int32_t frame);
