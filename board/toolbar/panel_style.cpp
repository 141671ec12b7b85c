// panel_style.cpp: layout units, user-interface colours and the start-up slide of the panels.
#include "board/toolbar/panel_style.hpp"

#include "board/canvas/ink_look.hpp"
#include "board/records/app_state.hpp"
#include "kit/easing.hpp"
#include "kit/image_effects.hpp"
#include "kit/input.hpp"

#include <algorithm>

namespace {

// Each channel scaled in single precision, truncated and clamped to 255; alpha kept.
sf::Color scaled(sf::Color color, float factor) {
    const auto channel = [factor](std::uint8_t c) {
        // The limit has to be applied before the narrowing to eight bits: 200 scaled by 1.3 is
        // about 260, which would wrap round to almost black.
        return static_cast<std::uint8_t>(std::min(255, static_cast<int>(static_cast<float>(c) * factor)));
    };
    return sf::Color(channel(color.r), channel(color.g), channel(color.b), color.a);
}

bool pressedNow() {
    return kitState.input.leftPressed || kitState.input.rightPressed;
}

// While the pointer stays down, a press that went down on a panel keeps it for the panels.
void keepHeldPressForPanels() {
    PanelState& panels = app.panels;
    // The release is checked first, so the hold ends in the frame the pointer goes up. Until then
    // a drag that leaves the panel still counts as over it and does not reach the board.
    if (!pointerDown()) panels.pressOnPanel = false;
    if (panels.pressOnPanel) app.canvasInput.pointerOverUi = true;
}

} // namespace

// Button and gap follow the height, radius and outline the width. At 1920 by 1080 this gives
// bottom 1079, button 98, gap 10, radius 16 and outline 3. The divisions truncate, so a width
// under 600 gives an outline of 0.
PanelLayout panelLayout(std::int32_t screenWidth, std::int32_t screenHeight) {
    PanelLayout layout;
    layout.screenWidth = screenWidth;
    layout.screenHeight = screenHeight;
    layout.bottom = screenHeight - 1;
    layout.button = screenHeight / 11;
    layout.gap = screenHeight / 100;
    layout.radius = screenWidth / 120;
    layout.outline = screenWidth / 600;
    return layout;
}

// The strip's actions copy these colours into icon tints, so after a change of theme or board
// those tints have to be set again as well.
PanelColors panelColors(sf::Color theme, bool whiteBoard) {
    PanelColors colors;
    if (whiteBoard) {
        colors.iconTint = scaled(desaturateColor(theme, 0.3f), 0.7f);
        colors.highlightColor = scaled(theme, 0.9f);
        colors.panelColor = desaturateColor(theme, 0.6f);
        colors.selectionOutlineColor = theme;
        colors.panelTextColor = sf::Color(0, 0, 0, 255);
    } else {
        colors.iconTint = scaled(desaturateColor(theme, 0.6f), 1.3f);
        colors.highlightColor = theme;
        colors.panelColor = desaturateColor(scaled(theme, 0.3f), 0.2f);
        colors.selectionOutlineColor = scaled(theme, 0.8f);
        colors.panelTextColor = sf::Color(255, 255, 255, 255);
    }
    return colors;
}

std::int32_t animationStepFor(bool enableAnimation) {
    return enableAnimation ? 1 : 20;
}

void setupPanels(std::int32_t screenWidth, std::int32_t screenHeight) {
    PanelState& panels = app.panels;
    // The layout must be filled in before restartStartupSlide, which takes a third of its width.
    panels.layout = panelLayout(screenWidth, screenHeight);
    panels.colors = panelColors(app.settings.mainColor, app.settings.whiteBoard);
    panels.animationStep = animationStepFor(app.settings.enableAnimation);
    panels.framesSinceStart = 0;
    panels.covers.clear();
    panels.pressOnPanel = false;
    restartStartupSlide();
}

void advanceStartupSlide() {
    PanelState& panels = app.panels;
    // Frame 20 is included so that t reaches 1 and the offset 0. With a step of 20 the first call
    // still gives the full offset and the second ends the slide.
    if (panels.startupSlideFrame <= 20) {
        const float t = static_cast<float>(panels.startupSlideFrame) / 20.0f;
        panels.uiSlideOffset = static_cast<std::int32_t>((1.0f - easeOutPower(t, 4.0f)) *
                                                         static_cast<float>(panels.layout.screenWidth / 3));
        panels.startupSlideFrame += panels.animationStep;
    }
    if (panels.framesSinceStart < 120) panels.framesSinceStart += 1;
}

void restartStartupSlide() {
    app.panels.startupSlideFrame = 0;
    // Set here as well, so that panels drawn before the next advance already stand at the start of
    // the slide.
    app.panels.uiSlideOffset = app.panels.layout.screenWidth / 3;
}

bool pointerOver(const PanelRect& rect, const sf::RenderTarget& target) {
    const sf::Vector2i pointer = pointerPosition(target);
    const auto x = static_cast<float>(pointer.x);
    const auto y = static_cast<float>(pointer.y);
    return x >= rect.x && x <= rect.x + rect.w && y >= rect.y && y <= rect.y + rect.h;
}

void coverPointer(const PanelRect& rect, const sf::RenderTarget& target) {
    app.panels.covers.push_back(rect);
    if (pointerOver(rect, target)) app.canvasInput.pointerOverUi = true;
}

void claimPointerForPanels(const sf::RenderTarget& target) {
    // Reads the rectangles gathered while the panels were last drawn, so this has to run before
    // startPanelCovers empties the list.
    const std::vector<PanelRect>& covers = app.panels.covers;
    app.canvasInput.pointerOverUi = std::any_of(
        covers.begin(), covers.end(), [&](const PanelRect& rect) { return pointerOver(rect, target); });
    // Each new press belongs to what lies under it: a panel, or the board.
    if (pressedNow()) app.panels.pressOnPanel = app.canvasInput.pointerOverUi;
    keepHeldPressForPanels();
}

void startPanelCovers() {
    // Clearing the flag also drops the hold of a press still down; finishPanelCovers has to follow
    // the drawing to restore it.
    app.canvasInput.pointerOverUi = false;
    app.panels.covers.clear();
}

void finishPanelCovers() {
    // A panel that came up under the pointer this frame takes the press too.
    if (pressedNow() && app.canvasInput.pointerOverUi) app.panels.pressOnPanel = true;
    keepHeldPressForPanels();
}

bool clickedIn(const PanelRect& rect, sf::RenderTarget& target) {
    // The press is not used up, so two overlapping areas tested in the same frame would both
    // respond.
    return pointerInRect(rect.x, rect.y, rect.w, rect.h, target) && kitState.input.leftPressed;
}
