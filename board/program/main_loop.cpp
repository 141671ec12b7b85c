// main_loop.cpp: the board's main loop.
//
// Per frame: the taskbar by focus, the wait for the frame, the frame's input (which also watches
// the settings program's markers, board/services/markers.hpp), the clear, then (while the board
// has the focus) the board's layers and the status overlay over them, the developer key, and the
// present. A frame whose pixels would not change is not drawn at all (board/services/redraw.hpp);
// its counters run all the same.
#include "board/program/main_loop.hpp"

#include "board/canvas/canvas_frame.hpp"
#include "board/canvas/canvas_model.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/ink_walk.hpp"
#include "board/canvas/pen.hpp"
#include "board/services/backup.hpp"
#include "board/services/crash.hpp"
#include "board/services/frame.hpp"
#include "board/services/notifications.hpp"
#include "board/services/redraw.hpp"
#include "board/toolbar/control_centre.hpp"
#include "board/toolbar/panel_style.hpp"
#include "kit/image_effects.hpp"
#include "kit/input.hpp"
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"
#include "platform/platform.hpp"

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <vector>

// -------------------------------------------------------------------------------------------------
// Overlay rules

std::string formatClockText(int hours, int minutes) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", hours % 100, minutes % 100);
    return text;
}

sf::Color clockTextColor(const UserSettings& settings, const std::string& channel, int barAlpha) {
    const auto alpha = static_cast<std::uint8_t>(255 - barAlpha);
    if (channel != "Alpha")
        return settings.whiteBoard ? sf::Color(155, 0, 0, alpha) : sf::Color(255, 50, 50, alpha);
    if (!settings.whiteBoard) {
        if (settings.debugMode) return sf::Color(255, 255, 100, alpha);
        const sf::Color main = settings.mainColor;
        return sf::Color(main.r, main.g, main.b, alpha);
    }
    if (settings.debugMode) return sf::Color(155, 155, 0, alpha);
    auto darker = [](std::uint8_t c) { return static_cast<std::uint8_t>(c * 0.6); };
    const sf::Color main = settings.mainColor;
    return sf::Color(darker(main.r), darker(main.g), darker(main.b), alpha);
}

// -------------------------------------------------------------------------------------------------
// Developer mode

void toggleDeveloperMode(bool on) {
    app.settings.debugMode = on;

    retireDeveloperNotifications();
    postNotification(developerNotificationId, std::string("已") + (on ? "开启" : "关闭") + "开发者模式",
                     notificationInformation, sf::Color(255, 255, 100, 255), 500);

    // The notification bar takes a dark shade of the mode's colour.
    const sf::Color base = on ? sf::Color(255, 255, 100, 255) : app.settings.mainColor;
    const float factor = on ? 0.23f : 0.34f;
    const sf::Color grey = desaturateColor(base, 0.5f);
    auto shade = [factor](std::uint8_t c) {
        return static_cast<std::uint8_t>(static_cast<float>(c) * factor);
    };
    app.accentColor = sf::Color(shade(grey.r), shade(grey.g), shade(grey.b), grey.a);
    app.toastBackground = app.accentColor;

    sleepMilliseconds(1000);
}

// -------------------------------------------------------------------------------------------------
// Status overlay

