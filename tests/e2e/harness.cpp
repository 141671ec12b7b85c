// harness.cpp: servers, installations, processes, windows, input and screen reads for the
// end-to-end tests.
#include "tests/e2e/harness.hpp"

#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/Image.hpp>
// Before Xlib, whose macros (None, Bool) would rename some of its names.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Sets up a throwaway desktop for each end-to-end test: an X server, a client connection to it, a
// fresh copy of the stage folder and, when asked for, a socket to a simulated touch screen.
// Programs are spawned with that server as their DISPLAY and the copy as their working directory,
// and their pids are kept in one list shared by the whole process. Tests then find windows, send
// mouse and key input through XTest or contacts through the socket, and judge the result by
// reading pixels off the root window. The desktop has to be opened before anything else is called,
// and closeDesktop removes the folders only after the X server has been stopped.
extern char** environ;

namespace {

// Children that spawnOnDesktop started, added there and removed once waitForExit or killProgram
// has reaped them. The list belongs to the process, not to one Desktop.
std::vector<pid_t> startedPrograms;

// The programs that the started ones started in turn (the board that repair or the settings
// program starts), found by their executable in the installation. They go before the X server
// does: a board that loses its server while it makes its window crashes inside the GL driver.
void killProgramsStartedFrom(const std::filesystem::path& installation) {
    // With an empty path the prefix below would be "/", which matches the executable of every
    // process.
    if (installation.empty()) return;
    // The closing slash keeps a sibling folder whose name merely begins with the installation's
    // name from matching.
    const std::string prefix = installation.string() + "/";
    std::vector<pid_t> killed;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Only the entries of /proc with purely numeric names are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The link cannot be read for kernel threads or for processes that have just ended or
        // belong to another user; those are skipped.
        const std::filesystem::path executable = std::filesystem::read_symlink(entry.path() / "exe", error);
        if (error || executable.string().rfind(prefix, 0) != 0) continue;
        const pid_t pid = std::stoi(name);
        if (kill(pid, SIGKILL) == 0) killed.push_back(pid);
    }
    // They are not this process's children: wait until each has ended (gone, or a zombie that
    // its new parent has yet to reap).
    auto running = [](pid_t pid) {
        // The line reads "pid (name) state ...", and the name may itself contain spaces and
        // parentheses. The search therefore starts at the last ')': in "42 (a) b) Z 1" the state
        // is the character two places after it, Z. A file that cannot be read means that the
        // process is gone.
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line)) return false;
        const std::size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
    };
    // At most 500 waits of 10 ms, so about 5 seconds for each process before giving up on it.
    for (pid_t pid : killed)
        for (int i = 0; i < 500 && running(pid); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

// The installation under test: the stage folder of this build, or the one TIVSLATE_E2E_STAGE
// names (the Windows build's, with TIVSLATE_E2E_WINE naming wine's loader to run it).
std::filesystem::path stageFolder() {
    // A variable that is set but empty counts as unset.
    const char* chosen = std::getenv("TIVSLATE_E2E_STAGE");
    return chosen != nullptr && *chosen != '\0' ? std::filesystem::path(chosen) : TIVSLATE_STAGE_DIR;
}

// Gives an empty string when no loader is named, which callers take to mean that programs run
// natively.
std::string wineLoader() {
    const char* loader = std::getenv("TIVSLATE_E2E_WINE");
    return loader != nullptr ? loader : "";
}

// Xlib's default handler ends the whole process on a protocol error. A window may vanish between
// being listed and being queried, so errors are dropped here and the failed call shows up in its
// return value instead. Xlib ignores what the handler returns.
int ignoreErrors(Display*, XErrorEvent*) {
    return 0;
}

// Prefers the EWMH title and falls back to WM_NAME. A missing property still returns Success, but
// with format 0, so the format check is what selects the fallback. A window without a title gives
// an empty string.
std::string titleOf(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string title;
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    // The length counts 32-bit units, so 4096 allows titles of up to 16384 bytes.
    if (XGetWindowProperty(display, window, netName, 0, 4096, False, AnyPropertyType, &type, &format, &items,
                           &remaining, &data) == Success &&
        data != nullptr && format == 8) {
        title.assign(reinterpret_cast<char*>(data), items);
    } else {
        char* name = nullptr;
        if (XFetchName(display, window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
    }
    if (data != nullptr) XFree(data);
    return title;
}

// If the window has gone, only the id is filled in and the other fields keep their defaults.
WindowInfo describe(Display* display, Window window) {
    WindowInfo info;
    info.id = window;
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) return info;
    Window child = 0;
    // The position in the attributes is relative to the parent, which may be a window manager's
    // frame. Translating the window's origin to the root gives screen coordinates, the ones that
    // pointer input and pixel reads use.
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &info.x, &info.y, &child);
    info.width = attributes.width;
    info.height = attributes.height;
    return info;
}

} // namespace

