// options_strip.cpp: the options strip's tweens, actions, geometry and frame.
#include "board/toolbar/options_strip.hpp"

#include "board/canvas/eraser.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/move.hpp"
#include "board/canvas/pdf_export.hpp"
#include "board/canvas/virtual_board.hpp"
#include "board/records/app_state.hpp"
#include "board/services/dialogs.hpp"
#include "board/services/notifications.hpp"
#include "board/toolbar/fill_card.hpp"
#include "board/toolbar/toolbar.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "kit/textures.hpp"

namespace {

// Draws the panel of tool settings that rises from the bottom of the screen, and acts on clicks in
// it. Each frame drawOptionsStrip has advanceOptionsStrip move the tweens and tell whether the
// strip shows, then draws the panel and the options of the current tool. Drawing and click tests
// happen in one pass, with the geometry functions placing the click areas. Choosing a colour, tip
// or shape restarts tweens in app.optionsStrip, so the movement is seen over the following frames.
// resetOptionsStrip needs the panel layout to be set up beforehand.
constexpr float tweenFrames = 20.0f;
// OutBack runs past its end before it settles, so a tween's value can exceed its target for some
// frames, and code that reads one must accept that.
constexpr Curve riseCurve{Ease::OutBack, 1.5f};
constexpr Curve widthCurve{Ease::OutBack, 1.0f};
constexpr Curve selectCurve{Ease::OutBack, 1.5f};
constexpr Curve itemCurve{Ease::OutBack, 4.0f};
constexpr Curve underlineCurve{Ease::OutBack, 1.5f};

// drawIcon divides the wanted size by this, so an icon picture of another size would come out too
// large or too small by the same ratio.
constexpr float iconImageSize = 512.0f;

// The swatches after the first, which is white on the dark board and black on the white one.
const sf::Color swatchColors[swatchCount - 1] = {
    {255, 0, 0, 255},     {255, 253, 85, 255},  {97, 255, 210, 255},  {150, 160, 250, 255},
    {150, 255, 150, 255}, {190, 130, 255, 255}, {255, 200, 150, 255}, {255, 153, 204, 255},
    {160, 80, 255, 255},  {150, 200, 255, 255}, {255, 40, 150, 255},  {255, 160, 70, 255}};

// Indexed by the pen kind, as are penTipIcons, tipRaise and tipPop; a change of order has to be
// made in all of them.
const char* const penTipNames[3] = {"软笔", "硬笔", "柳叶笔"};
const char* const eraserShapeNames[2] = {"方形橡皮擦", "柳叶橡皮擦"};

float fl(std::int32_t v) {
    return static_cast<float>(v);
}

std::int32_t swatchSide(const PanelLayout& layout) {
    // Multiplying before dividing keeps the rounding loss below one pixel: a button of 98 gives
    // 196 / 5 = 39. The swatch, width and tip cells all take their size from this.
    return 2 * layout.button / 5;
}

// A move item's click square: the icon's size, centred on it.
PanelRect moveItemSquare(const PanelLayout& layout, std::int32_t x, std::int32_t ys) {
    const float side = fl(4 * layout.button / 5);
    // Repeats the icon centre used in drawMoveItem, so the click area stays on the icon only while
    // both formulas agree. With a button of 98 and bottom at 1079 it is ys + 49 - 10 = ys + 39.
    const std::int32_t y = ys + layout.button / 2 - layout.bottom / 100;
    return {fl(x) - side / 2.0f, fl(y) - side / 2.0f, side, side};
}

void drawIcon(const KitTexture& icon, std::int32_t x, std::int32_t y, float size, sf::RenderTarget& target) {
    const float scale = size / iconImageSize;
    drawTextureScaled(icon, fl(x), fl(y), scale, scale, target, 0.5f, 0.5f);
}

void drawLabel(std::int32_t x, std::int32_t y, const char* label, sf::RenderTarget& target) {
    // The text settings are shared, so they are set again for each label: the picker's dots leave
    // another colour and size behind.
    setTextAlign(TextAlign::Center, TextAlign::Bottom);
    setTextColorAndSize(app.panels.colors.panelTextColor,
                        static_cast<unsigned>(app.panels.layout.screenWidth / 120));
    drawText(fl(x), fl(y), label, target);
}

// The current item's underline in place of its label.
void drawUnderline(std::int32_t x, std::int32_t y, std::int32_t halfLength, sf::RenderTarget& target) {
    kitState.style.lineCap = LineCap::Round;
    kitState.style.lineWidth = fl(app.panels.layout.screenWidth / 150);
    kitState.style.lineColor = app.panels.colors.highlightColor;
    // halfLength comes from a tween that starts at 0, so the line grows both ways from its middle.
    // On a screen 1920 wide it settles at 16 on either side, 32 in all without the round caps.
    drawLine(fl(x - halfLength), fl(y), fl(x + halfLength), fl(y), target);
}

// ---- The pen's options ----

void drawPenOptions(sf::RenderTarget& target, std::int32_t cx, std::int32_t ys) {
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    const OptionsStripState& strip = app.optionsStrip;
    const std::int32_t f = swatchSide(layout);
    const std::int32_t bottom = layout.bottom;
    const float selectionWidth = fl(layout.screenWidth / 400);

    for (int cell = 0; cell < swatchCount; ++cell) {
        const PanelRect rect = swatchCell(layout, cx, ys, cell);
        const sf::Color color = swatchColor(cell, app.settings.whiteBoard);
        kitState.style.fillColor = color;
        // The selected swatch is found by its colour, not by a stored index. A colour from the
        // picker that equals a swatch therefore selects that swatch, and one that equals none
        // leaves all of them without an outline.
        if (color == app.tools.penColor) {
            // The tween holds a percentage of the full side: at 45 a swatch of 39 is drawn 17.55
            // wide. The position is worked out again from the smaller side, so the swatch grows
            // from the middle of its cell.
            const float side = fl(f) * fl(strip.select.value) / 100.0f;
            const float x = rect.x + (rect.w - side) / 2.0f;
            const float y = rect.y + (rect.h - side) / 2.0f;
            fillRoundRect(x, y, side, side, side / 5.0f, target);
            kitState.style.lineColor = colors.selectionOutlineColor;
            kitState.style.lineWidth = selectionWidth;
            drawRoundRectOutline(x, y, side, side, side / 5.0f, target);
        } else {
            fillRoundRect(rect.x, rect.y, rect.w, rect.h, fl(f / 5), target);
        }
        // The test uses the full cell, not the shrunken square, so the click area keeps its size
        // while the selection animates.
        if (clickedIn(rect, target)) choosePenColor(color);
    }

    const PanelRect picker = swatchCell(layout, cx, ys, colorPickerCell);
    kitState.style.fillColor = sf::Color(0, 0, 0, 255);
    fillRoundRect(picker.x, picker.y, picker.w, picker.h, fl(f / 5), target);
    kitState.style.lineColor = colors.highlightColor;
    kitState.style.lineWidth = selectionWidth;
    drawRoundRectOutline(picker.x, picker.y, picker.w, picker.h, fl(f / 5), target);
    setTextAlign(TextAlign::Center, TextAlign::Bottom);
    setTextColorAndSize(sf::Color(255, 255, 255, 255), static_cast<unsigned>(layout.screenWidth / 80));
    drawText(picker.x + fl(f / 2), fl(ys + bottom / 70 + f / 2 + 11 * f / 10), ". . .", target);
    // Sets the colour directly, without the restart of the select tween that choosePenColor makes,
    // so a picked colour that matches a swatch appears there without the bounce.
    if (clickedIn(picker, target)) app.tools.penColor = pickBoardColor(app.tools.penColor);

    for (int i = 0; i < 4; ++i) {
        const PanelRect rect = widthCell(layout, cx, ys, i);
        kitState.style.fillColor = penPreviewColor();
        fillCircle(rect.x + rect.w / 2.0f, rect.y + rect.h / 2.0f, app.screenScale * fl(penWidths[i]),
                   target);
        if (app.tools.penWidth == penWidths[i]) {
            kitState.style.lineColor = colors.selectionOutlineColor;
            kitState.style.lineWidth = selectionWidth;
            drawRoundRectOutline(rect.x, rect.y, rect.w, rect.h, fl(f / 7), target);
        }
        if (clickedIn(rect, target)) app.tools.penWidth = penWidths[i];
    }

    for (std::int32_t tip = 0; tip < 3; ++tip) {
        const auto i = static_cast<std::size_t>(tip);
        const std::int32_t x = penTipX(layout, cx, tip);
        const std::int32_t y = ys + 3 * layout.button / 5 - bottom / 150;
        // The raise is subtracted, so a positive value lifts the icon. Only the picture moves:
        // penTipRect leaves the raise out, and the click area stays still during the animation.
        drawIcon(toolIcons().penTipIcons[i], x, y - strip.tipRaise[i].value,
                 0.6f * fl(layout.button) * fl(strip.tipPop[i].value) / 100.0f, target);
        if (tip == app.tools.penKind)
            drawUnderline(x, ys + layout.button - bottom / 60, strip.tipUnderline.value, target);
        else
            drawLabel(x, ys + layout.button - bottom / 100, penTipNames[tip], target);
        if (clickedIn(penTipRect(layout, cx, ys, tip), target)) choosePenTip(tip);
    }
}

// ---- The eraser's options ----

void drawEraserOptions(sf::RenderTarget& target, std::int32_t cx, std::int32_t ys) {
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    const OptionsStripState& strip = app.optionsStrip;
    ToolIcons& icons = toolIcons();
    // The items are spaced by the toolbar's width, not by strip.width, so they stay in step with
    // the toolbar while its tween runs.
    const std::int32_t w = app.toolbar.width.value;
    const std::int32_t b = layout.button;
    const std::int32_t bottom = layout.bottom;
    const bool virtualOpen = !app.book.normalBoard;

    for (std::int32_t shape = 0; shape < 2; ++shape) {
        const auto i = static_cast<std::size_t>(shape);
        const std::int32_t x = eraserShapeX(cx, w, shape);
        // The drop is added, the opposite of tipRaise: the chosen shape rests at 0 and the other
        // one lower by bottom / 70, which is 15 pixels for a bottom of 1079.
        drawIcon(icons.eraserShapeIcons[i], x, ys + b / 2 - bottom / 80 + strip.shapeDrop[i].value,
                 fl(3 * b / 5) * fl(strip.shapePop[i].value) / 100.0f, target);
        if (shape == app.tools.eraserShape)
            drawUnderline(x, ys + b - bottom / 60, strip.shapeUnderline.value, target);
        else
            drawLabel(x, ys + b - bottom / 100, eraserShapeNames[shape], target);
        if (clickedIn(eraserShapeRect(layout, cx, w, ys, shape), target)) chooseEraserShape(shape);
    }

    // Written into the shared icon on each draw from the book's state, so the tint follows the
    // virtual board without a separate update.
    icons.eraserActionIcons[0].tint = virtualOpen ? colors.highlightColor : sf::Color(150, 150, 150, 255);
    for (std::int32_t action = 0; action < 2; ++action) {
        const std::int32_t x = eraserActionX(cx, w, action);
        drawIcon(icons.eraserActionIcons[static_cast<std::size_t>(action)], x, ys + b / 2 - bottom / 100,
                 fl(3 * b / 5), target);
        const char* label = action == 1 ? "全部擦除" : virtualOpen ? "取消虚拟板书" : "虚拟板书";
        drawLabel(x, ys + b - bottom / 100, label, target);
    }
    // The actions last: either may close the strip or change the tool.
    if (clickedIn(eraserActionRect(layout, cx, w, ys, 0), target)) {
        toggleVirtualBoard();
    } else if (clickedIn(eraserActionRect(layout, cx, w, ys, 1), target)) {
        eraseAllAndReturnToPen();
    }
}

// ---- Move's options ----

void drawMoveItem(const KitTexture& icon, std::int32_t x, std::int32_t ys, const char* label,
                  sf::RenderTarget& target) {
    const PanelLayout& layout = app.panels.layout;
    drawIcon(icon, x, ys + layout.button / 2 - layout.bottom / 100, fl(4 * layout.button / 5), target);
    drawLabel(x, ys + layout.button - layout.bottom / 100, label, target);
}

void drawMoveOptions(sf::RenderTarget& target, std::int32_t cx, std::int32_t ys) {
    const PanelLayout& layout = app.panels.layout;
    const std::int32_t w = app.toolbar.width.value;
    // Safe mode makes this 2, which ends the loop before the annotate item and also makes count >
    // moveItemAnnotate, here 2 > 2, false. The item thus loses its picture and its click area
    // together.
    const std::int32_t count = moveItemCount(app.settings.safeMode);
    const ToolIcons& icons = toolIcons();
    // Both arrays follow the order of the moveItem constants. The annotate entry has to stay last,
    // because a count of 2 drops it by cutting off the end.
    const KitTexture* itemIcons[] = {&icons.moveResetIcon, &icons.moveExportIcon, &icons.moveAnnotateIcon};
    const char* labels[] = {"位移初始化", "导出PDF", "批注屏幕"};
    for (std::int32_t item = 0; item < count; ++item) {
        const auto i = static_cast<std::size_t>(item);
        drawMoveItem(*itemIcons[i], moveItemX(cx, w, item, count), ys, labels[i], target);
    }
    // Each closes the strip.
    if (clickedIn(moveItemRect(layout, cx, w, ys, moveItemReset, count), target))
        resetOffsetFromStrip();
    else if (clickedIn(moveItemRect(layout, cx, w, ys, moveItemExport, count), target))
        exportPdfFromStrip();
    else if (count > moveItemAnnotate &&
             clickedIn(moveItemRect(layout, cx, w, ys, moveItemAnnotate, count), target))
        annotateScreenFromStrip();
}

} // namespace

