// toolbar.cpp: the toolbar's tweens, its button actions with the options strip's open and
// close rule, and its frame: panel, buttons, labels, highlight bar and the fill card.
#include "board/toolbar/toolbar.hpp"

#include "board/canvas/ink_look.hpp"
#include "board/canvas/undo.hpp"
#include "board/records/app_state.hpp"
#include "board/toolbar/fill_card.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "kit/textures.hpp"

namespace {

// The length of every tween here. tweenResting must be given the same length as advanceTween, or
// the highlight's arrival would be judged wrongly.
constexpr float tweenFrames = 20.0f;
// An OutBack curve runs past its target before it settles, so the drawn centre, width, lift and
// size can briefly lie beyond the values they head for.
constexpr Curve centreCurve{Ease::OutBack, 2.2f};
constexpr Curve widthCurve{Ease::OutBack, 1.0f};
constexpr Curve highlightCurveWhileCentreMoves{Ease::OutPower, 1.5f};
constexpr Curve highlightCurve{Ease::OutPower, 4.0f};
constexpr Curve slideInCurve{Ease::OutBack, 1.0f};
constexpr Curve liftCurve{Ease::OutBack, 2.5f};
constexpr Curve popCurve{Ease::OutBack, 1.5f};

// Icons are drawn from 512-pixel images.
constexpr float iconImageSize = 512.0f;

const char* const toolLabels[toolbarButtons] = {"笔", "橡皮擦", "移动", "撤销", "更多"};
// Indexed by app.tools.penKind, like penTipIcons, so both must keep the same order of tips.
const char* const penTipLabels[3] = {"软笔", "硬笔", "柳叶笔"};

// A whole-number hundredth of the layout's bottom: 1080 gives 10. It must not be 0, because
// advanceToolbar takes a lift target of 0 to mean that the button is down.
std::int32_t liftHeight() {
    return app.panels.layout.bottom / 100;
}

// The icons that stand for the tool on the toolbar take its tint: for the pen its current
// tip, for the eraser its current shape.
void tintTool(std::int32_t tool, sf::Color tint) {
    // Reads the pen kind and eraser shape at the moment of the call. Code that changes either
    // while its tool is current has to retint the old and the new icon itself.
    ToolIcons& icons = toolIcons();
    icons.toolIcons[static_cast<std::size_t>(tool)].tint = tint;
    if (tool == toolbarPen) icons.penTipIcons[static_cast<std::size_t>(app.tools.penKind)].tint = tint;
    if (tool == toolbarEraser)
        icons.eraserShapeIcons[static_cast<std::size_t>(app.tools.eraserShape)].tint = tint;
}

const KitTexture& buttonIcon(std::int32_t button) {
    const ToolIcons& icons = toolIcons();
    if (button == toolbarPen) return icons.penTipIcons[static_cast<std::size_t>(app.tools.penKind)];
    if (button == toolbarEraser)
        return icons.eraserShapeIcons[static_cast<std::size_t>(app.tools.eraserShape)];
    return icons.toolIcons[static_cast<std::size_t>(button)];
}

} // namespace

// ---- State and actions ----

void resetToolbar() {
    // Needs the layout from setupPanels. With a screen 1920 wide and a button of 60, the centre is
    // 960, the width 300 and the highlight 960 - 2 * 60 = 840.
    const PanelLayout& layout = app.panels.layout;
    ToolbarState& toolbar = app.toolbar;
    toolbar.centre = restingTween(layout.screenWidth / 2);
    toolbar.width = restingTween(5 * layout.button);
    toolbar.highlight = restingTween(toolButtonCentre(layout, layout.screenWidth / 2, toolbarPen));
    for (std::size_t u = 0; u < toolbarButtons; ++u) {
        // Below the screen, waiting for the button's turn to rise.
        toolbar.slideIn[u] = Tween{layout.screenWidth / 3, 0, layout.screenWidth / 3, 0};
        toolbar.lift[u] = restingTween(0);
        // A percentage of the icon's full size.
        toolbar.pop[u] = restingTween(100);
    }
    // The pen starts as the current tool, lifted like any tool that becomes current.
    toolbar.lift[toolbarPen] = restingTween(liftHeight());
    app.tools.penWidth = 7;
    app.tools.optionsPanelOpen = false;
    app.launcherRequested = false;
}

