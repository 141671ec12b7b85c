// crash.cpp: the crash screen, the collecting worker, the error log and the crash counter.
//
// Every fatal path of the board ends here. The screen draws into the board's own window (it
// opens one when the failure came before the window), the worker writes the log on its own
// thread while the screen shows its progress, and the repair program is started at the end.
// The process then ends at once with -1: other workers may still be running, so no static
// object is destroyed under them.
#include "board/shell/crash.hpp"

#include "board/shell/app_state.hpp"
#include "board/shell/frame.hpp"
#include "board/shell/startup.hpp"
#include "kit/text.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

#include <cstdio>
#include <system_error>
#include <thread>

namespace {

const sf::Color crashBackground(20, 0, 0, 255);
const sf::Color crashTextColor(255, 0, 0, 255);

// The board's window over the whole screen, one pixel below the top edge like the board itself.
void coverScreen(sf::RenderWindow& window) {
    const ScreenSize screen = screenSize();
    if (!window.isOpen()) {
        createKitWindow(window, screen.width, screen.height, boardWindowTitle, sf::Style::None,
                        sf::ContextSettings());
        app.nativeWindow = nativeHandle(window);
    }
    if (!kitState.uiFontOpened) openUiFont(uiFontFile);
    window.setPosition({0, 1});
    window.setSize({static_cast<unsigned>(screen.width), static_cast<unsigned>(screen.height)});
    window.clear(crashBackground);
    window.display();
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Error log and counter

std::string formatErrorLog(std::string_view module, std::string_view description, const LocalDateTime& time) {
    char stamp[48];
    std::snprintf(stamp, sizeof stamp, "%d %02d %02d %02d %02d %02d", time.year, time.month, time.day,
                  time.hour, time.minute, time.second);
    std::string log = "发生错误的模块：";
    log += module;
    log += "\n错误描述：";
    log += description;
    log += "\n时间：";
    log += stamp;
    log += "\n";
    return log;
}

bool writeErrorLog(const std::string& path, std::string_view module, std::string_view description) {
    return replaceFileAtomically(path, formatErrorLog(module, description, localDateTime()));
}

int countCrash(const std::string& path) {
    int before = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        if (std::fscanf(file, "%d", &before) != 1) before = 0;
        std::fclose(file);
    }
    if (before < crashRestartLimit) replaceFileAtomically(path, std::to_string(before + 1));
    return before;
}

// -------------------------------------------------------------------------------------------------
// The worker

void collectCrashReport(std::string module, std::string description) {
    sleepMilliseconds(1000);
    app.crashProgress = 15;
    try {
        writeErrorLog(errorLogFile, module, description);
    } catch (...) {
        // Without its log the crash screen still counts up and the repair still starts.
    }
    sleepMilliseconds(5000);
    app.crashProgress = 40;
    sleepMilliseconds(1500);
    app.crashProgress = 45;
    sleepMilliseconds(5000);
    app.crashProgress = 90;
    sleepMilliseconds(2000);
    app.crashProgress = 100;
}

// -------------------------------------------------------------------------------------------------
// The screen

CrashScreenLayout crashScreenLayout(int windowWidth) {
    const int w = windowWidth;
    const int y0 = w / 20;
    CrashScreenLayout layout;
    layout.x = static_cast<float>(w / 80);
    layout.headerY = static_cast<float>(y0);
    layout.descriptionY = static_cast<float>(y0 + w / 15);
    layout.codeY = static_cast<float>(y0 + w / 10);
    layout.finalY = static_cast<float>(y0 + w / 5);
    layout.headerSize = static_cast<unsigned>(w / 30);
    layout.descriptionSize = static_cast<unsigned>(w / 50);
    layout.codeSize = static_cast<unsigned>(w / 60);
    return layout;
}

void drawCrashScreen(std::string_view module, std::string_view code, std::string_view description,
                     int progress, bool finalScreen, sf::RenderTarget& target) {
    const CrashScreenLayout layout = crashScreenLayout(static_cast<int>(target.getSize().x));

    setTextAlign(TextAlign::Left, TextAlign::Center);
    setTextColorAndSize(crashTextColor, layout.headerSize);
    drawText(layout.x, layout.headerY, "X_X  " + std::string(module) + "发生异常，已被生命周期终端终止。",
             target);

    setTextAlign(TextAlign::Left, TextAlign::Top);
    setTextSize(layout.descriptionSize);
    drawText(layout.x, layout.descriptionY,
             std::string(description) + "    收集错误信息进度：" + std::to_string(progress) + "%", target);

    setTextSize(layout.codeSize);
    drawText(layout.x, layout.codeY, "错误代码：" + std::string(code), target);
    if (finalScreen) drawText(layout.x, layout.finalY, "异常次数过多，不再重新启动。", target);
}

void showCrashScreen(std::string_view module, std::string_view code, std::string_view description,
                     sf::RenderWindow& window) {
    // The crash screen ends the board itself, and starts the repair unless it is the last.
    app.markerWatch.armed = false;
    coverScreen(window);
    sleepMilliseconds(500);

    app.crashProgress = 0;
    try {
        std::thread(collectCrashReport, std::string(module), std::string(description)).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the log is written here and the screen moves on without waiting.
        writeErrorLog(errorLogFile, module, description);
        app.crashProgress = 100;
    }

    const bool finalScreen = countCrash(crashCounterFile) >= crashRestartLimit;
    kitState.exitRequested = false;
    while (app.crashProgress < 100 || finalScreen) {
        runFrame(60, window);
        // The final screen stays until the user closes it; it never restarts anything.
        if (finalScreen && kitState.exitRequested) break;
        window.clear(crashBackground);
        drawCrashScreen(module, code, description, app.crashProgress, finalScreen, window);
    }

    if (!finalScreen) startInstalledProgram(repairProgram);
    setTaskbarVisible(app.nativeWindow, true);
    endProcess(-1);
}

void reportFatal(std::string_view module, sf::RenderWindow& window) {
    showCrashScreen(module, fatalErrorCode, fatalErrorDescription, window);
}
