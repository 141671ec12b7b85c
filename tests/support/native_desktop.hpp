// native_desktop.hpp: plain windows and real device input of the operating system, made without
// the platform layer, so the layer's tests check it against what the system itself says.
// One implementation per system (native_desktop_x11.cpp, native_desktop_win32.cpp), like the
// layer's own. Used by tests/unit/platform_test.cpp and the pattern window program of the
// end-to-end tests (pattern_window.cpp).
#pragma once

#include "platform/platform.hpp"

#include <cstdint>
#include <string_view>

// A shown top-level window of 200 x 100 pixels with the given UTF-8 title, 0 when none was made.
NativeWindow openPlainWindow(std::string_view titleUtf8);
void closePlainWindow(NativeWindow window);
// Whether the window holds the input focus, once what the desktop sent it has been handled.
bool plainWindowHasFocus(NativeWindow window);

#ifdef _WIN32
// A shown stand-in for the shell's taskbar: a plain window of its class, "Shell_TrayWnd".
NativeWindow openStandInTaskbar();
bool plainWindowVisible(NativeWindow window);
#endif

// The four quarters of a pattern window, left to right along the top, then along the bottom:
// red, green, blue and yellow, far from the board's colours and from one another.
struct PatternColour {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};
inline constexpr PatternColour patternColours[4] = {
    {220, 40, 40}, {40, 200, 60}, {40, 80, 220}, {230, 200, 40}};
// A shown window without a frame, at (x, y) of the screen and of the given size, whose quarters
// show the pattern's colours; 0 when none was made.
NativeWindow openPatternWindow(int x, int y, int width, int height);
// Answers what the desktop asks of the windows made here (repaints), until the process is killed.
[[noreturn]] void serveWindowsForever();

// The pointer as the mouse would move it, to a point of the screen.
void movePointerTo(int x, int y);
// Buttons and keys as the devices would press and release them.
enum class DeviceKey { LeftButton, MiddleButton, RightButton, LeftControl, RightControl, F10, Return };
void sendDeviceKey(DeviceKey key, bool down);
