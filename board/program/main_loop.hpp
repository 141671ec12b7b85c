// main_loop.hpp: the board's main loop with its status overlay and developer key.
//
// Called once by the start-up after the splash; returns when the window closes or a close
// was requested. The colour and text rules of the overlay are plain functions so the tests
// can check them without a window.
#pragma once

#include "board/records/app_state.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <string>

// The crash module text of an exception thrown inside a frame.
inline constexpr const char* mainLoopCrashText = "TivSlate发生严重的意外问题";

void runMainLoop(sf::RenderWindow& window);
// One frame of the main loop: the taskbar by focus, the frame driver, then boardFrame.
void runMainFrame(sf::RenderWindow& window);
// The frame after the frame driver: the backup hand-over, the clear and the layers (or nothing,
// when the frame would not change the screen), the overlay and the developer key. The frame
// benchmark calls it after a frame driver without the limiter's wait.
void boardFrame(sf::RenderWindow& window);

// Turns developer mode on or off at run time, then pauses the board for one second so that
// a held Ctrl+F10 toggles at most once a second.
void toggleDeveloperMode(bool on);

// "HH:MM", hours 00 to 23.
std::string formatClockText(int hours, int minutes);
// The clock's colour at alpha 255 - barAlpha, by board colour, developer mode and channel.
sf::Color clockTextColor(const UserSettings& settings, const std::string& channel, int barAlpha);
