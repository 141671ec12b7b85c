// app_state.hpp: AppState, the board program's one process-wide state record.
//
// Every field holds its initial value before the entry point runs. The kit's own record
// (kit/kit_state.hpp) holds what the three programs share: the drawing style, the font and
// text object, the input record, the close request and the input cool-down. Field groups of
// the canvas, the toolbar and the services are plain records of board/records/, so this header
// and every part that includes it see no function of a part, and a test resets a group by
// assigning a new record (`app.pen = PenState{}`). Records that hold locks or atomics (the
// notification queue, the autosave exchange) are reset field by field.
#pragma once

#include "board/records/backup.hpp"
#include "board/records/canvas.hpp"
#include "board/records/ink.hpp"
#include "board/records/panels.hpp"
#include "board/records/services.hpp"
#include "board/records/tools.hpp"
#include "contract/names.hpp"
#include "contract/settings_file.hpp"
#include "kit/textures.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

struct AppState {
    // Read once at start-up; the board uses seven of the ten keys and never writes them back.
    UserSettings settings;
    // Sizes designed for a 1920-pixel-wide screen are multiplied by this.
    float screenScale = 1.0f;
    // The screen in pixels, stored once at start-up; the canvas culls and captures against it.
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;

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
    // The colour picker's crosshair, kept from one opening to the next.
    sf::Vector2i colorPickPoint = sf::Vector2i(0, 0);

    AnimationClocks clocks;
    // Whether the main loop draws its next frame or leaves the screen as it is.
    RedrawState redraw;

    // The status overlay of the main loop.
    std::string clockText;
    int clockRefreshFrames = 0;
    MarkerWatch markerWatch;
    // The number after the developer label, refreshed from the current page every 601st frame.
    int overlayCountFrames = 0;
    int overlaySegmentValue = 0;

    // Written by the crash collector while the crash screen reads it.
    std::atomic<int> crashProgress = 0;

    // The update screen's timetable, written by its timer thread: the progress as an atomic
    // word, the status text under its lock.
    std::atomic<int> updateProgress = 0;
    std::mutex updateStatusLock;
    std::string updateStatusText = "正在准备更新的文件";

    // ---- Canvas: pages, the board's picture, the frame's pointer ----
    PageBook book;
    BoardPicture picture;
    ScreenPictures screenPictures;
    // Not reset with the picture: SFML 2.5 neither copies nor moves a render texture.
    PicturePreparation picturePreparation;
    CanvasInput canvasInput;

    // ---- Panels: layout units, colours and the start-up slide ----
    PanelState panels;

    // ---- Control centre, minimise button, page navigator, side buttons and fade veil ----
    ControlCentreState centre;

    // ---- Extensions: the user's list, read at initialisation, and the pinned shortcuts ----
    ExtensionList extensions;
    ShortcutBar shortcuts;
    // The launcher's pictures of the board, kept from one opening to the next; made at the
    // first opening, as a texture may only be made once the display is open.
    std::optional<LauncherCaptures> launcherCaptures;

    // ---- Toolbar and options strip ----
    // The icon slots, filled by loadToolbarAssets (reach them through toolIcons()).
    std::optional<ToolIcons> icons;
    ToolbarState toolbar;
    OptionsStripState optionsStrip;
    // Set by the toolbar's more button; the panels' frame opens the extension launcher.
    bool launcherRequested = false;

    // ---- Canvas: tools, pen, erasers, moving, straight lines, touch ----
    ToolSettings tools;
    PenState pen;
    EraserState eraser;
    MoveState moving;
    LineCorrection lineCorrection;
    // The contacts on the board window and the pinch span, followed by the pump.
    BoardTouch boardTouch;

    // ---- Canvas: autosave ----
    // The unsaved mark and the countdown, the worker's copy of the page, the order of the saves
    // and the board's focus, shared with the autosave worker.
    BackupExchange backup;

    // ---- Canvas: PDF export (shared with the export's worker) ----
    // Set while an export runs; the worker clears it once it has reported.
    std::atomic<bool> pdfExportRunning = false;
};

extern AppState app;

// Reads "User.ini" of the working directory into app.settings; a missing file keeps the
// initial values. Called once, first thing at start-up.
void loadUserSettings();
// Creates or replaces "User.ini" with the default settings; a failure is silently skipped.
void writeDefaultUserSettings();

// The current page; the page list is never empty.
Page& currentPage();

// The icon slots (app.icons), made on first use: a texture needs the graphics context, which
// the process-wide record must not open before the program has checked for a display.
ToolIcons& toolIcons();
