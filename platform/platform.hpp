// platform.hpp: the one narrow interface between the programs and the operating system.
//
// Window lookup by title, show and bring to front, the taskbar, keeping a window on top, its
// frame and its input method, the asynchronous key and button state, the frame's input and touch
// messages, the screen size and its picture, event sounds, the local time and sleeping; program
// starts, sound files and zip archives, replacing files and writing new ones, the documents
// folder. One implementation per system (x11.cpp with posix_process.cpp, posix_files.cpp and
// canberra_sound.cpp, win32.cpp; zip_archive.cpp serves every system); nothing above this layer
// includes a system header. The calls never throw, and a window that vanished in the meantime is
// no error.
//
// Threads: sleepMilliseconds, screenSize, playSystemSound and the calls of the last section
// (programs, files, sound files, archives, the process end) may be called from any thread. Every other
// call belongs to the user-interface thread, which also owns the windows; a worker that needs
// to know about the desktop reads what that thread published (the focus flag).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// First thing in each program's main, before any window or thread exists: makes the system's
// calls safe to use from several threads, and (on X11) puts in place the process's one handler
// of protocol errors, which reports them to the layer's traps instead of ending the program. A
// window that vanished between two requests, or a stale property naming one, is no reason to
// end a board with unsaved ink. A lost connection to the display still ends the program.
void initialisePlatform();

// Claims `name` for this process on the user's desktop, race-free: true for the first process
// that asks, false while a process that holds the claim runs. The claim ends with the process.
// Where the system cannot be asked, true (the title lookup then decides alone).
bool claimSingleInstance(std::string_view name);

// A top-level window of the desktop; 0 is no window.
using NativeWindow = std::uint64_t;

struct ScreenSize {
    int width = 0;
    int height = 0;
};

// The primary screen in pixels.
ScreenSize screenSize();

// A picture of the whole primary screen, as it shows at this moment.
struct ScreenPicture {
    int width = 0;
    int height = 0;
    // Rows from the top, four bytes a pixel: red, green, blue and an alpha of 255.
    std::vector<std::uint8_t> rgba;
    // Why there is no picture, in English for developers; empty when there is one.
    std::string failure;
};
// Takes the picture: on X11 the root window's contents, on Windows the desktop's device context.
// A desktop that lends no picture (no X display, a Wayland session without an X root, a grab the
// system refuses) gives a failure and no pixels. Takes a few tens of milliseconds at 1920 x 1080.
ScreenPicture captureScreen();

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

// ---- The frame's input ----

// The pointer, every AsyncKey and the focus, read together at one moment.
struct DesktopInput {
    // Pointer position relative to the window's top-left corner, in pixels.
    int pointerX = 0;
    int pointerY = 0;
    // Bit (1 << AsyncKey) is set while that key or button is down.
    std::uint32_t keysDown = 0;
    // The window has the keyboard focus.
    bool windowFocused = false;
};

inline bool isDown(const DesktopInput& input, AsyncKey key) {
    return (input.keysDown >> static_cast<unsigned>(key) & 1u) != 0;
}

// The pump calls this once per frame and every screen reads what it recorded, so a frame asks
// the system once, however many buttons and rectangles it tests.
DesktopInput readDesktopInput(NativeWindow window);

// ---- Touch ----

enum class TouchPhase { Began, Moved, Ended };

// One touch message: one contact going down, moving or lifting.
struct TouchMessage {
    // Unique among the contacts down at the same time; a lifted contact's identifier may
    // come back for a later one.
    std::uint32_t id = 0;
    TouchPhase phase = TouchPhase::Began;
    // Window pixels.
    int x = 0;
    int y = 0;
    // Height of the contact area in pixels; 0 where the device does not report it.
    float contactHeight = 0.0f;
};

// Asks the system for the window's touch messages from now on; afterwards a finger on it no
// longer acts as the mouse by itself (the kit's pump does that). False where the system
// offers no touch input; harmless where no touch device is attached.
bool enableTouchMessages(NativeWindow window);
// Appends the touch messages that arrived for the window since the last call, oldest first.
void takeTouchMessages(NativeWindow window, std::vector<TouchMessage>& messages);

// True when a part of the window came out from under another window since the last call (the
// first call starts watching): where no compositor keeps a window's pixels, that part holds
// whatever lay there until the window draws again. Never where the system keeps them (Windows).
bool takeWindowUncovered(NativeWindow window);

void sleepMilliseconds(int milliseconds);
// Sleeps until the user's input (the pointer, a button, a key, a touch) arrives anywhere on the
// desktop or the time is up; true when input came, at its arrival. On X11 input that
// takeWindowUncovered or takeTouchMessages took from the connection since the last wait counts
// as come (it may have come after the frame read the pointer); on Windows input counts that came since the
// pump last looked at the thread's queue. The frame driver waits here between frames, so that a pen's sample
// is drawn when it comes, not a frame later.
bool waitForInput(int milliseconds);

// ---- Presenting part of a window ----

// Brings a rectangle of the back buffer of the thread's current OpenGL context to its window and
// keeps the back buffer as it is, so that the next frame may redraw only what changes. The
// rectangle is given as OpenGL counts: its bottom left corner from the window's bottom left. False
// where the system cannot (Windows): nothing was shown, and the caller swaps the whole frame.
bool presentWindowArea(int x, int y, int width, int height);

struct LocalDateTime {
    int year = 0;
    int month = 0; // 1 to 12
    int day = 0;   // 1 to 31
    int hour = 0;
    int minute = 0;
    int second = 0;
};
// The wall-clock date and time in the user's time zone (the clock, the crash log). Any thread.
LocalDateTime localDateTime();

