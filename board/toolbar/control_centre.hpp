// control_centre.hpp: drawControlCentre, the panels' frame: the control centre, the minimise
// button, the page navigator, the side scroll buttons, and at their places the options strip,
// the extension shortcuts and the toolbar. The main loop calls it every frame while the board
// has focus, after the canvas.
//
// The geometry of each control and the steps of its animations are plain functions of the
// layout units and the tweens, so the tests check them without a window.
#pragma once

#include "board/records/panels.hpp"
#include "board/toolbar/panel_style.hpp"
#include "board/toolbar/tween.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <array>
#include <cstdint>

inline constexpr const char* settingsFailedText = "无法打开设置界面";
inline constexpr std::int32_t settingsFailedId = 1100;

struct PanelLine {
    std::int32_t x1 = 0;
    std::int32_t y1 = 0;
    std::int32_t x2 = 0;
    std::int32_t y2 = 0;
};

// ---- Animation steps ----

// Fold tween k runs 4(k + 1) + 40 / 3 frames; the page indicator 40 / 3.
float foldTweenDuration(int k);
inline constexpr float pageIndicatorDuration = 40.0f / 3.0f;

// Puts the control centre folded, the pill hidden and every other tween at rest.
void setupControlCentre();
// One frame of the fold tweens: easeOutBack (2) while unfolding, easeOutPower (5) while folding.
void advanceFoldTweens(ControlCentreState& centre, bool enableAnimation);
// Unfolds (open) or folds the panel from where its tweens are now.
void foldControlCentre(ControlCentreState& centre, bool open, const PanelLayout& layout);
// One frame of the pill: its tween, then the count since the last page change, which sends it
// back down at 90.
void advancePageIndicator(ControlCentreState& centre, const PanelLayout& layout, bool enableAnimation);
// A page change (or a press on the next cell): the pill rises and the count starts again.
void showPageIndicator(ControlCentreState& centre, const PanelLayout& layout);
// The pill is drawn while its y is above nine tenths of the bottom row.
bool pageIndicatorVisible(const ControlCentreState& centre, const PanelLayout& layout);

// The navigator's three cells: 0 previous, 1 the page number (no action), 2 next or a new
// page. Presses on the outer cells change the page, restart the pill and the arrows' nudges.
void pressNavigatorCell(int cell);

// ---- Geometry (window pixels; off is the start-up slide) ----

// The folding panel; with a0 = sw / 5 a B x B button, with 0 the unfolded card.
PanelRect controlCentrePanel(const PanelLayout& layout, std::int32_t a0, std::int32_t off);
// The three lines of the panel's icon: [0] the middle one (absent once its ends cross), [1]
// the upper and [2] the lower.
struct FoldIcon {
    bool middleShown = false;
    std::array<PanelLine, 3> lines;
    std::int32_t width = 0;
};
FoldIcon foldIcon(const PanelLayout& layout, std::int32_t a0, std::int32_t off);
// The background (and click rectangle) of panel button k, slid out by its tween ak.
PanelRect panelButton(const PanelLayout& layout, int k, std::int32_t ak, std::int32_t off);
PanelRect minimiseButton(const PanelLayout& layout, std::int32_t a2, std::int32_t off);
PanelRect navigatorPanel(const PanelLayout& layout, std::int32_t off);
PanelRect navigatorCell(const PanelLayout& layout, int cell, std::int32_t off);
// Side button i (0 upper left, 1 lower left, 2 upper right, 3 lower right) at full size, slid
// out by off, and as drawn at its pop (percent), shrunk about its centre.
PanelRect sideButton(const PanelLayout& layout, int i, std::int32_t off);
PanelRect sideButtonAtPop(const PanelLayout& layout, int i, std::int32_t pop, std::int32_t off);
// The chevron inside it, towards the way the board then moves: up on the upper buttons, down
// on the lower ones; its point lies bottom / 70 from the centre.
struct SideChevron {
    PanelLine left;
    PanelLine right;
};
SideChevron sideChevron(const PanelLayout& layout, int i, std::int32_t pop, std::int32_t off);

void drawControlCentre(sf::RenderWindow& window);