namespace {

// The client connection and the installation of a desktop whose server has started.
bool furnishDesktop(Desktop& desktop) {
    desktop.display = XOpenDisplay(desktop.server.display.c_str());
    if (desktop.display == nullptr) return false;
    // The handler applies to every connection of this process, not just to this display.
    XSetErrorHandler(ignoreErrors);

    // The installation's folder has Chinese characters and a space in its name, as a teacher's
    // folder may: every path that the programs build from it must keep them.
    char folder[] = "/tmp/tivslate-e2e-XXXXXX";
    // mkdtemp writes the unique name over the X's in place, so the template must be a writable
    // array.
    if (mkdtemp(folder) == nullptr) return false;
    desktop.folder = folder;
    desktop.installation = desktop.folder / "张老师 TivSlate";
    std::error_code error;
    std::filesystem::copy(stageFolder(), desktop.installation, std::filesystem::copy_options::recursive,
                          error);
    // A developer who ran the board from the stage folder left its files there; each test
    // starts from a fresh installation.
    for (const char* written : {"User.ini", "TivSlateBackUpFile", "TivSlateBackUpPages", "Restart", "Restore",
                                "TivSlateError.log", "Wrongnum", "Extensions", "temp"})
        std::filesystem::remove_all(desktop.installation / written);
    // This is still the result of the copy: the removals above do not take the error code, and
    // removing a name that does not exist is no error.
    return !error;
}

} // namespace

bool openDesktop(Desktop& desktop, int width, int height) {
    return startXvfb(desktop.server, width, height) && furnishDesktop(desktop);
}

// The touch screen's socket is connected before the desktop is furnished, so a false return may
// come with the server already running and the later fields unset.
bool openTouchDesktop(Desktop& desktop, int width, int height) {
    if (!startTouchServer(desktop.server, width, height)) return false;
    const std::string socketPath = touchScreenSocket(desktop.server).string();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // A path as long as the array is refused too, because the zero-initialised address must keep
    // one byte to end the string.
    if (socketPath.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size());
    // SOCK_CLOEXEC keeps the programs that the test spawns from inheriting the connection and
    // holding it open after this process closes it.
    desktop.touchScreen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (desktop.touchScreen < 0 ||
        connect(desktop.touchScreen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
        return false;
    return furnishDesktop(desktop);
}

void closeDesktop(Desktop& desktop) {
    for (pid_t pid : startedPrograms)
        killProgram(pid);
    startedPrograms.clear();
    killProgramsStartedFrom(desktop.installation);
    // Wine's own processes of the prefix (its server, the desktop) go too: they hold this X
    // server, and the next test brings its own.
    if (const std::string loader = wineLoader(); !loader.empty()) {
        // The wineserver beside the chosen loader is used, so that it belongs to the same wine.
        // "-k" tells the running server to end and "-w" waits until it has; each gets at most 10
        // seconds. Both are spawned with the installation as their working directory, so this has
        // to come before the folders are removed.
        const std::string server = (std::filesystem::path(loader).parent_path() / "wineserver").string();
        if (const pid_t pid = startSystemProgram(desktop, {server, "-k"}); pid != 0) waitForExit(pid, 10s);
        if (const pid_t pid = startSystemProgram(desktop, {server, "-w"}); pid != 0) waitForExit(pid, 10s);
    }
    if (desktop.display != nullptr) XCloseDisplay(desktop.display);
    // Resetting the pointer, like the socket below, keeps a second call from closing the same
    // connection twice.
    desktop.display = nullptr;
    if (desktop.touchScreen >= 0) close(desktop.touchScreen);
    desktop.touchScreen = -1;
    stopXvfb(desktop.server);
    // The installation may lie elsewhere (on a test's own disk), so each goes by its own name.
    for (const std::filesystem::path& made : {desktop.installation, desktop.folder}) {
        // With an error code remove_all does not throw, so a folder that cannot be removed does
        // not stop the clean-up of the other.
        std::error_code error;
        if (!made.empty()) std::filesystem::remove_all(made, error);
    }
}

namespace {

// Returns the new pid, or 0 on failure. Callers must check for 0, since waitpid would take it to
// mean any child in the process group. The arguments are taken by value because argv needs
// writable strings that outlive the call.
pid_t spawnOnDesktop(const Desktop& desktop, const std::string& path, std::vector<std::string> arguments,
                     bool searchPath) {
    std::vector<std::string> environment;
    // An inherited DISPLAY is left out, since with two entries the child could find the wrong one
    // first.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (std::strncmp(*entry, "DISPLAY=", 8) != 0) environment.emplace_back(*entry);
    environment.push_back("DISPLAY=" + desktop.server.display);
    // These pointers lead into the strings of the environment, which must not change or grow from
    // here until the spawn.
    std::vector<char*> envp;
    for (auto& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Changes the directory in the child only; the test process stays where it is.
    posix_spawn_file_actions_addchdir_np(&actions, desktop.installation.c_str());
    pid_t pid = 0;
    // posix_spawn returns the error number itself rather than -1 with errno set, so any value but
    // 0 is a failure.
    const int failed = searchPath
                           ? posix_spawnp(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data())
                           : posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) return 0;
    startedPrograms.push_back(pid);
    return pid;
}

} // namespace

// Returns as soon as the process exists, before it has a window. Under wine the bare "name.exe" is
// enough, because the working directory is the installation; natively the full path is given and
// argv[0] is the bare name.
pid_t startProgram(const Desktop& desktop, const std::string& program) {
    if (const std::string loader = wineLoader(); !loader.empty())
        return spawnOnDesktop(desktop, loader, {loader, program + ".exe"}, false);
    return spawnOnDesktop(desktop, (desktop.installation / program).string(), {program}, false);
}

// The first argument is both the program looked up in PATH and its argv[0], so the list must not
// be empty.
pid_t startSystemProgram(const Desktop& desktop, const std::vector<std::string>& arguments) {
    return spawnOnDesktop(desktop, arguments.front(), arguments, true);
}

// A running process is not yet a managing one, so this polls the root window for the property with
// which an EWMH window manager announces itself, for up to 200 rounds of 50 ms, about 10 seconds.
bool startWindowManager(const Desktop& desktop) {
    if (startSystemProgram(desktop, {"openbox"}) == 0) return false;
    Display* display = desktop.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    for (int attempt = 0; attempt < 200; ++attempt) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        const bool announced =
            XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &items, &remaining, &data) == Success &&
            items == 1;
        if (data != nullptr) XFree(data);
        if (announced) return true;
        pause(50ms);
    }
    return false;
}

