// board_layout.hpp: where the board puts things on a 1920 x 1080 screen, and in which colours,
// as the end-to-end tests look for them.
//
// The window lies one row below the top of the screen, so a point of the window is one row
// lower on the screen. The toolbar's buttons are B = 98 wide around x = 960 in the row
// 971..1069, its strip's top at 1079 - 2G - 2B = 863 (G = 10).
#pragma once

#include "tests/e2e/harness.hpp"

struct Point {
    int x = 0;
    int y = 0;
};

struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The board's clear colours and the pen's inks on them.
inline constexpr Rgb darkBoard{30, 30, 30};
inline constexpr Rgb lightBoard{230, 230, 230};
inline constexpr Rgb white{255, 255, 255};
inline constexpr Rgb black{0, 0, 0};
// The default theme's colour (clock, splash text, highlights) on the dark board, and the
// clock's on the white board.
inline constexpr Rgb themeColour{160, 200, 255};
inline constexpr Rgb whiteBoardClock{96, 120, 153};
// The developer-mode label and notices, and the safe-mode ones.
inline constexpr Rgb developerYellow{255, 255, 100};
inline constexpr Rgb safeModeRed{200, 0, 0};
// The failure notices' light red, the backup's notices, and the capsule that the bar rests in under the
// default theme.
inline constexpr Rgb errorNoticeColour{255, 100, 100};
inline constexpr Rgb backupNoticeColour{239, 136, 190};
inline constexpr Rgb restingCapsule{60, 66, 76};
// The toolbar's icons and its strip's panel over the dark board.
inline constexpr Rgb iconTint{233, 254, 255};
inline constexpr Rgb stripPanel{44, 51, 60};

// Where the clock's digits stand in the top right corner.
inline constexpr ScreenArea clockProbe{1760, 15, 130, 20};
// A row that only the notification bar crosses, left of its resting capsule.
inline constexpr ScreenArea barRow{900, 61, 850, 1};
// The notification bar over the right half of the top edge, where a notice's colour shows.
inline constexpr ScreenArea noticeArea{960, 40, 940, 60};

// The toolbar's buttons, where their icons stand.
inline constexpr int toolbarRowY = 1020;
inline constexpr Point penButton{764, toolbarRowY};
inline constexpr Point eraserButton{862, toolbarRowY};
inline constexpr Point moveButton{960, toolbarRowY};
inline constexpr Point undoButton{1058, toolbarRowY};
inline constexpr Point moreButton{1156, toolbarRowY};
// A row of the options strip, below its top at 863.
inline constexpr int stripProbeY = 880;
// The eraser strip's "全部擦除".
inline constexpr Point eraseAllButton{1156, 902};
// Left of the toolbar: the folded control centre and the minimise button beside it.
inline constexpr Point controlCentreButton{50, 1021};
inline constexpr Point boardMinimiseButton{162, toolbarRowY};
// The unfolded control centre's "设置" and "退出", the top and bottom of its three buttons.
inline constexpr Point settingsButton{150, 711};
inline constexpr Point exitButton{150, 901};
// The navigator at the bottom right: "<", "+" or ">", and its "current/last" number.
inline constexpr Point previousPageButton{1665, 1021};
inline constexpr Point nextPageButton{1861, 1021};
inline constexpr ScreenArea pageNumberArea{1700, 995, 130, 55};
