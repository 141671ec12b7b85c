// bare_loop.cpp: the floor of an idle frame, a full-screen kit window that only clears and
// presents at 60 frames per second (no event pump, nothing drawn). bench/idle_round_trips.sh
// counts its round trips and allocations beside the board's.
#include "kit/window.hpp"

int main() {
    sf::RenderWindow window;
    createKitWindow(window, 1920, 1080, "bare loop", sf::Style::None, sf::ContextSettings());
    window.setFramerateLimit(60);
    while (window.isOpen()) {
        window.clear(sf::Color(30, 30, 30, 255));
        window.display();
    }
}
