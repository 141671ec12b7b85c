// panels.hpp: the records of the panels that AppState holds: the tweens, the layout units and
// colours, the toolbar, the options strip, the control centre, the extensions and their
// shortcuts, the launcher's pictures and the icon slots.
#pragma once

#include "board/records/tools.hpp"
#include "kit/textures.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

// ---- Tweens ----

enum class Ease { OutBack, OutPower, InPower };

// An easing curve of kit/easing.hpp with its parameter (c of easeOutBack, p of the powers).
struct Curve {
    Ease ease = Ease::OutPower;
    float parameter = 1.0f;
};

struct Tween {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t value = 0;
    // 999 rests: past every duration in use.
    std::int32_t frame = 999;
};

// A tween resting at the value.
inline Tween restingTween(std::int32_t value) {
    return Tween{value, value, value, 999};
}

// ---- Layout and colours ----

struct PanelLayout {
    std::int32_t screenWidth = 0;  // sw
    std::int32_t screenHeight = 0; // sh
    std::int32_t bottom = 0;       // sh - 1, the lowest pixel row
    std::int32_t button = 0;       // B = sh / 11: toolbar buttons, panel heights
    std::int32_t gap = 0;          // G = sh / 100: from the screen edge and between panels
    std::int32_t radius = 0;       // R = sw / 120: corner radius of every panel
    std::int32_t outline = 0;      // sw / 600: outline width of every panel
};

struct PanelColors {
    sf::Color iconTint = sf::Color(255, 255, 255, 255);
    sf::Color highlightColor = sf::Color(255, 255, 255, 255);
    sf::Color panelColor = sf::Color(0, 0, 0, 255);
    std::uint8_t panelAlpha = 180;
    sf::Color selectionOutlineColor = sf::Color(255, 255, 255, 255);
    sf::Color panelTextColor = sf::Color(255, 255, 255, 255);
};

// A rectangle of a panel in window pixels: a click rectangle or the area that holds the pointer.
struct PanelRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

// app.panels.
struct PanelState {
    PanelLayout layout;
    PanelColors colors;
    std::int32_t animationStep = 1;
    // The start-up slide: added to the toolbar's y, taken from left-side x, added to right-side x.
    std::int32_t uiSlideOffset = 0;
    std::int32_t startupSlideFrame = 0;
    // Frames since start-up, up to 120: the toolbar buttons rise one after another on it.
    std::int32_t framesSinceStart = 0;
    // The panels as the last drawn frame laid them out: the canvas runs before the panels, so it
    // tests its pointer against these.
    std::vector<PanelRect> covers;
    // The press now held went down on a panel: until it is released the canvas leaves the
    // pointer alone, also where the panel has moved away from under it (a strip that closes).
    bool pressOnPanel = false;
};

// ---- Toolbar, options strip and control centre ----

// app.toolbar: the toolbar's tweens.
struct ToolbarState {
    Tween centre;
    Tween width;
    // x of the highlight bar under the current tool.
    Tween highlight;
    // Per button: the rise after start-up, the lift of the current tool, the pop of a click.
    std::array<Tween, toolbarButtons> slideIn;
    std::array<Tween, toolbarButtons> lift;
    std::array<Tween, toolbarButtons> pop;
};

// app.optionsStrip: the strip's and the fill card's tweens.
struct OptionsStripState {
    // Height of the strip's top above the bottom row, and the strip's width.
    Tween rise;
    Tween width;
    // Size in percent of the swatch that holds the pen colour.
    Tween select;
    std::array<Tween, 3> tipRaise;
    std::array<Tween, 3> tipPop;
    Tween tipUnderline;
    std::array<Tween, 2> shapeDrop;
    std::array<Tween, 2> shapePop;
    Tween shapeUnderline;
    Tween cardX;
    Tween cardY;
    // optionsPanelOpen as the strip last saw it: a pen or eraser stroke clears the flag, and
    // the strip then lowers itself by the close rule.
    bool openSeen = false;
};

