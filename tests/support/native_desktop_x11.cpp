// native_desktop_x11.cpp: plain X windows and XTEST input for the platform layer's tests, on a
// connection of their own to the test's X server.
#include "tests/support/native_desktop.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

namespace {

// Holds the single X connection that the functions here share, opened on first use from the
// DISPLAY setting and kept for the rest of the process. A failed open is remembered as null, and
// each function then returns 0, false or nothing. Requests are buffered by Xlib, so the functions
// that change something finish with XSync() or, for a new window, by waiting for its event.
Display* connection() {
    static Display* display = XOpenDisplay(nullptr);
    return display;
}

} // namespace

NativeWindow openPlainWindow(std::string_view titleUtf8) {
    Display* display = connection();
    if (display == nullptr) return 0;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 200, 100, 0, 0, 0);
    // The title as SFML sets it: UTF-8 in _NET_WM_NAME.
    const std::string title(titleUtf8);
    // Format 8 means the property is a run of bytes and the length is passed along, so no
    // terminator is stored.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // The events must be selected before mapping; otherwise MapNotify might not be reported and
    // the loop below would wait forever.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    // A window takes the focus only once it is viewable.
    XEvent event{};
    // Other structure events, such as a move or a new parent from the window manager, can come
    // first and are dropped.
    do
        XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    return window;
}

void closePlainWindow(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr || window == 0) return;
    XDestroyWindow(display, window);
    // Waits until the server has processed the request, so the window is gone on return.
    XSync(display, False);
}

bool plainWindowHasFocus(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr) return false;
    Window focus = 0;
    int revert = 0;
    // This is a round trip to the server, and the comparison is exact: focus on a child or on the
    // root counts as false.
    XGetInputFocus(display, &focus, &revert);
    return focus == window;
}

void movePointerTo(int x, int y) {
    Display* display = connection();
    if (display == nullptr) return;
    // Screen -1 stands for the screen the pointer is on.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
}

void sendDeviceKey(DeviceKey key, bool down) {
    Display* display = connection();
    if (display == nullptr) return;
    const Bool press = down ? True : False;
    switch (key) {
    case DeviceKey::LeftButton:
        // X numbers the buttons 1 left, 2 middle and 3 right.
        XTestFakeButtonEvent(display, 1, press, CurrentTime);
        break;
    case DeviceKey::MiddleButton:
        XTestFakeButtonEvent(display, 2, press, CurrentTime);
        break;
    case DeviceKey::RightButton:
        XTestFakeButtonEvent(display, 3, press, CurrentTime);
        break;
    case DeviceKey::LeftControl:
        // Keycodes depend on the keyboard mapping, so each is looked up from its keysym.
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Control_L), press, CurrentTime);
        break;
    case DeviceKey::RightControl:
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Control_R), press, CurrentTime);
        break;
    case DeviceKey::F10:
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_F10), press, CurrentTime);
        break;
    case DeviceKey::Return:
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_Return), press, CurrentTime);
        break;
    }
    XSync(display, False);
}
