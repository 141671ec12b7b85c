// panel_style.hpp: what every panel of the board shares: the layout units fixed from the screen
// size, the user-interface colours made from the theme colour, and the start-up slide.
//
// The toolbar's asset loading fixes both once at initialisation; the toolbar, the options strip,
// the control centre and the extension shortcuts read them from app.panels every frame.
#pragma once

#include "board/records/panels.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <cstdint>
#include <vector>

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
bool pointerOver(const PanelRect& rect, const sf::RenderTarget& target);
// A panel drawn this frame: with the pointer over it the canvas ignores the pointer.
void coverPointer(const PanelRect& rect, const sf::RenderTarget& target);
// Before the canvas in every drawn frame: sets pointerOverUi when this frame's pointer lies on
// a panel of the last frame or a press held since it went down on one. A tap lands without a
// hover frame before it, so the last frame's flag alone would let the canvas take it.
void claimPointerForPanels(const sf::RenderTarget& target);
// The panels' frame starts: the flag is cleared and the panels lay themselves out anew.
void startPanelCovers();
// The panels' frame ends: a press that went down on a panel keeps the pointer for them.
void finishPanelCovers();
// A click: the rectangle tested with pointerInRect (so developer mode outlines it) and the
// frame's left-button press.
bool clickedIn(const PanelRect& rect, sf::RenderTarget& target);
