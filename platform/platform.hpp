// platform.hpp: the one narrow interface between the programs and the operating system.
//
// Window lookup by title, show and bring to front, the taskbar, keeping a window on top and its
// frame colours, the asynchronous key and button state, the screen size, event sounds and
// sleeping. One implementation per system (x11.cpp here);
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

// Keeps the window above every other window of the desktop (the dialogs, the colour picker).
void setWindowAlwaysOnTop(NativeWindow window);
// Whether the window is minimised (iconic).
bool windowMinimised(NativeWindow window);

// Red, green and blue of a window frame's colour.
struct FrameColor {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
};
// Colours the window's border and title bar, and lays the desktop's translucent (acrylic)
// backdrop under the whole client area, which then shows through wherever the window is drawn
// transparent. False where the desktop draws no such frames or backdrops; nothing changes then.
bool setWindowFrameColors(NativeWindow window, FrameColor border, FrameColor caption);
bool setWindowBackdrop(NativeWindow window);

// The desktop's event sounds: the default beep, the exclamation, the critical stop. They play
// asynchronously, so the call returns at once; where no sound server answers nothing is heard.
enum class SystemSound { Default, Exclamation, Hand };
void playSystemSound(SystemSound sound);
