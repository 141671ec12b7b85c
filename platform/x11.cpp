// x11.cpp: the platform layer on X11.
//
// The layer keeps one connection of its own to the X server, opened on first use and kept for
// the whole run, so it never disturbs the connection SFML draws through. The process's X error
// handler (initialisePlatform) counts the errors of that connection and ignores every other:
// a window may vanish between two calls, and Xlib's default handler would end the program for
// that. Requests that may fail run inside a trap that reads the count.
#include "platform/platform.hpp"

#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XInput2.h>
#include <X11/keysym.h>
#include <canberra.h>
#include <poll.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Connection and error trap

std::atomic<Display*> layerDisplay = nullptr;
std::atomic<unsigned long> layerErrors = 0;

// Errors of any connection of the process arrive here; those of SFML's connection (a property
// of a window that is gone, read while a window is made) are ignored like the layer's own.
int countError(Display* display, XErrorEvent*) {
    if (display == layerDisplay.load()) layerErrors.fetch_add(1);
    return 0;
}

Display* connection() {
    static Display* display = [] {
        // Also where a program did not call initialisePlatform first (the tests).
        XSetErrorHandler(countError);
        Display* opened = XOpenDisplay(nullptr);
        layerDisplay = opened;
        return opened;
    }();
    return display;
}

// Runs the requests of `body`; true when none of them failed. The first sync collects the
// errors of earlier requests, the second those of the body's.
template <typename Body>
bool trapped(Display* display, Body body) {
    XSync(display, False);
    const unsigned long before = layerErrors.load();
    body();
    XSync(display, False);
    return layerErrors.load() == before;
}

Atom atom(Display* display, const char* name) {
    return XInternAtom(display, name, False);
}

// The bytes of a window property, empty when it is missing.
std::vector<unsigned char> property(Display* display, Window window, Atom name, Atom type, int& format,
                                    unsigned long& items) {
    std::vector<unsigned char> bytes;
    Atom actualType = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    format = 0;
    items = 0;
    trapped(display, [&] {
        if (XGetWindowProperty(display, window, name, 0, 1 << 20, False, type, &actualType, &format, &items,
                               &remaining, &data) != Success)
            data = nullptr;
    });
    if (data != nullptr) {
        // Xlib hands 32-bit items out as longs.
        const std::size_t unit = format == 32 ? sizeof(long) : static_cast<std::size_t>(format / 8);
        bytes.assign(data, data + items * unit);
        XFree(data);
    } else {
        items = 0;
    }
    return bytes;
}

std::vector<Window> windowList(Display* display, Window window, Atom name) {
    int format = 0;
    unsigned long items = 0;
    const auto bytes = property(display, window, name, XA_WINDOW, format, items);
    std::vector<Window> windows;
    if (format != 32) return windows;
    for (unsigned long i = 0; i < items; ++i) {
        long value = 0;
        std::memcpy(&value, bytes.data() + i * sizeof(long), sizeof(long));
        windows.push_back(static_cast<Window>(value));
    }
    return windows;
}

// A window manager that follows the desktop conventions announces itself on the root window.
bool windowManagerRuns(Display* display) {
    const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
    const auto onRoot = windowList(display, DefaultRootWindow(display), check);
    if (onRoot.empty()) return false;
    const auto onChild = windowList(display, onRoot.front(), check);
    return !onChild.empty() && onChild.front() == onRoot.front();
}

std::string windowTitle(Display* display, Window window) {
    int format = 0;
    unsigned long items = 0;
    auto bytes =
        property(display, window, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), format, items);
    if (format != 8) bytes = property(display, window, XA_WM_NAME, AnyPropertyType, format, items);
    if (format != 8) return {};
    return std::string(bytes.begin(), bytes.end());
}

