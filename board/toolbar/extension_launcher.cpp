// extension_launcher.cpp: the extension launcher's list motion, geometry, drawing and modal
// loop.
//
// Called by drawControlCentre at the end of a frame in which the more button asked for it.
#include "board/toolbar/extension_launcher.hpp"

#include "board/records/app_state.hpp"
#include "board/services/frame.hpp"
#include "board/toolbar/extensions.hpp"
#include "kit/easing.hpp"
#include "kit/image_effects.hpp"
#include "kit/input.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "platform/platform.hpp"

#include <algorithm>

namespace {

// Colour each launcher pass is cleared to before the backdrop is drawn over it.
const sf::Color launcherBackground(30, 30, 30, 255);

float asFloat(std::int32_t value) {
    return static_cast<float>(value);
}

// Percent of the screen that the panel has given up: 0 at full size, 15 once view.size is 85. Half
// of it lies on each side, so callers divide by 200 rather than 100.
float inset(const LauncherView& view) {
    return 100.0f - view.size;
}

// g x bottom / 200: how far the shrinking panel stands from the top of the screen.
float panelTop(const PanelLayout& layout, const LauncherView& view) {
    return inset(view) * asFloat(layout.bottom) / 200.0f;
}

// The top of the row at the current scroll offset.
float rowTop(const PanelLayout& layout, const LauncherView& view, std::int32_t row) {
    // Row 0 sits at half the screen height when scroll is 0, and a positive scroll moves the list
    // down. With bottom 1080 the step between rows is 72 + 10 = 82, so row 2 starts at 540 + 164 =
    // 704. Drawing, tap tests and fading all start from this value, which keeps them aligned.
    return asFloat(layout.bottom / 2 + view.scroll +
                   row * (launcherRowHeight(layout) + launcherRowGap(layout)));
}

sf::Color withAlpha(sf::Color color, std::int32_t alpha) {
    // Clamped before the narrowing cast, since 300 would otherwise wrap round to 44.
    color.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    return color;
}

// The icon drawn `size` pixels wide, anchored as given, in the tint.
void drawIcon(KitTexture& icon, sf::Color tint, float x, float y, float size, float anchorX, float anchorY,
              sf::RenderTarget& target) {
    const sf::Vector2u textureSize = icon.texture.getSize();
    // A texture without pixels has width 0, which would make the division below invalid.
    if (textureSize.x == 0) return;
    // The tint stays on the texture object, so it is set before each draw; the same pin icon is
    // used for faded rows and for the details panel.
    icon.tint = tint;
    // The scale comes from the width alone and is used on both axes, so the icon keeps its
    // proportions.
    const float scale = size / asFloat(static_cast<std::int32_t>(textureSize.x));
    drawTextureScaled(icon, x, y, scale, scale, target, anchorX, anchorY);
}

// A negative size cast straight to unsigned would become a huge one.
unsigned textSize(std::int32_t size) {
    return static_cast<unsigned>(std::max(size, 0));
}

void drawLabel(float x, float y, std::string_view text, sf::Color color, std::int32_t size, TextAlign alignX,
               TextAlign alignY, sf::RenderTarget& target) {
    // Sizes are fractions of the screen width, and sw / 130 is 0 below 130 pixels; such a label is
    // left out and the shared text settings stay untouched.
    if (size <= 0) return;
    setTextAlign(alignX, alignY);
    setTextColorAndSize(color, textSize(size));
    drawText(x, y, text, target);
}

// Looks at leftPressed only, so a button that is merely held does not count.
bool pressedIn(const LauncherRect& rect, sf::RenderTarget& target) {
    return kitState.input.leftPressed && pointerInRect(rect.x, rect.y, rect.w, rect.h, target);
}

// Draws the rows and also carries out the tap that followLauncherPointer left in view.tappedRow,
// so it must run after that call in the same pass.
void drawRows(LauncherView& view, KitTexture& openIcon, KitTexture& pinIcon, sf::RenderTarget& target) {
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t a = launcherRowHeight(layout);
    std::vector<ExtensionEntry>& entries = app.extensions.entries;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(entries.size()); ++i) {
        const std::int32_t alpha = launcherRowAlpha(layout, view, i);
        // A nearly faded row is skipped whole, including the tap handling at the end of the loop
        // body.
        if (alpha < 10) continue;
        ExtensionEntry& entry = entries[static_cast<std::size_t>(i)];
        const LauncherRect row = launcherRowRect(layout, view, i);
        const float centre = row.y + asFloat(a / 2);
        // The row's fade and the theme's panel opacity are multiplied: alpha 128 with panelAlpha
        // 200 gives 128 * 200 / 255 = 100.
        drawPanel(row.x, row.y, row.w, row.h, asFloat(layout.radius), colors.panelColor,
                  static_cast<std::uint8_t>(alpha * colors.panelAlpha / 255), asFloat(sw / 600), target);
        if (i == view.selectedRow) {
            // At the line width that the row's panel left.
            kitState.style.lineColor = withAlpha(app.settings.mainColor, alpha);
            drawRoundRectOutline(row.x, row.y, row.w, row.h, asFloat(layout.radius), target);
        }
        if (KitTexture* icon = extensionIcon(app.extensions, entry.icon))
            drawIcon(*icon, withAlpha(sf::Color::White, alpha), asFloat(sw / 10 + launcherRowGap(layout)),
                     centre, asFloat(sw / 30), 0.0f, 0.5f, target);
        const sf::Color text = withAlpha(colors.panelTextColor, alpha);
        // The name is cut to end before the pin icon's place, whether or not this entry is pinned,
        // so pinning does not change the cut.
        drawLabel(asFloat(sw / 20 + sw / 10), centre,
                  clipTextToWidth(entry.record.name, launcherRowNameWidth(layout), textSize(sw / 100)), text,
                  sw / 100, TextAlign::Left, TextAlign::Center, target);
        // Anchor 1.0 makes x the icon's right edge. With sw 1200 that is 60 + 120 + 400 = 580, 20
        // pixels inside the row's right edge at 600.
        drawIcon(openIcon, text, asFloat(sw / 20 + sw / 10 + sw / 3), centre, asFloat(sw / 40), 1.0f, 0.5f,
                 target);
        drawLabel(asFloat(sw / 9 + sw / 3), centre, "打开", text, sw / 130, TextAlign::Right,
                  TextAlign::Center, target);
        if (entry.record.pinned)
            drawIcon(pinIcon, text, asFloat(sw / 10 + sw / 3 - sw / 50), centre, asFloat(sw / 40), 1.0f, 0.5f,
                     target);
        // Handled after the row is drawn, so a new selection gets its outline in the next pass,
        // while drawDetails, called later in this one, already shows it.
        if (i == view.tappedRow) {
            const LauncherRect open = launcherRowOpenRect(layout, view, i);
            if (pointerInRect(open.x, open.y, open.w, open.h, target))
                openExtension(entry.record.applicationPath);
            else
                view.selectedRow = i;
            // Cleared at once so that one tap acts once, even if the pointer has left the list
            // area, where followLauncherPointer does not reset it.
            view.tappedRow = -1;
        }
    }
}

