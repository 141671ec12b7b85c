// page.hpp: the settings program's one page: notices, the option list or the about rows, the
// scroll indicator, the header and the side bar.
//
// The frame loop (settings/shell.cpp) calls drawSettingsPage once per frame. The rules that
// need no window (the option table, the measures, scrolling, taps, the stepper, the switch
// animation and the change steps) are plain functions beside it, so tests call them directly.
#pragma once

#include "contract/settings_file.hpp"
#include "settings/settings_state.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <array>
#include <string_view>

// ---- The option table ----

enum class OptionControl { None, Swatch, Switch, Stepper, Chevron };

struct OptionRow {
    std::string_view title;
    std::string_view description;
    // Option rows count 0 to 10, section headers 0 to 3, each in table order.
    bool header = false;
    int number = 0;
    OptionControl control = OptionControl::None;
};

inline constexpr int optionRowCount = 15;
extern const std::array<OptionRow, optionRowCount> optionTable;

inline constexpr int colorOption = 0;
inline constexpr int antialiasingOption = 3;
inline constexpr int restoreOption = 8;
inline constexpr int maximumAntialiasing = 32;

// The setting that option n's switch flips, or nullptr when option n has no switch.
bool* optionSwitch(UserSettings& settings, int option);

// The about page: the credit line names the developers, the third row opens the download page.
inline constexpr std::array<std::string_view, 4> aboutRows = {"开发者：TivSlate 开发组", "版本：4.0.1",
                                                              "检查更新", "感谢使用TivSlate"};
inline constexpr int downloadRow = 2;
inline constexpr std::string_view downloadPageAddress = "https://tivslate.example/download";

// ---- Measures ----

struct PageLayout {
    int width = 0;        // W, the window
    int height = 0;       // H
    int screenWidth = 0;  // SW, the primary screen
    int screenHeight = 0; // SH
    int rowGap = 0;
    int rowHeight = 0;
    int noticeHeight = 0;
    int noticeGap = 0;
    int contentLeft = 0;
    int contentWidth = 0;
    // Taps on rows count only from here to the window's right edge.
    int controlLeft = 0;
    // SH/9: the header bar lies over the list's top, and taps on it are its own, not those of
    // the rows or notices scrolled under it.
    int headerHeight = 0;
};
// Row gap and row height come from the state, fixed after the first frame.
PageLayout pageLayout(const SettingsState& state, int width, int height);

// ---- One frame's steps ----

// Selects the settings page and slides its side-bar button out (start-up).
void startSettingsPage();

// The notice area's height for this frame; advances its animation.
void stepNoticeArea(SettingsState& state, const PageLayout& layout);
// The list's slide-in from H/3 to its resting place; it runs with animations off too.
void stepSlideIn(SettingsState& state, const PageLayout& layout);
// Drag, wheel and inertia for one frame. True when this frame ends a tap: a press held for 1
// to 6 frames and then released. `pressY` is where the frame's press happened (0: the frame has
// none): the drag starts there, so what the finger moved before the frame took its touch
// scrolls too.
bool stepPointer(SettingsState& state, bool held, int pressY, int pointerY, int wheel);

struct ScrollLimits {
    int top = 0;
    int bottom = 0;
};
ScrollLimits scrollLimits(const SettingsState& state, const PageLayout& layout);
// Keeps the list offset within the limits once the slide-in is done.
void applyScrollLimits(SettingsState& state, const PageLayout& layout);

// The antialiasing level after a tap at y on its row: the upper half raises it (at most 32),
// the lower half lowers it (at least 0); on the exact middle line both apply.
int steppedAntialiasing(int value, int tapY, int rowTop, int rowHeight);

// The knob of a switch: its offset to the left of the "on" position and its radius.
struct SwitchKnob {
    float offset = 0.0f;
    float radius = 0.0f;
};
// `frame` is the switch animation's frame, or above 20 for a switch at rest.
SwitchKnob switchKnob(bool on, int frame, int rowHeight, int screenWidth);

// After option n changed: the saved notice (asking for a restart while the board runs), the
// restart banner once while the board runs, the switch animation, and "User.ini" rewritten.
// Nothing already in the list is posted twice. When the file cannot be written, the failure
// notice stands instead of the saved one.
void runChangeSteps(int option, bool boardRunning);

// Whether (x, y) lies on the header bar, which hides what is scrolled under it.
bool onHeader(const PageLayout& layout, int y);
// A tap on the settings page's rows at (x, y) with the list's top at listTop. The main colour
// opens the picker in `window`. A tap on the header reaches no row.
void tapSettingsRows(int x, int y, const PageLayout& layout, int listTop, sf::RenderWindow& window);
// A tap on a side-bar button switches the page and slides the list in again.
void tapSideBar(int x, int y, const PageLayout& layout);

// Writes "Restore" and starts the repair program, which restores the installation; this
// program then ends with 0. When the repair program cannot be started, the marker goes again
// and the failure notice is posted.
void restoreInstallation();

void drawSettingsPage(sf::RenderWindow& window, int width, int height);
