// settings_state.hpp: the settings program's one process-wide record and its notice list.
//
// The settings as edited on the page, the light and safe mode that were in effect at start-up,
// the icons, the notice cards at the top of the page and the page's own scroll, tap and
// animation state. The shell (settings/shell.cpp) fills it at start-up; the page
// (settings/page.cpp) reads and changes it every frame. Everything here belongs to the
// user-interface thread.
#pragma once

#include "contract/names.hpp"
#include "contract/settings_file.hpp"
#include "kit/textures.hpp"
#include "kit/touch.hpp"

#include <SFML/Graphics/Color.hpp>

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The texts and colours of the notices that the program itself posts.
inline constexpr std::string_view boardNotRunningNotice = "TivSlate似乎未运行，独立设置";
inline constexpr std::string_view savedNotice = "设置已保存";
inline constexpr std::string_view savedNeedsRestartNotice = "设置已保存，需要重新启动";
inline constexpr std::string_view restartBannerNotice = "设置需要重新启动才能生效，单击此处以重启";
inline constexpr std::string_view restoreFailedNotice = "无法还原TivSlate";
inline constexpr std::string_view restartFailedNotice = "无法重新启动TivSlate";
inline constexpr std::string_view saveFailedNotice = "无法保存设置";
inline const sf::Color boardNotRunningColor = sf::Color(150, 200, 255, 255);
inline const sf::Color savedColor = sf::Color(100, 255, 100, 255);
inline const sf::Color restartBannerColor = sf::Color(230, 230, 100, 255);
inline const sf::Color failureColor = sf::Color(255, 100, 100, 255);
// The light page's window behind its cards.
inline const sf::Color lightPageBackground = sf::Color(210, 210, 210, 255);

// One card at the top of the page.
struct Notice {
    std::string text;
    // The card's accent bar.
    sf::Color color = sf::Color(255, 255, 255, 255);
    // 1 shows a close cross; 0 does not (the restart banner).
    int closable = 1;
};

// The horizontal slide of one side-bar button towards its target.
struct ButtonSlide {
    int from = 0;
    int to = 0;
    int current = 0;
    // Above 30 the slide is done.
    int frame = 999;
};

// The header's icon and one icon per section, option, side-bar button and about row.
struct SettingsIcons {
    KitTexture windowIcon;
    std::array<KitTexture, 4> sectionIcons;
    std::array<KitTexture, 11> optionIcons;
    std::array<KitTexture, 2> sideBarIcons;
    std::array<KitTexture, 4> aboutIcons;
};

struct SettingsState {
    UserSettings settings;
    // As read at start-up: this program's colours, icons and background follow these, while
    // the page's switches change only the edited values in `settings`.
    bool lightMode = false;
    bool safeMode = false;
    // The desktop composes its translucent backdrop behind the window (not in safe mode, and
    // not on a desktop without one): the page's background is then a veil over it.
    bool backdrop = false;

    // The primary screen, taken once at start-up.
    int screenWidth = 0;
    int screenHeight = 0;

    // Made by loadSettingsIcons: a texture may only be made once the display is open.
    std::optional<SettingsIcons> icons;

    // Oldest first. The height of the area they take is animated between the two counts.
    std::vector<Notice> notices;
    int noticeCountBefore = 0;
    int noticeCountAfter = 0;
    // 0 to 30 while the area's height moves; above 30 it rests at noticeAreaHeight.
    int noticeFrame = 31;
    int noticeAreaHeight = 0;

    // ---- The page ----
    // 0 the settings page, 1 the about page.
    int currentPage = 0;
    std::array<ButtonSlide, 2> buttonSlides;
    // Vertical position of the list's top, and its scroll speed in pixels per frame.
    int listOffset = 0;
    int velocity = 0;
    // The list's slide-in, 0 to 30; above 30 it is done.
    int entryFrame = 0;
    // Frames the pointer has been held, up to 50; 1 to 6 and a release make a tap.
    int pressFrames = 0;
    // Pointer y of the last held frame; 0: none.
    int previousPointerY = 0;
    // The option whose switch animates, and the frame of that animation (above 20: done).
    int lastChangedOption = -1;
    int switchFrame = 60;
    // Taken from the screen at the first frame and kept.
    int rowGap = 0;
    int rowHeight = 0;

    // The fingers that are down (the program's touch algorithm).
    FingerTouch touch;
};

extern SettingsState settingsState;

// Appends a notice and starts the notice area's animation from the old count to the new one.
void addNotice(std::string_view text, sf::Color color, int closable);
// Whether a notice with exactly this text is in the list.
bool isNoticeQueued(std::string_view text);
// Adds the notice unless one with its text is already in the list.
void addNoticeOnce(std::string_view text, sf::Color color, int closable);
// Removes notice `index`; the cards below it and the list move up over 30 frames.
void removeNotice(std::size_t index);

// Rewrites "User.ini" with all ten values as edited; false when it could not be written.
bool writeSettings();
