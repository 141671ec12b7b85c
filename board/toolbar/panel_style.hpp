// panel_style.hpp: what every panel of the board shares: the layout units fixed from the screen
// size, the user-interface colours made from the theme colour, and the start-up slide.
//
// The toolbar's asset loading fixes both once at initialisation; the toolbar, the options strip,
// the control centre and the extension shortcuts read them from app.panels every frame.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <vector>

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
    // The panels as the last drawn frame laid them out: the canvas runs before the panels, so it
    // tests its pointer against these.
    std::vector<PanelRect> covers;
    // The press now held went down on a panel: until it is released the canvas leaves the
    // pointer alone, also where the panel has moved away from under it (a strip that closes).
    bool pressOnPanel = false;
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
// A panel drawn this frame: with the pointer over it the canvas ignores the pointer.
void coverPointer(const PanelRect& rect, const sf::RenderWindow& window);
// Before the canvas in every drawn frame: sets pointerOverUi when this frame's pointer lies on
// a panel of the last frame or a press held since it went down on one. A tap lands without a
// hover frame before it, so the last frame's flag alone would let the canvas take it.
void claimPointerForPanels(const sf::RenderWindow& window);
// The panels' frame starts: the flag is cleared and the panels lay themselves out anew.
void startPanelCovers();
// The panels' frame ends: a press that went down on a panel keeps the pointer for them.
void finishPanelCovers();
// A click: the rectangle tested with pointerInRect (so developer mode outlines it) and the
// frame's left-button press.
bool clickedIn(const PanelRect& rect, sf::RenderWindow& window);
