// initialisation.hpp: what the board sets up between creating its window and the splash.
// Called once by the start-up; the notices it posts appear once the main loop runs.
#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

void initialiseBoard(sf::RenderWindow& window);
