// names.hpp: the names the three programs share: the settings file, the marker files, the
// programs and the board's window, and the font file.
//
// The board, the settings program and the repair program find one another by these names
// alone: the settings program tells the board to end by a marker file, waits for the board's
// window by its title and starts the board and the repair program by their file names. All of
// them live in the working directory, the installation folder.
#pragma once

// The settings file, read by the board and the settings program, written by both.
inline constexpr const char* userSettingsFile = "User.ini";

// The settings program's requests to the board to save and end: "Restart" before it starts the
// board again, "Restore" before it starts the repair program.
inline constexpr const char* restartMarker = "Restart";
inline constexpr const char* restoreMarker = "Restore";

inline constexpr const char* boardProgram = "TivSlate";
inline constexpr const char* settingsProgram = "TivSlateSet";
inline constexpr const char* repairProgram = "TivSlateFix";

// The board window's title, which is also the board's identity for the other programs.
inline constexpr const char* boardWindowTitle = "TivSlate";

// The user-interface font, which the repair program also draws with.
inline constexpr const char* uiFontFile = "Fonter.dll";
