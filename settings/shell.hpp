// shell.hpp: the settings program's start-up, icons, frame loop and the restart of the board.
//
// main() calls runSettingsProgram; the page (settings/page.cpp) calls restartBoard from the
// restart banner and settingsFrame through the colour picker.
#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

#include <chrono>

// How long restartBoard waits for the board's window to go before it gives up.
inline constexpr std::chrono::milliseconds boardExitTimeout{10000};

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
inline const sf::Color lightPageBackground = sf::Color(210, 210, 210, 255);
SettingsBackground settingsBackground(bool safeMode, bool lightMode, bool backdrop);

// Reads "User.ini", opens the window, loads the icons, posts the start-up notice and runs the
// frame loop until the window closes. The result is the program's exit code.
int runSettingsProgram();

// Fills the icon slots of settingsState: in safe mode every slot from the safe image, else
// each pack extracted just before its icons are loaded, and every loaded file deleted.
void loadSettingsIcons();

// The program's frame driver (the page and the colour picker): present what the frame drew,
// then pump the window's events once.
void settingsFrame(int frameLimit, sf::RenderWindow& window);

// Asks the board to save and quit ("Restart"), waits for its window to go, starts it again and
// ends this program with 0. When the board deletes the marker (its save failed, so it stays),
// keeps its window past boardExitTimeout, or cannot be started, the failure notice is posted
// and the program runs on.
void restartBoard();