// Puts the tweens at rest, so nothing moves in the first frames. The resting values are pixel
// counts taken from app.panels.layout, which setupPanels must have filled in before. Tip 0 and
// shape 0 are taken as the current ones; app.tools is not consulted.
void resetOptionsStrip() {
    const PanelLayout& layout = app.panels.layout;
    OptionsStripState& strip = app.optionsStrip;
    const std::int32_t underline = layout.screenWidth / 120;
    strip.rise = restingTween(0);
    strip.width = restingTween(5 * layout.button);
    strip.select = restingTween(100);
    for (std::size_t tip = 0; tip < 3; ++tip) {
        strip.tipRaise[tip] = restingTween(tip == 0 ? layout.screenHeight / 70 : 0);
        strip.tipPop[tip] = restingTween(100);
    }
    strip.tipUnderline = restingTween(underline);
    for (std::size_t shape = 0; shape < 2; ++shape) {
        strip.shapeDrop[shape] = restingTween(shape == 0 ? 0 : layout.bottom / 70);
        strip.shapePop[shape] = restingTween(100);
    }
    strip.shapeUnderline = restingTween(underline);
    strip.cardX = restingTween(0);
    strip.cardY = restingTween(layout.bottom);
    // If this stayed true while the strip is closed, the next advanceOptionsStrip would take it
    // for a close by the canvas and call closeOptionsStrip.
    strip.openSeen = false;
}

