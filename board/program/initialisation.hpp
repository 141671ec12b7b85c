// initialisation.hpp: what the board sets up between creating its window and the splash, and
// the start-up notices: what safe mode blocked, a preview build, developer mode and the greeting.
// Called once by the start-up; the notices it posts appear one after another once the main loop
// runs. The notice lists and the greeting table are plain functions for the tests.
#pragma once

#include "board/services/backup.hpp"
#include "board/toolbar/tool_assets.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <string>
#include <vector>

struct StartupNotice {
    std::int32_t id = 0;
    std::string text;
    std::int32_t kind = 0;
    sf::Color color = sf::Color(0, 0, 0, 255);
    int duration = 0;
};

// The eighteen notices of safe mode: every pack it kept closed, then the two release checks.
std::vector<StartupNotice> safeModeNotices();
// The three notices of a build whose channel is not "Alpha".
std::vector<StartupNotice> previewNotices(const std::string& channel, const std::string& version);
// The greeting's opening by the local hour (0 to 23); empty for any other hour.
std::string greetingFor(int hour);
// The hour of the clock's text "HH:MM"; -1 when it does not start with a number.
int clockTextHour(const std::string& clockText);

// The notices in their order, from the settings, the build and the local time, and the
// notification bar's accent for safe mode or a preview build.
void postStartupNotices();

// The board's set-up, in its fixed order, from the icons' pictures and the backup as the
// start-up read them while the window opened. The icons' textures are left to the splash's
// frames (loadToolIcons).
void initialiseBoard(sf::RenderWindow& window, const ToolIconImages& icons, ReadBackup backup);
// The same, reading them first, with every icon loaded.
void initialiseBoard(sf::RenderWindow& window);
