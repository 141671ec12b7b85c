// frame.cpp: the frame driver and the animation clocks.
#include "board/services/frame.hpp"

#include "board/services/markers.hpp"
#include "board/services/redraw.hpp"
#include "kit/input.hpp"
#include "kit/scene.hpp"

namespace {

// A value that climbs by `step` to 250 and falls back to 1, over and over.
void pulse(int& value, bool& falling, int step) {
    if (!falling) {
        value += step;
        if (value >= 250) {
            value = 250;
            falling = true;
        }
    } else {
        value -= step;
        if (value <= 1) {
            value = 1;
            falling = false;
        }
    }
}

void spin(int& degrees, int step, int extraWhileFalling, bool falling) {
    degrees += step;
    if (falling) degrees += extraWhileFalling;
    if (degrees >= 360) degrees -= 360;
}

} // namespace

void advanceClocks(AnimationClocks& clocks) {
    pulse(clocks.pulseSlow, clocks.pulseSlowFalling, 3);
    spin(clocks.spinSlow, 10, 3, clocks.pulseSlowFalling);
    pulse(clocks.pulseFast, clocks.pulseFastFalling, 20);
    spin(clocks.spinFast, 20, 20, clocks.pulseFastFalling);

    advanceEaseClock(clocks.ease);
}

void takeFrameInput(sf::RenderWindow& window) {
    pollInput(window);
    // A screen that holds the scene draws into it at the size that the events gave the window.
    fitSceneToWindow(window);
    advanceClocks(app.clocks);
    watchMarkers();
}

void runFrame(int frameLimit, sf::RenderWindow& window) {
    window.setFramerateLimit(static_cast<unsigned>(frameLimit));
    presentOrWait(frameLimit, window);
    takeFrameInput(window);
}
