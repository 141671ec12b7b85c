// shell.hpp: the settings program's start-up, icons and frame loop.
//
// main() calls runSettingsProgram, which runs the page (settings/page.hpp) in its frame loop.
#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

// The window's size: two thirds of the screen, and its minimum.
struct SettingsWindowSize {
    int width = 0;
    int height = 0;
};
SettingsWindowSize settingsWindowSize(int screenWidth, int screenHeight);

// The window behind the page: cleared to `clear`, then covered by `veil` unless its alpha is 0.
// Over the desktop's backdrop the veil tints it; without one the clear colour is all there is,
// and the light page takes an opaque light grey so that its light cards stand out on it.
struct SettingsBackground {
    sf::Color clear;
    sf::Color veil;
};
SettingsBackground settingsBackground(bool safeMode, bool lightMode, bool backdrop);

// Reads "User.ini", opens the window, loads the icons, posts the start-up notice and runs the
// frame loop until the window closes. The result is the program's exit code.
int runSettingsProgram();

// Fills the icon slots of settingsState: in safe mode every slot from the safe image, else
// each pack extracted just before its icons are loaded, and every loaded file deleted.
void loadSettingsIcons();
