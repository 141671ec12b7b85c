// restart.cpp: the restart of the board through the "Restart" marker.
#include "settings/restart.hpp"

#include "contract/names.hpp"
#include "platform/platform.hpp"
#include "settings/settings_state.hpp"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <system_error>

void restartBoard() {
    // The board polls for the marker, saves its page and quits.
    if (std::FILE* marker = std::fopen(restartMarker, "w")) std::fclose(marker);

    const auto deadline = std::chrono::steady_clock::now() + boardExitTimeout;
    while (findWindowByTitle(boardWindowTitle) != 0) {
        // A board that could not save its ink stays and deletes the marker: it will not end.
        std::error_code unknown;
        const bool refused = !std::filesystem::exists(restartMarker, unknown) && !unknown;
        if (refused || std::chrono::steady_clock::now() >= deadline) {
            // A board that does not quit must not quit later with nobody to start it again.
            std::error_code ignored;
            std::filesystem::remove(restartMarker, ignored);
            addNoticeOnce(restartFailedNotice, failureColor, 1);
            return;
        }
        sleepMilliseconds(10);
    }
    if (!startInstalledProgram(boardProgram)) {
        addNoticeOnce(restartFailedNotice, failureColor, 1);
        return;
    }
    endProcess(0);
}
