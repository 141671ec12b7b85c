// frame.cpp: the settings program's frame driver.
#include "settings/frame.hpp"

#include "kit/input.hpp"

void settingsFrame(int frameLimit, sf::RenderWindow& window) {
    window.setFramerateLimit(static_cast<unsigned>(frameLimit));
    window.display();
    pollInput(window);
}
