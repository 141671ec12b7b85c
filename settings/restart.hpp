// restart.hpp: the restart of the board from the settings page's restart banner.
#pragma once

#include <chrono>

// How long restartBoard waits for the board's window to go before it gives up.
inline constexpr std::chrono::milliseconds boardExitTimeout{10000};

// Asks the board to save and quit ("Restart"), waits for its window to go, starts it again and
// ends this program with 0. When the board deletes the marker (its save failed, so it stays),
// keeps its window past boardExitTimeout, or cannot be started, the failure notice is posted
// and the program runs on.
void restartBoard();
