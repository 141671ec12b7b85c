// welcome.cpp: the first start's welcome screen. Until its pages are built, a first start
// goes straight on to the default settings file and the board.
#include "board/shell/welcome.hpp"

void runWelcomeScreen(sf::RenderWindow&) {}
