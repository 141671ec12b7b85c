// platform.hpp: the one narrow interface between the programs and the operating system.
//
// Window lookup by title, show and bring to front, the taskbar, the asynchronous key and
// button state, the screen size and sleeping. One implementation per system (x11.cpp here);
// nothing above this layer includes a system header. The calls never throw, and a window
// that vanished in the meantime is no error.
#pragma once

#include <cstdint>
#include <string_view>

// A top-level window of the desktop; 0 is no window.
using NativeWindow = std::uint64_t;

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The primary screen in pixels.
ScreenSize screenSize();

// The first top-level window whose title equals the given UTF-8 text byte for byte, or 0.
NativeWindow findWindowByTitle(std::string_view titleUtf8);
bool windowExists(NativeWindow window);
// Shows the window if hidden or minimised, raises it and gives it the input focus.
void bringWindowToFront(NativeWindow window);

// Hides the desktop's panels behind the window (false) or lets them show again (true).
// Without a window manager there is no taskbar and nothing happens.
void setTaskbarVisible(NativeWindow window, bool visible);

enum class AsyncKey { LeftButton, RightButton, MiddleButton, Control, F10, Enter };
// Whether the key or button is down right now, whichever window has the focus.
bool asyncKeyDown(AsyncKey key);

void sleepMilliseconds(int milliseconds);