// Polls without blocking and checks at least once, even with a timeout of zero. An empty result
// means either that the time ran out or that there is no such child to wait for, for instance
// because it was reaped earlier.
std::optional<int> waitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    do {
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            std::erase(startedPrograms, pid);
            if (WIFEXITED(status)) return WEXITSTATUS(status);
            // Without WUNTRACED only ended children are reported, so one that did not exit was
            // ended by a signal. It is coded as shells do it: SIGKILL, 9, becomes 137.
            return 128 + WTERMSIG(status);
        }
        if (done < 0) return std::nullopt;
        pause(10ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::nullopt;
}

// Reaps a child that has ended, and its exit status is lost with it. Use waitForExit when the
// status matters.
bool isRunning(pid_t pid) {
    return waitpid(pid, nullptr, WNOHANG) == 0;
}

void killProgram(pid_t pid) {
    // kill gives 0 and negative numbers a wider meaning: 0 would signal the test's own process
    // group.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so the blocking wait ends soon and leaves no zombie.
    waitpid(pid, nullptr, 0);
    std::erase(startedPrograms, pid);
}

// Looks at the root's children and at their children, because a reparenting window manager puts a
// program's window inside a frame of its own. Windows nested deeper are not found. The title must
// match exactly.
std::vector<WindowInfo> findWindows(const Desktop& desktop, const std::string& title) {
    Display* display = desktop.display;
    std::vector<WindowInfo> found;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XSync(display, False);
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) return found;
    for (unsigned int i = 0; i < count; ++i) {
        if (titleOf(display, children[i]) == title) found.push_back(describe(display, children[i]));
        Window* inner = nullptr;
        unsigned int innerCount = 0;
        // The window may have closed since the root was listed; the search goes on with the next
        // one.
        if (XQueryTree(display, children[i], &root, &parent, &inner, &innerCount) == 0) continue;
        for (unsigned int j = 0; j < innerCount; ++j)
            if (titleOf(display, inner[j]) == title) found.push_back(describe(display, inner[j]));
        if (inner != nullptr) XFree(inner);
    }
    if (children != nullptr) XFree(children);
    return found;
}

