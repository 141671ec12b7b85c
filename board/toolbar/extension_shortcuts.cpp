// extension_shortcuts.cpp: the pinned shortcuts' layout, rise, overlap rule, presses and
// drawing, and the launch notice.
#include "board/toolbar/extension_shortcuts.hpp"

#include "board/records/app_state.hpp"
#include "board/services/notifications.hpp"
#include "board/toolbar/extension_launcher.hpp"
#include "board/toolbar/toolbar.hpp"
#include "kit/input.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"

#include <algorithm>

namespace {

// The length in frames of a shortcut's rise, its fall and its pop after a press. The calls to
// tweenResting must be given the same length as advanceTween, or a shortcut would count as settled
// too early or too late.
constexpr float riseDuration = 20.0f;
constexpr float noticeDuration = 40.0f / 3.0f;
const Curve riseCurve{Ease::OutBack, 1.5f};
const sf::Color failedLine(255, 100, 100, 255);

float asFloat(std::int32_t value) {
    return static_cast<float>(value);
}

// The rise ends G above the bottom row, the height of a toolbar button.
std::int32_t shownY(const PanelLayout& layout) {
    return layout.bottom - layout.gap - layout.button;
}

void drawNotice(const LaunchNotice& notice, sf::RenderTarget& target) {
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    // A notice at rest lies at bottom and is skipped here; so is one still in the lowest tenth of
    // the screen. With bottom 1000 nothing is drawn from y 900 downwards.
    if (notice.y.value >= 9 * layout.bottom / 10) return;
    const std::int32_t sw = layout.screenWidth;
    const std::int32_t b = layout.button;
    const float y = asFloat(notice.y.value);
    const sf::Color failed =
        app.settings.whiteBoard ? sf::Color(255, 100, 100, 255) : sf::Color(101, 39, 39, 255);
    drawPanel(asFloat(sw / 2 - 2 * b), y, asFloat(4 * b), asFloat(b / 2), asFloat(b / 5),
              notice.succeeded ? colors.panelColor : failed, colors.panelAlpha, asFloat(sw / 500), target);
    setTextAlign(TextAlign::Center, TextAlign::Center);
    // The clamp comes before the cast, because a negative width turned into an unsigned number
    // would ask for an enormous text size.
    const auto size = static_cast<unsigned>(std::max(sw / 100, 0));
    setTextColorAndSize(colors.panelTextColor, size);
    drawText(asFloat(sw / 2), y + asFloat(b / 4),
             clipTextToWidth(notice.text, launchNoticeTextWidth(layout), size), target);
    // The line is inset by b / 20 at either end of the pill and runs sw / 80 below the centre line
    // of the text.
    drawBusyLine(sw / 2 - 2 * b + b / 20, sw / 2 + 2 * b - b / 20, notice.y.value + b / 4 + sw / 80, sw / 250,
                 target, notice.succeeded ? colors.highlightColor : failedLine);
}

} // namespace

// Two passes are needed: the places depend on how many shortcuts there are, which is known only
// after the pinned entries have been collected. The path and name are stored in the shortcut,
// while the picture stays in the extension list and is referred to by index.
ShortcutBar layoutExtensionShortcuts(const std::vector<ExtensionEntry>& entries, const PanelLayout& layout) {
    ShortcutBar bar;
    for (const ExtensionEntry& entry : entries) {
        if (bar.shortcuts.size() == maximumShortcuts) break;
        if (!entry.record.pinned) continue;
        ExtensionShortcut& shortcut = bar.shortcuts.emplace_back();
        shortcut.applicationPath = entry.record.applicationPath;
        shortcut.name = entry.record.name;
        // An entry without an icon gives a shortcut without one.
        shortcut.icon = entry.icon;
        // The tween first rests below the screen and is then aimed at the shown height, so it
        // waits at frame 0. drawExtensionShortcuts reads that frame 0 as "the first shortcut has
        // not risen yet".
        shortcut.y = restingTween(layout.bottom);
        restartTween(shortcut.y, shownY(layout));
    }
    // Where they stand beside a 5B-wide toolbar centred with them.
    const std::int32_t centre = centreWithShortcuts(layout, bar.shortcuts.size());
    for (std::size_t i = 0; i < bar.shortcuts.size(); ++i)
        bar.shortcuts[i].x = shortcutX(layout, centre, 5 * layout.button, i);
    bar.notice.y = restingTween(layout.bottom);
    return bar;
}

