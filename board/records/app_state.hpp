// app_state.hpp: AppState, the board program's one process-wide state record.
//
// Every field holds its initial value before the entry point runs. The kit's own record
// (kit/kit_state.hpp) holds what the three programs share: the drawing style, the font and
// text object, the input record, the close request and the input cool-down. Field groups of
// the canvas, the toolbar and the services are plain records of board/records/, so this header
// and every part that includes it see no function of a part.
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
#include <SFML/Graphics/Rect.hpp>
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

    // ---- Canvas: pages and the board's picture ----
    std::vector<Page> pages = {Page{}};
    std::int32_t currentPage = 0;
    // Number of pages - 1; at most 1000.
    std::int32_t lastPageIndex = 0;
    // Undo snapshots, oldest first; emptied by every page change.
    std::vector<Page> undoHistory;
    // The page as it was when the virtual board opened, and the index of that page.
    Page virtualStash;
    std::int32_t virtualStashPage = 0;
    // False while the virtual board is open.
    bool normalBoard = true;
    // Counted up each time the virtual board opens and stamped into every new segment.
    std::int32_t layerGeneration = 0;
    std::vector<Segment> liveStroke;
    // The background and the frozen chunks of the shown page at its offset and zoom, captured
    // from the window. boardChanged marks it out of date; a page change does so too. Made at
    // the first capture: a texture needs the graphics context, which a process-wide record
    // must not open before the program has checked for a display.
    std::optional<KitTexture> boardCache;
    // The frozen ink changed (or the zoom, or the page) since the picture was captured: the
    // next frame draws it through the walk. A page that only moved, or lost ink to the
    // eraser, keeps its picture: shifted, with what changed drawn anew over it.
    bool boardChanged = false;
    // Where the picture was captured: the page's index (-1 for none), its offset and its zoom.
    BoardPictureView boardPictureAt;
    // Where the picture no longer shows the ink, in its own screen coordinates (its view at the
    // capture): the eraser's work and the frozen chunks it dropped from the shown ones. Drawn
    // anew in every frame until the next capture, which the eraser puts off while it goes on.
    std::vector<sf::IntRect> boardPictureStale;
    // Chunks the eraser dropped in this frame: still drawn in it, stale from the next one on.
    std::vector<sf::IntRect> boardPictureDropping;
    PicturePreparation picturePreparation;
    // Alpha of the page-change flash; 0 when idle.
    std::int32_t pageFlash = 0;
    // The screen in pixels, stored once at start-up; the canvas culls and captures against it.
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;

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

    // ---- Canvas: tool settings (written by the toolbar) ----
    // 0 pen, 1 eraser, 2 move.
    std::int32_t currentTool = 0;
    // 0 soft pen, 1 hard pen, 2 willow-leaf pen.
    std::int32_t penKind = 0;
    sf::Color penColor = sf::Color(255, 255, 255, 255);
    std::int32_t penWidth = 7;
    // The willow-leaf pen draws filled fans.
    bool leafPenFill = false;
    // 0 square eraser, 1 willow-leaf (lasso) eraser.
    std::int32_t eraserShape = 0;
    std::int32_t eraserSize = 20;
    // Set by the panels while the pointer is over them; the canvas tools ignore the pointer then.
    bool pointerOverUi = false;
    // The tool options strip is open; a pen or eraser stroke closes it.
    bool optionsPanelOpen = false;
    // This frame's touch contacts and pointer position, read at the start of the canvas frame.
    std::int32_t touchCount = 0;
    sf::Vector2i canvasPointer = sf::Vector2i(0, 0);

    // ---- Canvas: the pen ----
    // Screen points of the previous sample and of the stroke's start; at or below -1 means none.
    sf::Vector2f lastSample = sf::Vector2f(-1.0f, -1.0f);
    sf::Vector2f strokeStart = sf::Vector2f(-1.0f, -1.0f);
    // The next sample starts a stroke and records an undo snapshot.
    bool penStrokeStarting = true;
    // 15 on every stored sample, counted down per released frame; the picture waits for it.
    std::int32_t settleFrames = 0;
    // While above 0 the pen ignores the pointer (moving, two to five fingers, a palm).
    std::int32_t penLockFrames = 0;

    // ---- Canvas: erasers ----
    // The square eraser's next removal records an undo snapshot; set again while it is up.
    bool eraserStrokeStarting = true;
    // Screen points of the lasso being drawn (one per frame) and its first point.
    std::vector<sf::Vector2i> lassoPoints;
    sf::Vector2i lassoFirst = sf::Vector2i(0, 0);

    // ---- Canvas: moving ----
    // Screen pixels per frame; the scroll buttons write it too.
    std::int32_t driftX = 0;
    std::int32_t driftY = 0;
    // The edge push recorded while writing near an edge, started after release.
    std::int32_t pendingPushX = 0;
    std::int32_t pendingPushY = 0;
    // The pointer of the previous dragging frame; (0, 0) when not dragging.
    sf::Vector2i previousPointer = sf::Vector2i(0, 0);
    // Frame of the offset-reset animation, which runs while it is at most 60.
    std::int32_t resetFrame = 999;
    std::int32_t resetFromX = 0;
    std::int32_t resetFromY = 0;

    // ---- Canvas: straight-line correction ----
    // Highlights of the lines straightened lately, fading out.
    std::vector<FadeLine> fadeLines;
    // The shortest straightened line in board units: 200 x screenScale, set once at start-up.
    float fixLineMinLength = fixLineBaseLength;

    // ---- Touch ----
    // The contacts on the board window and the pinch span, followed by the pump.
    BoardTouch boardTouch;

    // ---- Canvas: autosave (shared with the autosave worker) ----
    // Foreground worker ticks left before the page is saved; every change of the ink sets it.
    std::atomic<std::int32_t> autosaveCountdown = 0;
    std::atomic<bool> unsavedChanges = false;
    // The worker's copy of the page, the order of the saves and the board's focus.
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
