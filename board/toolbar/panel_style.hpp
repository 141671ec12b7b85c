// panel_style.hpp: what every panel of the board shares: the layout units fixed from the screen
// size, the user-interface colours made from the theme colour, and the start-up slide.
//
// The toolbar's asset loading fixes both once at initialisation; the toolbar, the options strip,
// the control centre and the extension shortcuts read them from app.panels every frame.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>

struct PanelLayout {
    std::int32_t screenWidth = 0;  // sw
    std::int32_t screenHeight = 0; // sh
    std::int32_t bottom = 0;       // sh - 1, the lowest pixel row
    std::int32_t button = 0;       // B = sh / 11: toolbar buttons, panel heights
    std::int32_t gap = 0;          // G = sh / 100: from the screen edge and between panels
    std::int32_t radius = 0;       // R = sw / 120: corner radius of every panel
    std::int32_t outline = 0;      // sw / 600: outline width of every panel
};

struct PanelColors {
    sf::Color iconTint = sf::Color(255, 255, 255, 255);
    sf::Color highlightColor = sf::Color(255, 255, 255, 255);
    sf::Color panelColor = sf::Color(0, 0, 0, 255);
    std::uint8_t panelAlpha = 180;
    sf::Color selectionOutlineColor = sf::Color(255, 255, 255, 255);
    sf::Color panelTextColor = sf::Color(255, 255, 255, 255);
};

// A rectangle of a panel in window pixels: a click rectangle or the area that holds the pointer.
struct PanelRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// app.panels.
struct PanelState {
    PanelLayout layout;
    PanelColors colors;
    std::int32_t animationStep = 1;
    // The start-up slide: added to the toolbar's y, taken from left-side x, added to right-side x.
    std::int32_t uiSlideOffset = 0;
    std::int32_t startupSlideFrame = 0;
    // Frames since start-up, up to 120: the toolbar buttons rise one after another on it.
    std::int32_t framesSinceStart = 0;
};

PanelLayout panelLayout(std::int32_t screenWidth, std::int32_t screenHeight);
// From the theme colour, for the dark board or the white board.
PanelColors panelColors(sf::Color theme, bool whiteBoard);
// 1 with animations on, 20 with them off: a 20-frame tween then ends on its second advance.
std::int32_t animationStepFor(bool enableAnimation);

// Fixes app.panels' layout, colours and animation step from the screen and the settings, and
// puts the start-up slide at its beginning.
void setupPanels(std::int32_t screenWidth, std::int32_t screenHeight);
// One frame of the start-up slide (sw / 3 down to 0 over 20 frames) and of the frame count
// since start-up, counted to 120.
void advanceStartupSlide();
// The start-up slide runs again (after a restore from the taskbar).
void restartStartupSlide();

// The pointer over the rectangle, edges included (no outline: this is no click rectangle).
bool pointerOver(const PanelRect& rect, const sf::RenderWindow& window);
// A click: the rectangle tested with pointerInRect (so developer mode outlines it) and the
// frame's left-button press.
bool clickedIn(const PanelRect& rect, sf::RenderWindow& window);
