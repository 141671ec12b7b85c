// initialisation.cpp: the board's set-up before the splash.
#include "board/shell/initialisation.hpp"

#include "board/canvas/backup.hpp"
#include "board/shell/app_state.hpp"
#include "board/shell/notifications.hpp"
#include "board/toolbar/control_centre.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "kit/kit_state.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

// Runs the board's set-up steps in a fixed order and leaves their results in app and kitState;
// app.settings and app.screenScale must hold their final values before the call, because these
// steps read them.
void initialiseBoard(sf::RenderWindow& window) {
    setupNotificationLayout();
    // The canvas culls and captures against the screen.
    const ScreenSize screen = screenSize();
    app.screenWidth = screen.width;
    app.screenHeight = screen.height;
    loadToolbarAssets(window);
    setupControlCentre();
    app.fixLineMinLength = fixLineBaseLength * app.screenScale;
    restoreBackup();
    app.nativeWindow = nativeHandle(window);
    // Started after restoreBackup has returned, and not at all in safe mode, whatever enableSave
    // says.
    if (app.settings.enableSave && !app.settings.safeMode) startAutosave();
    kitState.touchAlgorithm = boardTouchAlgorithm;
    // A pointer, not a copy, so a later change of debugMode shows through it.
    kitState.developerMode = &app.settings.debugMode;
}