// ---- Actions ----

sf::Color swatchColor(int swatch, bool whiteBoard) {
    if (swatch == 0) return whiteBoard ? sf::Color(0, 0, 0, 255) : sf::Color(255, 255, 255, 255);
    // The table holds only the twelve fixed colours, so swatch 1 is entry 0. The argument must be
    // 0 to 12: colorPickerCell, 13, would read past the end.
    return swatchColors[swatch - 1];
}

void choosePenColor(sf::Color color) {
    app.tools.penColor = color;
    // One tween serves all the swatches, because only the one matching penColor is drawn with it.
    // It restarts even when the colour is unchanged, so a repeated click still shows a response.
    restartTween(app.optionsStrip.select, 45, 100);
}

void choosePenTip(std::int32_t tip) {
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    OptionsStripState& strip = app.optionsStrip;
    const auto chosen = static_cast<std::size_t>(tip);
    restartTween(strip.tipPop[chosen], 30, 100);
    restartTween(strip.tipUnderline, 0, layout.screenWidth / 120);
    // A repeated click ends here, after the pop and underline have restarted. Going on would make
    // previous and chosen the same tip, and the second tipRaise restart would lower the tip that
    // is in use.
    if (tip == app.tools.penKind) return;

    const auto previous = static_cast<std::size_t>(app.tools.penKind);
    restartTween(strip.tipRaise[chosen], layout.bottom / 70);
    restartTween(strip.tipRaise[previous], 0);
    ToolIcons& icons = toolIcons();
    icons.penTipIcons[previous].tint = colors.iconTint;
    icons.penTipIcons[chosen].tint = colors.highlightColor;
    restartTween(app.toolbar.lift[toolbarPen], layout.bottom / 100);
    restartTween(app.toolbar.pop[toolbarPen], 30, 100);

    // Has to be read before the next line overwrites penKind; afterwards the test below could not
    // tell that the willow-leaf pen was left, and the card would stay up.
    const bool leftLeafPen = app.tools.penKind == leafPenKind;
    app.tools.penKind = tip;
    if (tip == leafPenKind) {
        raiseFillCard();
        // At 1920 by 1080 this is 960 + 24 = 984. raiseFillCard places the card for this same
        // shift of a quarter button, so the two must be changed together. The strip moves along,
        // since it is centred on the toolbar.
        moveToolbarCentre(layout.screenWidth / 2 + layout.button / 4);
    } else if (leftLeafPen) {
        lowerFillCard();
        moveToolbarCentre(layout.screenWidth / 2);
    }
}