// The order matters: the centre advances first because its state picks the highlight's curve, and
// the highlight before the loop because its arrival releases the lifts.
void advanceToolbar() {
    ToolbarState& toolbar = app.toolbar;
    const PanelState& panels = app.panels;
    const std::int32_t step = panels.animationStep;
    advanceTween(toolbar.centre, centreCurve, tweenFrames, step);
    advanceTween(toolbar.width, widthCurve, tweenFrames, step);
    const bool centreMoving = !tweenResting(toolbar.centre, tweenFrames);
    advanceTween(toolbar.highlight, centreMoving ? highlightCurveWhileCentreMoves : highlightCurve,
                 tweenFrames, step);
    const bool slideFinished = panels.startupSlideFrame > 20;
    const bool highlightArrived = tweenResting(toolbar.highlight, tweenFrames);
    for (std::int32_t u = 0; u < toolbarButtons; ++u) {
        const auto i = static_cast<std::size_t>(u);
        // Staggers the rise: button 0 starts at frame 15, button 4 at frame 27.
        if (panels.framesSinceStart >= 15 + 3 * u)
            advanceTween(toolbar.slideIn[i], slideInCurve, tweenFrames, step);
        advanceTween(toolbar.lift[i], liftCurve, tweenFrames, step);
        // A pop restarted by a click during the start-up slide stays at its starting value until
        // the slide is over.
        if (slideFinished) advanceTween(toolbar.pop[i], popCurve, tweenFrames, step);
        // The test of the target keeps a button that is already dropping from being restarted
        // every frame, which would hold it in the air.
        if (u != app.tools.current && toolbar.lift[i].to != 0 && highlightArrived)
            restartTween(toolbar.lift[i], 0);
    }
}

// Other tools than the pen get a strip of 5B, the toolbar's own resting width, so only the pen has
// to widen the toolbar. With a gap of 20 and a button of 60 the strip rises by 160, and the pen's
// width is 480.
void openOptionsStrip() {
    const std::int32_t b = app.panels.layout.button;
    OptionsStripState& strip = app.optionsStrip;
    app.tools.optionsPanelOpen = true;
    strip.openSeen = true;
    restartTween(strip.rise, 2 * app.panels.layout.gap + 2 * b);
    if (app.tools.current == toolbarPen) {
        restartTween(app.toolbar.width, 8 * b);
        restartTween(strip.width, 8 * b);
    } else {
        restartTween(strip.width, 5 * b);
    }
}

// Leaves the strip's width alone, so it sinks at the width it had; pressToolbarButton narrows it
// itself for undo and more.
void closeOptionsStrip() {
    app.tools.optionsPanelOpen = false;
    app.optionsStrip.openSeen = false;
    restartTween(app.optionsStrip.rise, 0);
    restartTween(app.toolbar.width, 5 * app.panels.layout.button);
}

// The previous tool is reset before the new one is set, so choosing the tool that is already
// current still ends with it lifted and in the new tint.
void selectTool(std::int32_t tool, sf::Color tint) {
    ToolbarState& toolbar = app.toolbar;
    const std::int32_t previous = app.tools.current;
    tintTool(previous, app.panels.colors.iconTint);
    restartTween(toolbar.lift[static_cast<std::size_t>(previous)], 0);
    app.tools.current = tool;
    tintTool(tool, tint);
    restartTween(toolbar.lift[static_cast<std::size_t>(tool)], liftHeight());
    // Aims from the centre's target, not its present value, so the bar ends under the button even
    // while the toolbar is still moving.
    restartTween(toolbar.highlight, toolButtonCentre(app.panels.layout, toolbar.centre.to, tool));
    if (app.tools.optionsPanelOpen) closeOptionsStrip();
}

// Restarts both tweens together, so the highlight runs on its slower-matched curve for a moving
// centre. A centre of 975 with a button of 60 and the eraser current sends the bar to 915.
void moveToolbarCentre(std::int32_t x) {
    restartTween(app.toolbar.centre, x);
    restartTween(app.toolbar.highlight, toolButtonCentre(app.panels.layout, x, app.tools.current));
}

// Undo and more act at once and never become the current tool. For the others, the first click
// selects the tool and closes an open strip, a second click opens its strip and a third closes it.
void pressToolbarButton(std::int32_t button) {
    restartTween(app.toolbar.pop[static_cast<std::size_t>(button)], 30, 100);
    if (button == toolbarUndo || button == toolbarMore) {
        if (app.tools.optionsPanelOpen) {
            closeOptionsStrip();
            // closeOptionsStrip does not touch this width, which is still 8B after the pen's
            // strip.
            restartTween(app.optionsStrip.width, 5 * app.panels.layout.button);
        }
        if (button == toolbarUndo)
            undo();
        else
            app.launcherRequested = true;
        return;
    }
    if (button != app.tools.current) {
        selectTool(button, app.panels.colors.highlightColor);
    } else if (app.tools.optionsPanelOpen) {
        closeOptionsStrip();
    } else {
        openOptionsStrip();
    }
}

