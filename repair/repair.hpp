// repair.hpp: the repair program's state, its worker and the rules of its small window.
//
// TivSlateFix restores the installation from the zip archive "Repair.dll" in the working
// directory and starts the board again. The entry point (main.cpp) opens the window and runs
// the frame loop; the worker restores the files on its own thread. The worker's steps and the
// window's texts and geometry are plain functions, so tests call them directly.
#pragma once

#include "contract/names.hpp"
#include "kit/busy_line.hpp"
#include "kit/touch.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <atomic>
#include <mutex>
#include <string>

inline constexpr const char* repairWindowTitle = "TivSlate自动修复终端 X_X";
inline constexpr const char* repairArchive = "Repair.dll";
// The archive's name while it is being extracted.
inline constexpr const char* repairArchiveWhileExtracting = "Repair.zip";
inline constexpr const char* repairErrorCode = "0xc000740";

// The fixed waits of the worker, in milliseconds. They give a board that is closing time to let
// go of its files, and leave the result on screen; tests run the worker without them.
struct RepairTimings {
    int beforeStart = 2000;
    int afterStart = 2000;
    int beforeRename = 2000;
    int withoutArchive = 2000;
    int afterExtraction = 5000;
    int resultShown = 6000;
};

struct RepairState {
    // Written by the worker (succeeded before done), read by the window every frame.
    std::atomic<bool> done = false;
    std::atomic<bool> succeeded = false;
    // Set by the worker once the result has been on screen long enough: the window's thread then
    // starts the board and ends the process.
    std::atomic<bool> finished = false;
    // Held by the worker from the rename to "Repair.zip" until the archive has its name back,
    // and taken by the window before the process ends, so a close never strands the archive.
    std::mutex archiveName;
    EaseClock clock;
    // The fingers on the window, for the kit's touch algorithm.
    FingerTouch touch;
};

extern RepairState repair;

// Steps of the worker up to the result: the waits, then the archive renamed, extracted over the
// working directory and renamed back. True when every file was restored. An archive that an
// earlier, killed run left as "Repair.zip" gets its name back first.
bool restoreInstallation(RepairState& state, const RepairTimings& timings);
// The worker's body: the restore and the pause with the result on screen, then `finished`.
void runRepairWorker(RepairState& state, RepairTimings timings);

// The title bar's border and text colour over the dark caption (30, 30, 30); false where the
// desktop draws no such colours. The window's own thread calls it, also for the result.
bool colourTitleBar(NativeWindow window, FrameColor border, FrameColor captionText);

// Copies the font into "temp/Fonter.ttf", whole through a temporary file, unless the copy there
// already equals "Fonter.dll", and opens it from there. Failures leave the texts without a font.
bool prepareRepairFont();

struct RepairStatus {
    std::string text;
    sf::Color color;
};
RepairStatus repairStatus(bool done, bool succeeded);

// Window size for a screen, and the text and busy bar inside a window of W x H.
struct RepairLayout {
    float textX = 0;
    float textY = 0;
    unsigned textSize = 0;
    float trackX1 = 0;
    float trackX2 = 0;
    float trackY = 0;
    float trackWidth = 0;
    float segmentWidth = 0;
};
ScreenSize repairWindowSize(ScreenSize screen);
RepairLayout repairLayout(int width, int height);
// One frame of the window after the clear, with the busy bar at the clock's current value.
void drawRepairWindow(const RepairStatus& status, bool done, int easeValue, sf::RenderTarget& target);