// Draws the right-hand panel and acts on presses on its two commands. Everything vertical is
// measured from panelTop, so the content moves with the opening animation.
void drawDetails(LauncherView& view, KitTexture& openIcon, KitTexture& pinIcon, sf::RenderTarget& target) {
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t bottom = layout.bottom;
    const float top = panelTop(layout, view);
    // Spans the same height as launcherListArea. With bottom 1000 and size 85 it starts at 75 + 50
    // = 125 and is 850 - 100 = 750 high.
    drawPanel(asFloat(sw / 30 + sw / 2), top + asFloat(bottom / 20), asFloat(sw / 35 + sw / 3),
              view.size * asFloat(bottom) / 100.0f - asFloat(bottom / 10), asFloat(layout.radius),
              colors.panelColor, colors.panelAlpha, asFloat(sw / 600), target);
    const float right = asFloat(sw / 35 + sw / 30 + sw / 3 + sw / 2);
    drawIcon(pinIcon, colors.panelTextColor, right - asFloat(sw / 100),
             asFloat(sw / 100) + top + asFloat(bottom / 20), asFloat(sw / 50), 1.0f, 0.0f, target);
    drawLabel(right - asFloat(sw / 25), top + asFloat(sw / 75 + bottom / 20), "详细信息",
              colors.panelTextColor, sw / 80, TextAlign::Right, TextAlign::Top, target);

    std::vector<ExtensionEntry>& entries = app.extensions.entries;
    // An index outside the list, as with an empty list, leaves just the panel and its heading, and
    // guards the indexing below.
    if (view.selectedRow < 0 || view.selectedRow >= static_cast<std::int32_t>(entries.size())) return;
    ExtensionEntry& entry = entries[static_cast<std::size_t>(view.selectedRow)];
    // Half the panel's width added to its left edge; with sw 1200, 434 / 2 + 640 = 857.
    const float centreX = asFloat((sw / 35 + sw / 3) / 2 + sw / 30 + sw / 2);
    if (KitTexture* icon = extensionIcon(app.extensions, entry.icon))
        drawIcon(*icon, sf::Color::White, centreX, top + asFloat(bottom / 4), asFloat(sw / 10), 0.5f, 0.5f,
                 target);
    drawLabel(centreX, top + asFloat(bottom / 10 + bottom / 4),
              clipTextToWidth(entry.record.name, launcherDetailsNameWidth(layout), textSize(sw / 75)),
              colors.panelTextColor, sw / 75, TextAlign::Center, TextAlign::Top, target);
    // These centres must stay in step with launcherDetailsOpenRect and launcherDetailsPinRect,
    // which compute their places separately. With sw 1920 and bottom 1080 the open line is 594
    // below top, and its click rectangle covers 577 to 609.
    const float openY = top + asFloat(3 * bottom / 10 + bottom / 4);
    const float pinY = top + asFloat(3 * bottom / 10 + bottom / 20 + bottom / 4);
    drawLabel(asFloat(sw / 10 + sw / 2), openY, "打开链接", colors.panelTextColor, sw / 90, TextAlign::Left,
              TextAlign::Center, target);
    drawIcon(openIcon, colors.panelTextColor, asFloat(sw / 15 + sw / 2), openY, asFloat(sw / 50), 0.0f, 0.5f,
             target);
    drawLabel(asFloat(sw / 2 + sw / 10), pinY, entry.record.pinned ? "取消固定" : "固定链接",
              colors.panelTextColor, sw / 90, TextAlign::Left, TextAlign::Center, target);
    drawIcon(pinIcon, colors.panelTextColor, asFloat(sw / 15 + sw / 2), pinY, asFloat(sw / 50), 0.0f, 0.5f,
             target);

    if (pressedIn(launcherDetailsOpenRect(layout, view), target)) openExtension(entry.record.applicationPath);
    // Flips the flag in memory only; runExtensionLauncher calls saveExtensionList once after its
    // loop. The label and the row's pin were drawn before this, so they change in the next pass.
    if (pressedIn(launcherDetailsPinRect(layout, view), target)) entry.record.pinned = !entry.record.pinned;
}

