// ink_look.cpp: the board's and the ink's colours, the drawn width and the pointer rule.
#include "board/canvas/ink_look.hpp"

#include "board/records/app_state.hpp"
#include "kit/kit_state.hpp"

#include <algorithm>
#include <cmath>

sf::Color boardBackgroundFor(bool whiteBoard) {
    return whiteBoard ? sf::Color(230, 230, 230, 255) : sf::Color(30, 30, 30, 255);
}

sf::Color boardBackground() {
    return boardBackgroundFor(app.settings.whiteBoard);
}

sf::Color inkColorFor(bool whiteBoard, std::int32_t red, std::int32_t green, std::int32_t blue) {
    // Only exact 255, 255, 255 is swapped: 254, 255, 255 stays nearly white on the light board.
    // The swap touches just the returned colour, so the ink turns white again on the dark board.
    if (whiteBoard && red == 255 && green == 255 && blue == 255) return sf::Color(0, 0, 0, 255);
    // The casts keep the low eight bits, so channels must be 0 to 255; 256 would become 0.
    return sf::Color(static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                     static_cast<std::uint8_t>(blue), 255);
}

sf::Color inkColor(std::int32_t red, std::int32_t green, std::int32_t blue) {
    return inkColorFor(app.settings.whiteBoard, red, green, blue);
}

float drawnLineWidth(const Segment& segment, float zoom) {
    // Rounding comes before the zoom: width 2.4 at zoom 1.5 gives 3, not 3.6. extentBounds repeats
    // this formula for its culling, so change both together.
    return std::max(1.0f, std::round(segment.width) * zoom);
}

bool pointerDown() {
    const InputRecord& input = kitState.input;
    const bool button = input.leftHeld || input.rightHeld || input.leftPressed || input.rightPressed;
    // Without contacts the buttons decide; from one contact on the result is true whatever they
    // say.
    return (button && app.canvasInput.touchCount < 2) || app.canvasInput.touchCount >= 1;
}

sf::Color penPreviewColor() {
    return inkColor(app.tools.penColor.r, app.tools.penColor.g, app.tools.penColor.b);
}
