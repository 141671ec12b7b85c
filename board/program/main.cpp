// main.cpp: the board program's entry point.
//
// The process ends through endProcess on every path: its detached workers may still run, so no
// static destructor may tear down the state they use. An exception that escapes start-up is a
// fatal error like one in a frame of the main loop.
#include "board/program/main_loop.hpp"
#include "board/program/startup.hpp"
#include "board/services/crash.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

int main() {
    initialisePlatform();
    removeSetAsideFiles(".");
    try {
        endProcess(runBoard());
    } catch (...) {
        // The board's window went with the unwound start-up; the crash screen opens its own.
        sf::RenderWindow window;
        reportFatal(mainLoopCrashText, window);
    }
}
