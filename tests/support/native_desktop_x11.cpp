// native_desktop_x11.cpp: plain X windows and XTEST input for the platform layer's tests, on a
// connection of their own to the test's X server.
#include "tests/support/native_desktop.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <string>

namespace {

// Opens windows and injects input over one X connection, opened on first use and kept until the
// process ends, since the server destroys a client's windows when its connection closes. If it
// cannot be opened it stays null: the openers then return 0 and the input calls do nothing. Xlib
// buffers requests, so the functions end by waiting for the server, through XSync, a query's
// answer or the window's MapNotify, and the caller finds the change already made.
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
    // Format 8 means the length is counted in bytes, not characters.
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False),
                    XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    // Selected before mapping; otherwise MapNotify might not be reported and the loop below would
    // wait for good.
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    // A window takes the focus only once it is viewable.
    XEvent event{};
    // Blocks for this window's structure events and drops those that come before MapNotify; events
    // of other windows stay queued.
    do
        XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    return window;
}

NativeWindow openPatternWindow(int x, int y, int width, int height) {
    Display* display = connection();
    if (display == nullptr || width < 2 || height < 2) return 0;
    // Override-redirect: no window manager moves it or puts a frame around it.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    // Only the attributes named in the mask are read, here the override-redirect flag. Depth and
    // visual come from the root window.
    const Window window =
        XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                      static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWOverrideRedirect, &attributes);
    // Each quarter is a child whose background the server paints itself, so nothing here has
    // to answer exposures.
    const Colormap colours = DefaultColormap(display, DefaultScreen(display));
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const PatternColour& c = patternColours[quarter];
        XColor colour{};
        // X colour channels have 16 bits: 257 is 65535 / 255, so 0 to 255 spans the full range,
        // and 220 becomes 56540.
        colour.red = static_cast<unsigned short>(c.r * 257);
        colour.green = static_cast<unsigned short>(c.g * 257);
        colour.blue = static_cast<unsigned short>(c.b * 257);
        // Fills in colour.pixel, the value that the child's background needs.
        XAllocColor(display, colours, &colour);
        // Quarter 3 of a 101 x 51 window starts at (50, 25) and is 51 x 26: the right and bottom
        // quarters take the odd pixel.
        const int left = quarter % 2 == 0 ? 0 : halfWidth;
        const int top = quarter < 2 ? 0 : halfHeight;
        const int w = quarter % 2 == 0 ? halfWidth : width - halfWidth;
        const int h = quarter < 2 ? halfHeight : height - halfHeight;
        const Window part = XCreateSimpleWindow(display, window, left, top, static_cast<unsigned>(w),
                                                static_cast<unsigned>(h), 0, 0, colour.pixel);
        // A mapped child stays unseen until its parent is mapped, so all four quarters appear
        // together with the window.
        XMapWindow(display, part);
    }
    XSelectInput(display, window, StructureNotifyMask);
    XMapRaised(display, window);
    XEvent event{};
    do
        XWindowEvent(display, window, StructureNotifyMask, &event);
    while (event.type != MapNotify);
    XSync(display, False);
    return window;
}

void serveWindowsForever() {
    // The server paints the windows' backgrounds itself: there is nothing to answer but to stay.
    Display* display = connection();
    // XNextEvent sleeps until an event comes, so staying costs no processor time; the events are
    // dropped, and the open connection keeps the windows alive.
    for (XEvent event{};;)
        XNextEvent(display, &event);
}

void closePlainWindow(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr || window == 0) return;
    XDestroyWindow(display, window);
    XSync(display, False);
}

bool plainWindowHasFocus(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr) return false;
    Window focus = 0;
    int revert = 0;
    // The query is answered after the requests sent before it on this connection. Only an exact
    // match counts: focus on a child of the window gives false.
    XGetInputFocus(display, &focus, &revert);
    return focus == window;
}

void movePointerTo(int x, int y) {
    Display* display = connection();
    if (display == nullptr) return;
    // The -1 keeps the pointer on its current screen. The last argument of the XTEST calls is a
    // delay, and CurrentTime is 0, so the event is sent at once.
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XSync(display, False);
}

void sendDeviceKey(DeviceKey key, bool down) {
    Display* display = connection();
    if (display == nullptr) return;
    const Bool press = down ? True : False;
    switch (key) {
    case DeviceKey::LeftButton:
        XTestFakeButtonEvent(display, 1, press, CurrentTime);
        break;
    case DeviceKey::MiddleButton:
        XTestFakeButtonEvent(display, 2, press, CurrentTime);
        break;
    case DeviceKey::RightButton:
        XTestFakeButtonEvent(display, 3, press, CurrentTime);
        break;
    case DeviceKey::LeftControl:
        // XTEST takes keycodes, which depend on the server's keyboard map, so each key is looked
        // up by its keysym.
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
    // Returns once the server has processed the event, though the program that receives it may not
    // have handled it yet.
    XSync(display, False);
}
