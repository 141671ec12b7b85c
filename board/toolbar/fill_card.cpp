// fill_card.cpp: the willow-leaf pen's fill card: its tweens, its place and its frame.
#include "board/toolbar/fill_card.hpp"

#include "board/canvas/ink_look.hpp"
#include "board/records/app_state.hpp"
#include "board/toolbar/panel_style.hpp"
#include "board/toolbar/tween.hpp"
#include "kit/kit_state.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"

namespace {

// Used both to advance the tweens and to ask whether they have settled; the two must agree, or the
// card would vanish before its fall ends or linger after it.
constexpr float tweenFrames = 20.0f;
constexpr Curve cardXCurve{Ease::OutPower, 4.0f};
constexpr Curve cardOpeningCurve{Ease::OutBack, 2.5f};
constexpr Curve cardClosingCurve{Ease::InPower, 4.0f};

float fl(std::int32_t v) {
    return static_cast<float>(v);
}

// The top of the fill card when it stands beside the toolbar.
std::int32_t cardTop() {
    const PanelLayout& layout = app.panels.layout;
    return layout.bottom - layout.gap - layout.button;
}

// The fill card's x beside the toolbar as it stands now.
std::int32_t cardBesideToolbar() {
    const PanelLayout& layout = app.panels.layout;
    // Leaves one gap between the card's right edge and the toolbar's left. Centre 960, width 500,
    // gap 10 and button 100 give 960 - 250 - 10 - 100 = 600.
    return app.toolbar.centre.value - app.toolbar.width.value / 2 - layout.gap - layout.button;
}

} // namespace

void raiseFillCard() {
    const PanelLayout& layout = app.panels.layout;
    OptionsStripState& strip = app.optionsStrip;
    const std::int32_t besideNow = cardBesideToolbar();
    // Both ends are fixed from the toolbar's place at the moment of the call. Once this tween has
    // settled, fillCardPosition ignores it and follows the toolbar itself.
    restartTween(strip.cardX, besideNow, besideNow + layout.button / 4);
    restartTween(strip.cardY, cardTop());
}

// Only aims the card at the bottom. advanceFillCard carries out the fall, and it picks the closing
// curve only if the pen kind is no longer the leaf pen.
void lowerFillCard() {
    restartTween(app.optionsStrip.cardY, app.panels.layout.bottom);
}

void toggleLeafFill() {
    app.tools.leafPenFill = !app.tools.leafPenFill;
    // A small hop as an answer to the press: the card starts an eighth of a button below its place
    // and comes back up, 12 pixels for a button of 96.
    restartTween(app.optionsStrip.cardY, cardTop() + app.panels.layout.button / 8, cardTop());
}

sf::Vector2i fillCardPosition() {
    const Tween& cardX = app.optionsStrip.cardX;
    const std::int32_t x = tweenResting(cardX, tweenFrames) ? cardBesideToolbar() : cardX.value;
    return {x, app.optionsStrip.cardY.value};
}

// Returns whether the card is to be drawn this frame. When it is hidden and settled, neither tween
// advances.
bool advanceFillCard() {
    OptionsStripState& strip = app.optionsStrip;
    const bool leafPen = app.tools.penKind == leafPenKind;
    // Shown with the willow-leaf pen and until its fall has run to its end.
    if (!leafPen && tweenResting(strip.cardY, tweenFrames)) return false;
    const std::int32_t step = app.panels.animationStep;
    advanceTween(strip.cardX, cardXCurve, tweenFrames, step);
    // The curve follows the pen in use now, not the direction of the tween, so the pen kind and
    // the raise or lower call have to change together.
    advanceTween(strip.cardY, leafPen ? cardOpeningCurve : cardClosingCurve, tweenFrames, step);
    return true;
}

void drawFillCard(sf::RenderTarget& target) {
    // Drawing moves the tweens on by one step, so a second call in the same frame would double
    // their speed.
    if (!advanceFillCard()) return;
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    const std::int32_t b = layout.button;
    const sf::Vector2i card = fillCardPosition();
    const PanelRect rect{fl(card.x), fl(card.y), fl(b), fl(b)};
    drawPanel(rect.x, rect.y, rect.w, rect.h, fl(layout.radius), colors.panelColor, colors.panelAlpha,
              fl(layout.outline), target);
    coverPointer(rect, target);

    setTextAlign(TextAlign::Center, TextAlign::Bottom);
    setTextColorAndSize(colors.panelTextColor, static_cast<unsigned>(layout.screenWidth / 100));
    drawText(fl(card.x + b / 2), fl(card.y + 9 * b / 10), app.tools.leafPenFill ? "填充" : "不填充", target);

    // The sample square is centred across the card and lifted by a tenth of the button to leave
    // room for the label. With a button of 100 it is 40 wide and covers 20 to 60 from the card's
    // top, while the label's bottom is at 90.
    const std::int32_t side = 2 * b / 5;
    const float x = fl(card.x + b / 2 - side / 2);
    const float y = fl(card.y + b / 2 - b / 10 - side / 2);
    if (app.tools.leafPenFill) {
        // The shape calls take their colour from the shared style, so it has to be set just before
        // them, after drawPanel.
        kitState.style.fillColor = penPreviewColor();
        fillRoundRect(x, y, fl(side), fl(side), fl(side / 5), target);
    } else {
        // At the panel's own outline width, which drawPanel left in the style.
        kitState.style.lineColor = penPreviewColor();
        drawRoundRectOutline(x, y, fl(side), fl(side), fl(side / 5), target);
    }
    // Tested after the drawing, so a press shows its new label and sample from the next frame.
    if (clickedIn(rect, target)) toggleLeafFill();
}