// A margin of a twentieth of the button is kept on either side: a button of 100 leaves 90 for the
// name.
float shortcutNameWidth(const PanelLayout& layout) {
    return asFloat(layout.button - 2 * (layout.button / 20));
}

// The pill is four buttons wide and keeps a quarter button free at either end: a button of 100
// gives 400 - 50 = 350.
float launchNoticeTextWidth(const PanelLayout& layout) {
    return asFloat(4 * layout.button - 2 * (layout.button / 4));
}

// Counts from the toolbar's right edge, with one gap before each shortcut. With button 100, gap
// 10, centre 850 and width 500, index 0 stands at 850 + 10 + 250 = 1110 and index 1 at 1220.
std::int32_t shortcutX(const PanelLayout& layout, std::int32_t toolbarCentre, std::int32_t toolbarWidth,
                       std::size_t index) {
    const auto m = static_cast<std::int32_t>(index);
    return layout.button * m + toolbarCentre + (m + 1) * layout.gap + toolbarWidth / 2;
}

// Each shortcut adds a button and a gap on the right, so the centre moves left by half of that
// sum. For a screen of 1920, button 100, gap 10 and two shortcuts it is 960 - 110 = 850; a toolbar
// 500 wide then starts at 600 and the last shortcut ends at 1320, which leaves 600 on both sides.
std::int32_t centreWithShortcuts(const PanelLayout& layout, std::size_t count) {
    return layout.screenWidth / 2 - static_cast<std::int32_t>(count) * (layout.button + layout.gap) / 2;
}

void advanceExtensionShortcuts(ShortcutBar& bar, const PanelLayout& layout, std::int32_t toolbarCentre,
                               std::int32_t toolbarWidth, std::int32_t animationStep) {
    if (bar.shortcuts.empty()) return;
    // During the delay the counter grows by one a frame and nothing else moves, neither places nor
    // tweens.
    if (bar.frames <= shortcutDelayFrames) {
        bar.frames += 1;
        return;
    }
    const auto n = static_cast<std::int32_t>(bar.shortcuts.size());
    // The page navigator's left edge.
    const std::int32_t navigator = layout.screenWidth - 3 * layout.button - layout.gap;
    // The counter grows inside this loop, up to once per shortcut, and stops just past
    // shortcutDelayFrames + 20 * n, which is beyond every shortcut's threshold. Of two shortcuts
    // the second starts in the tenth frame after the delay; of four, the second starts in the
    // sixth.
    for (std::int32_t m = 0; m < n; ++m) {
        ExtensionShortcut& shortcut = bar.shortcuts[static_cast<std::size_t>(m)];
        // Counted once per shortcut: with more shortcuts they follow each other sooner.
        if (bar.frames <= shortcutDelayFrames + 20 * n) bar.frames += 1;
        if (!tweenResting(shortcut.y, riseDuration) && bar.frames > shortcutDelayFrames + 20 * m)
            advanceTween(shortcut.y, riseCurve, riseDuration, animationStep);
        // Computed afresh from the toolbar's present centre and width, so the shortcuts follow it
        // while it moves or changes width.
        shortcut.x = shortcutX(layout, toolbarCentre, toolbarWidth, static_cast<std::size_t>(m));
        advanceTween(shortcut.scale, riseCurve, riseDuration, animationStep);
        // The overlap rule waits until the tween has settled. Restarting it in mid-flight would
        // reset the motion every frame while the toolbar is moving.
        if (!tweenResting(shortcut.y, riseDuration)) continue;
        // Touching is not overlapping: with the navigator at 1610 and a button of 100, x 1510
        // stays shown and 1511 hides.
        const bool overlaps = navigator < shortcut.x + layout.button;
        const bool shown = shortcut.y.value < layout.bottom;
        // Each restart needs the opposite resting place, so a shortcut that is already where it
        // belongs is left alone.
        if (overlaps && shown) restartTween(shortcut.y, layout.bottom);
        if (!overlaps && !shown) restartTween(shortcut.y, shownY(layout));
    }
}