// Top-level windows: the window manager's client list when a live window manager keeps one,
// else the root's children and one level below them (where a window manager without the list
// puts frames). A killed window manager leaves its list behind, naming windows of its time.
std::vector<Window> topLevelWindows(Display* display) {
    const Window root = DefaultRootWindow(display);
    std::vector<Window> windows;
    if (windowManagerRuns(display)) windows = windowList(display, root, atom(display, "_NET_CLIENT_LIST"));
    if (!windows.empty()) return windows;
    auto children = [&](Window parent) {
        std::vector<Window> found;
        Window rootReturn = 0;
        Window parentReturn = 0;
        Window* list = nullptr;
        unsigned int count = 0;
        trapped(display, [&] {
            if (XQueryTree(display, parent, &rootReturn, &parentReturn, &list, &count) == 0) list = nullptr;
        });
        if (list != nullptr) {
            found.assign(list, list + count);
            XFree(list);
        }
        return found;
    };
    for (Window top : children(root)) {
        windows.push_back(top);
        for (Window inner : children(top))
            windows.push_back(inner);
    }
    return windows;
}

void sendRootMessage(Display* display, Window window, Atom type, long a, long b, long c) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    event.xclient.data.l[0] = a;
    event.xclient.data.l[1] = b;
    event.xclient.data.l[2] = c;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Start and end

void initialisePlatform() {
    XInitThreads();
    XSetErrorHandler(countError);
}

bool claimSingleInstance(std::string_view name) {
    Display* display = connection();
    if (display == nullptr) return true;
    // A selection of the display, owned by a window of the layer's connection: the server drops
    // the claim when the process ends, however it ends.
    const Atom selection = atom(display, ("_TIVSLATE_INSTANCE_" + std::string(name)).c_str());
    const Window root = DefaultRootWindow(display);
    const Window owner = XCreateWindow(display, root, -1, -1, 1, 1, 0, 0, InputOnly, nullptr, 0, nullptr);
    // With the server grabbed no other client runs between the test and the claim, so of two
    // starts at the same moment exactly one finds the selection free.
    XGrabServer(display);
    const bool free = XGetSelectionOwner(display, selection) == 0;
    if (free) XSetSelectionOwner(display, selection, owner, CurrentTime);
    XUngrabServer(display);
    XSync(display, False);
    if (!free) XDestroyWindow(display, owner);
    return free;
}

// -------------------------------------------------------------------------------------------------
// Screen and windows

ScreenSize screenSize() {
    Display* display = connection();
    if (display == nullptr) return {};
    const int screen = DefaultScreen(display);
    return {DisplayWidth(display, screen), DisplayHeight(display, screen)};
}

ScreenPicture captureScreen() {
    ScreenPicture picture;
    Display* display = connection();
    if (display == nullptr) {
        picture.failure = "no X display to take the screen from";
        return picture;
    }
    const int screen = DefaultScreen(display);
    const auto width = static_cast<unsigned int>(DisplayWidth(display, screen));
    const auto height = static_cast<unsigned int>(DisplayHeight(display, screen));
    XImage* image = nullptr;
    trapped(display, [&] {
        image = XGetImage(display, RootWindow(display, screen), 0, 0, width, height, AllPlanes, ZPixmap);
    });
    if (image == nullptr) {
        picture.failure = "the X server refused the picture of its root window";
        return picture;
    }
    // The masks say where each colour lies in a pixel, whatever the depth of the visual.
    struct Channel {
        unsigned long mask = 0;
        int shift = 0;
        unsigned long top = 0;
    };
    auto channel = [](unsigned long mask) {
        Channel c{mask, 0, 0};
        while (mask != 0 && (mask & 1ul) == 0) {
            mask >>= 1;
            ++c.shift;
        }
        c.top = mask;
        return c;
    };
    const Channel channels[3] = {channel(image->red_mask), channel(image->green_mask),
                                 channel(image->blue_mask)};
    if (channels[0].top == 0 || channels[1].top == 0 || channels[2].top == 0) {
        XDestroyImage(image);
        picture.failure = "the root window's visual has no true colours";
        return picture;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    picture.rgba.resize(std::size_t{width} * height * 4);
    std::uint8_t* out = picture.rgba.data();
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, static_cast<int>(x), static_cast<int>(y));
            for (const Channel& c : channels)
                *out++ = static_cast<std::uint8_t>(((pixel & c.mask) >> c.shift) * 255 / c.top);
            *out++ = 255;
        }
    XDestroyImage(image);
    return picture;
}

NativeWindow findWindowByTitle(std::string_view titleUtf8) {
    Display* display = connection();
    if (display == nullptr) return 0;
    for (Window window : topLevelWindows(display))
        if (windowTitle(display, window) == titleUtf8) return window;
    return 0;
}

