// notifications.cpp: the notification queue and the toast bar.
//
// postNotification is the one entry that workers call; everything else runs on the
// user-interface thread, called by the initialisation, the main loop and the developer toggle.
#include "board/services/notifications.hpp"

#include "board/records/app_state.hpp"
#include "kit/image_effects.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/ConvexShape.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// The product is truncated, not rounded: 255 at 0.34 gives 86.7 and is stored as 86. The factor
// must lie between 0 and 1, since a product beyond 255 does not fit the channel.
std::uint8_t scaledChannel(std::uint8_t channel, float factor) {
    return static_cast<std::uint8_t>(static_cast<float>(channel) * factor);
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Queue

NotificationLayout notificationLayout(int screenWidth, int screenHeight) {
    // All values are whole pixels with the fractions cut off, and percentages multiply before they
    // divide so that little is lost. On a 1920 by 1080 screen the open bar is 940 by 60 at (960,
    // 40), the drop is 27, and the resting capsule is 153 by 54 at (1747, 13).
    NotificationLayout layout;
    layout.screenWidth = screenWidth;
    layout.screenHeight = screenHeight;
    layout.openX = screenWidth * 50 / 100;
    layout.openY = screenWidth / 48;
    layout.openWidth = screenWidth * 49 / 100;
    layout.openHeight = screenHeight / 18;
    layout.drop = screenHeight / 40;
    layout.restX = screenWidth * 91 / 100;
    // The capsule rests exactly one drop above the open bar. openingBar adds the drop to restY and
    // closingBar takes it from openY, so both end where the other begins; changing one of the
    // three values alone would make the bar jump.
    layout.restY = layout.openY - layout.drop;
    layout.restWidth = screenWidth * 8 / 100;
    layout.restHeight = screenHeight / 20;
    return layout;
}

// The error colour is decided before safe mode is looked at, so an error stays light red there
// while every other kind turns dark red.
sf::Color notificationColor(std::int32_t kind, sf::Color color, bool safeMode) {
    if (kind == notificationError) return sf::Color(255, 100, 100, 255);
    return safeMode ? sf::Color(200, 0, 0, 255) : color;
}

sf::Color notificationAccentColor(sf::Color mainColor, bool whiteBoard) {
    const sf::Color grey = desaturateColor(mainColor, 0.5f);
    if (whiteBoard) return grey;
    return sf::Color(scaledChannel(grey.r, 0.34f), scaledChannel(grey.g, 0.34f), scaledChannel(grey.b, 0.34f),
                     grey.a);
}

void setupNotificationLayout() {
    const ScreenSize screen = screenSize();
    app.notificationLayout = notificationLayout(screen.width, screen.height);
    app.accentColor = notificationAccentColor(app.settings.mainColor, app.settings.whiteBoard);
    // The animation only blends the background between the accent and a tint, so the bar needs the
    // accent as its starting colour before the first notice comes.
    app.toastBackground = app.accentColor;
}

void postNotification(std::int32_t id, std::string text, std::int32_t kind, sf::Color color, int duration) {
    Notification entry;
    entry.id = id;
    entry.text = std::move(text);
    entry.kind = kind;
    // The colour is settled when the notice is posted, so a later switch of safe mode does not
    // recolour entries that already wait.
    entry.color = notificationColor(kind, color, app.settings.safeMode);
    entry.duration = duration;
    // The entry is complete before the lock is taken, which keeps a worker's hold on the queue
    // down to the one push.
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    app.notificationQueue.entries.push_back(std::move(entry));
}

void postUnaskedNotification(std::int32_t id, std::string text, std::int32_t kind, sf::Color color,
                             int duration) {
    // The setting silences information and busy notices only; errors and warnings are queued
    // whatever it says.
    if (!app.settings.enableMsg && kind != notificationError && kind != notificationWarning) return;
    postNotification(id, std::move(text), kind, color, duration);
}

bool notificationsWaiting() {
    // The answer holds for the moment of the lock only: a worker may post right after it is
    // released.
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    return !app.notificationQueue.entries.empty();
}

void retireNotifications(std::int32_t id) {
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    auto& entries = app.notificationQueue.entries;
    // The loop below starts at the second entry and front() is read after it, and neither is
    // allowed on an empty queue.
    if (entries.empty()) return;
    // Entries behind the first have not been shown yet, so they can vanish at once. With the ids
    // 7, 3, 7, retiring 7 erases the last entry and leaves the first one to close.
    for (auto it = entries.begin() + 1; it != entries.end();) {
        if (it->id == id)
            it = entries.erase(it);
        else
            ++it;
    }
    // The first entry may be on the screen, so it is sent through the closing animation;
    // advanceNotifications removes it when that has run out.
    Notification& first = entries.front();
    if (first.id == id) {
        first.closing = true;
        first.outFrames = 0;
    }
}

void retireDeveloperNotifications() {
    retireNotifications(developerNotificationId);
}

// -------------------------------------------------------------------------------------------------
// Status icons, triangle and busy line

sf::Color statusIconColor(sf::Color given, sf::Color fallback) {
    // Opaque black stands for "no colour given". All four channels are compared, so black with any
    // other alpha counts as a real colour and is used as it is.
    return given == sf::Color(0, 0, 0, 255) ? fallback : given;
}

// The size is the radius of the ring around the icon, not its width. The function writes the line
// width and colours into the shared kitState.style and does not restore them, so a caller sets its
// own style again before it draws more. An unknown type draws nothing.
void drawStatusIcon(float cx, float cy, int size, int lineWidth, int type, sf::RenderTarget& target,
                    sf::Color color) {
    const int c = size;
    const auto fc = static_cast<float>(c);
    const sf::Color white(255, 255, 255, 255);
    DrawStyle& style = kitState.style;
    style.lineWidth = static_cast<float>(lineWidth);
    // The spinners' radius.
    const auto ringRadius = static_cast<float>((3 * c / 2) / 2);
    // The spinners keep no state of their own: they read the clocks that the frame driver advances
    // once per frame, so spinners of one type turn in step and stand still when no frame runs.
    const AnimationClocks& clocks = app.clocks;
    switch (type) {
    case 0: {
        style.lineColor = statusIconColor(color, sf::Color(255, 100, 100, 255));
        drawCircleOutline(cx, cy, fc, target);
        style.lineColor = white;
        const auto t = static_cast<float>(c / 3);
        drawLine(cx - t, cy - t, cx + t, cy + t, target);
        drawLine(cx + t, cy - t, cx - t, cy + t, target);
        break;
    }
    case 1:
        fillTriangle(cx, cy, static_cast<float>(2 * c), 0.0f,
                     statusIconColor(color, sf::Color(255, 255, 100, 255)), target);
        setTextAlign(TextAlign::Center, TextAlign::Center);
        // A negative size would turn into a huge unsigned number, hence the floor at 0.
        setTextColorAndSize(sf::Color(30, 30, 30, 255), static_cast<unsigned>(std::max(0, 3 * c / 2)));
        drawText(cx, cy - static_cast<float>(static_cast<int>(cy) / 20), "!", target);
        break;
    case 2:
        style.lineColor = statusIconColor(color, sf::Color(100, 150, 255, 255));
        drawCircleOutline(cx, cy, fc, target);
        setTextAlign(TextAlign::Center, TextAlign::Center);
        setTextColorAndSize(white, static_cast<unsigned>(std::max(0, 3 * c / 2)));
        drawText(cx, cy, "!", target);
        break;
    case 3: {
        style.lineColor = statusIconColor(color, sf::Color(100, 255, 100, 255));
        drawCircleOutline(cx, cy, fc, target);
        style.lineColor = white;
        // The tick is two strokes that share their lowest point. For a size of 36 they run from
        // (-12, 0) to (-3, 13) and on to (18, -9), measured from the centre.
        const auto low = static_cast<float>(c / 4 + c / 9);
        drawLine(cx - static_cast<float>(c / 3), cy, cx - static_cast<float>(c / 12), cy + low, target);
        drawLine(cx - static_cast<float>(c / 12), cy + low, cx + static_cast<float>(c / 2),
                 cy - static_cast<float>(c / 4), target);
        break;
    }
    case 4:
        style.lineColor = statusIconColor(color, sf::Color(200, 100, 255, 255));
        drawCircleOutline(cx, cy, fc, target);
        setTextAlign(TextAlign::Center, TextAlign::Center);
        setTextColorAndSize(white, static_cast<unsigned>(std::max(0, 5 * c / 4)));
        drawText(cx, cy, "?", target);
        break;
    case 5: {
        const sf::Color grey = desaturateColor(color, 0.5f);
        style.lineColor = sf::Color(scaledChannel(grey.r, 0.3f), scaledChannel(grey.g, 0.3f),
                                    scaledChannel(grey.b, 0.3f), grey.a);
        // The dim full ring comes first so that the moving arc lies on top of it.
        drawCircleOutline(cx, cy, ringRadius, target);
        style.lineColor = statusIconColor(color, sf::Color(100, 250, 250, 255));
        drawArc(cx, cy, ringRadius, static_cast<float>(clocks.spinSlow), static_cast<float>(clocks.pulseSlow),
                target);
        break;
    }
    case 6:
        style.lineColor = statusIconColor(color, sf::Color(100, 250, 250, 255));
        drawArc(cx, cy, ringRadius, static_cast<float>(clocks.spinSlow), static_cast<float>(clocks.pulseSlow),
                target);
        break;
    case 7:
        style.lineColor = statusIconColor(color, sf::Color(100, 250, 250, 255));
        // Same drawing as type 6 on the fast clocks, whose pulse moves by 20 a frame instead of 3.
        drawArc(cx, cy, ringRadius, static_cast<float>(clocks.spinFast), static_cast<float>(clocks.pulseFast),
                target);
        break;
    default:
        break;
    }
}

// The point (cx, cy) is the centroid, not the middle of the height, so the triangle turns in
// place. A side of 30 gives a height of 25.98, with the tip 17.32 above the point and the base
// 8.66 below it. A positive angle, in degrees, turns it clockwise because y grows downwards.
void fillTriangle(float cx, float cy, float side, float angle, sf::Color color, sf::RenderTarget& target) {
    if (side < 1.0f) return;
    const double h = static_cast<double>(side) * std::sqrt(3.0) / 2.0;
    const double half = static_cast<double>(side) / 2.0;
    const double corners[3][2] = {{0.0, -2.0 * h / 3.0}, {-half, h / 3.0}, {half, h / 3.0}};
    const double turn = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const double cosine = std::cos(turn);
    const double sine = std::sin(turn);
    sf::ConvexShape triangle(3);
    for (std::size_t i = 0; i < 3; ++i) {
        const double x = corners[i][0] * cosine - corners[i][1] * sine;
        const double y = corners[i][0] * sine + corners[i][1] * cosine;
        triangle.setPoint(i, sf::Vector2f(cx + static_cast<float>(x), cy + static_cast<float>(y)));
    }
    triangle.setFillColor(color);
    triangle.setOutlineThickness(0.0f);
    target.draw(triangle, sf::RenderStates::Default);
}

void drawBusyLine(int x1, int x2, int y, int width, sf::RenderTarget& target, sf::Color color) {
    // The position comes from the shared ease clock, so busy lines drawn in the same frame move
    // together.
    drawBusyLineAt(x1, x2, y, width, color, app.clocks.ease.value, target);
}

// -------------------------------------------------------------------------------------------------
// The bar

namespace {

sf::Color withAlpha(sf::Color color, int alpha) {
    // The new alpha replaces the colour's own. Without the clamp a value such as 256 would wrap to
    // 0 and make the colour invisible.
    color.a = static_cast<std::uint8_t>(std::clamp(alpha, 0, 255));
    return color;
}

std::uint8_t blendChannel(std::uint8_t from, std::uint8_t to, double t) {
    // The subtraction is done in int, so a falling channel works too: from 200 to 100 at 0.25
    // gives 175. t must stay within 0 and 1, or the result may not fit a channel.
    return static_cast<std::uint8_t>(static_cast<int>((to - from) * t + from));
}

sf::Color blendColor(sf::Color from, sf::Color to, double t) {
    return sf::Color(blendChannel(from.r, to.r, t), blendChannel(from.g, to.g, t),
                     blendChannel(from.b, to.b, t), blendChannel(from.a, to.a, t));
}

int lerp(int from, int to, double t) {
    // Unlike the colour blend, t may go past 1 here, which is what lets the bar's height overshoot
    // its target.
    return static_cast<int>((to - from) * t + from);
}

struct BarBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where the bar stands at `progress` (0 to 1) of its way out of the capsule, with a springy
// overshoot of the height and drop.
BarBox openingBar(const NotificationLayout& layout, double progress) {
    // q covers most of the way early and never passes 1, so x and width do not overshoot. u is 0
    // at the start and 1 at the end but peaks near 1.51 at a progress of about 0.45: with a drop
    // of 27 from y 13 the bar dips to 53 before it settles at 40.
    const double q = 1.0 - std::pow(1.0 - progress, 4.0);
    const double u = 1.0 + 6.0 * std::pow(progress - 1.0, 3.0) + 5.0 * std::pow(progress - 1.0, 2.0);
    return {lerp(layout.restX, layout.openX, q), static_cast<int>(layout.restY + layout.drop * u),
            lerp(layout.restWidth, layout.openWidth, q), lerp(layout.restHeight, layout.openHeight, u)};
}

// The same back into the capsule, slow at both ends.
BarBox closingBar(const NotificationLayout& layout, double progress) {
    const double t = progress;
    // The two halves meet at 0.5 when t is 0.5. The eighth power keeps the ends nearly still: at t
    // = 0.25 u is only 0.002, and almost all of the travel happens around the middle.
    const double u = t < 0.5 ? 0.5 * std::pow(2.0 * t, 8.0) : 1.0 - 0.5 * std::pow(2.0 * (1.0 - t), 8.0);
    return {lerp(layout.openX, layout.restX, u), static_cast<int>(layout.openY - layout.drop * u),
            lerp(layout.openWidth, layout.restWidth, u), lerp(layout.openHeight, layout.restHeight, u)};
}

void placeBar(const BarBox& bar) {
    app.barX = bar.x;
    app.barY = bar.y;
    app.barWidth = bar.width;
    app.barHeight = bar.height;
}

void restBar(const NotificationLayout& layout) {
    // Only the geometry is reset. The bar's alpha and background already have their resting values
    // from the last closing step, which ends at alpha 0 and the accent colour.
    app.barX = layout.restX;
    app.barY = layout.restY;
    app.barWidth = layout.restWidth;
    app.barHeight = layout.restHeight;
}

// The colour the bar takes while the entry is fully open: a dark grey of its colour on the
// dark board, a light one on the white board.
sf::Color notificationTint(sf::Color color, bool whiteBoard) {
    const sf::Color base = whiteBoard
                               ? color
                               : sf::Color(scaledChannel(color.r, 0.23f), scaledChannel(color.g, 0.23f),
                                           scaledChannel(color.b, 0.23f), color.a);
    return desaturateColor(base, 0.5f);
}

void drawIconAndLine(const Notification& shown, sf::RenderTarget& target) {
    // The positions come from the bar's current geometry, so this runs after advanceNotifications
    // has placed the bar for the frame.
    const int sh = app.notificationLayout.screenHeight;
    const int x = app.barX;
    const int h = app.barHeight;
    const sf::Color color = withAlpha(shown.color, shown.alpha);
    const auto middle = static_cast<float>(app.barY + h / 2);
    const int lineY = app.barY + h - h / 30;
    DrawStyle& style = kitState.style;
    switch (shown.kind) {
    case notificationInformation: {
        style.fillColor = color;
        fillCircle(static_cast<float>(x + sh / 40), middle, static_cast<float>(h / 7), target);
        style.lineWidth = static_cast<float>(h / 7);
        style.lineColor = color;
        // A notice without a duration shows its gauge full instead of dividing by zero.
        const int track = app.barWidth - sh / 20;
        // Multiplying first keeps the whole-number gauge from staying at 0: on a track of 886
        // pixels, 30 of 120 frames give 221.
        const int length = shown.duration > 0 ? track * shown.shownFrames / shown.duration : track;
        drawLine(static_cast<float>(x + sh / 40), static_cast<float>(lineY),
                 static_cast<float>(x + sh / 40 + length), static_cast<float>(lineY), target);
        return;
    }
    case notificationError:
    case notificationWarning: {
        style.lineWidth = static_cast<float>(h / 15);
        // The test reads the stored colour, because the faded copy no longer has alpha 255 while
        // the bar opens or closes. An error never gets here as black, since notificationColor has
        // made it red.
        const bool black =
            shown.color.r == 0 && shown.color.g == 0 && shown.color.b == 0 && shown.color.a == 255;
        fillTriangle(static_cast<float>(x + sh / 30), static_cast<float>(app.barY + h / 2 + h / 25),
                     static_cast<float>(2 * (h / 5)), 0.0f,
                     black ? withAlpha(sf::Color(255, 255, 100, 255), shown.alpha) : color, target);
        break;
    }
    case notificationBusy:
        drawStatusIcon(static_cast<float>(x + sh / 30), static_cast<float>(app.barY + h / 2 + h / 22), h / 7,
                       h / 10, 6, target, color);
        break;
    default:
        return;
    }
    // Error, warning and busy notices share this moving line; information has returned above with
    // its gauge.
    drawBusyLine(x + sh / 40, x + app.barWidth - sh / 40, lineY, h / 7, target, color);
}

} // namespace

sf::IntRect notificationBarReach(const NotificationLayout& layout) {
    // The box starts inside out, so the first bar taken sets all four edges.
    int left = layout.screenWidth, top = layout.screenHeight, right = 0, bottom = 0;
    auto take = [&](const BarBox& bar) {
        left = std::min(left, bar.x);
        top = std::min(top, bar.y);
        right = std::max(right, bar.x + bar.width);
        bottom = std::max(bottom, bar.y + bar.height);
    };
    take({layout.restX, layout.restY, layout.restWidth, layout.restHeight});
    // These are the 21 steps that advanceNotifications goes through, and sampling them catches the
    // overshoot that the two end positions would miss. Changing the number of steps there needs
    // the same change here.
    for (int frame = 0; frame <= 20; ++frame) {
        take(openingBar(layout, frame / 20.0));
        take(closingBar(layout, frame / 20.0));
    }
    // The outline, the smoothed edges and the busy line's width reach beyond the bar; the text
    // of a narrow bar runs on to the screen's edge.
    const int margin = std::max(layout.drop, 4);
    left = std::max(left - margin, 0);
    top = std::max(top - margin, 0);
    bottom = std::min(bottom + margin, layout.screenHeight);
    right = layout.screenWidth;
    if (right <= left || bottom <= top) return {};
    // On a 1920 by 1080 screen the area starts at (933, 0) and is 987 by 143: the lowest bar edge
    // is 116, and the margin is the drop of 27.
    return sf::IntRect({left, top}, {right - left, bottom - top});
}

// Moves the first entry on by one frame through opening, showing and closing, and writes the bar's
// place, alpha and background for it. It returns false, with shown untouched, when the queue is
// empty or the entry has just been removed.
bool advanceNotifications(Notification& shown) {
    const NotificationLayout& layout = app.notificationLayout;
    // The lock is held to the end and the mutex is not recursive, so nothing called from here may
    // post, retire or ask for waiting notices.
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    auto& entries = app.notificationQueue.entries;
    if (entries.empty()) {
        restBar(layout);
        return false;
    }
    Notification& first = entries.front();
    const sf::Color tint = notificationTint(first.color, app.settings.whiteBoard);
    // Without animation the count goes from 0 straight to 20, so the first and the final position
    // are still both set and the bar ends exactly in place.
    const int step = app.settings.enableAnimation ? 1 : 20;

    if (!first.closing && first.inFrames <= 20) {
        const double x = first.inFrames / 20.0;
        // The same curve as the bar's width, so the notice fades in as the bar spreads: at step 10
        // q is 0.9375 and the alpha 239.
        const double q = 1.0 - std::pow(1.0 - x, 4.0);
        placeBar(openingBar(layout, x));
        first.alpha = app.barAlpha = static_cast<int>(q * 255.0);
        app.toastBackground = blendColor(app.accentColor, tint, x);
        first.inFrames += step;
    } else if (!first.closing) {
        // A busy notice has no end of its own; it stays until retireNotifications closes it. For
        // the others the duration counts frames, not milliseconds.
        if (first.kind != notificationBusy) {
            if (first.shownFrames < first.duration) {
                first.shownFrames += 1;
            } else {
                first.closing = true;
                first.outFrames = 0;
            }
        }
    } else if (first.outFrames <= 20) {
        const double t = first.outFrames / 20.0;
        placeBar(closingBar(layout, t));
        // The fade runs ahead of the bar: halfway through, the alpha is down to 15 while the bar
        // has covered half of its way.
        first.alpha = app.barAlpha = static_cast<int>(std::pow(1.0 - t, 4.0) * 255.0);
        app.toastBackground = blendColor(tint, app.accentColor, t);
        first.outFrames += step;
    } else {
        // The entry goes one frame after its last closing step, so the bar is already back at rest
        // when the next entry starts to open on the following call.
        entries.pop_front();
        return false;
    }
    // A copy leaves the lock, so the text can be drawn while workers post and the queue changes.
    shown = first;
    return true;
}

void drawNotifications(sf::RenderTarget& target) {
    const NotificationLayout& layout = app.notificationLayout;
    DrawStyle& style = kitState.style;

    // The bar with last frame's geometry: opaque at rest, translucent while a notice is out.
    const sf::Color background = app.toastBackground;
    // The bar's own alpha runs from 255 at rest down to 180 when a notice is fully shown.
    style.fillColor = withAlpha(background, 255 - app.barAlpha * 75 / 255);
    const auto x = static_cast<float>(app.barX);
    const auto y = static_cast<float>(app.barY);
    const auto w = static_cast<float>(app.barWidth);
    const auto h = static_cast<float>(app.barHeight);
    const auto radius = static_cast<float>(app.barHeight / 2);
    fillRoundRect(x, y, w, h, radius, target);
    if (app.barAlpha > 0) {
        sf::Color outline = app.accentColor;
        {
            // The inner block releases the lock before advanceNotifications takes it again below;
            // holding it longer would block the thread on itself. The queue may be empty by now,
            // and then the accent colour stays.
            const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
            if (!app.notificationQueue.entries.empty()) outline = app.notificationQueue.entries.front().color;
        }
        style.lineColor = withAlpha(outline, app.barAlpha);
        style.lineWidth = static_cast<float>(layout.screenWidth / 400);
        drawRoundRectOutline(x, y, w, h, radius, target);
    }

    Notification shown;
    // The bar is drawn before this point, so the resting capsule is visible even when no notice is
    // out.
    if (!advanceNotifications(shown)) return;

    sf::Color textColor = shown.color;
    if (app.settings.whiteBoard)
        textColor = sf::Color(scaledChannel(textColor.r, 0.7f), scaledChannel(textColor.g, 0.7f),
                              scaledChannel(textColor.b, 0.7f), textColor.a);
    setTextAlign(TextAlign::Left, TextAlign::Center);
    setTextColorAndSize(withAlpha(textColor, shown.alpha),
                        static_cast<unsigned>(std::max(0, app.barHeight / 3)));
    // The text uses the geometry just set for this frame, while the bar behind it was drawn with
    // the previous one.
    drawText(static_cast<float>(app.barX + layout.screenHeight / 20),
             static_cast<float>(app.barY + app.barHeight / 2), shown.text, target);
    drawIconAndLine(shown, target);
}
