// finger_to_ink.cpp: how long the whole board takes from a finger's move to the pixel it
// changes, and from the mouse's move to its pixel, on the touch X server of the end-to-end tests
// (dummy video, the tests' touch screen driver). The board runs as a teacher starts it, in a
// fresh installation; each sample moves a held finger (or the held mouse button) to a new
// point and reads the screen there until the ink shows. Printed: the median, the 90th
// percentile and the worst of each, in milliseconds.
// Usage: build/bench/finger_to_ink [samples]  (default 60; needs the touch screen driver built)
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/harness.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Polls the point until the pen's ink shows there; the time since `from`, or a negative one
// when it never came.
double millisecondsToInk(const Desktop& desktop, Point point, Clock::time_point from) {
    const auto end = from + std::chrono::seconds(5);
    while (Clock::now() < end) {
        if (inkAt(desktop, point, white))
            return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
    }
    return -1.0;
}

void report(const char* what, std::vector<double> samples) {
    std::erase_if(samples, [](double ms) { return ms < 0.0; });
    if (samples.empty()) {
        std::printf("%-16s no ink\n", what);
        return;
    }
    std::sort(samples.begin(), samples.end());
    const auto at = [&](double share) {
        return samples[static_cast<std::size_t>(share * static_cast<double>(samples.size() - 1))];
    };
    std::printf("%-16s median %6.1f ms   p90 %6.1f ms   worst %6.1f ms   (%zu samples)\n", what, at(0.5),
                at(0.9), samples.back(), samples.size());
}

// Sample points on a grid of rows, a step apart, so no point lies on earlier ink.
Point samplePoint(int row, int i) {
    return {300 + (i % 40) * 32, 200 + row * 120 + (i / 40) * 30};
}

} // namespace

int main(int argc, char** argv) {
    const int samples = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    if (!touchServerBuilt()) {
        std::fprintf(stderr,
                     "this build has no touch screen driver: install xserver-xorg-dev and configure again\n");
        return 2;
    }
    Desktop desktop;
    if (!openTouchDesktop(desktop)) {
        std::fprintf(stderr, "the touch X server did not start\n");
        return 2;
    }
    startBoard(desktop, UserSettings{}, BoardReady::Quiet);

    std::vector<double> finger;
    touchDown(desktop, 0, samplePoint(0, 0).x, samplePoint(0, 0).y);
    syncTouches(desktop);
    millisecondsToInk(desktop, samplePoint(0, 0), Clock::now());
    for (int i = 1; i <= samples; ++i) {
        const Point p = samplePoint(0, i);
        const Clock::time_point sent = Clock::now();
        touchMove(desktop, 0, p.x, p.y);
        syncTouches(desktop);
        finger.push_back(millisecondsToInk(desktop, p, sent));
    }
    touchUp(desktop, 0);
    syncTouches(desktop);
    pause(500ms);

    std::vector<double> mouse;
    movePointer(desktop, samplePoint(3, 0).x, samplePoint(3, 0).y);
    setLeftButton(desktop, true);
    millisecondsToInk(desktop, samplePoint(3, 0), Clock::now());
    for (int i = 1; i <= samples; ++i) {
        const Point p = samplePoint(3, i);
        const Clock::time_point sent = Clock::now();
        movePointer(desktop, p.x, p.y);
        mouse.push_back(millisecondsToInk(desktop, p, sent));
    }
    setLeftButton(desktop, false);

    report("finger to ink", finger);
    report("pointer to ink", mouse);
    closeDesktop(desktop);
    return 0;
}