// The panels' own state, a section of AppState (app.centre).
struct ControlCentreState {
    // The panel is unfolded or unfolding.
    bool open = false;
    // a0 drives the panel's size and its icon, a0 to a2 the slide of its three buttons; sw / 5
    // folded, 0 unfolded.
    std::array<Tween, 3> fold;
    // Set by the minimise button and by the move strip's "批注屏幕"; handled after all drawing of
    // the frame.
    bool minimiseRequested = false;
    bool annotationRequested = false;
    // The page indicator pill's y (bottom hides it) and the frames since the last page change,
    // counted up to 121.
    Tween pageIndicator;
    std::int32_t pageIndicatorFrames = 0;
    // Small offsets of the navigator's arrows after a press.
    Tween nudgeLeft;
    Tween nudgeRight;
    // Sizes of the four side scroll buttons in percent: upper left, lower left, upper right,
    // lower right.
    std::array<Tween, 4> sidePops = {restingTween(100), restingTween(100), restingTween(100),
                                     restingTween(100)};
    // Alpha of the veil in the board's colour that fades the board in after a restore.
    std::int32_t fade = 0;
};

// ---- Extensions, their shortcuts and the launcher ----

// One record of the file: four white-space separated tokens, so no field holds white space.
struct ExtensionRecord {
    std::string name;
    // Relative to the extensions folder; empty only in a record cut short by the end of the file.
    std::string imagePath;
    // What is opened, handed to the system's opener as it stands.
    std::string applicationPath;
    // The file's IsTag column was exactly "true": shown as a shortcut beside the toolbar.
    bool pinned = false;
};

struct ExtensionEntry {
    ExtensionRecord record;
    // The entry's own icon, the fallback icon, or none (-1: nothing is drawn): an index into
    // the list's icons.
    std::int32_t icon = -1;
};

// app.extensions.
struct ExtensionList {
    std::vector<ExtensionEntry> entries;
    // One texture per picture file, at the largest size it is drawn: the entries (and their
    // shortcuts) that show the same picture share it. Users give hundreds of entries one icon.
    std::deque<KitTexture> icons;
    // The entries came from the file, or there was no file: the launcher may write the list
    // back. False in safe mode, and when a file that exists could not be read, so that closing
    // the launcher never replaces the user's list with an empty one.
    bool writable = false;
};

// The shortcuts wait this many frames after start-up; shortcut m rises 20m frames later.
inline constexpr std::int32_t shortcutDelayFrames = 150;

struct ExtensionShortcut {
    std::string applicationPath;
    std::string name;
    // The entry's icon in app.extensions, shared with it; -1: none.
    std::int32_t icon = -1;
    // Beside the toolbar, wherever the toolbar is this frame.
    std::int32_t x = 0;
    // From the bottom row (hidden) up to bottom - G - B, and back down where it would reach
    // the page navigator.
    Tween y;
    // Percent; pops from 70 on a press.
    Tween scale = restingTween(100);
};

struct LaunchNotice {
    std::string text = "正在打开";
    bool succeeded = true;
    // The pill's y: the bottom row hides it.
    Tween y;
    // Frames since the last launch, counted up to 361; at 330 the pill goes down.
    std::int32_t frames = 0;
};

// app.shortcuts.
struct ShortcutBar {
    std::vector<ExtensionShortcut> shortcuts;
    // Frames since start-up, counted while the shortcuts rise (to 150 + 20n).
    std::int32_t frames = 0;
    LaunchNotice notice;
};

// The launcher's pictures of the board and the buffers they are read through. Each opening
// takes full-screen pictures; kept in app, every opening after the first reuses their storage,
// where new buffers each time left the allocator holding one more full-screen picture after
// every opening.
struct LauncherCaptures {
    // The window as read back, and the board's picture taken from it.
    sf::Texture readBack;
    sf::Image board;
    KitTexture plain;
    KitTexture blurred;
    // The launcher's last frame, which the closing fade starts from.
    KitTexture last;
};

// ---- Icons ----

// The icon slots, filled once and kept for the whole run (app.icons).
struct ToolIcons {
    // Pen, eraser, move, undo, more. The toolbar shows the pen tip's and the eraser shape's
    // icons in the first two places.
    std::array<KitTexture, 5> toolIcons;
    // Soft pen, hard pen, willow-leaf pen.
    std::array<KitTexture, 3> penTipIcons;
    // Square eraser, willow-leaf eraser.
    std::array<KitTexture, 2> eraserShapeIcons;
    // The virtual board's switch, erase-all.
    std::array<KitTexture, 2> eraserActionIcons;
    // Exit, the program's name, settings.
    std::array<KitTexture, 3> controlIcons;
    KitTexture minimiseIcon;
    KitTexture moveResetIcon;
    // The move strip's PDF export and "批注屏幕".
    KitTexture moveExportIcon;
    KitTexture moveAnnotateIcon;
    KitTexture openIcon;
    KitTexture pinIcon;
};