// Gives the window its title, UTF-8, where the desktop and findWindowByTitle read it; called after
// every title change. On X11 that is _NET_WM_NAME, which SFML 3.1 writes only when a window
// manager asks for it (and WM_NAME only in the locale's narrow form, empty for Chinese).
void setWindowTitle(NativeWindow window, std::string_view titleUtf8);
// Keeps the window above every other window of the desktop (the dialogs, the colour picker).
void setWindowAlwaysOnTop(NativeWindow window);
// Whether the window is minimised (iconic).
bool windowMinimised(NativeWindow window);
// Minimises the window to the taskbar; the user brings it back, which gives it the focus.
// Without a window manager nothing can take the window: it stays where it is, with its focus.
void iconifyWindow(NativeWindow window);
// From now on the window's pure black pixels show what lies behind it (true), or it is opaque
// again (false). False where the system has no colour key for windows; nothing changes then.
bool setWindowBlackTransparent(NativeWindow window, bool transparent);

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
// The board's frame: its border alone in the theme colour, and rounded corners. False where the
// desktop composes no such frames; nothing changes then.
bool setWindowBorderColor(NativeWindow window, FrameColor border);
bool setWindowRoundCorners(NativeWindow window);

// Detaches any input method from the window, so that key presses reach it as plain keys instead
// of being composed into text.
void detachInputMethod(NativeWindow window);
// The colour of the title bar's text, likewise (the repair program).
bool setWindowCaptionTextColor(NativeWindow window, FrameColor text);

// The desktop's event sounds: the default beep, the exclamation, the critical stop. They play
// asynchronously, so the call returns at once; where no sound server answers nothing is heard.
enum class SystemSound { Default, Exclamation, Hand };
void playSystemSound(SystemSound sound);

// -------------------------------------------------------------------------------------------------
// Programs, files, sound files and archives. These may run on any thread.

// Writes `contents` into a new file beside `path`, created exclusively under a unique name (never
// through a file or link that is already there), flushes it to the disk and renames it over
// `path`. Readers see the old file or the new one, never a half-written one, and a planted link
// is replaced, never followed. Every program's writer of a whole file uses it (settings, error
// log, crash counter, the files of an update, the repair's font copy). `executable` marks a program file
// where the system keeps such a mark. False when it could not be written; `path` is then as it was and no
// temporary file is left.
bool replaceFileAtomically(const std::filesystem::path& path, std::string_view contents,
                           bool executable = false);
// Removes the old files that replaceFileAtomically set aside in the folder (Windows: a program
// that was running when the repair replaced it) and that nothing uses any longer; one still in
// use stays for a later call. Each program calls it at its start, on its installation folder.
void removeSetAsideFiles(const std::filesystem::path& folder);

// Hands the next piece of a file's contents to the file; false once a piece could not be written.
using FileContentsWriter = std::function<bool(std::string_view piece)>;
// Gives a file's contents piece by piece to the writer; false when they could not all be given
// (the writer refused a piece, or the source failed).
using FileContentsProducer = std::function<bool(const FileContentsWriter& write)>;
// replaceFileAtomically for contents too large to hold in memory (the entries of an archive): the
// same temporary file, flush and rename, with the contents written as `produce` hands them over.
// False when `produce` gives false or a piece could not be written; `path` is then as it was and
// no temporary file is left. An exception of `produce` passes on, the temporary file removed.
bool replaceFileAtomicallyFrom(const std::filesystem::path& path, const FileContentsProducer& produce,
                               bool executable = false);

// How a new file's writing ended.
enum class NewFileResult { Written, NameTaken, NoFolder, AccessDenied, DiskFull, Failed };

// Writes `contents` into a new file beside `path`, created exclusively under a unique name, flushes
// it to the disk and gives it the name `path` only if nothing has that name yet: an existing file
// is never replaced (NameTaken). On every result but Written nothing is left behind, so a reader
// of the folder sees the whole file or none. The export writes its documents through it.
NewFileResult writeNewFile(const std::filesystem::path& path, std::string_view contents);

// The user's documents folder: on X11 desktops the DOCUMENTS folder of the XDG user folders
// ("user-dirs.dirs" in XDG_CONFIG_HOME, else ~/.config) when it exists, else ~/Documents when it
// exists, else the home folder; on Windows the Documents known folder. Empty when the user has no
// home folder.
std::filesystem::path documentsFolder();

// Starts a program of the installation: the file of that name (without ".exe") in the working
// directory, with no arguments, detached from this process, in the same working directory.
// Never through a shell. False when it could not be started.
bool startInstalledProgram(std::string_view name);

// The login name of the user running this process, as UTF-8; "用户" (user) when the system
// cannot tell.
std::string currentUserName();

// Opens a document, folder or web address with the desktop's handler for it, detached; the
// target is handed over as one argument, never through a shell. False when no handler could be
// started.
bool openDocument(std::string_view target);

// Ends the process at once with the code, after flushing the C streams. No static object is
// destroyed, so worker threads that still run never see their state vanish under them.
[[noreturn]] void endProcess(int exitCode);

// Plays a sound file to its end, blocking the calling thread, so callers run it on a thread of
// its own. False (at once) when there is no sound output or the file does not play.
bool playSoundFile(const std::string& path);

// Extracts every entry of a zip archive into the folder, replacing files of the same name; each
// file is written under a temporary name first and then renamed over the old one, so a program
// that is running keeps its old file and nothing is left half written. Before anything is
// written, every entry name is checked: one that is absolute or climbs out with ".." refuses the
// whole archive. False when the archive cannot be read, an entry is refused or a file cannot be
// written (files written before that stay).
bool extractZipArchive(const std::filesystem::path& archive, const std::filesystem::path& folder);
