// ink_reference.cpp: the per-segment drawing of the shown page.
#include "tests/support/ink_reference.hpp"

#include "board/canvas/canvas_frame.hpp"
#include "board/canvas/canvas_model.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/records/app_state.hpp"
#include "kit/shapes.hpp"

#include <algorithm>
#include <cmath>

// Walks the shown page's chunks in their stored order and gives each segment that is not a fan
// segment its own drawLine call. Colour, width and round caps reach drawLine through the shared
// kitState.style, so they are set before the call and the last values stay there afterwards.
void drawShownPageOneByOne(sf::RenderTarget& target) {
    const Page& page = currentPage();
    const float zoom = zoomFactor();
    kitState.style.lineCap = LineCap::Round;
    for (const ChunkRef& chunk : page.chunks) {
        for (const Segment& segment : chunk->segments) {
            if (isFanSegment(segment)) continue;
            kitState.style.lineColor = inkColor(segment.red, segment.green, segment.blue);
            // Rounded before scaling: 2.6 at zoom 0.5 gives 1.5, not 1.3.
            kitState.style.lineWidth = std::max(1.0f, std::round(segment.width) * zoom);
            drawLine(static_cast<float>(toScreen(segment.x0, page.offX, zoom)),
                     static_cast<float>(toScreen(segment.y0, page.offY, zoom)),
                     static_cast<float>(toScreen(segment.x1, page.offX, zoom)),
                     static_cast<float>(toScreen(segment.y1, page.offY, zoom)), target);
        }
    }
}
