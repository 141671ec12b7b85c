// control_centre.cpp: the panels' frame, in its fixed order: the folding control centre with
// "退出" and "设置", the minimise button, the page indicator and navigator, the side scroll
// buttons and the fade veil, with the toolbar's panels drawn at their places between them.
#include "board/toolbar/control_centre.hpp"

#include "board/canvas/canvas_model.hpp"
#include "board/records/app_state.hpp"
#include "board/services/notifications.hpp"
#include "board/toolbar/extension_launcher.hpp"
#include "board/toolbar/extension_shortcuts.hpp"
#include "board/toolbar/minimise.hpp"
#include "board/toolbar/options_strip.hpp"
#include "board/toolbar/screen_annotation.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "board/toolbar/toolbar.hpp"
#include "contract/names.hpp"
#include "kit/input.hpp"
#include "kit/kit_state.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "kit/textures.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <string>

namespace {

// Draws the board's panels once per frame and turns clicks on them into state changes.
// drawControlCentre first advances the start-up slide and the fold tweens; the draw functions then
// read app.panels and app.centre, take their rectangles from the geometry functions near the end,
// and test clicks as they draw. Minimising, annotating and launching wait as request flags until
// the panels are drawn. The geometry functions depend on their arguments alone and count in whole
// pixels, so their divisions drop fractions and the order of multiplying and dividing matters.
constexpr Curve unfoldCurve{Ease::OutBack, 2.0f};
constexpr Curve foldCurve{Ease::OutPower, 5.0f};
constexpr Curve pillRiseCurve{Ease::OutBack, 1.5f};
constexpr Curve pillFallCurve{Ease::InPower, 4.0f};
constexpr Curve nudgeCurve{Ease::OutBack, 2.0f};
constexpr Curve sidePopCurve{Ease::OutBack, 1.5f};
// Shared by the navigator's nudges and the side buttons' pops; the folds and the page indicator
// have durations of their own.
constexpr float panelTweenDuration = 20.0f;
const sf::Color greyArrow(150, 150, 150, 255);
// Icons are drawn from 512-pixel images.
constexpr float iconImageSize = 512.0f;

float f(std::int32_t value) {
    return static_cast<float>(value);
}

const PanelLayout& layoutNow() {
    return app.panels.layout;
}

const PanelColors& colorsNow() {
    return app.panels.colors;
}

bool pressed() {
    return kitState.input.leftPressed;
}

void drawPanelCard(const PanelRect& rect, float radius, float outline, sf::RenderTarget& target) {
    drawPanel(rect.x, rect.y, rect.w, rect.h, radius, colorsNow().panelColor, colorsNow().panelAlpha, outline,
              target);
}

// Writes to the kit's shared style, which stays set after the call. A drawing function therefore
// sets its line before drawing and does not rely on what an earlier panel left behind.
void setLine(sf::Color color, float width) {
    kitState.style.lineColor = color;
    kitState.style.lineWidth = width;
    kitState.style.lineCap = LineCap::Round;
}

void drawPanelLine(const PanelLine& line, sf::RenderTarget& target) {
    drawLine(f(line.x1), f(line.y1), f(line.x2), f(line.y2), target);
}

void drawLabel(float x, float y, const std::string& text, unsigned size, TextAlign alignX, TextAlign alignY,
               sf::RenderTarget& target) {
    setTextAlign(alignX, alignY);
    setTextColorAndSize(colorsNow().panelTextColor, size);
    drawText(x, y, text, target);
}

// An icon `size` pixels square, its anchor (ax, 0.5) at (x, y), in the tint its slot holds.
void drawIcon(const KitTexture& icon, float x, float y, float size, float ax, sf::RenderTarget& target) {
    // A 64-pixel icon gives a scale of 0.125.
    const float scale = size / iconImageSize;
    drawTextureScaled(icon, x, y, scale, scale, target, ax, 0.5f);
}

void openSettingsProgram() {
    // notificationColor stores errors in light red, so the red passed here is not the one shown.
    if (!startInstalledProgram(settingsProgram))
        postNotification(settingsFailedId, settingsFailedText, notificationError, sf::Color(255, 0, 0, 255),
                         300);
}

// ---- Control centre ----

void drawFoldIcon(const PanelLayout& layout, std::int32_t a0, std::int32_t off, sf::RenderTarget& target) {
    const FoldIcon icon = foldIcon(layout, a0, off);
    // The colour follows the state being moved to and switches as soon as open changes, while the
    // shapes follow a0 and change gradually over the tween.
    setLine(app.centre.open ? colorsNow().highlightColor : colorsNow().iconTint, f(icon.width));
    if (icon.middleShown) drawPanelLine(icon.lines[0], target);
    drawPanelLine(icon.lines[1], target);
    drawPanelLine(icon.lines[2], target);
}

// The three buttons of the unfolded panel, each slid by its own fold tween.
void drawPanelButtons(const PanelLayout& layout, std::int32_t off, sf::RenderTarget& target) {
    static const char* const labels[3] = {"退出", "Tiv小黑板", "设置"};
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t w = sw / 25;
    const std::int32_t s = layout.button / 4;
    for (int k = 0; k < 3; ++k) {
        const std::int32_t ak = app.centre.fold[static_cast<std::size_t>(k)].value;
        const PanelRect rect = panelButton(layout, k, ak, off);
        kitState.style.fillColor = sf::Color(150, 150, 150, 20);
        fillRoundRect(rect.x, rect.y, rect.w, rect.h, f(layout.radius), target);
        drawIcon(toolIcons().controlIcons[static_cast<std::size_t>(k)], f(sw / 80 - ak),
                 rect.y + f(3 * w / 5), f(4 * w / 5), 0.0f, target);
        drawLabel(f(layout.gap / 2 + 5 * s - ak), f(layout.bottom * 8 / 10 + off - k * sw / 20 + w / 2),
                  labels[k], static_cast<unsigned>(sw / 95), TextAlign::Left, TextAlign::Center, target);
        // The middle button, k = 1, matches neither branch below and has no action of its own.
        if (!clickedIn(rect, target)) continue;
        if (k == 0) {
            // The close request a click on the window's close box makes: the main loop returns
            // and the board ends through its normal end, which drops the backup.
            kitState.exitRequested = true;
        } else if (k == 2) {
            openSettingsProgram();
        }
    }
}

void drawCentrePanel(sf::RenderTarget& target) {
    const PanelLayout& layout = layoutNow();
    const std::int32_t off = app.panels.uiSlideOffset;
    // The first fold tween places the whole panel: it is 0 when unfolded and a fifth of the screen
    // width when folded, with the values between passed through on the way.
    const std::int32_t a0 = app.centre.fold[0].value;
    const std::int32_t folded = layout.screenWidth / 5;

    const PanelRect panel = controlCentrePanel(layout, a0, off);
    drawPanelCard(panel, f(layout.radius), f(layout.outline), target);
    // Reports the panel's area for the pointer-over-panel flag, which starts afresh in each frame.
    // A new panel that leaves this out would not count as covering the pointer.
    coverPointer(panel, target);
    drawFoldIcon(layout, a0, off, target);

    // The title goes as soon as folding starts, because open is then false; the buttons below stay
    // until a0 reaches its folded value.
    if (a0 != folded && app.centre.open) {
        drawLabel(f(layout.gap / 2 + 5 * (layout.button / 4) - a0 / 3 - off),
                  f(layout.bottom - layout.button / 2 - layout.gap), "控制中心",
                  static_cast<unsigned>(layout.screenWidth / 95), TextAlign::Left, TextAlign::Center, target);
    }
    if (a0 != folded) drawPanelButtons(layout, off, target);

    // After the buttons' own actions: a click on the panel folds or unfolds it, a click
    // anywhere else folds it.
    if (clickedIn(panel, target)) {
        // Toggles the state being moved to, not the position reached, so a click in the middle of
        // the movement turns it round.
        foldControlCentre(app.centre, !app.centre.open, layout);
        // The toolbar's options strip closes so the two panels never stand open together.
        if (app.tools.optionsPanelOpen) closeOptionsStrip();
    } else if (pressed() && app.centre.open) {
        // The test of open matters here: without it a press held outside the panel would restart
        // the fold in each frame.
        foldControlCentre(app.centre, false, layout);
    }
}

// ---- Minimise button ----

void drawMinimiseButton(sf::RenderTarget& target) {
    const PanelLayout& layout = layoutNow();
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t b = layout.button;
    // Follows the third fold tween, the slowest of the three, so the button trails the panel's
    // edge a little while both move.
    const PanelRect rect = minimiseButton(layout, app.centre.fold[2].value, app.panels.uiSlideOffset);
    drawPanelCard(rect, f(layout.radius), f(layout.outline), target);
    coverPointer(rect, target);
    drawIcon(toolIcons().minimiseIcon, rect.x + f(b / 2), f(layout.bottom - layout.gap - b / 2 - b / 10),
             f(4 * sw / 125), 0.5f, target);
    drawLabel(rect.x + f(b / 2), f(layout.bottom - layout.gap - b / 10), "最小化",
              static_cast<unsigned>(sw / 120), TextAlign::Center, TextAlign::Bottom, target);
    // Just a request; drawControlCentre minimises the window after the remaining panels of this
    // frame are drawn.
    if (clickedIn(rect, target)) app.centre.minimiseRequested = true;
}

// ---- Page indicator and navigator ----

void drawPageIndicator(sf::RenderTarget& target) {
    const PanelLayout& layout = layoutNow();
    // Must come before the visibility test: the pill starts its rise from below the visible limit,
    // and returning first would leave it down there.
    advancePageIndicator(app.centre, layout, app.settings.enableAnimation);
    if (!pageIndicatorVisible(app.centre, layout)) return;
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t b = layout.button;
    const std::int32_t y = app.centre.pageIndicator.value;
    drawPanelCard(PanelRect{f(sw / 2 - b), f(y), f(2 * b), f(b / 2)}, f(b / 5), f(sw / 500), target);
    drawLabel(f(sw / 2), f(y + b / 4), "第" + std::to_string(app.book.current + 1) + "页",
              static_cast<unsigned>(sw / 100), TextAlign::Center, TextAlign::Center, target);
}

// Draws the symbols in the outer two cells of the navigator; x0 is the panel's left edge, and c1
// and c3 are the centres of the first and third cells. The middle cell holds the page count, drawn
// by the caller.
void drawNavigatorArrows(const PanelLayout& layout, std::int32_t x0, sf::RenderTarget& target) {
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t b = layout.button;
    const std::int32_t ym = layout.bottom - b / 2 - layout.gap;
    const std::int32_t h = b / 2 - layout.bottom / 30;
    const std::int32_t c1 = x0 + b / 2;
    const std::int32_t c3 = x0 + 5 * b / 2;
    const std::int32_t tip = sw / 200;
    const std::int32_t nudgeL = app.centre.nudgeLeft.value;
    const std::int32_t nudgeR = app.centre.nudgeRight.value;

    // Grey on the first page, where pressing the cell turns no page.
    setLine(app.book.current == 0 ? greyArrow : colorsNow().iconTint, f(sw / 250));
    drawPanelLine({c1 + tip - nudgeL, ym - h, c1 - tip - nudgeL, ym}, target);
    drawPanelLine({c1 - tip - nudgeL, ym, c1 + tip - nudgeL, ym + h}, target);

    setLine(colorsNow().iconTint, f(sw / 250));
    if (app.book.current == app.book.lastIndex) {
        // On the plus the nudge lengthens the arms instead of moving the symbol: with h = 14 and a
        // nudge of 7 each arm reaches 21 pixels from the centre.
        drawPanelLine({c3, ym - h - nudgeR, c3, ym + h + nudgeR}, target);
        drawPanelLine({c3 - h - nudgeR, ym, c3 + h + nudgeR, ym}, target);
    } else {
        drawPanelLine({c3 - tip + nudgeR, ym - h, c3 + tip + nudgeR, ym}, target);
        drawPanelLine({c3 + tip + nudgeR, ym, c3 - tip + nudgeR, ym + h}, target);
    }
}

void drawPageNavigator(sf::RenderTarget& target) {
    const PanelLayout& layout = layoutNow();
    const std::int32_t off = app.panels.uiSlideOffset;
    const std::int32_t step = app.panels.animationStep;
    // pressNavigatorCell sets the nudges off; they move here, before the arrows that read them are
    // drawn.
    advanceTween(app.centre.nudgeLeft, nudgeCurve, panelTweenDuration, step);
    advanceTween(app.centre.nudgeRight, nudgeCurve, panelTweenDuration, step);

    const PanelRect panel = navigatorPanel(layout, off);
    drawPanelCard(panel, f(layout.radius), f(layout.outline), target);
    coverPointer(panel, target);
    const std::int32_t b = layout.button;
    drawLabel(panel.x + f(3 * b / 2), f(layout.bottom - b / 2 - layout.gap),
              std::to_string(app.book.current + 1) + "/" + std::to_string(app.book.lastIndex + 1),
              static_cast<unsigned>(layout.screenWidth / 60), TextAlign::Center, TextAlign::Center, target);
    // The panel's x was computed as a whole number, so the cast back loses nothing.
    drawNavigatorArrows(layout, static_cast<std::int32_t>(panel.x), target);

    // The middle cell is tested too, but pressNavigatorCell ignores it, so a click on the page
    // count does nothing.
    for (int cell = 0; cell < 3; ++cell) {
        if (clickedIn(navigatorCell(layout, cell, off), target)) pressNavigatorCell(cell);
    }
}

// ---- Side scroll buttons ----

void drawSideButtons(sf::RenderTarget& target) {
    const PanelLayout& layout = layoutNow();
    const std::int32_t off = app.panels.uiSlideOffset;
    for (int i = 0; i < 4; ++i) {
        Tween& pop = app.centre.sidePops[static_cast<std::size_t>(i)];
        advanceTween(pop, sidePopCurve, panelTweenDuration, app.panels.animationStep);
        drawPanelCard(sideButtonAtPop(layout, i, pop.value, off), f(layout.radius), f(layout.outline),
                      target);
        const bool upper = i % 2 == 0;
        setLine(colorsNow().highlightColor, f(layout.screenWidth / 200));
        const SideChevron chevron = sideChevron(layout, i, pop.value, off);
        drawPanelLine(chevron.left, target);
        drawPanelLine(chevron.right, target);

        // Pointer and clicks are tested against the full-size button, not the card drawn at its
        // pop, so a button that has just shrunk keeps its whole target for quick repeated clicks.
        const PanelRect full = sideButton(layout, i, off);
        coverPointer(full, target);
        if (clickedIn(full, target)) {
            app.moving.driftX = 0;
            // The sign gives the direction: with a bottom of 1080 the upper buttons set 36 and the
            // lower ones -36. The value is assigned, not added, so repeated clicks do not build up
            // speed.
            app.moving.driftY = (upper ? 1 : -1) * (layout.bottom / 30);
            // The button drops to 30 percent of its size and springs back to 100.
            restartTween(pop, 30, 100);
        }
    }
}

// ---- Fade veil ----

void drawFadeVeil(sf::RenderTarget& target) {
    if (app.centre.fade <= 0) return;
    // Lowered before drawing, so a veil set to 255 first shows at 245 and reaches 0 in its 26th
    // frame. The clamp matters for the last step: 5 - 10 would wrap round to 251 in the 8-bit
    // alpha, a flash of nearly full veil.
    app.centre.fade = std::clamp(app.centre.fade - 10, 0, 255);
    const auto alpha = static_cast<std::uint8_t>(app.centre.fade);
    kitState.style.fillColor =
        app.settings.whiteBoard ? sf::Color(230, 230, 230, alpha) : sf::Color(30, 30, 30, alpha);
    const PanelLayout& layout = layoutNow();
    fillRect(0.0f, 0.0f, f(layout.screenWidth), f(layout.bottom), target);
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Animation steps

float foldTweenDuration(int k) {
    return static_cast<float>(4 * (k + 1)) + 40.0f / 3.0f;
}

// Replaces the whole state, then rests the folds at their folded value and the page indicator at
// the screen's bottom, out of sight. The panel layout must be filled before the call: with a
// screen width of 0 the folded value would be 0, the same as the unfolded one.
void setupControlCentre() {
    const PanelLayout& layout = layoutNow();
    ControlCentreState& centre = app.centre;
    centre = ControlCentreState{};
    for (Tween& tween : centre.fold)
        tween = restingTween(layout.screenWidth / 5);
    centre.pageIndicator = restingTween(layout.bottom);
}

// Picks the curve from the state being moved to, so opening overshoots a little and settles, while
// closing slows down without overshoot. Each tween gets a step worked out for its own duration,
// because the three differ in length.
void advanceFoldTweens(ControlCentreState& centre, bool enableAnimation) {
    const Curve curve = centre.open ? unfoldCurve : foldCurve;
    for (int k = 0; k < 3; ++k) {
        const float duration = foldTweenDuration(k);
        advanceTween(centre.fold[static_cast<std::size_t>(k)], curve, duration,
                     tweenStepFor(duration, enableAnimation));
    }
}

// Sets the new targets and moves nothing itself; advanceFoldTweens does the moving in the frames
// that follow. Setting centre.open directly would change the colour and the curve but leave the
// panel where it is.
void foldControlCentre(ControlCentreState& centre, bool open, const PanelLayout& layout) {
    centre.open = open;
    for (Tween& tween : centre.fold)
        restartTween(tween, open ? 0 : layout.screenWidth / 5);
}

// Runs the pill's timetable from the frames counted since showPageIndicator: the rise curve
// applies up to a count of 60 and the fall curve after it, and at 90 the pill is sent back to the
// bottom. Counting stops at 121, so the return is started once for each showing.
void advancePageIndicator(ControlCentreState& centre, const PanelLayout& layout, bool enableAnimation) {
    const Curve curve = centre.pageIndicatorFrames <= 60 ? pillRiseCurve : pillFallCurve;
    advanceTween(centre.pageIndicator, curve, pageIndicatorDuration,
                 tweenStepFor(pageIndicatorDuration, enableAnimation));
    if (centre.pageIndicatorFrames < 121) {
        centre.pageIndicatorFrames += 1;
        if (centre.pageIndicatorFrames == 90) restartTween(centre.pageIndicator, layout.bottom);
    }
}

// Sends the pill up and restarts its timetable. With a bottom of 1080, a gap of 20 and a button of
// 100 it stops at 1080 - 40 - 63 - 100 = 877. Called again while the pill is up, it keeps it there
// for another full count.
void showPageIndicator(ControlCentreState& centre, const PanelLayout& layout) {
    restartTween(centre.pageIndicator, layout.bottom - 2 * layout.gap - layout.bottom / 17 - layout.button);
    centre.pageIndicatorFrames = 0;
}

// The limit lies between the pill's two resting places: with a bottom of 1080 it is 972, above the
// hidden position at 1080 and below the raised one at 877.
bool pageIndicatorVisible(const ControlCentreState& centre, const PanelLayout& layout) {
    return centre.pageIndicator.value < 9 * layout.bottom / 10;
}

// Acts on a click in the navigator: cell 0 goes back a page, cell 2 goes forward, and other values
// do nothing. A nudge jumps to its full offset and eases back to 0, 7 pixels on a 1920-pixel
// screen.
void pressNavigatorCell(int cell) {
    ControlCentreState& centre = app.centre;
    const PanelLayout& layout = layoutNow();
    const std::int32_t nudge = layout.screenWidth / 250;
    if (cell == 0) {
        if (app.book.current > 0) {
            showPageIndicator(centre, layout);
            previousPage();
        }
        // Outside the page test, so the arrow answers a click on the first page too.
        restartTween(centre.nudgeLeft, nudge, 0);
    } else if (cell == 2) {
        // Onto the last page the cell turns into "+", which needs no nudge to show.
        if (app.book.current + 1 != app.book.lastIndex) restartTween(centre.nudgeRight, nudge, 0);
        // Must follow the nudge test, which needs the page number from before the turn.
        nextPage();
        showPageIndicator(centre, layout);
    }
}

// -------------------------------------------------------------------------------------------------
// Geometry

namespace {

PanelRect rectOf(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return {f(x), f(y), f(w), f(h)};
}

} // namespace

// Shrinks the panel towards its lower left corner as a0 grows, with the bottom edge fixed one gap
// above the screen's. At 1920 by 1080 with a gap of 20 and a button of 100, a0 = 0 gives 292 by
// 407 pixels at y = 653; a0 = 384 gives a square of 100 at y = 960, just the size of a button.
// Both end at 1060.
PanelRect controlCentrePanel(const PanelLayout& layout, std::int32_t a0, std::int32_t off) {
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t p = sw * 8 / 50;
    const std::int32_t q = a0 * 8 / 10;
    return rectOf(layout.gap / 2 - off, layout.bottom + q - p - layout.gap - layout.button,
                  sw / 10 + layout.button - a0 / 2, p + layout.button - q);
}

// Turns three level bars into an arrowhead as a0 falls from its folded value to 0. With a width of
// 1920, a bottom of 1080, a gap of 20 and a button of 100, the folded bars lie at y = 994, 1010
// and 1026; unfolded, the outer two share their left end and their right ends spread to 982 and
// 1038.
FoldIcon foldIcon(const PanelLayout& layout, std::int32_t a0, std::int32_t off) {
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t g = layout.gap;
    const std::int32_t b = layout.button;
    const std::int32_t s = b / 4;
    const std::int32_t e = 2 * s / 3;
    const std::int32_t cy = layout.bottom - g - b / 2;
    const std::int32_t left = s + g / 2 - off;
    const std::int32_t right = g / 2 + b - s - off;

    FoldIcon icon;
    // The lines thicken as the panel opens, from 9 to 15 pixels on a 1920-pixel screen.
    icon.width = (sw / 5 - a0) / 60 + sw / 200;
    icon.lines[0] = {sw / 60 + g / 2 + s - a0 / 12 - off, cy, g / 2 + a0 / 12 - sw / 60 + b - s - off, cy};
    // The middle bar shrinks from both ends until they pass each other. With the sizes above it
    // runs from 35 to 85 when folded and is drawn; unfolded, the ends would be 67 and 53, and it
    // is left out.
    icon.middleShown = icon.lines[0].x2 > icon.lines[0].x1;
    // The outer lines' left ends meet once they cross: the three lines become an arrowhead.
    const std::int32_t cF = cy + e + a0 / 12 - sw / 60;
    const std::int32_t cG = cy - e - a0 / 12 + sw / 60;
    const std::int32_t joint = layout.bottom - g / 2 - b / 2;
    // cF starts below cG on the screen, at 1026 against 994, and the two trade places by the end
    // of the opening; from their crossing on, both lines use the joint.
    const std::int32_t y1 = cF < cG ? joint : cG;
    const std::int32_t y2 = cF < cG ? joint : cF;
    icon.lines[1] = {left, y1, right, cy - e + a0 / 30 - sw / 150};
    icon.lines[2] = {left, y2, right, cy + e - a0 / 30 + sw / 150};
    return icon;
}

// Stacks the buttons upwards, k = 0 lowest, a twentieth of the screen width apart. Folded buttons
// lie wholly off the left edge: on a 1920-pixel screen ak = 384 puts x at 24 - 9 - 384 = -369, and
// a width of 285 ends at -84.
PanelRect panelButton(const PanelLayout& layout, int k, std::int32_t ak, std::int32_t off) {
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t w = sw / 25;
    return rectOf(sw / 80 - w / 8 - ak, layout.bottom * 8 / 10 + off - k * sw / 20 - w / 10, 15 * w / 4,
                  6 * w / 5);
}

// Stays one gap to the right of the control centre at both ends of the fold. With a width of 1920,
// a gap of 20 and a button of 100, x is 322 beside a panel ending at 302, and 130 beside the
// folded one ending at 110.
PanelRect minimiseButton(const PanelLayout& layout, std::int32_t a2, std::int32_t off) {
    const std::int32_t b = layout.button;
    return rectOf(layout.gap / 2 + layout.screenWidth / 10 + b + layout.gap - a2 / 2 - off,
                  layout.bottom - layout.gap - b, b, b);
}

// Three square cells in a row, held one gap from the right edge. A growing off moves it to the
// right, out of the screen, where the panels on the left subtract off instead.
PanelRect navigatorPanel(const PanelLayout& layout, std::int32_t off) {
    const std::int32_t b = layout.button;
    return rectOf(layout.screenWidth + off - 3 * b - layout.gap, layout.bottom - layout.gap - b, 3 * b, b);
}

// Cuts cell 0, 1 or 2 out of the panel, so the click areas slide along with it.
PanelRect navigatorCell(const PanelLayout& layout, int cell, std::int32_t off) {
    PanelRect rect = navigatorPanel(layout, off);
    rect.x += f(cell * layout.button);
    rect.w = f(layout.button);
    return rect;
}

// Places the pairs evenly about the middle of the screen's height. At 1920 by 1080 a button is 64
// pixels: the upper one starts at y = 463 and the lower one ends at 617, each 77 from the middle
// at 540. Both columns keep 9 pixels from their side.
PanelRect sideButton(const PanelLayout& layout, int i, std::int32_t off) {
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t d = sw / 30;
    const bool leftColumn = i < 2;
    const bool upperRow = i % 2 == 0;
    const std::int32_t x = leftColumn ? sw / 200 - off : sw - d - sw / 200 + off;
    const std::int32_t y =
        upperRow ? layout.bottom / 2 - layout.bottom / 14 : layout.bottom / 2 + layout.bottom / 14 - d;
    return rectOf(x, y, d, d);
}

// Scales the button about its centre, with pop in percent. A 64-pixel button at 30 becomes 19
// pixels, moved in by 22 on both axes; at 100 it equals sideButton.
PanelRect sideButtonAtPop(const PanelLayout& layout, int i, std::int32_t pop, std::int32_t off) {
    const PanelRect full = sideButton(layout, i, off);
    const std::int32_t d = layout.screenWidth / 30;
    const std::int32_t side = d * pop / 100;
    return rectOf(static_cast<std::int32_t>(full.x) + (d - side) / 2,
                  static_cast<std::int32_t>(full.y) + (d - side) / 2, side, side);
}

// Builds the arrow as two lines meeting at the tip, which points up on upper buttons and down on
// lower ones. The tip keeps its place while pop scales the legs: with a bottom of 1080 they span
// 18 by 27 pixels at 100 and 5 by 8 at 30.
SideChevron sideChevron(const PanelLayout& layout, int i, std::int32_t pop, std::int32_t off) {
    const PanelRect full = sideButton(layout, i, off);
    const std::int32_t d = layout.screenWidth / 30;
    const bool upper = i % 2 == 0;
    const std::int32_t halfWidth = layout.bottom / 60 * pop / 100;
    const std::int32_t height = layout.bottom / 40 * pop / 100;
    const std::int32_t cx = static_cast<std::int32_t>(full.x) + d / 2;
    const std::int32_t tipY =
        static_cast<std::int32_t>(full.y) + d / 2 + (upper ? -1 : 1) * (layout.bottom / 70);
    const std::int32_t legY = tipY + (upper ? height : -height);
    return {{cx - halfWidth, legY, cx, tipY}, {cx, tipY, cx + halfWidth, legY}};
}

// -------------------------------------------------------------------------------------------------
// The frame

void drawControlCentre(sf::RenderWindow& window) {
    // The panels under the pointer set the flag again below.
    startPanelCovers();
    // The slide and the folds advance before anything is drawn, so the panels of one frame agree
    // on their positions.
    advanceStartupSlide();
    advanceFoldTweens(app.centre, app.settings.enableAnimation);

    // The order of these calls is also the stacking order: where panels overlap, the later one
    // lies on top.
    drawCentrePanel(window);
    drawMinimiseButton(window);
    drawPageIndicator(window);
    drawPageNavigator(window);
    drawOptionsStrip(window);
    drawExtensionShortcuts(window);
    drawToolbar(window);
    drawSideButtons(window);
    finishPanelCovers();
    // Served after the panels are drawn, so the frame is not cut short in the middle of its
    // drawing.
    if (app.centre.minimiseRequested) {
        minimiseWindow(window);
        app.centre.minimiseRequested = false;
    }
    if (app.centre.annotationRequested) {
        annotateScreen(window);
        // Cleared after the call, so a request raised while it runs is dropped rather than served
        // a second time.
        app.centre.annotationRequested = false;
    }
    // The more button's pop plays out before the launcher covers the board.
    if (app.launcherRequested && app.toolbar.pop[toolbarMore].value >= 100) {
        runExtensionLauncher(window, toolIcons().openIcon, toolIcons().pinIcon);
        // Cleared once the launcher has run, so the request outlasts the frames in which the pop
        // is still playing.
        app.launcherRequested = false;
    }
    // Last, so the veil covers the panels as well as the canvas.
    drawFadeVeil(window);
}