namespace {

// The clock's text, refreshed on every 61st focused frame; true when the text changed.
bool refreshClockText() {
    if (app.clockRefreshFrames < 60) {
        app.clockRefreshFrames += 1;
        return false;
    }
    const LocalDateTime now = localDateTime();
    const std::string text = formatClockText(now.hour, now.minute);
    app.clockRefreshFrames = 0;
    if (text == app.clockText) return false;
    app.clockText = text;
    return true;
}

void noteTextOverlay(float x, float y, const std::string& text) {
    const sf::FloatRect box = textBox(x, y, text);
    const sf::Vector2f corner = rectPosition(box);
    const sf::Vector2f size = rectSize(box);
    noteOverlay(corner.x, corner.y, size.x, size.y);
}

void noteBarOverlay() {
    noteOverlay(static_cast<float>(app.barX), static_cast<float>(app.barY), static_cast<float>(app.barWidth),
                static_cast<float>(app.barHeight));
}

// Sets the clock's text style and gives where its text is centred.
sf::Vector2f placeClock(unsigned width) {
    setTextAlign(TextAlign::Center, TextAlign::Center);
    setTextColorAndSize(clockTextColor(app.settings, app.channel, app.barAlpha), width / 45);
    const int w = static_cast<int>(width);
    return {static_cast<float>(w * 95 / 100), static_cast<float>(w / 48)};
}

void drawClock(sf::RenderTarget& target, unsigned width) {
    // The clock fades out while a notification slides out of its corner.
    if (app.barAlpha >= 255) return;
    const sf::Vector2f at = placeClock(width);
    drawText(at.x, at.y, app.clockText, target);
    noteTextOverlay(at.x, at.y, app.clockText);
}

void drawModeLabel(sf::RenderTarget& target, unsigned width, unsigned height) {
    const auto x = static_cast<float>(width / 50);
    const auto y = static_cast<float>(height / 50);
    if (app.settings.debugMode) {
        setTextAlign(TextAlign::Left, TextAlign::Top);
        setTextColorAndSize(sf::Color(255, 255, 100, 255), width / 70);
        drawText(x, y, "开发者模式", target);
        drawText(x, static_cast<float>(3 * height / 50),
                 "当前线段句柄：" + std::to_string(app.overlaySegmentValue), target);
    } else if (app.settings.safeMode) {
        setTextAlign(TextAlign::Left, TextAlign::Top);
        setTextColorAndSize(sf::Color(200, 0, 0, 255), width / 70);
        const std::string label = "安全模式 " + app.version;
        drawText(x, y, label, target);
        noteTextOverlay(x, y, label);
    } else if (app.channel != "Alpha") {
        setTextAlign(TextAlign::Left, TextAlign::Top);
        setTextColorAndSize(sf::Color(255, 50, 50, 255), width / 60);
        const std::string label = app.channel + "  " + app.version;
        drawText(x, y, label, target);
        noteTextOverlay(x, y, label);
    }
}

// The developer number is refreshed every 601st frame it is shown, drawn or not; the new number
// shows from the next frame on.
void countOverlayFrames() {
    if (!app.settings.debugMode) return;
    if (app.overlayCountFrames < 600) {
        app.overlayCountFrames += 1;
        return;
    }
    const int value = segmentHandleCount();
    if (value != app.overlaySegmentValue) noteMotion();
    app.overlaySegmentValue = value;
    app.overlayCountFrames = 0;
}

// Every pixel that the notification bar and the clock under it may change while a notice is out.
sf::IntRect noticeReach(unsigned width) {
    const sf::Vector2f at = placeClock(width);
    const sf::FloatRect clock = textBox(at.x, at.y, app.clockText);
    const sf::Vector2f corner = rectPosition(clock);
    const sf::Vector2f size = rectSize(clock);
    return unionOf(notificationBarReach(app.notificationLayout),
                   overlayArea(corner.x, corner.y, size.x, size.y));
}

// The frame's parts while a notice is out: the pen's and the bar's, where they can be drawn apart.
void chooseNoticeParts(const std::optional<sf::IntRect>& pen, unsigned width) {
    std::vector<sf::IntRect> panels;
    for (const PanelRect& cover : app.panels.covers)
        panels.push_back(overlayArea(cover.x, cover.y, cover.w, cover.h));
    const FrameParts parts = noticeFrameParts(pen, noticeReach(width), panels);
    app.redraw.partialArea = parts.first;
    app.redraw.noticeArea = parts.second;
}

} // namespace