void chooseEraserShape(std::int32_t shape) {
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    OptionsStripState& strip = app.optionsStrip;
    const auto chosen = static_cast<std::size_t>(shape);
    // Works only for exactly two shapes, 0 and 1. Unlike choosePenTip this needs no early return:
    // chosen and other always differ, so a repeated click sets the same targets again.
    const std::size_t other = 1 - chosen;
    app.tools.eraserShape = shape;
    ToolIcons& icons = toolIcons();
    icons.eraserShapeIcons[chosen].tint = colors.highlightColor;
    icons.eraserShapeIcons[other].tint = colors.iconTint;
    restartTween(strip.shapeDrop[chosen], 0);
    restartTween(strip.shapeDrop[other], layout.bottom / 70);
    restartTween(app.toolbar.lift[toolbarEraser], layout.bottom / 100);
    restartTween(app.toolbar.pop[toolbarEraser], 30, 100);
    restartTween(strip.shapePop[chosen], 30, 100);
    restartTween(strip.shapeUnderline, 0, layout.screenWidth / 120);
}

void eraseAllAndReturnToPen() {
    eraseAll();
    // The pen takes the theme colour itself here, on either board.
    selectTool(toolbarPen, app.settings.mainColor);
    postNotification(5, "已清除黑板", notificationInformation, sf::Color(150, 255, 150, 255), 200);
}

