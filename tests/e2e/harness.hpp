// harness.hpp: end-to-end testing of the staged programs in a real X server.
//
// A test starts an X server of its own, copies the stage folder into a temporary folder,
// starts a program there as a user would, finds its windows by title, moves the pointer,
// clicks and types through the XTEST extension, reads the screen back and waits for the
// program's exit code. Used by every end-to-end test of the three programs, on this system's
// installation or, with TIVSLATE_E2E_STAGE and TIVSLATE_E2E_WINE set, on the Windows one.
#pragma once

#include "tests/support/xvfb.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

using namespace std::chrono_literals;

struct _XDisplay;

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    bool operator==(const Rgb&) const = default;
};

struct WindowInfo {
    std::uint64_t id = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One test's world: its X server, a client connection to it and a private installation.
struct Desktop {
    XvfbServer server;
    _XDisplay* display = nullptr;
    // The connection to the touch screen of a desktop opened by openTouchDesktop, else -1.
    int touchScreen = -1;
    // The test's own temporary folder, which holds the installation unless a test moved it.
    std::filesystem::path folder;
    std::filesystem::path installation;
};

// Starts the server (width x height) and copies the stage folder; false when either fails.
bool openDesktop(Desktop& desktop, int width = 1920, int height = 1080);
// The same on an Xorg server whose pointer is a touch screen that the touch verbs below drive
// (XTEST's mouse and keys work there too); false also where the build has no touch screen
// driver (touchServerBuilt).
bool openTouchDesktop(Desktop& desktop, int width = 1920, int height = 1080);
// Kills what the test started, stops the server and removes the installation copy and the
// test's folder.
void closeDesktop(Desktop& desktop);

// Starts a staged program in the installation folder with the desktop's DISPLAY; a Windows
// installation ("TivSlate" is "TivSlate.exe") runs through wine.
pid_t startProgram(const Desktop& desktop, const std::string& program);
// Starts a program found on PATH (a second client such as xmessage) on the desktop.
pid_t startSystemProgram(const Desktop& desktop, const std::vector<std::string>& arguments);
// Starts a window manager (openbox) and waits until it has announced itself.
bool startWindowManager(const Desktop& desktop);
// The exit code, or nothing when the program was still running after `timeout`.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds timeout);
bool isRunning(pid_t pid);
void killProgram(pid_t pid);

// Top-level windows whose title equals `title`, in stacking order; under a window manager
// the client windows inside its frames.
std::vector<WindowInfo> findWindows(const Desktop& desktop, const std::string& title);
// Waits until `ready` holds for the first window of that title.
template <typename Ready>
std::optional<WindowInfo> waitForWindow(const Desktop& desktop, const std::string& title, Ready ready,
                                        std::chrono::milliseconds timeout = 15s);
void closeWindow(const Desktop& desktop, const WindowInfo& window);
// Gives the window the input focus, as a window manager does when the user picks it (on a
// desktop without one nobody else moves the focus).
void focusWindow(const Desktop& desktop, const WindowInfo& window);
// The window's _NET_WM_STATE atoms by name ("_NET_WM_STATE_FULLSCREEN", ...).
std::vector<std::string> windowStates(const Desktop& desktop, const WindowInfo& window);

Rgb pixelAt(const Desktop& desktop, int x, int y);
// The pixels of the rectangle, row by row.
std::vector<Rgb> screenArea(const Desktop& desktop, int x, int y, int w, int h);
// How many pixels of the rectangle are within `tolerance` of `colour` on every channel.
int countPixels(const Desktop& desktop, int x, int y, int w, int h, Rgb colour, int tolerance = 8);
void saveScreenshot(const Desktop& desktop, const std::filesystem::path& file);
// Saves the screen as NAME.png in the folder that TIVSLATE_E2E_SCREENSHOTS names, if it is set,
// so a developer can look at what a test saw.
void keepScreenshot(const Desktop& desktop, const std::string& name);

void movePointer(const Desktop& desktop, int x, int y);
// Presses (true) or releases the left button where the pointer is.
void setLeftButton(const Desktop& desktop, bool down);
void click(const Desktop& desktop, int x, int y);
// Turns the mouse wheel by whole notches where the pointer is: positive away from the user
// (up), negative towards the user (down).
void turnWheel(const Desktop& desktop, int notches);
// Presses the named keys (X keysym names such as "Control_L", "F10") together, then lets go.
void pressKeys(const Desktop& desktop, const std::vector<std::string>& keysyms,
               std::chrono::milliseconds hold = 100ms);

// ---- Fingers, on a desktop opened by openTouchDesktop ----

// The touch major of a fingertip, and of a flat hand (the board takes a contact at least 30
// pixels tall for a palm).
inline constexpr int fingerSize = 10;
inline constexpr int palmSize = 60;

// One contact: where it is and how large (its touch major in pixels).
struct Contact {
    int x = 0;
    int y = 0;
    int size = fingerSize;
};

// Contact `id` (0 to 9) goes down, moves, lifts; the server reports each as an XI 2.2 touch
// event of a direct-touch device, with the first contact also emulating the pointer.
void touchDown(const Desktop& desktop, int id, int x, int y, int size = fingerSize);
void touchMove(const Desktop& desktop, int id, int x, int y, int size = fingerSize);
void touchUp(const Desktop& desktop, int id);
// Returns once the server has sent every touch event asked for before to the clients: the
// touch screen answers when all of them are in the server's queue, and an X round trip after
// that comes back only once the server has handed that queue out. The answer is the number of
// touch events the screen has posted since the server started.
long syncTouches(const Desktop& desktop);

// Contacts 0 .. n-1 go down at `from`, move together in `steps` even steps to `to` (the same
// number of contacts), one step about every 10 ms, and stay down.
void placeContacts(const Desktop& desktop, const std::vector<Contact>& contacts);
void moveContacts(const Desktop& desktop, const std::vector<Contact>& from, const std::vector<Contact>& to,
                  int steps);
void liftContacts(const Desktop& desktop, int count);
// A finger held for `hold` and lifted (a tap on a button), with an optional size.
void fingerTap(const Desktop& desktop, int x, int y, std::chrono::milliseconds hold = 100ms,
               int size = fingerSize);
// One finger down at the first point, through the others in steps of about `step` pixels, up.
void fingerDrag(const Desktop& desktop, const std::vector<Contact>& path, int step = 12);
// Two fingers 200 pixels apart across (x, y) move by (dx, dy), then lift.
void twoFingerPan(const Desktop& desktop, int x, int y, int dx, int dy, int steps = 10);
// Two fingers on a horizontal line through (x, y) go from `fromSpan` to `toSpan` apart, then lift.
void pinch(const Desktop& desktop, int x, int y, int fromSpan, int toSpan, int steps = 10);
// `count` fingertips in a tight cluster around (x, y), 30 pixels apart: a hand laid flat on
// the screen as a screen without contact sizes reports it.
std::vector<Contact> palmContacts(int count, int x, int y);

void pause(std::chrono::milliseconds duration);

// Polls `condition` until it holds or `timeout` has passed. Tests wait for what they expect to
// see rather than for a fixed time, since a loaded machine draws fewer frames per second.
template <typename Condition>
bool waitUntil(Condition condition, std::chrono::milliseconds timeout = 15s) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        pause(50ms);
    }
    return true;
}

template <typename Ready>
std::optional<WindowInfo> waitForWindow(const Desktop& desktop, const std::string& title, Ready ready,
                                        std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < end) {
        const auto windows = findWindows(desktop, title);
        if (!windows.empty() && ready(windows.front())) return windows.front();
        pause(50ms);
    }
    return std::nullopt;
}
