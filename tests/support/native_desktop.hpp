// native_desktop.hpp: plain windows and real device input of the operating system, made without
// the platform layer, so the layer's tests check it against what the system itself says.
// One implementation per system (native_desktop_x11.cpp, native_desktop_win32.cpp), like the
// layer's own. Used by tests/unit/platform_test.cpp.
#pragma once

#include "platform/platform.hpp"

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

// The pointer as the mouse would move it, to a point of the screen.
void movePointerTo(int x, int y);
// Buttons and keys as the devices would press and release them.
enum class DeviceKey { LeftButton, MiddleButton, RightButton, LeftControl, RightControl, F10, Return };
void sendDeviceKey(DeviceKey key, bool down);
