// notifications.cpp: the notification queue and the toast bar.
//
// postNotification is the one entry that workers call; everything else runs on the
// user-interface thread, called by the initialisation, the main loop and the developer toggle.
#include "board/shell/notifications.hpp"

#include "board/shell/app_state.hpp"
#include "kit/image_effects.hpp"
#include "platform/platform.hpp"

#include <utility>

namespace {

// Works out the toast bar's geometry and colours, and adds and retires entries of the shared
// queue. setupNotificationLayout takes the pure results of the functions before it and stores them
// in app. Posting and retiring both change app.notificationQueue under its lock, since posts may
// come from workers.
std::uint8_t scaledChannel(std::uint8_t channel, float factor) {
    return static_cast<std::uint8_t>(static_cast<float>(channel) * factor);
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Queue

NotificationLayout notificationLayout(int screenWidth, int screenHeight) {
    NotificationLayout layout;
    layout.screenWidth = screenWidth;
    layout.screenHeight = screenHeight;
    // Both shapes end at the same right edge: at 1920 pixels the open bar spans 960 + 940 and the
    // capsule 1747 + 153, both 1900.
    layout.openX = screenWidth * 50 / 100;
    layout.openY = screenWidth / 48;
    layout.openWidth = screenWidth * 49 / 100;
    layout.openHeight = screenHeight / 18;
    layout.drop = screenHeight / 40;
    layout.restX = screenWidth * 91 / 100;
    layout.restY = layout.openY - layout.drop;
    layout.restWidth = screenWidth * 8 / 100;
    layout.restHeight = screenHeight / 20;
    return layout;
}

sf::Color notificationColor(std::int32_t kind, sf::Color color, bool safeMode) {
    if (kind == notificationError) return sf::Color(255, 100, 100, 255);
    return safeMode ? sf::Color(200, 0, 0, 255) : color;
}

sf::Color notificationAccentColor(sf::Color mainColor, bool whiteBoard) {
    const sf::Color grey = desaturateColor(mainColor, 0.5f);
    if (whiteBoard) return grey;
    // The cast drops the fraction, so 255 becomes 86; alpha is passed on unscaled.
    return sf::Color(scaledChannel(grey.r, 0.34f), scaledChannel(grey.g, 0.34f), scaledChannel(grey.b, 0.34f),
                     grey.a);
}

void setupNotificationLayout() {
    const ScreenSize screen = screenSize();
    app.notificationLayout = notificationLayout(screen.width, screen.height);
    app.accentColor = notificationAccentColor(app.settings.mainColor, app.settings.whiteBoard);
    app.toastBackground = app.accentColor;
}

void postNotification(std::int32_t id, std::string text, std::int32_t kind, sf::Color color, int duration) {
    Notification entry;
    entry.id = id;
    entry.text = std::move(text);
    entry.kind = kind;
    entry.color = notificationColor(kind, color, app.settings.safeMode);
    entry.duration = duration;
    // The entry is finished before the lock is taken, so other threads wait for no more than the
    // append.
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    app.notificationQueue.entries.push_back(std::move(entry));
}

void retireDeveloperNotifications() {
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    auto& entries = app.notificationQueue.entries;
    // Both begin() + 1 and front() below need at least one entry.
    if (entries.empty()) return;
    // Starts at the second entry: the first may be on the screen and is closed through its
    // animation instead of being erased.
    for (auto it = entries.begin() + 1; it != entries.end();) {
        if (it->id == developerNotificationId)
            it = entries.erase(it);
        else
            ++it;
    }
    Notification& first = entries.front();
    if (first.id == developerNotificationId) {
        first.closing = true;
        first.outFrames = 0;
    }
}
