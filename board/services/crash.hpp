// crash.hpp: the board's single entry for fatal errors, its crash screen and error log.
//
// reportFatal is called by the main loop when a frame throws, by start-up steps whose assets
// are missing and by the welcome screen; none of these calls returns. The crash screen turns
// the board's window dark red, a worker writes "TivSlateError.log" while the screen counts up,
// the counter "Wrongnum" limits the restarts in a row, and the repair program takes over.
// The file rules and the screen's layout are plain functions, so tests call them directly.
#pragma once

#include "platform/platform.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <filesystem>
#include <string>
#include <string_view>

inline constexpr const char* errorLogFile = "TivSlateError.log";
inline constexpr const char* crashCounterFile = "Wrongnum";
// Crashes in a row (with no good start between them) after which the board stops restarting.
inline constexpr int crashRestartLimit = 5;

inline constexpr const char* fatalErrorCode = "0xc000053";
inline constexpr const char* fatalErrorDescription = "TivSlate发生了严重的错误，在收集完数据后，将会重新启动";

// The crash screen with the code "0xc000053"; module names what failed (a file name or
// "TivSlate发生严重的意外问题"). The window may still be closed (a failure before it opened).
[[noreturn]] void reportFatal(std::string_view module, sf::RenderWindow& window);
// The crash screen; ends the process with -1 once the report is written and the repair
// program started, or, after too many crashes in a row, when the user closes the window.
[[noreturn]] void showCrashScreen(std::string_view module, std::string_view code,
                                  std::string_view description, sf::RenderWindow& window);
// The collecting worker's body: fixed waits, the error log, and the progress in app.crashProgress.
void collectCrashReport(std::string module, std::string description);

// The error log's three lines for a crash at the given local time.
std::string formatErrorLog(std::string_view module, std::string_view description, const LocalDateTime& time);
// Replaces the log file with the report at the current local time; false when it cannot be written.
bool writeErrorLog(const std::string& path, std::string_view module, std::string_view description);
// Counts this crash and gives the number of crashes before it: the higher of the counter file
// and its stand-in (a missing or unreadable file counts 0). The count goes up by one, up to the
// limit, where it stays; it is written to the counter file, or to the stand-in when the counter
// file cannot be written (a full disk, a read-only folder), so that a crash loop ends there too.
int countCrash(const std::string& path, const std::string& fallbackPath);
// The counter's stand-in for the working directory: a file of the user's temporary folder that
// names the folder by a hash, so that every installation keeps its own count.
std::string crashCounterFallback();
// A good start: no crashes in a row any more, in the counter file nor its stand-in.
void forgetCrashes();

// Whether the installation folder takes new files, tried with a small file of its own.
enum class FolderWrites { Possible, DiskFull, ReadOnly, Impossible };
FolderWrites checkFolderWrites(const std::filesystem::path& folder);
// The crash screen's description when the installation folder cannot be written, with the folder,
// and the line that says why the board is not started again; empty when it can.
std::string unwritableFolderDescription(FolderWrites writes, const std::filesystem::path& folder);
inline constexpr const char* unwritableFolderFinalLine = "安装文件夹无法写入，修复无法进行，不再重新启动。";
inline constexpr const char* tooManyCrashesFinalLine = "异常次数过多，不再重新启动。";

// The crash screen's texts and where they go, for a window Wd pixels wide. A description too
// long for the screen wraps within it, and the lines below it move down by its extra lines.
struct CrashScreenLayout {
    float x = 0;
    float headerY = 0;
    float descriptionY = 0;
    float codeY = 0;
    float finalY = 0;
    unsigned headerSize = 0;
    unsigned descriptionSize = 0;
    unsigned codeSize = 0;
    float wrapWidth = 0;
    float descriptionLineSpacing = 0;
};
CrashScreenLayout crashScreenLayout(int windowWidth);
// One frame of the crash screen after the clear; a final line (empty: none) says why the board is
// not started again.
void drawCrashScreen(std::string_view module, std::string_view code, std::string_view description,
                     int progress, std::string_view finalLine, sf::RenderTarget& target);