// Sends the same request that a window manager sends when its close button is used, so it works
// without a window manager too. The program decides what to do with it and may still be running
// when this returns.
void closeWindow(const Desktop& desktop, const WindowInfo& window) {
    Display* display = desktop.display;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window.id;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window.id, False, NoEventMask, &event);
    XFlush(display);
}

// A window that is not yet viewable cannot take the focus; the X error for that is swallowed by
// ignoreErrors, so wait until the window is shown before calling this.
void focusWindow(const Desktop& desktop, const WindowInfo& window) {
    XSetInputFocus(desktop.display, window.id, RevertToPointerRoot, CurrentTime);
    XSync(desktop.display, False);
}

// Gives the names of the atoms in _NET_WM_STATE, 64 at most, and an empty list when the window has
// no such property.
std::vector<std::string> windowStates(const Desktop& desktop, const WindowInfo& window) {
    Display* display = desktop.display;
    std::vector<std::string> states;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window.id, XInternAtom(display, "_NET_WM_STATE", False), 0, 64, False,
                           XA_ATOM, &type, &format, &items, &remaining, &data) != Success ||
        data == nullptr)
        return states;
    // Xlib hands out items of format 32 as an array of longs, even where a long has 64 bits, which
    // is why the cast to Atom fits.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < items; ++i) {
        if (char* name = XGetAtomName(display, atoms[i])) {
            states.emplace_back(name);
            XFree(name);
        }
    }
    XFree(data);
    return states;
}

// Reading the root window gives what is visible there, windows included. A failed read, such as a
// point outside the screen, gives -1 in each channel, which no real pixel has.
Rgb pixelAt(const Desktop& desktop, int x, int y) {
    XImage* image =
        XGetImage(desktop.display, DefaultRootWindow(desktop.display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) return {-1, -1, -1};
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    // Expects eight bits per channel with red highest: 0xff8000 gives 255, 128, 0.
    return {static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
            static_cast<int>(pixel & 0xff)};
}

namespace {

// Fetches the area in a single request rather than one per pixel. The visitor gets positions
// relative to the area's corner, not to the screen. The area must lie wholly on the screen,
// otherwise the read fails and the visitor is not called.
template <typename Visit>
void forEachPixel(const Desktop& desktop, int x, int y, int w, int h, Visit visit) {
    XImage* image = XGetImage(desktop.display, DefaultRootWindow(desktop.display), x, y,
                              static_cast<unsigned>(w), static_cast<unsigned>(h), AllPlanes, ZPixmap);
    if (image == nullptr) return;
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            visit(column, row,
                  Rgb{static_cast<int>((pixel >> 16) & 0xff), static_cast<int>((pixel >> 8) & 0xff),
                      static_cast<int>(pixel & 0xff)});
        }
    XDestroyImage(image);
}

} // namespace

// Pixels are stored row by row: with w = 10, column 3 of row 2 is at index 23. If the area cannot
// be read, the entries keep their initial value.
std::vector<Rgb> screenArea(const Desktop& desktop, int x, int y, int w, int h) {
    std::vector<Rgb> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    forEachPixel(desktop, x, y, w, h,
                 [&](int column, int row, Rgb p) { pixels[static_cast<std::size_t>(row * w + column)] = p; });
    return pixels;
}

// The tolerance applies to each channel separately and includes its limits: 200 with a tolerance
// of 5 accepts 195 to 205. An area that cannot be read counts as 0.
int countPixels(const Desktop& desktop, int x, int y, int w, int h, Rgb colour, int tolerance) {
    int count = 0;
    forEachPixel(desktop, x, y, w, h, [&](int, int, Rgb p) {
        if (std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance &&
            std::abs(p.b - colour.b) <= tolerance)
            ++count;
    });
    return count;
}

void saveScreenshot(const Desktop& desktop, const std::filesystem::path& file) {
    const int screen = DefaultScreen(desktop.display);
    const int w = DisplayWidth(desktop.display, screen);
    const int h = DisplayHeight(desktop.display, screen);
    sf::Image image = makeImage(static_cast<unsigned>(w), static_cast<unsigned>(h));
    forEachPixel(desktop, 0, 0, w, h, [&](int column, int row, Rgb p) {
        setPixelAt(image, static_cast<unsigned>(column), static_cast<unsigned>(row),
                   sf::Color(static_cast<std::uint8_t>(p.r), static_cast<std::uint8_t>(p.g),
                             static_cast<std::uint8_t>(p.b)));
    });
    // A screenshot is only a record of what a test saw; a folder that cannot take it says so
    // without failing the test.
    if (!image.saveToFile(file.string())) std::cerr << "cannot write the screenshot " << file << '\n';
}