// ---- Geometry ----

std::int32_t toolButtonCentre(const PanelLayout& layout, std::int32_t cx, std::int32_t button) {
    // Button 2 sits exactly on the centre, two buttons on either side of it.
    return cx + (button - 2) * layout.button;
}

// Half a button left of toolButtonCentre: with cx 960 and a button of 60, button 0 spans 810 to
// 870. The five rectangles fill 5B without gaps and keep their places when the toolbar widens to
// 8B.
PanelRect toolButtonRect(const PanelLayout& layout, std::int32_t cx, std::int32_t button) {
    const auto b = static_cast<float>(layout.button);
    return {static_cast<float>(cx) + (static_cast<float>(button) - 2.5f) * b,
            static_cast<float>(layout.bottom - layout.gap - layout.button), b, b};
}

// Shrinks the label as its button rises. At scale 1 a lift of 0 gives 15, a lift of 7 gives 1 and
// a lift of 10 gives -5, so the label of a fully lifted tool can vanish.
int toolLabelSize(float screenScale, std::int32_t lift) {
    return static_cast<int>(screenScale * 15.0f - 2.0f * static_cast<float>(lift));
}

// ---- The frame ----

void drawToolbar(sf::RenderTarget& target) {
    // Advances before anything is read, so the frame shows this step's values.
    advanceToolbar();
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    const ToolbarState& toolbar = app.toolbar;
    const std::int32_t b = layout.button;
    const std::int32_t g = layout.gap;
    const std::int32_t bottom = layout.bottom;
    const std::int32_t off = app.panels.uiSlideOffset;
    const std::int32_t cx = toolbar.centre.value;
    const std::int32_t w = toolbar.width.value;
    const auto f = [](std::int32_t v) { return static_cast<float>(v); };

    drawPanel(f(cx - w / 2), f(bottom + off - g - b), f(w), f(b), f(layout.radius), colors.panelColor,
              colors.panelAlpha, f(layout.outline), target);
    // Leaves out the slide offset, like the click rectangles: the toolbar holds the pointer at its
    // resting place even while it is drawn elsewhere.
    coverPointer({f(cx - w / 2), f(bottom - g - b), f(w), f(b)}, target);

    for (std::int32_t u = 0; u < toolbarButtons; ++u) {
        const auto i = static_cast<std::size_t>(u);
        const std::int32_t x = toolButtonCentre(layout, cx, u);
        const std::int32_t lift = toolbar.lift[i].value;
        // The icon's full size is two thirds of a button in whole pixels: a button of 60 gives 40,
        // and a pop of 30 shrinks that to 12.
        const float scale = f(2 * b / 3) * f(toolbar.pop[i].value) / 100.0f / iconImageSize;
        drawTextureScaled(buttonIcon(u), f(x), f(bottom + off - g - b / 2 + toolbar.slideIn[i].value - lift),
                          scale, scale, target, 0.5f, 0.5f);
        const int labelSize = toolLabelSize(app.screenScale, lift);
        // Also keeps a negative size from reaching the cast to unsigned, where it would become
        // huge.
        if (labelSize > 0) {
            setTextAlign(TextAlign::Center, TextAlign::Bottom);
            setTextColorAndSize(colors.panelTextColor, static_cast<unsigned>(labelSize));
            const char* label = u == toolbarPen ? penTipLabels[app.tools.penKind] : toolLabels[u];
            drawText(f(x), f(bottom + off - 8 * g / 5), label, target);
        }
        // Acts in the middle of the loop: the buttons after this one are already drawn with the
        // new tool and tints, while cx and w keep the values copied at the start of the frame.
        if (clickedIn(toolButtonRect(layout, cx, u), target)) pressToolbarButton(u);
    }

    // The bar shrinks with the current tool's pop: at a width of 1920 its half length is 19, and 5
    // when the pop is at 30. Undo and more do not affect it, as they are never current.
    const std::int32_t halfLength =
        (layout.screenWidth / 100) * toolbar.pop[static_cast<std::size_t>(app.tools.current)].value / 100;
    const std::int32_t x = toolbar.highlight.value;
    const std::int32_t y = bottom + off - 2 * g;
    // drawLine takes its look from this shared style, so all three values must be set before the
    // call.
    kitState.style.lineCap = LineCap::Round;
    kitState.style.lineWidth = f(bottom / 100);
    kitState.style.lineColor = app.tools.current == toolbarPen ? penPreviewColor() : colors.highlightColor;
    drawLine(f(x - halfLength), f(y), f(x + halfLength), f(y), target);

    // Comes last, so the card lies over the toolbar where the two overlap.
    drawFillCard(target);
}
