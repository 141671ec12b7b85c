// busy_line.hpp: the easing clock and the busy line, one implementation for all programs.
//
// The clock alternates an ease-in and an ease-out sweep of 62 frames (61 updates and one
// turn-over frame); the busy line is a third of its track that enters at the left end, crosses
// and leaves at the right once per sweep. The board advances its clock in the frame driver and
// draws the line in its toasts, the extension launcher and the update screen; the repair
// program keeps a clock of its own for its bar.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

struct EaseClock {
    int frame = 0;
    bool easeIn = true;
    // Eased progress of the current sweep, 0 to 100.
    int value = 0;
};

void advanceEaseClock(EaseClock& clock);

struct BusySegment {
    int from = 0;
    int to = 0;
};
// The piece of the track from x1 to x2 (either order) at the clock's value.
BusySegment busyLineSegment(int x1, int x2, int easeValue);
// Draws that piece at height y in the colour and line width; an empty piece draws nothing.
void drawBusyLineAt(int x1, int x2, int y, int width, sf::Color color, int easeValue,
                    sf::RenderTarget& target);