// Does nothing unless the environment variable names a folder, which is created if needed.
void keepScreenshot(const Desktop& desktop, const std::string& name) {
    if (const char* folder = std::getenv("TIVSLATE_E2E_SCREENSHOTS")) {
        std::filesystem::create_directories(folder);
        saveScreenshot(desktop, std::filesystem::path(folder) / (name + ".png"));
    }
}

// XTest events enter the server as if a device had sent them. The flush sends the request but does
// not wait until the program has handled it.
void movePointer(const Desktop& desktop, int x, int y) {
    XTestFakeMotionEvent(desktop.display, DefaultScreen(desktop.display), x, y, CurrentTime);
    XFlush(desktop.display);
}

void setLeftButton(const Desktop& desktop, bool down) {
    XTestFakeButtonEvent(desktop.display, 1, down ? True : False, CurrentTime);
    XFlush(desktop.display);
}

void click(const Desktop& desktop, int x, int y) {
    movePointer(desktop, x, y);
    // The pauses set the move, press and release apart, so that a program which samples its input
    // once per frame can see each of them.
    pause(50ms);
    setLeftButton(desktop, true);
    pause(80ms);
    setLeftButton(desktop, false);
}

void turnWheel(const Desktop& desktop, int notches) {
    // X reports a notch up as a press and release of button 4, a notch down as button 5.
    const unsigned button = notches > 0 ? 4u : 5u;
    for (int i = 0; i < std::abs(notches); ++i) {
        XTestFakeButtonEvent(desktop.display, button, True, CurrentTime);
        XTestFakeButtonEvent(desktop.display, button, False, CurrentTime);
        XFlush(desktop.display);
        pause(30ms);
    }
}

// Takes keysym names such as "Control_L" and "z", pressed in the order given. A capital letter
// maps to the same key as the small one, so Shift has to be listed as a key of its own.
void pressKeys(const Desktop& desktop, const std::vector<std::string>& keysyms,
               std::chrono::milliseconds hold) {
    std::vector<KeyCode> codes;
    for (const auto& name : keysyms)
        codes.push_back(XKeysymToKeycode(desktop.display, XStringToKeysym(name.c_str())));
    for (KeyCode code : codes)
        XTestFakeKeyEvent(desktop.display, code, True, CurrentTime);
    XFlush(desktop.display);
    pause(hold);
    // Releasing in reverse keeps a modifier listed first down until the keys it applies to are up.
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(desktop.display, *code, False, CurrentTime);
    XFlush(desktop.display);
}

namespace {

// One command goes out per line. A failed ASSERT returns from this function only: the test is
// marked as failed, but the caller goes on.
void sendToTouchScreen(const Desktop& desktop, const std::string& command) {
    const std::string line = command + "\n";
    ASSERT_GE(desktop.touchScreen, 0) << "the desktop has no touch screen (openTouchDesktop)";
    ASSERT_EQ(write(desktop.touchScreen, line.data(), line.size()), static_cast<ssize_t>(line.size()))
        << "the touch screen did not take " << command;
}

// For example, "down 0 400 300 20" for contact 0 at (400, 300) with size 20.
std::string contactCommand(const char* verb, int id, int x, int y, int size) {
    return std::string(verb) + " " + std::to_string(id) + " " + std::to_string(x) + " " + std::to_string(y) +
           " " + std::to_string(size);
}

} // namespace

void touchDown(const Desktop& desktop, int id, int x, int y, int size) {
    sendToTouchScreen(desktop, contactCommand("down", id, x, y, size));
}

void touchMove(const Desktop& desktop, int id, int x, int y, int size) {
    sendToTouchScreen(desktop, contactCommand("move", id, x, y, size));
}

void touchUp(const Desktop& desktop, int id) {
    sendToTouchScreen(desktop, "up " + std::to_string(id));
}

// Commands get no answer of their own, so this is where a test waits for the touch screen to catch
// up. It blocks until a whole line has come or the connection ends. "ok 12" gives 12; an answer
// with nothing after the first three characters gives -1.
long syncTouches(const Desktop& desktop) {
    sendToTouchScreen(desktop, "sync");
    std::string answer;
    char c = 0;
    // Reading one byte at a time takes nothing beyond the end of this answer.
    while (read(desktop.touchScreen, &c, 1) == 1 && c != '\n')
        answer += c;
    EXPECT_EQ(answer.rfind("ok ", 0), 0u) << "the touch screen answered \"" << answer << "\"";
    XSync(desktop.display, False);
    return answer.size() > 3 ? std::stol(answer.substr(3)) : -1;
}