void advanceLaunchNotice(LaunchNotice& notice, const PanelLayout& layout, bool enableAnimation) {
    // The curve is not stored but follows from the count: a new launch sets the count to 0 and
    // gets the overshooting rise, and the fall that begins at 330 gets the accelerating curve.
    const Curve curve = notice.frames <= 60 ? Curve{Ease::OutBack, 1.5f} : Curve{Ease::InPower, 4.0f};
    advanceTween(notice.y, curve, noticeDuration, tweenStepFor(noticeDuration, enableAnimation));
    // The count stops at 361, past 330, so the fall is triggered once per launch and not again
    // until launchShortcut resets the count.
    if (notice.frames < 361) notice.frames += 1;
    if (notice.frames == 330) restartTween(notice.y, layout.bottom);
}

void launchShortcut(ExtensionShortcut& shortcut, LaunchNotice& notice, const PanelLayout& layout) {
    restartTween(shortcut.scale, 70, 100);
    notice.succeeded = openExtension(shortcut.applicationPath);
    notice.text = (notice.succeeded ? openingNotice : openFailedNotice) + shortcut.name;
    // Starts from wherever the notice is now, so a press while it is still up moves it on from
    // there. With bottom 1020, gap 10 and button 100 it settles at 1020 - 20 - 60 - 100 = 840,
    // above the limit of 918 under which drawNotice skips it.
    restartTween(notice.y, layout.bottom - 2 * layout.gap - layout.bottom / 17 - layout.button);
    notice.frames = 0;
}

// Advances the motion as well as drawing it, so it has to run once a frame. The toolbar is moved
// first, then the shortcuts are placed beside it, then they are drawn and take their presses.
void drawExtensionShortcuts(sf::RenderTarget& target) {
    const PanelLayout& layout = app.panels.layout;
    const PanelColors& colors = app.panels.colors;
    ShortcutBar& bar = app.shortcuts;
    advanceLaunchNotice(bar.notice, layout, app.settings.enableAnimation);
    // Until the first shortcut rises, the toolbar moves over to make room for them all.
    if (!bar.shortcuts.empty() && bar.frames > shortcutDelayFrames && bar.shortcuts.front().y.frame == 0)
        moveToolbarCentre(centreWithShortcuts(layout, bar.shortcuts.size()));
    advanceExtensionShortcuts(bar, layout, app.toolbar.centre.value, app.toolbar.width.value,
                              app.panels.animationStep);

    const std::int32_t b = layout.button;
    const std::int32_t off = app.panels.uiSlideOffset;
    for (ExtensionShortcut& shortcut : bar.shortcuts) {
        // A shortcut that is waiting or has sunk to the bottom is neither drawn nor pressable.
        if (bar.frames <= shortcutDelayFrames || shortcut.y.value >= layout.bottom) continue;
        const float x = asFloat(shortcut.x);
        const float y = asFloat(shortcut.y.value + off);
        drawPanel(x, y, asFloat(b), asFloat(b), asFloat(layout.radius), colors.panelColor, colors.panelAlpha,
                  asFloat(layout.outline), target);
        KitTexture* icon = extensionIcon(app.extensions, shortcut.icon);
        // The width is a divisor below, so an empty texture must not get past this test.
        if (icon != nullptr && icon->texture.getSize().x > 0) {
            // Fits the picture's width to two thirds of the button, times the pop's percentage;
            // the height keeps its proportion. With a button of 96 and a picture 128 wide the
            // scale is 0.5, and 0.35 at 70 percent.
            const float scale = asFloat(2 * b / 3) * asFloat(shortcut.scale.value) / 100.0f /
                                asFloat(static_cast<std::int32_t>(icon->texture.getSize().x));
            // The launcher fades the shared texture's rows; the shortcut shows it whole.
            icon->tint = sf::Color::White;
            drawTextureScaled(*icon, x + asFloat(b / 2), y + asFloat(b / 2), scale, scale, target, 0.5f,
                              0.5f);
        }
        setTextAlign(TextAlign::Center, TextAlign::Bottom);
        const auto nameSize = static_cast<unsigned>(app.screenScale * 15.0f);
        setTextColorAndSize(colors.panelTextColor, nameSize);
        drawText(x + asFloat(b / 2), y + asFloat(19 * b / 20),
                 clipTextToWidth(shortcut.name, shortcutNameWidth(layout), nameSize), target);
        coverPointer({x, y, asFloat(b), asFloat(b)}, target);
        if (kitState.input.leftPressed &&
            pointerInRect(x, asFloat(shortcut.y.value), asFloat(b), asFloat(b), target))
            launchShortcut(shortcut, bar.notice, layout);
    }
    // Comes after the loop so that the pill lies over the shortcuts.
    drawNotice(bar.notice, target);
}
