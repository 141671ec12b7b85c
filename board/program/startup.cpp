// startup.cpp: the board's start-up, in its fixed order, and its shutdown.
#include "board/program/startup.hpp"

#include "board/canvas/ink_look.hpp"
#include "board/program/initialisation.hpp"
#include "board/program/main_loop.hpp"
#include "board/program/splash.hpp"
#include "board/program/startup_files.hpp"
#include "board/program/welcome.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "board/services/crash.hpp"
#include "board/services/markers.hpp"
#include "board/services/redraw.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <future>
#include <utility>

namespace {

// A second board only brings the first one forward. The claim decides between two starts at
// the same moment, before either has a window to find; the title still finds a board that
// runs without one.
void leaveIfAnotherBoardRuns() {
    const bool first = claimSingleInstance(boardWindowTitle);
    const NativeWindow running = findWindowByTitle(boardWindowTitle);
    const bool runningFound = running != 0 && windowExists(running);
    if (first && !runningFound) return;
    if (runningFound) bringWindowToFront(running);
    endProcess(0);
}

// In launch size, in the middle of the screen.
void styleWindow(sf::RenderWindow& window, const WindowPlacement& launch) {
    window.setPosition({launch.x, launch.y});
    const NativeWindow native = nativeHandle(window);
    if (!app.settings.safeMode) {
        // Where the desktop composes no frames (X11) these change nothing.
        const sf::Color theme = app.settings.mainColor;
        setWindowBorderColor(native, FrameColor{theme.r, theme.g, theme.b});
        setWindowRoundCorners(native);
    }
    // Keys reach the board as plain keys, not composed by an input method.
    detachInputMethod(native);
}

// Where the graphics cannot resolve a scene into the window, it is made anew to multisample
// itself, and shows the splash's first frame again.
void remakeMultisampledWindow(sf::RenderWindow& window, const WindowPlacement& launch, SplashState& splash) {
    createKitWindow(window, launch.width, launch.height, boardWindowTitle, sf::Style::None,
                    contextSettingsWithAntialiasing(app.settings.antialiasing));
    styleWindow(window, launch);
    showFirstSplashFrame(window, splash);
}

// Full screen one pixel below the top edge, so the desktop does not take the window for an
// exclusive full-screen program.
void enterFullScreen(sf::RenderWindow& window, int screenWidth, int screenHeight) {
    window.setPosition({0, 1});
    bringWindowToFront(app.nativeWindow);
    window.setSize({static_cast<unsigned>(screenWidth), static_cast<unsigned>(screenHeight)});
    window.requestFocus();
    // The first drawing into the window at its new size makes its buffers anew: done now, not in
    // the board's first frame. The scene was made at this size during the growth.
    window.clear(boardBackground());
    holdScene(window, false);
    drawingTarget(window).clear(boardBackground());
}

void shutDown(sf::RenderWindow& window) {
    window.close();
    for (int i = 0; i < 5; ++i) {
        setTaskbarVisible(app.nativeWindow, true);
        sleepMilliseconds(100);
    }
    // A normal end leaves the next start an empty board.
    discardBackup();
}

} // namespace

void applySettingsOverrides(int screenWidth) {
    UserSettings& settings = app.settings;
    if (settings.safeMode) {
        settings.enableAnimation = false;
        settings.antialiasing = 0;
        settings.mainColor = sf::Color(200, 0, 0, 255);
    } else {
        app.screenScale = static_cast<float>(screenWidth / 1920.0);
    }
}

int runBoard() {
    loadUserSettings();
    const ScreenSize screen = screenSize();
    if (screen.width <= 0 || screen.height <= 0) {
        std::fputs("TivSlate: there is no graphical display to show the board on "
                   "(DISPLAY is not set, or its X server does not answer).\n",
                   stderr);
        return 1;
    }
    applySettingsOverrides(screen.width);
    leaveIfAnotherBoardRuns();

    // Read while the window opens; where no thread can be made, read when they are needed.
    std::future<StartupFiles> reading =
        std::async(std::launch::async | std::launch::deferred, readStartupFiles, app.settings.safeMode);
    // Markers of an earlier run are not obeyed; from here on every screen watches for new ones.
    std::remove(restartMarker);
    std::remove(restoreMarker);
    app.markerWatch.armed = true;

    const WindowPlacement launch = launchPlacement(screen.width, screen.height);
    sf::RenderWindow window;
    const bool sceneToTry = createWindowBeforeScene(window, launch.width, launch.height, boardWindowTitle,
                                                    sf::Style::None, app.settings.antialiasing);
    styleWindow(window, launch);
    StartupFiles files = reading.get();
    openUiFontBytes(std::move(files.font));
    // The splash's first frame comes before the scene's trial: the trial's first blits make the
    // renderer compile its first programs, a good part of the start, and the splash's text shows
    // the same pixels drawn straight into the window.
    SplashState splash = startSplash(screen.width, screen.height);
    showFirstSplashFrame(window, splash);
    if (sceneToTry && !openSceneOf(window, app.settings.antialiasing))
        remakeMultisampledWindow(window, launch, splash);

    initialiseBoard(window, files.icons, std::move(files.backup));
    runSplash(window, splash, files);
    // What a splash cut short did not do.
    if (files.windowIcon) setWindowIcon(window, *files.windowIcon);
    loadToolIcons(window, files.icons, files.icons.images.size());
    enterFullScreen(window, screen.width, screen.height);

    if (!opensForReading(userSettingsFile)) {
        runWelcomeScreen(window);
        writeDefaultUserSettings();
    }

    // A start that reaches the main loop is a good start: the crash counter begins again. It is
    // cleared here rather than during the initialisation, so that a first start that fails in
    // its welcome screen still counts towards the limit of restarts in a row.
    forgetCrashes();
    mainFrameDueNow();
    runMainLoop(window);
    shutDown(window);
    return 0;
}