void resetOffsetFromStrip() {
    startOffsetReset();
    closeOptionsStrip();
}

void exportPdfFromStrip() {
    closeOptionsStrip();
    startPdfExport();
}

void annotateScreenFromStrip() {
    closeOptionsStrip();
    app.centre.annotationRequested = true;
}

// ---- Geometry ----

PanelRect swatchCell(const PanelLayout& layout, std::int32_t cx, std::int32_t ys, int cell) {
    // Seven cells to a row, with a step of 6/5 of a side. At 1920 by 1080 a side is 39, so cell 8
    // is column 1 of the second row: x = cx + 64 + 46 = cx + 110 and y = ys + 15 + 39 = ys + 54.
    // The picker's cell 13 ends that row.
    const std::int32_t f = swatchSide(layout);
    const std::int32_t column = cell % 7;
    const std::int32_t x = cx + layout.screenWidth / 30 + column * 6 * f / 5;
    const std::int32_t y = cell < 7 ? ys + layout.bottom / 100 : ys + layout.bottom / 70 + f;
    return {fl(x), fl(y), fl(f), fl(f)};
}

PanelRect widthCell(const PanelLayout& layout, std::int32_t cx, std::int32_t ys, int index) {
    const std::int32_t f = swatchSide(layout);
    // Widths 0 and 2 stand in the left column and 1 and 3 on the toolbar's centre line. The two
    // rows use the same y formulas as swatchCell, so the dots line up with the swatches.
    const std::int32_t dotX = index % 2 == 0 ? cx - 4 * layout.button / 5 : cx;
    const std::int32_t y = index < 2 ? ys + layout.bottom / 100 : ys + layout.bottom / 70 + f;
    return {fl(dotX) - fl(f) / 2.0f, fl(y), fl(f), fl(f)};
}

