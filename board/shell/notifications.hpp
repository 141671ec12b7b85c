// notifications.hpp: the board's notification queue and the toast bar in the top right corner.
//
// Any part of the board reports in passing through postNotification, from the user-interface
// thread or from a worker (the autosave worker reports its saves). The main loop calls
// drawNotifications once per frame while the board has the focus; it shows the first entry
// of the queue, which grows out of the clock capsule, stays for its duration and shrinks back.
// The status icons, the triangle and the busy line are shared with the dialogs and the busy
// states of the launcher and the update screen.
#pragma once

#include <SFML/Graphics/Color.hpp>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

// Kinds of notification. Any other value draws the text alone and times out like Information.
inline constexpr std::int32_t notificationInformation = 0;
inline constexpr std::int32_t notificationError = 1;
inline constexpr std::int32_t notificationWarning = 2;
// A busy notice stays open until something else closes it.
inline constexpr std::int32_t notificationBusy = 3;

// The id of the developer-mode notices: a new one replaces those still queued.
inline constexpr std::int32_t developerNotificationId = 5;

struct Notification {
    std::int32_t id = 0;
    std::string text;
    sf::Color color = sf::Color(0, 0, 0, 255);
    std::int32_t kind = notificationInformation;
    // Frames spent fully open, out of `duration`.
    int shownFrames = 0;
    int duration = 0;
    bool closing = false;
    // Opening and closing clocks, 0 to 20.
    int inFrames = 0;
    int outFrames = 0;
    // Opacity of text, icon and lines.
    int alpha = 0;
};

// Entries are appended at the end by any thread; only the first one is animated and drawn,
// on the user-interface thread, and removed when it has closed. Every access holds the lock.
struct NotificationQueue {
    std::mutex lock;
    std::deque<Notification> entries;
};

// The resting capsule and the open bar, computed once from the screen size.
struct NotificationLayout {
    int screenWidth = 0;
    int screenHeight = 0;
    int restX = 0;
    int restY = 0;
    int restWidth = 0;
    int restHeight = 0;
    int openX = 0;
    int openY = 0;
    int openWidth = 0;
    int openHeight = 0;
    int drop = 0;
};

NotificationLayout notificationLayout(int screenWidth, int screenHeight);
// The colour an entry is stored with: red in safe mode, and light red for errors whatever else.
sf::Color notificationColor(std::int32_t kind, sf::Color color, bool safeMode);
// The resting colour of the capsule, a dark (or, on the white board, light) grey of the theme.
sf::Color notificationAccentColor(sf::Color mainColor, bool whiteBoard);

// Computes the layout from the screen and the accent colour from the settings. Called once,
// first thing in the board's initialisation.
void setupNotificationLayout();

// Queues a notification; safe from any thread, and each thread's notices keep their order.
// It shows from the main loop's next frame on, once the entries before it have closed.
void postNotification(std::int32_t id, std::string text, std::int32_t kind, sf::Color color, int duration);

// Closes the developer-mode notice being shown and drops those still waiting, before a new
// one is posted.
void retireDeveloperNotifications();
