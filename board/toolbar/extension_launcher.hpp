// extension_launcher.hpp: the extension launcher, the modal screen that the toolbar's "更多"
// opens: a blurred picture of the board, the scrolling list of every extension and a details
// pane that opens the selected one or pins and unpins it.
//
// drawControlCentre runs runExtensionLauncher at the end of a frame when the more button asked
// for it. The list's motion (drag, wheel, inertia, taps), the open animation, the row fade and
// the geometry are plain functions of LauncherView, so tests run them without a window;
// drawLauncher draws one frame of it.
#pragma once

#include "board/records/panels.hpp"
#include "board/toolbar/panel_style.hpp"
#include "kit/textures.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <string>

// The frosted backdrop's blur.
inline constexpr double launcherBlurSigma = 10.0;
// Frames that the board swallows whole after the launcher closed, so the press that closed it
// does not reach the canvas.
inline constexpr std::int32_t launcherCooldownFrames = 30;

// One run of the launcher.
struct LauncherView {
    // The open animation: its frame (d) and the panel's size in percent of the screen (f).
    std::int32_t openFrame = 0;
    float size = 100.0f;
    // The list's scroll offset (e) and velocity (v), in pixels.
    std::int32_t scroll = 0;
    std::int32_t velocity = 0;
    // Frames the pointer has been held down in the list, up to 50; a release after 1 to 14 of
    // them is a tap.
    std::int32_t holdFrames = 0;
    // The pointer's y in the last held frame; 0 when not dragging.
    std::int32_t lastPointerY = 0;
    // The row that a tap landed on this frame, and the selected row; -1 is none.
    std::int32_t tappedRow = -1;
    std::int32_t selectedRow = -1;
};

struct LauncherRect {
    float x = 0;
    float y = 0;
    float w = 0;
    float h = 0;
};

// The frame's pointer as the list reads it.
struct LauncherPointer {
    sf::Vector2i position;
    // The press flag or the left button (mouse or first contact) held.
    bool down = false;
    // Where the frame's press happened (0: the frame has none): a drag starts there, so what the
    // finger moved before the frame took its touch scrolls too.
    std::int32_t pressY = 0;
    // The wheel this frame, 120 a notch.
    std::int32_t wheel = 0;
};

// Row height a = bottom / 15 and gap gr = bottom / 100.
std::int32_t launcherRowHeight(const PanelLayout& layout);
std::int32_t launcherRowGap(const PanelLayout& layout);

// One frame of the open animation: f goes from 100 to 85 over 20 frames (easeOutPower 5),
// half the animation step a frame with animations off.
void advanceLauncherOpening(LauncherView& view, std::int32_t animationStep);
// The main panel, the list area within it, one row, and the row's "打开" area.
LauncherRect launcherPanelRect(const PanelLayout& layout, const LauncherView& view);
LauncherRect launcherListArea(const PanelLayout& layout, const LauncherView& view);
LauncherRect launcherRowRect(const PanelLayout& layout, const LauncherView& view, std::int32_t row);
LauncherRect launcherRowOpenRect(const PanelLayout& layout, const LauncherView& view, std::int32_t row);
// The details pane's "打开链接" and pin lines.
LauncherRect launcherDetailsOpenRect(const PanelLayout& layout, const LauncherView& view);
LauncherRect launcherDetailsPinRect(const PanelLayout& layout, const LauncherView& view);
// How wide a name may be drawn: in a row from its text to the pin mark, and in the details
// pane within the pane's margins. Longer names end in "…".
float launcherRowNameWidth(const PanelLayout& layout);
float launcherDetailsNameWidth(const PanelLayout& layout);
// Edges included.
bool launcherRectHolds(const LauncherRect& rect, sf::Vector2i point);

// One frame of the list under the pointer: drag (the hold counter, the offset following the
// pointer, the velocity of the last move), taps on rows (a release after 1 to 14 held frames),
// the wheel, the inertia and the scroll limits. Only a pointer inside the list area drags,
// taps or scrolls; the inertia and the limits run every frame.
void followLauncherPointer(LauncherView& view, const PanelLayout& layout, const LauncherPointer& pointer,
                           std::int32_t rowCount);
// The row's opacity, 0 to 255: rows fade out over two row heights at the top and the bottom of
// the panel.
std::int32_t launcherRowAlpha(const PanelLayout& layout, const LauncherView& view, std::int32_t row);

// Opens an extension's target with the desktop's opener for it, as one argument, never through
// a shell. False when it could not be opened.
bool openExtension(const std::string& applicationPath);

// The plain and the blurred picture of the board (all of it but the lowest row), from one
// capture of the window.
bool captureLauncherBackdrop(const sf::RenderWindow& window, LauncherCaptures& captures);
// The launcher's last frame, in the same bounds.
bool captureLauncherLastFrame(const sf::RenderWindow& window, LauncherCaptures& captures);

// One frame of the launcher after its list has followed the pointer: the blurred backdrop, the
// panel, the rows and the details pane, and their presses: a tap on a row selects it or, on
// its "打开", opens it; the details pane opens the selected extension or toggles its pin. True
// when a press landed outside the main panel (the launcher closes).
bool drawLauncher(LauncherView& view, const KitTexture& backdrop, KitTexture& openIcon, KitTexture& pinIcon,
                  sf::RenderTarget& target);

// The modal launcher over the board, with the toolbar's open and pin icons: returns when it
// was closed (a press outside its panel, or a close request), after its fade, with the list
// written back and the board's input cooled down.
void runExtensionLauncher(sf::RenderWindow& window, KitTexture& openIcon, KitTexture& pinIcon);