void boardFrame(sf::RenderWindow& window) {
    // The autosave worker's foreground test, and its copy of the page when it asked for one:
    // between frames the page is whole.
    const bool focused = kitState.desktop.windowFocused;
    app.backup.boardInFront = focused;
    serveBackupCopy();

    const bool clockChanged = focused && refreshClockText();
    const bool drawn = mainFrameMustDraw(clockChanged);
    if (drawn) {
        sf::RenderTarget& target = drawingTarget(window);
        if (focused) {
            // The canvas runs first, and clears the window: the panels claim the pointer for it
            // as they last stood.
            claimPointerForPanels(target);
            // A frame in which only the pen's stroke grows redraws and shows only that part; one
            // in which a notice moves too, that part and the bar's.
            const sf::Vector2u size = target.getSize();
            const std::optional<sf::IntRect> piece = clockChanged ? std::nullopt : penPieceArea(target);
            if (!clockChanged && onlyThePenMayChange())
                app.redraw.partialArea = penFrameArea(piece);
            else if (!clockChanged && onlyANoticeAndThePenMayChange(piece.has_value()))
                chooseNoticeParts(piece ? penFrameArea(piece) : std::nullopt, size.x);
            limitCanvasTo(target, app.redraw.partialArea);
            canvasFrame(window);
            drawControlCentre(window);
            for (const PanelRect& cover : app.panels.covers)
                noteOverlay(cover.x, cover.y, cover.w, cover.h);
            if (app.redraw.noticeArea) {
                // The bar and the clock lie in the second part alone, and no panel does.
                drawModeLabel(target, size.x, size.y);
                limitCanvasTo(target, app.redraw.noticeArea);
                redrawCanvasInk(window);
            }
            // The bar is drawn where it stood, its notice where it moves to.
            noteBarOverlay();
            drawNotifications(target);
            noteBarOverlay();
            drawClock(target, size.x);
            drawModeLabel(target, size.x, size.y);
            limitCanvasTo(target, std::nullopt);
        } else {
            target.clear(boardBackground());
        }
    }
    if (focused) {
        countOverlayFrames();
        if (isDown(kitState.desktop, AsyncKey::Control) && isDown(kitState.desktop, AsyncKey::F10))
            toggleDeveloperMode(!app.settings.debugMode);
    }
    if (drawn)
        finishDrawnFrame();
    else
        skipFrame();
}

namespace {

// Input came while the loop waited for its frame and the pen writes: its motion is sampled,
// drawn and shown at once. False where anything else came: the frame is due at once.
bool inkBetweenFrames(sf::RenderWindow& window) {
    if (!takeMotionBetweenFrames(window)) return false;
    if (const std::optional<sf::IntRect> area = drawPenBetweenFrames(window))
        showBetweenFrames(window, *area);
    return true;
}

} // namespace

void runMainFrame(sf::RenderWindow& window) {
    // The focus as the last frame's pump read it; this frame's pump reads it again below.
    setTaskbarVisible(app.nativeWindow, !kitState.desktop.windowFocused);
    const bool penWrites = penWritesBetweenFrames(window);
    bool early = false;
    while (waitForMainFrame(window, penWrites)) {
        if (!penWrites || !inkBetweenFrames(window)) {
            early = true;
            break;
        }
    }
    beginMainFrame(early);
    takeFrameInput(window);
    boardFrame(window);
    presentMainFrame(window);
}

void runMainLoop(sf::RenderWindow& window) {
    setupRedraw();
    while (window.isOpen() && !kitState.exitRequested) {
        try {
            runMainFrame(window);
        } catch (const std::exception& error) {
            // The crash screen and log speak to the user; the exception's own text is for developers.
            std::fprintf(stderr, "TivSlate: a frame failed: %s\n", error.what());
            reportFatal(mainLoopCrashText, window);
        } catch (...) {
            std::fputs("TivSlate: a frame failed with an unknown exception\n", stderr);
            reportFatal(mainLoopCrashText, window);
        }
    }
}