// The taskbar shows while another window is in front, as in the main loop.
void runLauncherFrame(sf::RenderWindow& window) {
    setTaskbarVisible(app.nativeWindow, !kitState.desktop.windowFocused);
    runFrame(60, window);
    // Callers draw after this returns, so a pass's picture lies between this clear and the next
    // pass's runFrame.
    window.clear(launcherBackground);
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Geometry and motion

std::int32_t launcherRowHeight(const PanelLayout& layout) {
    return layout.bottom / 15;
}

std::int32_t launcherRowGap(const PanelLayout& layout) {
    return layout.bottom / 100;
}

// Shrinks the panel from 100 percent towards 85 over frames 0 to 20, then leaves it alone.
void advanceLauncherOpening(LauncherView& view, std::int32_t animationStep) {
    if (view.openFrame > 20) return;
    view.size = 100.0f - 15.0f * easeOutPower(asFloat(view.openFrame) / 20.0f, 5.0f);
    // Step 1 is a special case because 1 / 2 is 0 and the animation would never move. Steps 1 and
    // 2 both advance one frame, step 4 advances two.
    view.openFrame += animationStep == 1 ? 1 : animationStep / 2;
}

// Centred on the screen: with sw 1920 and size 85, x is 15 * 1920 / 200 = 144 and the width 1632,
// which leaves 144 on the right too.
LauncherRect launcherPanelRect(const PanelLayout& layout, const LauncherView& view) {
    return {inset(view) * asFloat(layout.screenWidth) / 200.0f, panelTop(layout, view),
            asFloat(layout.screenWidth) * view.size / 100.0f, asFloat(layout.bottom) * view.size / 100.0f};
}

// The region in which dragging, tapping and the wheel act on the list. Its height follows the
// panel's size, but its left edge and width are fixed.
LauncherRect launcherListArea(const PanelLayout& layout, const LauncherView& view) {
    return {asFloat(layout.screenWidth / 10), panelTop(layout, view) + asFloat(layout.bottom / 20),
            asFloat(2 * layout.screenWidth / 5),
            view.size * asFloat(layout.bottom) / 100.0f - asFloat(layout.bottom / 10)};
}

LauncherRect launcherRowRect(const PanelLayout& layout, const LauncherView& view, std::int32_t row) {
    return {asFloat(layout.screenWidth / 10), rowTop(layout, view, row), asFloat(2 * layout.screenWidth / 5),
            asFloat(launcherRowHeight(layout))};
}

LauncherRect launcherRowOpenRect(const PanelLayout& layout, const LauncherView& view, std::int32_t row) {
    const std::int32_t sw = layout.screenWidth;
    return {asFloat(sw / 8 + sw / 3), rowTop(layout, view, row), asFloat(sw / 10),
            asFloat(launcherRowHeight(layout))};
}

LauncherRect launcherDetailsOpenRect(const PanelLayout& layout, const LauncherView& view) {
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t bottom = layout.bottom;
    return {asFloat(sw / 30 + sw / 2),
            panelTop(layout, view) + asFloat(7 * bottom / 20 + bottom / 4 - sw / 27), asFloat(sw / 6),
            asFloat(sw / 60)};
}

LauncherRect launcherDetailsPinRect(const PanelLayout& layout, const LauncherView& view) {
    LauncherRect rect = launcherDetailsOpenRect(layout, view);
    // The same bottom / 20 that separates the two lines of text in drawDetails.
    rect.y += asFloat(layout.bottom / 20);
    return rect;
}

float launcherRowNameWidth(const PanelLayout& layout) {
    const std::int32_t sw = layout.screenWidth;
    // Left edge of the pin icon as drawRows places it. With sw 1920 and bottom 1080 it is 192 +
    // 640 - 38 - 48 = 746, and less the gap of 10 and the name's start at 288 leaves 448.
    const std::int32_t pinLeft = sw / 10 + sw / 3 - sw / 50 - sw / 40;
    return asFloat(std::max(pinLeft - launcherRowGap(layout) - (sw / 20 + sw / 10), 0));
}

float launcherDetailsNameWidth(const PanelLayout& layout) {
    const std::int32_t sw = layout.screenWidth;
    // Keeps sw / 100 free on each side of the panel: with sw 1920, 54 + 640 - 38 = 656.
    return asFloat(std::max(sw / 35 + sw / 3 - 2 * (sw / 100), 0));
}

bool launcherRectHolds(const LauncherRect& rect, sf::Vector2i point) {
    const float x = asFloat(point.x);
    const float y = asFloat(point.y);
    // All four edges count as inside.
    return x >= rect.x && x <= rect.x + rect.w && y >= rect.y && y <= rect.y + rect.h;
}

// Turns one frame of pointer state into scrolling and at most one tapped row. Drag, tap and wheel
// need the pointer in the list area; the glide and the limits at the end apply wherever it is.
void followLauncherPointer(LauncherView& view, const PanelLayout& layout, const LauncherPointer& pointer,
                           std::int32_t rowCount) {
    if (launcherRectHolds(launcherListArea(layout, view), pointer.position)) {
        view.tappedRow = -1;
        if (pointer.down) {
            // Counts the frames the button is down, which later tells a tap from a drag; the cap
            // is well above the tap limit of 14.
            view.holdFrames = std::min(view.holdFrames + 1, 50);
            const std::int32_t y = pointer.position.y;
            // On the frame of a press the drag starts from where the button went down, so movement
            // within that frame counts as well.
            if (pointer.pressY >= 1) view.lastPointerY = pointer.pressY;
            // 0 means there is no earlier position; without this test the list would jump by the
            // pointer's whole y.
            if (view.lastPointerY >= 1) {
                // A frame without movement keeps the old velocity, which the friction below then
                // wears down.
                if (y != view.lastPointerY) view.velocity = y - view.lastPointerY;
                view.scroll += y - view.lastPointerY;
            }
            view.lastPointerY = y;
        } else {
            view.lastPointerY = 0;
            // A release after 1 to 14 frames is a tap. The loop runs on after a hit, so if two
            // rows share an edge the later one wins.
            if (view.holdFrames >= 1 && view.holdFrames <= 14)
                for (std::int32_t row = 0; row < rowCount; ++row)
                    if (launcherRectHolds(launcherRowRect(layout, view, row), pointer.position))
                        view.tappedRow = row;
            view.holdFrames = 0;
        }
        if (pointer.wheel != 0) {
            // A wheel value of 120 scrolls 40 at once and sets the velocity to 20, which the glide
            // below continues from in the same frame.
            view.scroll += pointer.wheel / 3;
            view.velocity = (pointer.wheel / 3) / 2;
        }
    }
    if (view.velocity != 0) {
        // Friction of 2 per frame that stops at 0 without changing sign: 10 goes 8, 6, 4, 2, 0,
        // and -5 goes -3, -1, 0.
        view.velocity = view.velocity >= 3 ? view.velocity - 2 : std::min(view.velocity + 2, 0);
        view.scroll += view.velocity;
    }
    const std::int32_t a = launcherRowHeight(layout);
    // The upper limit lets row 0 sink to three quarters of the screen height. The lower one stops
    // the last row one row height and one step above the middle, however long the list is: with
    // bottom 1080, at 540 - 72 - 82 = 386.
    view.scroll = std::clamp(view.scroll, -a - rowCount * (a + launcherRowGap(layout)), layout.bottom / 4);
}

// Fades a row by how near its centre is to the panel's upper or lower edge, over two row heights.
// With bottom 1080 and size 85 the upper edge is 91 and the span 144, so a centre at 163 gives 72
// * 255 / 144, cut to 127.
std::int32_t launcherRowAlpha(const PanelLayout& layout, const LauncherView& view, std::int32_t row) {
    const std::int32_t a = launcherRowHeight(layout);
    const float centre = rowTop(layout, view, row) + asFloat(a / 2);
    const float upper = panelTop(layout, view) + asFloat(layout.bottom / 100);
    const float lower =
        view.size * asFloat(layout.bottom) / 100.0f + panelTop(layout, view) - asFloat(layout.bottom / 100);
    const float span = asFloat(2 * a);
    float alpha = 255.0f;
    if (centre < upper + span)
        alpha = (centre - upper) * 255.0f / span;
    else if (centre > lower - span)
        alpha = (lower - centre) * 255.0f / span;
    // Beyond an edge the ramp goes negative, which becomes 0 here.
    return std::clamp(static_cast<std::int32_t>(alpha), 0, 255);
}

// -------------------------------------------------------------------------------------------------
// Opening, the backdrop and the frame

bool openExtension(const std::string& applicationPath) {
    return openDocument(applicationPath);
}

// Must run while the window still holds the board, before the first launcher pass clears it. The
// blurred picture is the backdrop while the launcher is open, the plain one is what the closing
// fade ends on. The first step to fail stops the rest.
bool captureLauncherBackdrop(const sf::RenderWindow& window, LauncherCaptures& captures) {
    const PanelLayout& layout = app.panels.layout;
    return captureWindowImage(window, captures.board, layout.screenWidth, layout.bottom, captures.readBack) &&
           loadTextureImage(captures.plain, captures.board) &&
           loadBlurredTexture(captures.blurred, captures.board, launcherBlurSigma);
}

// Writes over captures.board, which both captures share, so plain and blurred must have been
// loaded from it first.
bool captureLauncherLastFrame(const sf::RenderWindow& window, LauncherCaptures& captures) {
    const PanelLayout& layout = app.panels.layout;
    return captureWindowImage(window, captures.board, layout.screenWidth, layout.bottom, captures.readBack) &&
           loadTextureImage(captures.last, captures.board);
}

// Draws back to front and returns true when a press lands outside the panel at its present size,
// which the caller takes as the request to close.
bool drawLauncher(LauncherView& view, const KitTexture& backdrop, KitTexture& openIcon, KitTexture& pinIcon,
                  sf::RenderTarget& target) {
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    drawTexture(backdrop, 0.0f, 0.0f, target, 0.0f, 0.0f);
    const LauncherRect panel = launcherPanelRect(layout, view);
    drawPanel(panel.x, panel.y, panel.w, panel.h, asFloat(layout.radius), colors.panelColor,
              colors.panelAlpha, asFloat(layout.screenWidth / 600), target);
    drawRows(view, openIcon, pinIcon, target);
    drawDetails(view, openIcon, pinIcon, target);
    return kitState.input.leftPressed && !pointerInRect(panel.x, panel.y, panel.w, panel.h, target);
}

// -------------------------------------------------------------------------------------------------
// The modal loop

void runExtensionLauncher(sf::RenderWindow& window, KitTexture& openIcon, KitTexture& pinIcon) {
    const PanelLayout& layout = app.panels.layout;
    // The captures live in app, so later openings reuse the same object.
    if (!app.launcherCaptures) app.launcherCaptures.emplace();
    LauncherCaptures& captures = *app.launcherCaptures;
    KitTexture& plain = captures.plain;
    KitTexture& blurred = captures.blurred;
    captureLauncherBackdrop(window, captures);

    // A fresh view each time, so every opening replays the animation and forgets the last scroll
    // and selection.
    LauncherView view;
    while (window.isOpen() && !kitState.exitRequested) {
        runLauncherFrame(window);
        // With another window in front the pass ends here, so the opening, the list motion and the
        // presses wait until focus returns.
        if (!kitState.desktop.windowFocused) continue;
        advanceLauncherOpening(view, app.panels.animationStep);
        LauncherPointer pointer;
        pointer.position = pointerPosition(window);
        pointer.down = kitState.input.leftPressed || kitState.input.leftHeld ||
                       isDown(kitState.desktop, AsyncKey::LeftButton);
        // Given only on the frame of the press; 0 tells followLauncherPointer to go on from the
        // previous position.
        pointer.pressY = kitState.input.leftPressed ? kitState.input.pressY : 0;
        pointer.wheel = kitState.input.wheel;
        followLauncherPointer(view, layout, pointer,
                              static_cast<std::int32_t>(app.extensions.entries.size()));
        if (drawLauncher(view, blurred, openIcon, pinIcon, window)) break;
    }

    // The last frame fades into the plain picture of the board.
    KitTexture& last = captures.last;
    // Reads the window straight after the loop, before another pass clears it. If the window has
    // closed or the capture fails, the fade is skipped.
    if (window.isOpen() && captureLauncherLastFrame(window, captures)) {
        // Runs 17 passes, with k from 255 down to 15.
        for (int k = 255, frame = 0; k > 0 && frame < 151; k -= 15, ++frame) {
            runLauncherFrame(window);
            // The plain board goes down first and the launcher's picture over it with falling
            // alpha, so the board shows through more in each pass.
            drawTexture(plain, 0.0f, 0.0f, window, 0.0f, 0.0f);
            last.tint = sf::Color(255, 255, 255, static_cast<std::uint8_t>(k));
            drawTexture(last, 0.0f, 0.0f, window, 0.0f, 0.0f);
        }
    }
    // Reached on each way out of the loop, including a closed window or an exit request, so pin
    // changes are saved then too.
    saveExtensionList();
    // Clears the press that closed the launcher and sets the cooldown, so that it does not also
    // act on the board's controls.
    resetInput();
    kitState.inputCooldownFrames = launcherCooldownFrames;
}