// A contact's index becomes its id, and moveContacts and liftContacts count on the same numbering.
void placeContacts(const Desktop& desktop, const std::vector<Contact>& contacts) {
    for (std::size_t id = 0; id < contacts.size(); ++id)
        touchDown(desktop, static_cast<int>(id), contacts[id].x, contacts[id].y, contacts[id].size);
    syncTouches(desktop);
}

// Moves all contacts together in a straight line; "to" needs at least as many entries as "from".
// Each step is computed from the start, multiplying before dividing, so rounding does not add up
// and the last step lands exactly on the target: 100 to 110 in 4 steps gives 102, 105, 107, 110.
void moveContacts(const Desktop& desktop, const std::vector<Contact>& from, const std::vector<Contact>& to,
                  int steps) {
    for (int k = 1; k <= steps; ++k) {
        for (std::size_t id = 0; id < from.size(); ++id) {
            const Contact& a = from[id];
            const Contact& b = to[id];
            touchMove(desktop, static_cast<int>(id), a.x + (b.x - a.x) * k / steps,
                      a.y + (b.y - a.y) * k / steps, a.size + (b.size - a.size) * k / steps);
        }
        syncTouches(desktop);
        pause(10ms);
    }
}

// Lifts ids 0 to count - 1, so the count should be that of the contacts placed.
void liftContacts(const Desktop& desktop, int count) {
    for (int id = 0; id < count; ++id)
        touchUp(desktop, id);
    syncTouches(desktop);
}

void fingerTap(const Desktop& desktop, int x, int y, std::chrono::milliseconds hold, int size) {
    placeContacts(desktop, {{x, y, size}});
    pause(hold);
    liftContacts(desktop, 1);
}

// The finger stays down through all corners of the path, which must have at least one point.
void fingerDrag(const Desktop& desktop, const std::vector<Contact>& path, int step) {
    placeContacts(desktop, {path.front()});
    for (std::size_t i = 1; i < path.size(); ++i) {
        const Contact& a = path[i - 1];
        const Contact& b = path[i];
        // The longer axis sets the number of steps: from (0, 0) to (100, 40) with a step of 20
        // takes 5. The minimum of 1 keeps a segment shorter than a step from being skipped.
        moveContacts(desktop, {a}, {b},
                     std::max(1, std::max(std::abs(b.x - a.x), std::abs(b.y - a.y)) / step));
    }
    liftContacts(desktop, 1);
}

// Both fingers get the same offset and stay 200 pixels apart, so the gesture contains no zoom.
void twoFingerPan(const Desktop& desktop, int x, int y, int dx, int dy, int steps) {
    const std::vector<Contact> from = {{x - 100, y}, {x + 100, y}};
    const std::vector<Contact> to = {{x - 100 + dx, y + dy}, {x + 100 + dx, y + dy}};
    placeContacts(desktop, from);
    moveContacts(desktop, from, to, steps);
    liftContacts(desktop, 2);
}

// The fingers stay level and the midpoint stays at (x, y). Halving drops the remainder, so a span
// of 101 is played as 100.
void pinch(const Desktop& desktop, int x, int y, int fromSpan, int toSpan, int steps) {
    const std::vector<Contact> from = {{x - fromSpan / 2, y}, {x + fromSpan / 2, y}};
    const std::vector<Contact> to = {{x - toSpan / 2, y}, {x + toSpan / 2, y}};
    placeContacts(desktop, from);
    moveContacts(desktop, from, to, steps);
    liftContacts(desktop, 2);
}

// Lays the contacts out in rows of three, 30 pixels apart, centred on x and growing downwards from
// y: contact 4 lies at (x, y + 30).
std::vector<Contact> palmContacts(int count, int x, int y) {
    std::vector<Contact> contacts;
    for (int i = 0; i < count; ++i)
        contacts.push_back({x + (i % 3 - 1) * 30, y + (i / 3) * 30});
    return contacts;
}

// Overloads the POSIX pause() from unistd.h, which takes no argument and sleeps until a signal
// comes. A call that leaves out the duration may pick that one and hang.
void pause(std::chrono::milliseconds duration) {
    std::this_thread::sleep_for(duration);
}
