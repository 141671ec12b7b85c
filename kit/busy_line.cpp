// busy_line.cpp: the easing clock and the busy line, called by the board's frame driver and
// toasts and by the repair program's window.
#include "kit/busy_line.hpp"

#include "kit/kit_state.hpp"
#include "kit/shapes.hpp"

#include <algorithm>

// Turns a frame count into an eased percentage, and that percentage into the clipped stretch of a
// horizontal track. The two halves share only the value that the caller passes from the clock to
// the drawing. Both sweeps end at 100, which the turn-over frame holds before the next sweep
// starts at 0.
void advanceEaseClock(EaseClock& clock) {
    if (clock.frame > 60) {
        clock.frame = 0;
        clock.easeIn = !clock.easeIn;
        return;
    }
    const double x = clock.frame / 60.0;
    const double rest = 1.0 - x;
    const double y = clock.easeIn ? x * x : 1.0 - rest * rest * rest * rest;
    clock.value = static_cast<int>(y * 100.0);
    clock.frame += 1;
}

BusySegment busyLineSegment(int x1, int x2, int easeValue) {
    const int lo = std::min(x1, x2);
    const int hi = std::max(x1, x2);
    const int third = (hi - lo) / 3;
    // The extra two thirds let the piece clear the track: from 0 to 300, value 40 gives 100 to
    // 200, value 100 an empty piece.
    const int offset = (hi - lo + 2 * third) * easeValue / 100;
    BusySegment segment;
    segment.from = std::clamp(lo + offset - third, lo, hi);
    segment.to = std::clamp(lo + offset, lo, hi);
    return segment;
}

void drawBusyLineAt(int x1, int x2, int y, int width, sf::Color color, int easeValue,
                    sf::RenderTarget& target) {
    const BusySegment segment = busyLineSegment(x1, x2, easeValue);
    if (segment.to <= segment.from) return;
    kitState.style.lineColor = color;
    kitState.style.lineWidth = static_cast<float>(width);
    const auto fy = static_cast<float>(y);
    drawLine(static_cast<float>(segment.from), fy, static_cast<float>(segment.to), fy, target);
}