bool windowExists(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr || window == 0) return false;
    XWindowAttributes attributes{};
    bool found = false;
    trapped(display, [&] { found = XGetWindowAttributes(display, window, &attributes) != 0; });
    return found;
}

void bringWindowToFront(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr || window == 0) return;
    const bool managed = windowManagerRuns(display);
    trapped(display, [&] {
        XMapRaised(display, window);
        if (managed) {
            // Source 2: a request on the user's behalf, which window managers do not refuse.
            sendRootMessage(display, window, atom(display, "_NET_ACTIVE_WINDOW"), 2, CurrentTime, 0);
        }
    });
    if (!managed) {
        // Without a window manager nobody else hands out the focus; a window that is not yet
        // viewable refuses it, and the next call tries again.
        trapped(display, [&] { XSetInputFocus(display, window, RevertToPointerRoot, CurrentTime); });
    }
}

void setTaskbarVisible(NativeWindow window, bool visible) {
    // Only a change goes to the window manager; the frame loops call this every frame.
    static NativeWindow lastWindow = 0;
    static bool lastVisible = true;
    if (window == lastWindow && visible == lastVisible) return;
    lastWindow = window;
    lastVisible = visible;
    Display* display = connection();
    if (display == nullptr || window == 0 || !windowManagerRuns(display)) return;
    const long action = visible ? 0 : 1; // _NET_WM_STATE_REMOVE or _NET_WM_STATE_ADD
    trapped(display, [&] {
        sendRootMessage(display, window, atom(display, "_NET_WM_STATE"), action,
                        static_cast<long>(atom(display, "_NET_WM_STATE_FULLSCREEN")),
                        static_cast<long>(atom(display, "_NET_WM_STATE_ABOVE")));
    });
}

void setWindowTitle(NativeWindow window, std::string_view titleUtf8) {
    Display* display = connection();
    if (display == nullptr || window == 0) return;
    trapped(display, [&] {
        XChangeProperty(display, window, atom(display, "_NET_WM_NAME"), atom(display, "UTF8_STRING"), 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(titleUtf8.data()),
                        static_cast<int>(titleUtf8.size()));
    });
}

void setWindowAlwaysOnTop(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr || window == 0) return;
    if (!windowManagerRuns(display)) {
        // Without a window manager stacking is ours alone: raise it above what is there now.
        trapped(display, [&] { XRaiseWindow(display, window); });
        return;
    }
    trapped(display, [&] {
        sendRootMessage(display, window, atom(display, "_NET_WM_STATE"), 1,
                        static_cast<long>(atom(display, "_NET_WM_STATE_ABOVE")), 0);
    });
}

bool windowMinimised(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr || window == 0) return false;
    const Atom wmState = atom(display, "WM_STATE");
    int format = 0;
    unsigned long items = 0;
    const std::vector<unsigned char> state = property(display, window, wmState, wmState, format, items);
    if (format != 32 || items < 1) return false;
    long value = 0;
    std::memcpy(&value, state.data(), sizeof value);
    return value == IconicState;
}

void iconifyWindow(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr || window == 0) return;
    // A request to the window manager; where none runs it goes unanswered.
    trapped(display, [&] { XIconifyWindow(display, window, DefaultScreen(display)); });
}

// A colour key needs a compositing window manager that honours one; X11 offers none of its own.
bool setWindowBlackTransparent(NativeWindow, bool) {
    return false;
}

// X11 has no frame colours of the application's choice and no backdrop material: the window
// keeps the window manager's frame and its own background.
bool setWindowFrameColors(NativeWindow, FrameColor, FrameColor) {
    return false;
}
bool setWindowCaptionTextColor(NativeWindow, FrameColor) {
    return false;
}
bool setWindowBackdrop(NativeWindow) {
    return false;
}
bool setWindowBorderColor(NativeWindow, FrameColor) {
    return false;
}
bool setWindowRoundCorners(NativeWindow) {
    return false;
}

// The X input methods attach to SFML's own input context, which composes nothing for the keys
// the programs read; there is nothing to detach.
void detachInputMethod(NativeWindow) {}

