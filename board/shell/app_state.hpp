// app_state.hpp: AppState, the board program's one process-wide state record.
//
// Every field holds its initial value before the entry point runs. The kit's own record
// (kit/kit_state.hpp) holds what the three programs share: the drawing style, the font and
// text object, the input record, the close request and the input cool-down. Field groups of
// the canvas, the toolbar and the notifications join this record with those parts.
#pragma once

#include "board/shell/notifications.hpp"
#include "board/shell/settings_file.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/Color.hpp>

#include <atomic>
#include <string>

// Pulsing values, angles and an eased progress that the status icons and the busy line read.
// They advance once per frame in every screen, from the first splash frame on.
struct AnimationClocks {
    int pulseSlow = 0;
    bool pulseSlowFalling = false;
    int spinSlow = 0;
    int pulseFast = 0;
    bool pulseFastFalling = false;
    int spinFast = 0;
    int easeFrame = 0;
    bool easeIn = true;
    int easeValue = 0;
};

// The settings file in the working directory.
inline constexpr const char* userSettingsFile = "User.ini";

struct AppState {
    // Read once at start-up; the board uses seven of the ten keys and never writes them back.
    UserSettings settings;
    // Sizes designed for a 1920-pixel-wide screen are multiplied by this.
    float screenScale = 1.0f;

    // Any channel other than "Alpha" marks a preview build.
    std::string channel = "Alpha";
    std::string version = "4.0.1";

    NativeWindow nativeWindow = 0;
    // The notification bar: its resting colour, the colour it is filled with now, and its
    // geometry, which lags the text by one frame.
    sf::Color accentColor = sf::Color(0, 0, 0, 255);
    sf::Color toastBackground = sf::Color(0, 0, 0, 255);
    NotificationQueue notificationQueue;
    NotificationLayout notificationLayout;
    int barX = 0;
    int barY = 0;
    int barWidth = 0;
    int barHeight = 0;
    // Opacity of the notification bar: 0 while no notification shows, 255 while one is fully out.
    int barAlpha = 0;

    AnimationClocks clocks;

    // The status overlay of the main loop.
    std::string clockText;
    int clockRefreshFrames = 0;
    int markerCheckFrames = 0;
    // The number after the developer label; the canvas refreshes it from the current page.
    int overlaySegmentValue = 0;

    // Written by the crash collector while the crash screen reads it.
    std::atomic<int> crashProgress = 0;
};

extern AppState app;

// Reads "User.ini" of the working directory into app.settings; a missing file keeps the
// initial values. Called once, first thing at start-up.
void loadUserSettings();
// Creates or replaces "User.ini" with the default settings; a failure is silently skipped.
void writeDefaultUserSettings();
