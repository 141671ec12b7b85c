// startup_files.hpp: what the board's start-up reads from disk before its splash, on a thread of
// its own while the user-interface thread opens the window.
//
// Called by the start-up (startup.cpp), which hands the font to the kit and the rest to the
// initialisation and to the splash's frames.
#pragma once

#include "board/services/backup.hpp"
#include "board/toolbar/tool_assets.hpp"

#include <SFML/Graphics/Image.hpp>

#include <optional>
#include <vector>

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