// -------------------------------------------------------------------------------------------------
// Keys, buttons and time

namespace {

std::uint32_t keyBit(AsyncKey key) {
    return 1u << static_cast<unsigned>(key);
}

std::uint32_t buttonsDown(unsigned int mask) {
    std::uint32_t keys = 0;
    if ((mask & Button1Mask) != 0) keys |= keyBit(AsyncKey::LeftButton);
    if ((mask & Button2Mask) != 0) keys |= keyBit(AsyncKey::MiddleButton);
    if ((mask & Button3Mask) != 0) keys |= keyBit(AsyncKey::RightButton);
    return keys;
}

// The keyboard keys among the AsyncKeys; the keycodes come from Xlib's cached keyboard map.
std::uint32_t keyboardKeysDown(Display* display) {
    char keys[32] = {};
    XQueryKeymap(display, keys);
    auto down = [&](KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        return code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0;
    };
    std::uint32_t result = 0;
    if (down(XK_Control_L) || down(XK_Control_R)) result |= keyBit(AsyncKey::Control);
    if (down(XK_F10)) result |= keyBit(AsyncKey::F10);
    if (down(XK_Return) || down(XK_KP_Enter)) result |= keyBit(AsyncKey::Enter);
    return result;
}

} // namespace

bool asyncKeyDown(AsyncKey key) {
    return isDown(readDesktopInput(0), key);
}

DesktopInput readDesktopInput(NativeWindow window) {
    DesktopInput input;
    Display* display = connection();
    if (display == nullptr) return input;
    // Three requests with replies, and nothing else: the pointer with the button mask, the
    // keyboard and the focus.
    Window rootReturn = 0;
    Window childReturn = 0;
    int rootX = 0, rootY = 0;
    unsigned int mask = 0;
    const Window relativeTo = window != 0 ? static_cast<Window>(window) : DefaultRootWindow(display);
    XQueryPointer(display, relativeTo, &rootReturn, &childReturn, &rootX, &rootY, &input.pointerX,
                  &input.pointerY, &mask);
    input.keysDown = buttonsDown(mask) | keyboardKeysDown(display);
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    input.windowFocused = window != 0 && focus == static_cast<Window>(window);
    return input;
}

// -------------------------------------------------------------------------------------------------
// Touch

