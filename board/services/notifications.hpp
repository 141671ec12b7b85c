// notifications.hpp: the board's notification queue and the toast bar in the top right corner.
//
// Any part of the board reports in passing through postNotification, from the user-interface
// thread or from a worker (the autosave worker reports its saves). The main loop calls
// drawNotifications once per frame while the board has the focus; it shows the first entry
// of the queue, which grows out of the clock capsule, stays for its duration and shrinks back.
// The status icons, the triangle and the busy line are shared with the dialogs and the busy
// states of the launcher and the update screen.
#pragma once

#include "board/records/services.hpp"
#include "kit/busy_line.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

NotificationLayout notificationLayout(int screenWidth, int screenHeight);
// The colour an entry is stored with: red in safe mode, and light red for errors whatever else.
sf::Color notificationColor(std::int32_t kind, sf::Color color, bool safeMode);
// The resting colour of the capsule, a dark (or, on the white board, light) grey of the theme.
sf::Color notificationAccentColor(sf::Color mainColor, bool whiteBoard);

// Every pixel that the bar, its notice and its outline can reach while a notice opens, stays
// and closes, in window pixels: a frame in which only a notice changes redraws this part.
sf::IntRect notificationBarReach(const NotificationLayout& layout);

// Computes the layout from the screen and the accent colour from the settings. Called once,
// first thing in the board's initialisation.
void setupNotificationLayout();

// Queues a notification; safe from any thread, and each thread's notices keep their order.
// It shows from the main loop's next frame on, once the entries before it have closed.
// Failures and the answers to what the user did on the board (a save, an export, a restore,
// a tool's notice) come this way whatever the "通知显示" switch says.
void postNotification(std::int32_t id, std::string text, std::int32_t kind, sf::Color color, int duration);
// A notice that the board gives of its own accord (the greeting, the start-up notices, a new
// chunk): with "通知显示" off only its errors and warnings are queued.
void postUnaskedNotification(std::int32_t id, std::string text, std::int32_t kind, sf::Color color,
                             int duration);

// Closes the notice with this id being shown and drops those still waiting: how a busy notice
// ends. Any thread.
void retireNotifications(std::int32_t id);

// Whether any notification is queued or showing; the main loop draws every frame while one is.
bool notificationsWaiting();

// Closes the developer-mode notice being shown and drops those still waiting, before a new
// one is posted.
void retireDeveloperNotifications();

// ---- Per-frame animation and drawing ----

// Animates the first entry by one frame and moves the bar with it (the bar's fill, drawn
// before this step, lags by one frame). Returns false when there is nothing to draw this
// frame: the queue is empty (the bar rests) or the first entry has just been removed.
// Otherwise `shown` receives a copy of the first entry as it is to be drawn.
bool advanceNotifications(Notification& shown);

// Called once per frame by the main loop while the board has the focus.
void drawNotifications(sf::RenderTarget& target);

// The default colour of a status icon replaces the given one only when that is exactly
// opaque black, so callers ask for the defaults by passing (0, 0, 0, 255).
sf::Color statusIconColor(sf::Color given, sf::Color fallback);

// Types: 0 error, 1 warning, 2 information, 3 success, 4 question, 5 waiting ring,
// 6 spinner, 7 fast spinner. Other types draw nothing.
void drawStatusIcon(float cx, float cy, int size, int lineWidth, int type, sf::RenderTarget& target,
                    sf::Color color);

// An equilateral triangle with its centroid at (cx, cy), apex up before the rotation
// (degrees, clockwise on screen). A side below 1 draws nothing.
void fillTriangle(float cx, float cy, float side, float angle, sf::Color color, sf::RenderTarget& target);

// The busy line (kit/busy_line.hpp) at the board's easing clock.
void drawBusyLine(int x1, int x2, int y, int width, sf::RenderTarget& target, sf::Color color);
