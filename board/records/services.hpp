// services.hpp: the records of the board's services that AppState holds: the notification
// queue and its bar, the redraw state, the marker watch and the animation clocks.
#pragma once

#include "kit/busy_line.hpp"
#include "kit/kit_state.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/System/Time.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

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

// Frames still drawn after the last change, so a panel whose drawing lags its state by a frame
// or two (the notification bar, the pointer-over-panel flag) shows its last step.
inline constexpr int settleTailFrames = 3;
// The longest run of skipped frames: contents lost to a window that covered the board for a
// moment without taking the focus (X11 without a compositor keeps no copy, and SFML hears
// nothing of it) come back within five seconds. One such frame costs about a sixtieth of a
// second of drawing, so five seconds keep it a small part of the idle board's cost.
inline constexpr int longestSkip = 300;

// app.redraw.
struct RedrawState {
    // Off under TIVSLATE_DRAW_EVERY_FRAME (benchmarks compare with a board drawing every frame).
    bool skipping = true;
    // Set by noteMotion during a frame; read and cleared when the frame ends.
    bool motion = false;
    int framesToDraw = settleTailFrames;
    int framesSinceDrawn = 0;
    // The last frame was skipped: the frame driver waits instead of presenting.
    bool presentSkipped = false;
    // The last frame reported motion (noteMotion), read after it ended.
    bool lastFrameMoved = false;
    // The window's back buffer holds the whole last frame of the main loop, shown through a copy
    // instead of a swap: the next frame may redraw only the part that changes.
    bool sceneKept = false;
    // The part of the window that this frame redraws and shows; none for the whole window.
    std::optional<sf::IntRect> partialArea;
    // A second part, apart from the first, that a frame drawn in parts redraws after the canvas
    // and the panels: the notification bar's, which no panel covers.
    std::optional<sf::IntRect> noticeArea;
    // This frame's input differs from the last frame's.
    bool inputChanged = false;
    // What the pen's ink drawn between the last frame and the next one showed: the next frame
    // redraws it too.
    std::optional<sf::IntRect> shownBetweenFrames;
    // What the last drawn frame drew over the canvas (the panels, the notification bar, the
    // clock, the mode label, the fading straightened lines): ink drawn between frames stays clear
    // of it, but for those of the canvas's own, listed again here, which it draws again.
    std::vector<sf::IntRect> overlays;
    std::vector<sf::IntRect> canvasOverlays;
    // The overlays of the frame before the last drawn one, whether the last drawn one noted
    // the very same, and whether this frame may move them (a modal screen, the clock's new
    // text).
    std::vector<sf::IntRect> earlierOverlays;
    bool overlaysSteady = false;
    bool overlaysMayMove = true;
    // This frame was copied into the scene and its canvas drawn into the scene only under these
    // areas (noteCopiedFrame).
    std::optional<std::vector<sf::IntRect>> copiedFrameAreas;
    // How much later than its time the frame began: the wait for the next one is that much
    // shorter, so that the frames keep their pace.
    sf::Time frameLate;
    // The window's size at the last swap of the main loop.
    sf::Vector2u swappedSize;
    sf::Clock frameClock;
    // Calls of the frame driver, so the main loop sees the frames of a modal screen in between.
    std::uint64_t frameDriverCalls = 0;
    std::uint64_t frameDriverCallsSeen = 0;
    // The input of the last frame, to tell whether this frame's differs.
    InputRecord lastInput;
    DesktopInput lastDesktop;
    // Counts for the benchmarks.
    std::uint64_t drawnFrames = 0;
    std::uint64_t skippedFrames = 0;
};

struct MarkerWatch {
    // From the start-up's deletion of an earlier run's markers until the crash screen, which
    // ends the board its own way.
    bool armed = false;
    // Frames watched; the files are tested from the 61st on.
    int frames = 0;
    // A marker that stayed after a failed save (it could not be deleted) is not obeyed again
    // until it is gone: every frame would save and fail once more.
    bool refused = false;
};

// Pulsing values, angles and an eased progress that the status icons and the busy line read.
// They advance once per frame in every screen, from the first splash frame on.
struct AnimationClocks {
    int pulseSlow = 0;
    bool pulseSlowFalling = false;
    int spinSlow = 0;
    int pulseFast = 0;
    bool pulseFastFalling = false;
    int spinFast = 0;
    // The busy line's sweep, the same clock as the repair program's bar.
    EaseClock ease;
};