namespace {

// The XInput extension of the layer's connection, asked for on the first enableTouchMessages.
struct TouchSource {
    bool versionAsked = false;
    bool touchAvailable = false;
    // The raw input of every device, asked for on the root window by the first waitForInput.
    bool rawInputSelected = false;
    // Raw input that the reading of the exposures or the touch messages took from the connection
    // since the last wait: it may have come after the frame read the pointer, and then ends the
    // next wait at once.
    bool inputTaken = false;
    int opcode = -1;
    // Per touch device: how many pixels one unit of its "Abs MT Touch Major" valuator spans,
    // and that valuator's number (-1 where the device has none).
    struct Device {
        int majorValuator = -1;
        double pixelsPerUnit = 0.0;
    };
    std::map<int, Device> devices;
    // Messages read from the connection for windows other than the one asked about.
    std::vector<std::pair<Window, TouchMessage>> pending;
    // The windows whose uncovering the layer watches, and those uncovered since they were last
    // asked about.
    std::vector<Window> watched;
    std::vector<Window> uncovered;
};

TouchSource& touchSource() {
    static TouchSource source;
    return source;
}

// The contact height valuator of a device and its scale: the touch axes span the screen, so
// one unit of the vertical axis is screen height / axis range pixels, and the contact height
// is given in the same units.
TouchSource::Device describeDevice(Display* display, int deviceId) {
    TouchSource::Device device;
    int count = 0;
    XIDeviceInfo* info = nullptr;
    trapped(display, [&] { info = XIQueryDevice(display, deviceId, &count); });
    if (info == nullptr) return device;
    const Atom major = atom(display, "Abs MT Touch Major");
    const Atom positionY = atom(display, "Abs MT Position Y");
    double yRange = 0.0;
    for (int i = 0; i < info->num_classes; ++i) {
        if (info->classes[i]->type != XIValuatorClass) continue;
        const auto* valuator = reinterpret_cast<const XIValuatorClassInfo*>(info->classes[i]);
        if (valuator->label == major) device.majorValuator = valuator->number;
        if (valuator->label == positionY) yRange = valuator->max - valuator->min;
    }
    XIFreeDeviceInfo(info);
    const int height = DisplayHeight(display, DefaultScreen(display));
    device.pixelsPerUnit = yRange > 0.0 ? height / yRange : 1.0;
    return device;
}

float contactHeight(Display* display, const XIDeviceEvent& event) {
    TouchSource& source = touchSource();
    auto known = source.devices.find(event.sourceid);
    if (known == source.devices.end())
        known = source.devices.emplace(event.sourceid, describeDevice(display, event.sourceid)).first;
    const TouchSource::Device& device = known->second;
    if (device.majorValuator < 0 || !XIMaskIsSet(event.valuators.mask, device.majorValuator)) return 0.0f;
    // The event carries values only for the valuators its mask names, in order.
    int index = 0;
    for (int v = 0; v < device.majorValuator; ++v)
        if (XIMaskIsSet(event.valuators.mask, v)) ++index;
    return static_cast<float>(event.valuators.values[index] * device.pixelsPerUnit);
}

// Reads every event that arrived on the connection, keeps the touch messages and the uncovered
// windows among them, and tells whether there was any event at all (the raw input that wakes
// waitForInput, or an uncovering, which the next frame draws over).
bool readTouchEvents(Display* display) {
    TouchSource& source = touchSource();
    bool any = false;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        any = true;
        if (event.type == Expose) {
            if (std::find(source.uncovered.begin(), source.uncovered.end(), event.xexpose.window) ==
                source.uncovered.end())
                source.uncovered.push_back(event.xexpose.window);
            continue;
        }
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != source.opcode ||
            !XGetEventData(display, &cookie))
            continue;
        // The raw events that wake waitForInput are smaller records: only the three touch
        // kinds are device events.
        const bool wanted =
            cookie.evtype == XI_TouchBegin || cookie.evtype == XI_TouchUpdate || cookie.evtype == XI_TouchEnd;
        if (!wanted) {
            XFreeEventData(display, &cookie);
            continue;
        }
        const auto* touch = static_cast<const XIDeviceEvent*>(cookie.data);
        TouchMessage message;
        message.id = static_cast<std::uint32_t>(touch->detail);
        message.phase = cookie.evtype == XI_TouchBegin    ? TouchPhase::Began
                        : cookie.evtype == XI_TouchUpdate ? TouchPhase::Moved
                                                          : TouchPhase::Ended;
        message.x = static_cast<int>(touch->event_x);
        message.y = static_cast<int>(touch->event_y);
        message.contactHeight = contactHeight(display, *touch);
        source.pending.emplace_back(touch->event, message);
        XFreeEventData(display, &cookie);
    }
    return any;
}

// True where the server speaks XInput 2.2, asked once: a connection states the version it
// speaks once.
bool xinputAvailable(Display* display) {
    TouchSource& source = touchSource();
    if (!source.versionAsked) {
        source.versionAsked = true;
        int event = 0, error = 0;
        int major = 2, minor = 2;
        source.touchAvailable = XQueryExtension(display, "XInputExtension", &source.opcode, &event, &error) &&
                                XIQueryVersion(display, &major, &minor) == Success &&
                                (major > 2 || (major == 2 && minor >= 2));
    }
    return source.touchAvailable;
}

} // namespace

bool enableTouchMessages(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr || window == 0) return false;
    if (!xinputAvailable(display)) return false;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_TouchBegin);
    XISetMask(bits, XI_TouchUpdate);
    XISetMask(bits, XI_TouchEnd);
    // Master devices only: with every device each touch would arrive twice.
    XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
    return trapped(display, [&] { XISelectEvents(display, static_cast<Window>(window), &mask, 1); });
}

void takeTouchMessages(NativeWindow window, std::vector<TouchMessage>& messages) {
    Display* display = connection();
    TouchSource& source = touchSource();
    if (display == nullptr || !source.touchAvailable) return;
    if (readTouchEvents(display)) source.inputTaken = true;
    auto forWindow = [window](const auto& entry) { return entry.first == static_cast<Window>(window); };
    for (const auto& entry : source.pending)
        if (forWindow(entry)) messages.push_back(entry.second);
    std::erase_if(source.pending, forWindow);
}

