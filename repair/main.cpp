// main.cpp: the repair program's entry point: its window, the worker and the frame loop.
//
// Started by the board's crash screen and by the settings program's restore, without
// arguments, in the installation folder. The window shows the status and a busy bar while the
// worker restores the files. When the worker has shown its result, the window closes, the board
// starts and the process ends; a close before that starts nothing.
#include "kit/busy_line.hpp"
#include "kit/input.hpp"
#include "kit/kit_state.hpp"
#include "kit/touch.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"
#include "repair/repair.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

int main() {
    initialisePlatform();
    removeSetAsideFiles(".");
    const ScreenSize screen = screenSize();
    if (screen.width <= 0 || screen.height <= 0) {
        std::fputs("TivSlateFix: there is no graphical display to show the repair on "
                   "(DISPLAY is not set, or its X server does not answer).\n",
                   stderr);
        return 1;
    }
    const ScreenSize size = repairWindowSize(screen);
    sf::RenderWindow window;
    createKitWindow(window, size.width, size.height, repairWindowTitle,
                    sf::Style::Titlebar | sf::Style::Close, sf::ContextSettings());
    colourTitleBar(nativeHandle(window), {255, 100, 100}, {255, 200, 200});
    kitState.style.wholePixelLineWidth = true;
    kitState.style.alwaysRoundCaps = true;
    prepareRepairFont();

    kitState.touchAlgorithm = [](const std::vector<TouchMessage>& messages, InputRecord& input) {
        applyFingerTouch(messages, repair.touch, input);
    };
    try {
        std::thread(runRepairWorker, std::ref(repair), RepairTimings{}).detach();
    } catch (const std::system_error&) {
        std::fputs("TivSlateFix: the repair could not start its worker\n", stderr);
        return 1;
    }

    bool resultShown = false;
    while (window.isOpen() && !kitState.exitRequested && !repair.finished) {
        window.setFramerateLimit(60);
        window.display();
        pollInput(window);
        window.clear(sf::Color(30, 30, 30, 255));
        advanceEaseClock(repair.clock);
        const bool done = repair.done;
        if (done && !resultShown) {
            colourTitleBar(nativeHandle(window), {100, 255, 100}, {100, 255, 100});
            resultShown = true;
        }
        drawRepairWindow(repairStatus(done, repair.succeeded), done, repair.clock.value, window);
    }

    // The process ends on this thread, once the window and its drawing are gone. Ended from the
    // worker in the middle of a frame, the Windows build under wine was killed instead of ending
    // with 0 in about one run of eight on a loaded machine.
    const bool closed = !window.isOpen() || kitState.exitRequested;
    window.close();
    // A close between the two renames waits until the archive is called "Repair.dll" again.
    const std::lock_guard naming(repair.archiveName);
    if (!closed) startInstalledProgram(boardProgram);
    endProcess(0);
}
