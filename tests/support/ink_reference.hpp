// ink_reference.hpp: the shown page drawn the plain way, one kit drawLine (a rectangle and two
// round caps) per line segment, at the same screen points, widths and colours as drawChunks.
// The drawing tests compare the batched drawing with it, and the benchmarks time both.
#pragma once

#include <SFML/Graphics/RenderTarget.hpp>

void drawShownPageOneByOne(sf::RenderTarget& target);
