// options_strip.hpp: the tool options strip above the toolbar.
//
// The strip holds the current tool's settings: for the pen the colour swatches, the colour
// picker, the widths and the three tips; for the eraser the virtual board's switch, "全部擦除"
// and the two shapes; for move the offset reset, the PDF export and "批注屏幕". drawControlCentre calls
// drawOptionsStrip before the toolbar, so the toolbar covers the strip while it rises from behind; choosing
// the willow-leaf pen raises its fill card (fill_card.hpp). The actions and the geometry are plain functions
// for the tests.
#pragma once

#include "board/records/panels.hpp"
#include "board/toolbar/panel_style.hpp"
#include "board/toolbar/tween.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <array>
#include <cstdint>

inline constexpr int swatchCount = 13;
// The cell after the swatches, which opens the colour picker.
inline constexpr int colorPickerCell = 13;
inline constexpr std::int32_t penWidths[4] = {3, 7, 11, 15};

// The strip's and the card's resting state after loading: closed, soft pen raised, square
// eraser down in front, the card below the screen.
void resetOptionsStrip();

// ---- Actions ----

// Swatch i (0 to 12): white on the dark board and black on the white board first.
sf::Color swatchColor(int swatch, bool whiteBoard);
void choosePenColor(sf::Color color);
void choosePenTip(std::int32_t tip);
void chooseEraserShape(std::int32_t shape);
// "全部擦除": the page (or the virtual board's ink) is emptied, the pen becomes the current
// tool, the strip closes and "已清除黑板" is posted.
void eraseAllAndReturnToPen();
// "位移初始化": the offset reset starts and the strip closes.
void resetOffsetFromStrip();
// "导出PDF": the strip closes and the export of every page starts.
void exportPdfFromStrip();
// "批注屏幕": the strip closes, and at the end of the frame the board takes the screen's picture
// onto a new page (screen_annotation.hpp).
void annotateScreenFromStrip();

// ---- Geometry, for the strip whose top is at ys with the toolbar at cx, w wide ----

// Cells 0 to 12 are the swatches, 13 the colour picker's cell.
PanelRect swatchCell(const PanelLayout& layout, std::int32_t cx, std::int32_t ys, int cell);
// The cell of width i (0 to 3) and its dot's centre.
PanelRect widthCell(const PanelLayout& layout, std::int32_t cx, std::int32_t ys, int index);
std::int32_t penTipX(const PanelLayout& layout, std::int32_t cx, std::int32_t tip);
PanelRect penTipRect(const PanelLayout& layout, std::int32_t cx, std::int32_t ys, std::int32_t tip);
std::int32_t eraserActionX(std::int32_t cx, std::int32_t w, std::int32_t action);
PanelRect eraserActionRect(const PanelLayout& layout, std::int32_t cx, std::int32_t w, std::int32_t ys,
                           std::int32_t action);
std::int32_t eraserShapeX(std::int32_t cx, std::int32_t w, std::int32_t shape);
PanelRect eraserShapeRect(const PanelLayout& layout, std::int32_t cx, std::int32_t w, std::int32_t ys,
                          std::int32_t shape);
// The move strip's items, left to right: "位移初始化", "导出PDF" and "批注屏幕", which safe mode
// leaves out. Two stand a quarter of the toolbar's width w either side of its centre, the reset's
// mirror the export; three a third of w apart, the export in the middle.
inline constexpr std::int32_t moveItemReset = 0;
inline constexpr std::int32_t moveItemExport = 1;
inline constexpr std::int32_t moveItemAnnotate = 2;
std::int32_t moveItemCount(bool safeMode);
std::int32_t moveItemX(std::int32_t cx, std::int32_t w, std::int32_t item, std::int32_t count);
PanelRect moveItemRect(const PanelLayout& layout, std::int32_t cx, std::int32_t w, std::int32_t ys,
                       std::int32_t item, std::int32_t count);

// The strip's part of the frame before drawing: it follows a close by the canvas, advances
// its tweens and tells whether the strip shows (open, or still going down).
bool advanceOptionsStrip();

void drawOptionsStrip(sf::RenderTarget& target);
