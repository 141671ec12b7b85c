// repair.cpp: the repair program's worker, its font, and the texts and bar of its window.
//
// The worker runs on its own thread and touches only the state's atomic flags and the archive's
// name lock; the window, its title bar and every drawing call stay on the user-interface thread
// in main.cpp.
#include "repair/repair.hpp"

#include "kit/kit_state.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

// Restores the installation on a worker thread and draws the window that shows how it went.
// runRepairWorker calls restoreInstallation, which renames the archive, extracts it over the
// working directory and renames it back, then publishes the outcome through atomic flags. The
// frame loop reads those flags, turns them into a text and colour with repairStatus and hands both
// to drawRepairWindow. The archive may change its name only under the state's archiveName lock,
// because the main thread takes that lock before it ends the process.
RepairState repair;

// -------------------------------------------------------------------------------------------------
// The worker

bool colourTitleBar(NativeWindow window, FrameColor border, FrameColor captionText) {
    return setWindowFrameColors(window, border, {30, 30, 30}) &&
           setWindowCaptionTextColor(window, captionText);
}

bool restoreInstallation(RepairState& state, const RepairTimings& timings) {
    {
        // A run that was killed during its extraction left the archive under its other name;
        // without this the installation could never be repaired again.
        const std::lock_guard naming(state.archiveName);
        std::error_code error;
        if (!std::filesystem::exists(repairArchive, error) &&
            std::filesystem::is_regular_file(repairArchiveWhileExtracting, error))
            std::rename(repairArchiveWhileExtracting, repairArchive);
    }
    sleepMilliseconds(timings.beforeStart);
    state.succeeded = false;
    sleepMilliseconds(timings.afterStart);

    std::FILE* archive = std::fopen(repairArchive, "rb");
    if (archive == nullptr) {
        sleepMilliseconds(timings.withoutArchive);
        return false;
    }
    sleepMilliseconds(timings.beforeRename);
    std::fclose(archive);

    bool restored = false;
    {
        const std::lock_guard naming(state.archiveName);
        if (std::rename(repairArchive, repairArchiveWhileExtracting) == 0) {
            std::error_code error;
            const std::filesystem::path full = std::filesystem::absolute(repairArchiveWhileExtracting, error);
            const std::filesystem::path folder = std::filesystem::current_path(error);
            restored = !error && extractZipArchive(full, folder);
            if (std::rename(repairArchiveWhileExtracting, repairArchive) != 0) restored = false;
        }
    }
    sleepMilliseconds(timings.afterExtraction);
    return restored;
}

void runRepairWorker(RepairState& state, RepairTimings timings) {
    // Whatever stops the restore is its failure, shown with the error code; an exception that left
    // the worker would end the program with nothing on screen.
    try {
        state.succeeded = restoreInstallation(state, timings);
    } catch (...) {
        state.succeeded = false;
    }
    state.done = true;
    sleepMilliseconds(timings.resultShown);
    state.finished = true;
}

// -------------------------------------------------------------------------------------------------
// Font

namespace {

// The file's bytes; false when it cannot be read.
bool readWholeFile(const std::filesystem::path& path, std::string& contents) {
    std::ifstream in(path, std::ios::in | std::ios::binary);
    if (!in.is_open()) return false;
    contents.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

} // namespace

bool prepareRepairFont() {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directory("temp", error);
    const fs::path copy = fs::current_path(error) / "temp" / "Fonter.ttf";
    // The copy is made whole or not at all, and again whenever it is not the font: a copy that a
    // full disk cut short would otherwise leave the window without text in every later run.
    std::string font;
    std::string copied;
    if (readWholeFile(uiFontFile, font) && (!readWholeFile(copy, copied) || copied != font))
        replaceFileAtomically(copy, font);
    return openUiFont(copy);
}

// -------------------------------------------------------------------------------------------------
// Window

RepairStatus repairStatus(bool done, bool succeeded) {
    if (!done) return {"TivSlate正在自主修复", sf::Color(255, 255, 255, 255)};
    if (succeeded) return {"修复成功，准备重新启动。", sf::Color(100, 255, 100, 255)};
    return {std::string("修复失败，错误代码：") + repairErrorCode, sf::Color(255, 100, 100, 255)};
}

ScreenSize repairWindowSize(ScreenSize screen) {
    return {2 * screen.width / 5, screen.height / 5};
}

// A 1920 x 1080 screen gives a 768 x 216 window: text of size 38 at (384, 72), track from x 192 to
// 576 at y 129, 2 pixels thick, with a segment width of 10.
RepairLayout repairLayout(int width, int height) {
    RepairLayout layout;
    layout.textX = static_cast<float>(width / 2);
    layout.textY = static_cast<float>(height / 3);
    layout.textSize = static_cast<unsigned>(width / 20);
    layout.trackX1 = static_cast<float>(width / 2 - width / 4);
    layout.trackX2 = static_cast<float>(width / 2 + width / 4);
    layout.trackY = static_cast<float>(height / 2 + height / 10);
    layout.trackWidth = static_cast<float>(height / 100);
    layout.segmentWidth = static_cast<float>(height / 20);
    return layout;
}

void drawRepairWindow(const RepairStatus& status, bool done, int easeValue, sf::RenderTarget& target) {
    const sf::Vector2u size = target.getSize();
    const RepairLayout layout = repairLayout(static_cast<int>(size.x), static_cast<int>(size.y));

    setTextAlign(TextAlign::Center, TextAlign::Center);
    drawTextSized(layout.textX, layout.textY, status.text, status.color, layout.textSize, target);

    kitState.style.lineColor = sf::Color(100, 100, 100, 255);
    kitState.style.lineWidth = layout.trackWidth;
    drawLine(layout.trackX1, layout.trackY, layout.trackX2, layout.trackY, target);
    // Drawn after the grey track so that it lies on top of it.
    drawBusyLineAt(static_cast<int>(layout.trackX1), static_cast<int>(layout.trackX2),
                   static_cast<int>(layout.trackY), static_cast<int>(layout.segmentWidth),
                   done ? status.color : sf::Color(255, 255, 255, 255), easeValue, target);
}