std::int32_t penTipX(const PanelLayout& layout, std::int32_t cx, std::int32_t tip) {
    const std::int32_t b = layout.button;
    // The tips stand 4/5 of a button apart, left of the width cells. With a button of 98 the three
    // are at cx - 314, cx - 236 and cx - 158.
    return cx + 4 * tip * b / 5 + 4 * b / 5 - 4 * b;
}

PanelRect penTipRect(const PanelLayout& layout, std::int32_t cx, std::int32_t ys, std::int32_t tip) {
    const float side = fl(3 * swatchSide(layout) / 2);
    // The same centre as the icon in drawPenOptions without its raise; moving the icons means
    // changing both.
    const std::int32_t y = ys + 3 * layout.button / 5 - layout.bottom / 150;
    return {fl(penTipX(layout, cx, tip)) - side / 2.0f, fl(y) - side / 2.0f, side, side};
}

std::int32_t eraserActionX(std::int32_t cx, std::int32_t w, std::int32_t action) {
    // Both actions lie right of the centre: with w = 1000 they are at cx + 200 and cx + 400.
    return cx + w / 5 + action * w / 5;
}

PanelRect eraserActionRect(const PanelLayout& layout, std::int32_t cx, std::int32_t w, std::int32_t ys,
                           std::int32_t action) {
    // The area begins 3/10 of a button left of and above the icon's centre. Its height exceeds its
    // width, and the extra part reaches down towards the label: a button of 98 gives 58 by 70,
    // from 29 above the centre to 41 below it.
    const std::int32_t b = layout.button;
    return {fl(eraserActionX(cx, w, action) - 3 * b / 10), fl(ys + b / 2 - layout.bottom / 100 - 3 * b / 10),
            fl(3 * b / 5), fl(18 * b / 25)};
}

std::int32_t eraserShapeX(std::int32_t cx, std::int32_t w, std::int32_t shape) {
    // Both shapes lie left of the centre: with w = 1000 they are at cx - 375 and cx - 175.
    return cx + shape * w / 5 - w / 8 - w / 4;
}

PanelRect eraserShapeRect(const PanelLayout& layout, std::int32_t cx, std::int32_t w, std::int32_t ys,
                          std::int32_t shape) {
    // The centre uses bottom / 80, as the shape icons do, where the actions use bottom / 100. The
    // shape's drop is left out, so the click area does not follow it.
    const std::int32_t b = layout.button;
    return {fl(eraserShapeX(cx, w, shape) - 3 * b / 10), fl(ys + b / 2 - layout.bottom / 80 - 3 * b / 10),
            fl(3 * b / 5), fl(18 * b / 25)};
}

