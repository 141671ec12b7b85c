// control_centre.hpp: drawControlCentre, the panels' frame: the control centre, the minimise
// button, the page navigator, the side scroll buttons, and at their places the options strip,
// the extension shortcuts and the toolbar. The main loop calls it every frame while the board
// has focus, after the canvas.
#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

void drawControlCentre(sf::RenderWindow& window);
