// crash.cpp: the crash screen, the collecting worker, the error log and the crash counter.
//
// Every fatal path of the board ends here. The screen draws into the board's own window (it
// opens one when the failure came before the window), the worker writes the log on its own
// thread while the screen shows its progress, and the repair program is started at the end,
// unless the installation folder takes no files: then no repair could help, and the screen says
// why and stays until it is closed.
// The process then ends at once with -1: other workers may still be running, so no static
// object is destroyed under them.
#include "board/services/crash.hpp"

#include "board/records/app_state.hpp"
#include "board/services/frame.hpp"
#include "contract/names.hpp"
#include "kit/scene.hpp"
#include "kit/text.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <system_error>
#include <thread>
#include <vector>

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
    drawingTarget(window).clear(crashBackground);
    presentFrame(window);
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

namespace {

// The number in a counter file; 0 when there is none or it holds no number.
int readCrashCount(const std::string& path) {
    int count = 0;
    if (std::FILE* file = std::fopen(path.c_str(), "r")) {
        if (std::fscanf(file, "%d", &count) != 1) count = 0;
        std::fclose(file);
    }
    return count;
}

std::string utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

int countCrash(const std::string& path, const std::string& fallbackPath) {
    const int before = std::max(readCrashCount(path), readCrashCount(fallbackPath));
    if (before < crashRestartLimit) {
        const std::string next = std::to_string(before + 1);
        if (!replaceFileAtomically(path, next)) replaceFileAtomically(fallbackPath, next);
    }
    return before;
}

std::string crashCounterFallback() {
    std::error_code error;
    const std::filesystem::path temporary = std::filesystem::temp_directory_path(error);
    if (error) return {};
    const std::filesystem::path folder = std::filesystem::current_path(error);
    const std::size_t key = std::hash<std::string>{}(currentUserName() + '\n' + utf8Path(folder));
    char name[48];
    std::snprintf(name, sizeof name, "TivSlate-Wrongnum-%016llx", static_cast<unsigned long long>(key));
    return utf8Path(temporary / name);
}

void forgetCrashes() {
    std::remove(crashCounterFile);
    const std::string fallback = crashCounterFallback();
    if (!fallback.empty()) std::remove(fallback.c_str());
}

FolderWrites checkFolderWrites(const std::filesystem::path& folder) {
    // A few kilobytes, so that a disk with next to no room left counts as full.
    const std::filesystem::path probe = folder / "TivSlateWriteCheck";
    std::error_code error;
    std::filesystem::remove(probe, error);
    const NewFileResult result = writeNewFile(probe, std::string(4096, ' '));
    std::filesystem::remove(probe, error);
    switch (result) {
    case NewFileResult::Written:
        return FolderWrites::Possible;
    case NewFileResult::DiskFull:
        return FolderWrites::DiskFull;
    case NewFileResult::AccessDenied:
        return FolderWrites::ReadOnly;
    default:
        return FolderWrites::Impossible;
    }
}

std::string unwritableFolderDescription(FolderWrites writes, const std::filesystem::path& folder) {
    const std::string quoted = "“" + utf8Path(folder) + "”";
    switch (writes) {
    case FolderWrites::Possible:
        return {};
    case FolderWrites::DiskFull:
        return "安装文件夹" + quoted +
               "所在的磁盘已满，TivSlate无法写入所需的文件，修复也无法进行。请释放磁盘空间后重新启动TivSlate";
    case FolderWrites::ReadOnly:
        return "安装文件夹" + quoted +
               "是只读的，TivSlate无法写入所需的文件，修复也无法进行。请让它可以写入后重新启动TivSlate";
    case FolderWrites::Impossible:
        break;
    }
    return "无法写入安装文件夹" + quoted +
           "，TivSlate无法写入所需的文件，修复也无法进行。请检查该文件夹后重新启动TivSlate";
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
    // The same margin on the right as on the left.
    layout.wrapWidth = static_cast<float>(w - 2 * (w / 80));
    layout.descriptionLineSpacing = static_cast<float>(w / 50 + w / 150);
    return layout;
}

void drawCrashScreen(std::string_view module, std::string_view code, std::string_view description,
                     int progress, std::string_view finalLine, sf::RenderTarget& target) {
    const CrashScreenLayout layout = crashScreenLayout(static_cast<int>(target.getSize().x));

    setTextAlign(TextAlign::Left, TextAlign::Center);
    setTextColorAndSize(crashTextColor, layout.headerSize);
    drawText(layout.x, layout.headerY, "X_X  " + std::string(module) + "发生异常，已被生命周期终端终止。",
             target);

    setTextAlign(TextAlign::Left, TextAlign::Top);
    setTextSize(layout.descriptionSize);
    const std::vector<std::string> lines =
        wrapTextToWidth(std::string(description) + "    收集错误信息进度：" + std::to_string(progress) + "%",
                        layout.wrapWidth);
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(layout.x, layout.descriptionY + static_cast<float>(i) * layout.descriptionLineSpacing,
                 lines[i], target);
    const float below =
        static_cast<float>(lines.size() > 1 ? lines.size() - 1 : 0) * layout.descriptionLineSpacing;

    setTextSize(layout.codeSize);
    drawText(layout.x, layout.codeY + below, "错误代码：" + std::string(code), target);
    if (!finalLine.empty()) drawText(layout.x, layout.finalY + below, finalLine, target);
}

void showCrashScreen(std::string_view module, std::string_view code, std::string_view description,
                     sf::RenderWindow& window) {
    sf::RenderTarget& target = drawingTarget(window);
    // The crash screen ends the board itself, and starts the repair unless it is the last.
    app.markerWatch.armed = false;
    coverScreen(window);
    sleepMilliseconds(500);

    // A folder that takes no files is why the board failed, and no repair can write it either: the
    // screen says so and stays, instead of a repair that fails and starts the board again.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    const std::string unwritable = unwritableFolderDescription(checkFolderWrites(folder), folder);
    const std::string shown = unwritable.empty() ? std::string(description) : unwritable;

    app.crashProgress = 0;
    try {
        std::thread(collectCrashReport, std::string(module), shown).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the log is written here and the screen moves on without waiting.
        writeErrorLog(errorLogFile, module, shown);
        app.crashProgress = 100;
    }

    const bool tooMany = countCrash(crashCounterFile, crashCounterFallback()) >= crashRestartLimit;
    const std::string_view finalLine = !unwritable.empty() ? unwritableFolderFinalLine
                                       : tooMany           ? tooManyCrashesFinalLine
                                                           : "";
    const bool finalScreen = !finalLine.empty();
    kitState.exitRequested = false;
    while (app.crashProgress < 100 || finalScreen) {
        runFrame(60, window);
        // The final screen stays until the user closes it; it never restarts anything.
        if (finalScreen && kitState.exitRequested) break;
        target.clear(crashBackground);
        drawCrashScreen(module, code, shown, app.crashProgress, finalLine, target);
    }

    if (!finalScreen) startInstalledProgram(repairProgram);
    setTaskbarVisible(app.nativeWindow, true);
    endProcess(-1);
}

void reportFatal(std::string_view module, sf::RenderWindow& window) {
    showCrashScreen(module, fatalErrorCode, fatalErrorDescription, window);
}