std::int32_t moveItemCount(bool safeMode) {
    return safeMode ? 2 : 3;
}

std::int32_t moveItemX(std::int32_t cx, std::int32_t w, std::int32_t item, std::int32_t count) {
    // For w = 900 two items stand at cx - 225 and cx + 225, and three at cx - 300, cx and cx +
    // 300. With a count of 2 whatever is not the reset lands on the right, so the annotate item
    // must not be asked for then.
    if (count == 2) return item == moveItemReset ? cx - w / 4 : cx + w / 4;
    return cx + (item - 1) * w / 3;
}

PanelRect moveItemRect(const PanelLayout& layout, std::int32_t cx, std::int32_t w, std::int32_t ys,
                       std::int32_t item, std::int32_t count) {
    return moveItemSquare(layout, moveItemX(cx, w, item, count), ys);
}

// ---- The frames ----

bool advanceOptionsStrip() {
    OptionsStripState& strip = app.optionsStrip;
    // A pen or eraser stroke cleared the flag: the strip goes down as after any close.
    if (strip.openSeen && !app.tools.optionsPanelOpen) closeOptionsStrip();

    // With animation disabled the step is 20, as long as tweenFrames, so a tween gets through its
    // whole length in one advance.
    const std::int32_t step = app.panels.animationStep;
    // The item tweens advance before the early return below, so they also run to their end while
    // the strip is hidden; the rise and the width advance only while it shows.
    advanceTween(strip.tipUnderline, underlineCurve, tweenFrames, step);
    advanceTween(strip.shapeUnderline, underlineCurve, tweenFrames, step);
    advanceTween(strip.select, selectCurve, tweenFrames, step);
    for (std::size_t tip = 0; tip < 3; ++tip) {
        advanceTween(strip.tipRaise[tip], itemCurve, tweenFrames, step);
        advanceTween(strip.tipPop[tip], itemCurve, tweenFrames, step);
    }
    for (std::size_t shape = 0; shape < 2; ++shape) {
        advanceTween(strip.shapeDrop[shape], itemCurve, tweenFrames, step);
        advanceTween(strip.shapePop[shape], itemCurve, tweenFrames, step);
    }

    // Shown while open and until its fall has run to its end.
    if (!app.tools.optionsPanelOpen && tweenResting(strip.rise, tweenFrames)) return false;
    // Advanced after the resting test, so the frame in which the fall ends is still drawn and the
    // strip is reported hidden from the next one on.
    advanceTween(strip.rise, riseCurve, tweenFrames, step);
    advanceTween(strip.width, widthCurve, tweenFrames, step);
    return true;
}

void drawOptionsStrip(sf::RenderTarget& target) {
    if (!advanceOptionsStrip()) return;
    const OptionsStripState& strip = app.optionsStrip;
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    const std::int32_t cx = app.toolbar.centre.value;
    const std::int32_t w = strip.width.value;
    // The rise is counted upwards from the bottom row, so at 0 the strip's top lies on that row
    // and the rest is below the screen.
    const std::int32_t ys = layout.bottom - strip.rise.value;
    drawPanel(fl(cx - w / 2), fl(ys), fl(w), fl(layout.button), fl(layout.radius), colors.panelColor,
              colors.panelAlpha, fl(layout.outline), target);
    // Comes before the check for an open strip, so a strip that is still going down also keeps the
    // pointer from the board. The rectangle has to match the drawn panel.
    coverPointer({fl(cx - w / 2), fl(ys), fl(w), fl(layout.button)}, target);
    // Once closed, the strip falls as an empty panel: its items are neither drawn nor clickable
    // from that frame on.
    if (!app.tools.optionsPanelOpen) return;

    if (app.tools.current == toolbarPen)
        drawPenOptions(target, cx, ys);
    else if (app.tools.current == toolbarEraser)
        drawEraserOptions(target, cx, ys);
    else
        drawMoveOptions(target, cx, ys);
}