bool takeWindowUncovered(NativeWindow window) {
    Display* display = connection();
    if (display == nullptr || window == 0) return false;
    TouchSource& source = touchSource();
    const auto handle = static_cast<Window>(window);
    if (std::find(source.watched.begin(), source.watched.end(), handle) == source.watched.end()) {
        // The layer's own connection asks for the window's exposures beside SFML's, which keeps
        // them to itself: every client that asks gets them.
        source.watched.push_back(handle);
        trapped(display, [&] { XSelectInput(display, handle, ExposureMask); });
    }
    // The frame asks here just after it read the pointer: raw input that came in between is the
    // next wait's to see.
    if (readTouchEvents(display)) source.inputTaken = true;
    const auto found = std::find(source.uncovered.begin(), source.uncovered.end(), handle);
    if (found == source.uncovered.end()) return false;
    source.uncovered.erase(found);
    return true;
}

void sleepMilliseconds(int milliseconds) {
    if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

namespace {

using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

// Mesa's copy of a part of the back buffer (its software renderer has it); none where the
// server's GLX lacks the extension.
CopySubBuffer copySubBuffer(Display* display) {
    static const CopySubBuffer copy = [display]() -> CopySubBuffer {
        const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
        if (extensions == nullptr || std::strstr(extensions, "GLX_MESA_copy_sub_buffer") == nullptr)
            return nullptr;
        return reinterpret_cast<CopySubBuffer>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    }();
    return copy;
}

} // namespace

bool presentWindowArea(int x, int y, int width, int height) {
    Display* display = glXGetCurrentDisplay();
    const GLXDrawable drawable = glXGetCurrentDrawable();
    if (display == nullptr || drawable == 0 || width <= 0 || height <= 0) return false;
    const CopySubBuffer copy = copySubBuffer(display);
    if (copy == nullptr) return false;
    // The copy flushes the context's drawing first.
    copy(display, drawable, x, y, width, height);
    return true;
}

bool waitForInput(int milliseconds) {
    Display* display = connection();
    if (display == nullptr || !xinputAvailable(display)) {
        sleepMilliseconds(milliseconds);
        return false;
    }
    TouchSource& source = touchSource();
    if (!source.rawInputSelected) {
        // Raw events on the root window reach every client that asks, unlike a window's button
        // presses, which SFML's connection holds for the board's window.
        source.rawInputSelected = true;
        unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
        for (const int type : {XI_RawMotion, XI_RawButtonPress, XI_RawButtonRelease, XI_RawKeyPress,
                               XI_RawKeyRelease, XI_RawTouchBegin, XI_RawTouchUpdate, XI_RawTouchEnd})
            XISetMask(bits, type);
        XIEventMask mask{XIAllMasterDevices, static_cast<int>(sizeof bits), bits};
        trapped(display, [&] { XISelectEvents(display, DefaultRootWindow(display), &mask, 1); });
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    const bool taken = std::exchange(source.inputTaken, false);
    for (;;) {
        if (readTouchEvents(display) || taken) return true;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0) return false;
        pollfd readable{ConnectionNumber(display), POLLIN, 0};
        poll(&readable, 1, static_cast<int>(left));
    }
}

LocalDateTime localDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// -------------------------------------------------------------------------------------------------
// Sound

void playSystemSound(SystemSound sound) {
    // One context for the whole run, opened on first use; without a sound server its calls
    // fail quickly and the dialog stays silent.
    static std::mutex lock;
    static ca_context* context = nullptr;
    static bool opened = false;
    const std::lock_guard<std::mutex> hold(lock);
    if (!opened) {
        opened = true;
        if (ca_context_create(&context) != CA_SUCCESS) context = nullptr;
    }
    if (context == nullptr) return;
    const char* name = sound == SystemSound::Exclamation ? "dialog-warning"
                       : sound == SystemSound::Hand      ? "dialog-error"
                                                         : "dialog-information";
    ca_context_play(context, 0, CA_PROP_EVENT_ID, name, nullptr);
}
