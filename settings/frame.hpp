// frame.hpp: the settings program's frame driver, which the frame loop, the page and the colour
// picker call once per frame.
#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

// The program's frame driver (the page and the colour picker): present what the frame drew,
// then pump the window's events once.
void settingsFrame(int frameLimit, sf::RenderWindow& window);
