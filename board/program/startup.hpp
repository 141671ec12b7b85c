// startup.hpp: the board program's start-up and shutdown.
//
// Settings, single instance, font and markers, the launch window, initialisation, the splash
// and growth, the first-run welcome, the main loop, and the shutdown that leaves the next
// start an empty board. Called by main(); returns the process's exit code.
#pragma once

#include "contract/names.hpp"

int runBoard();

// Safe mode turns off animations and antialiasing and paints the theme red; otherwise the
// screen scale follows the screen width (1920 pixels is 1.0).
void applySettingsOverrides(int screenWidth);
