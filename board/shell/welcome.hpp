// welcome.hpp: the first start's welcome screen, drawn into the board's window.
// Called by the start-up when there was no settings file, before the default file is written.
#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

void runWelcomeScreen(sf::RenderWindow& window);
