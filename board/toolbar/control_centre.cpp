// control_centre.cpp: the panels' frame, in its fixed order.
#include "board/toolbar/control_centre.hpp"

#include "board/shell/app_state.hpp"
#include "board/toolbar/panel_style.hpp"

void drawControlCentre(sf::RenderWindow&) {
    // The canvas read last frame's flag; the panels under the pointer set it again below.
    app.pointerOverUi = false;
    advanceStartupSlide();
}
