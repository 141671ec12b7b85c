// startup.hpp: the board program's start-up and shutdown.
//
// Settings, single instance, font and markers, the launch window, initialisation, the splash
// and growth, the first-run welcome, the main loop, and the shutdown that leaves the next
// start an empty board. Called by main(); returns the process's exit code.
#pragma once

#include "board/services/backup.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "contract/names.hpp"

#include <SFML/Graphics/Image.hpp>

#include <optional>
#include <vector>

int runBoard();

// What the start-up reads from disk before the splash: the font, the window's icon, the icons'
// pictures and the backup. None of it needs the window or the board's state, so a thread of its
// own reads it while the user-interface thread opens the window, which takes the graphics
// system's start (most of the time before the first frame).
struct StartupFiles {
    // Empty when the font file did not read.
    std::vector<char> font;
    // None in safe mode, or when the file did not read.
    std::optional<sf::Image> windowIcon;
    ToolIconImages icons;
    ReadBackup backup;
};
StartupFiles readStartupFiles(bool safeMode);

// Safe mode turns off animations and antialiasing and paints the theme red; otherwise the
// screen scale follows the screen width (1920 pixels is 1.0).
void applySettingsOverrides(int screenWidth);
