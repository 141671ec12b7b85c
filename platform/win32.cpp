// win32.cpp: the platform layer on Windows.
//
// Each call is the Windows interface itself: user32 for windows, the taskbar, the key state and
// touch, dwmapi for frame colours and backdrops, imm32 for the input method, winmm for the event
// sounds and sound files, kernel32 for time, files and program starts, shell32 for program
// starts and the known folders, advapi32 for the user's name. Texts arrive as UTF-8 and go to the
// wide ("W") calls converted to UTF-16, since the narrow calls would read them in the system code
// page; texts from the system come back as UTF-8. A window handle travels as a NativeWindow
// number.
#include "platform/platform.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dwmapi.h>
#include <imm.h>
#include <knownfolders.h>
#include <mmsystem.h>
#include <shellapi.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace {

HWND toHandle(NativeWindow window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

NativeWindow fromHandle(HWND window) {
    return static_cast<NativeWindow>(reinterpret_cast<std::uintptr_t>(window));
}

// UTF-16 of a UTF-8 text; false for invalid UTF-8, which matches no title.
bool toWide(std::string_view utf8, std::wstring& wide) {
    wide.clear();
    if (utf8.empty()) return true;
    const int size = static_cast<int>(utf8.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (length <= 0) return false;
    wide.resize(static_cast<std::size_t>(length));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, wide.data(), length) ==
           length;
}

std::wstring windowText(HWND window) {
    const int length = GetWindowTextLengthW(window);
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    const int copied = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Screen and windows

ScreenSize screenSize() {
    return {GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

ScreenPicture captureScreen() {
    ScreenPicture picture;
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    if (width <= 0 || height <= 0) {
        picture.failure = "the desktop has no screen size";
        return picture;
    }
    HDC screen = GetDC(nullptr);
    if (screen == nullptr) {
        picture.failure = "no device context of the desktop";
        return picture;
    }
    HDC memory = CreateCompatibleDC(screen);
    // A top-down section of 32-bit pixels, so the rows come in the order of the picture.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP section =
        memory != nullptr ? CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    HGDIOBJ previous = section != nullptr ? SelectObject(memory, section) : nullptr;
    // CAPTUREBLT brings the layered windows (topmost tool windows) into the picture as shown.
    const bool copied =
        previous != nullptr && BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY | CAPTUREBLT) != 0;
    if (copied) {
        GdiFlush();
        picture.width = width;
        picture.height = height;
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        picture.rgba.resize(count * 4);
        const auto* in = static_cast<const std::uint8_t*>(bits);
        std::uint8_t* out = picture.rgba.data();
        for (std::size_t i = 0; i < count; ++i, in += 4, out += 4) {
            out[0] = in[2];
            out[1] = in[1];
            out[2] = in[0];
            out[3] = 255;
        }
    } else {
        picture.failure =
            "the desktop refused the copy of its pixels (error " + std::to_string(GetLastError()) + ")";
    }
    if (previous != nullptr) SelectObject(memory, previous);
    if (section != nullptr) DeleteObject(section);
    if (memory != nullptr) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return picture;
}

NativeWindow findWindowByTitle(std::string_view titleUtf8) {
    std::wstring title;
    if (!toWide(titleUtf8, title)) return 0;
    // FindWindowW compares titles without regard to case; the lookup is exact, so each window it
    // offers is checked and the search goes on after one that differs only in case.
    HWND window = FindWindowW(nullptr, title.c_str());
    while (window != nullptr) {
        if (windowText(window) == title) return fromHandle(window);
        window = FindWindowExW(nullptr, window, nullptr, title.c_str());
    }
    return 0;
}

bool windowExists(NativeWindow window) {
    return window != 0 && IsWindow(toHandle(window)) != FALSE;
}

void bringWindowToFront(NativeWindow window) {
    if (!windowExists(window)) return;
    HWND handle = toHandle(window);
    ShowWindow(handle, IsIconic(handle) != FALSE ? SW_RESTORE : SW_SHOWNORMAL);
    SetForegroundWindow(handle);
}

void setTaskbarVisible(NativeWindow window, bool visible) {
    // Only a change goes to the shell; the frame loops call this every frame.
    static NativeWindow lastWindow = 0;
    static bool lastVisible = true;
    if (window == lastWindow && visible == lastVisible) return;
    lastWindow = window;
    lastVisible = visible;
    HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (taskbar != nullptr) ShowWindow(taskbar, visible ? SW_SHOW : SW_HIDE);
}

void setWindowTitle(NativeWindow window, std::string_view titleUtf8) {
    std::wstring title;
    if (!windowExists(window) || !toWide(titleUtf8, title)) return;
    SetWindowTextW(toHandle(window), title.c_str());
}

void setWindowAlwaysOnTop(NativeWindow window) {
    if (!windowExists(window)) return;
    HWND handle = toHandle(window);
    SetWindowLongPtrW(handle, GWL_EXSTYLE, WS_EX_TOPMOST);
    SetWindowPos(handle, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE);
}

bool windowMinimised(NativeWindow window) {
    return windowExists(window) && IsIconic(toHandle(window)) != FALSE;
}

namespace {

// Attributes of Windows 11's DWM, named here since older SDK headers lack them.
constexpr DWORD borderColorAttribute = 34;
constexpr DWORD captionColorAttribute = 35;
constexpr DWORD captionTextColorAttribute = 36;
constexpr DWORD systemBackdropAttribute = 38;
constexpr int transientWindowBackdrop = 3;

} // namespace

void iconifyWindow(NativeWindow window) {
    ShowWindow(toHandle(window), SW_MINIMIZE);
}

bool setWindowBlackTransparent(NativeWindow window, bool transparent) {
    HWND handle = toHandle(window);
    const LONG_PTR style = GetWindowLongPtrW(handle, GWL_EXSTYLE);
    if (!transparent) {
        SetWindowLongPtrW(handle, GWL_EXSTYLE, style & ~static_cast<LONG_PTR>(WS_EX_LAYERED));
        return true;
    }
    SetWindowLongPtrW(handle, GWL_EXSTYLE, style | WS_EX_LAYERED);
    return SetLayeredWindowAttributes(handle, RGB(0, 0, 0), 0, LWA_COLORKEY) != FALSE;
}

bool setWindowFrameColors(NativeWindow window, FrameColor border, FrameColor caption) {
    if (!windowExists(window)) return false;
    HWND handle = toHandle(window);
    const COLORREF borderColor = RGB(border.r, border.g, border.b);
    const COLORREF captionColor = RGB(caption.r, caption.g, caption.b);
    const bool bordered =
        SUCCEEDED(DwmSetWindowAttribute(handle, borderColorAttribute, &borderColor, sizeof borderColor));
    const bool captioned =
        SUCCEEDED(DwmSetWindowAttribute(handle, captionColorAttribute, &captionColor, sizeof captionColor));
    return bordered && captioned;
}

namespace {

constexpr DWORD cornerPreferenceAttribute = 33;
constexpr int roundCorners = 2;

bool compositionEnabled() {
    BOOL enabled = FALSE;
    return SUCCEEDED(DwmIsCompositionEnabled(&enabled)) && enabled != FALSE;
}

} // namespace

bool setWindowBorderColor(NativeWindow window, FrameColor border) {
    if (!windowExists(window) || !compositionEnabled()) return false;
    const COLORREF color = RGB(border.r, border.g, border.b);
    return SUCCEEDED(DwmSetWindowAttribute(toHandle(window), borderColorAttribute, &color, sizeof color));
}

bool setWindowRoundCorners(NativeWindow window) {
    if (!windowExists(window) || !compositionEnabled()) return false;
    const int preference = roundCorners;
    return SUCCEEDED(
        DwmSetWindowAttribute(toHandle(window), cornerPreferenceAttribute, &preference, sizeof preference));
}

void detachInputMethod(NativeWindow window) {
    if (!windowExists(window)) return;
    HWND handle = toHandle(window);
    if (HIMC context = ImmGetContext(handle); context != nullptr) ImmReleaseContext(handle, context);
    ImmAssociateContext(handle, nullptr);
}

bool setWindowCaptionTextColor(NativeWindow window, FrameColor text) {
    if (!windowExists(window)) return false;
    HWND handle = toHandle(window);
    const COLORREF textColor = RGB(text.r, text.g, text.b);
    if (FAILED(DwmSetWindowAttribute(handle, captionTextColorAttribute, &textColor, sizeof textColor)))
        return false;
    // A caption recoloured while the window shows is repainted at once.
    InvalidateRect(handle, nullptr, TRUE);
    UpdateWindow(handle);
    return true;
}

bool setWindowBackdrop(NativeWindow window) {
    if (!windowExists(window)) return false;
    HWND handle = toHandle(window);
    const MARGINS glass = {-1, -1, -1, -1};
    if (FAILED(DwmExtendFrameIntoClientArea(handle, &glass))) return false;
    const int backdrop = transientWindowBackdrop;
    return SUCCEEDED(DwmSetWindowAttribute(handle, systemBackdropAttribute, &backdrop, sizeof backdrop));
}

// -------------------------------------------------------------------------------------------------
// Keys, buttons and time

bool asyncKeyDown(AsyncKey key) {
    int code = 0;
    switch (key) {
    case AsyncKey::LeftButton:
        code = VK_LBUTTON;
        break;
    case AsyncKey::RightButton:
        code = VK_RBUTTON;
        break;
    case AsyncKey::MiddleButton:
        code = VK_MBUTTON;
        break;
    case AsyncKey::Control:
        code = VK_CONTROL;
        break;
    case AsyncKey::F10:
        code = VK_F10;
        break;
    case AsyncKey::Enter:
        code = VK_RETURN;
        break;
    }
    // The high bit is "down now"; the low bit only says it went down since the last call.
    return (static_cast<unsigned short>(GetAsyncKeyState(code)) & 0x8000u) != 0;
}

DesktopInput readDesktopInput(NativeWindow window) {
    DesktopInput input;
    POINT point{};
    if (GetCursorPos(&point) != FALSE && (window == 0 || ScreenToClient(toHandle(window), &point) != FALSE)) {
        input.pointerX = point.x;
        input.pointerY = point.y;
    }
    for (AsyncKey key : {AsyncKey::LeftButton, AsyncKey::RightButton, AsyncKey::MiddleButton,
                         AsyncKey::Control, AsyncKey::F10, AsyncKey::Enter})
        if (asyncKeyDown(key)) input.keysDown |= 1u << static_cast<unsigned>(key);
    input.windowFocused = window != 0 && GetForegroundWindow() == toHandle(window);
    return input;
}

// -------------------------------------------------------------------------------------------------
// Touch

namespace {

// The windows registered for touch, each with the window procedure it had before.
std::vector<std::pair<HWND, WNDPROC>> touchWindows;
// Touch messages that arrived while the program's window messages were handled.
std::vector<std::pair<HWND, TouchMessage>> pendingTouch;

// Windows also turns the first contact into mouse messages of its own; they carry this signature.
// The kit's pump makes the same press, hold and release from the touch messages, on every
// system alike, so these are dropped.
bool madeFromTouch() {
    const auto extra = static_cast<std::uint64_t>(GetMessageExtraInfo());
    return (extra & 0xFFFFFF00u) == 0xFF515700u && (extra & 0x80u) != 0;
}

void readTouchInput(HWND window, WPARAM wParam, LPARAM lParam) {
    const UINT count = LOWORD(wParam);
    std::vector<TOUCHINPUT> inputs(count);
    const auto touch = reinterpret_cast<HTOUCHINPUT>(lParam);
    if (count > 0 && GetTouchInputInfo(touch, count, inputs.data(), sizeof(TOUCHINPUT)) != FALSE) {
        for (const TOUCHINPUT& input : inputs) {
            // The system reports hundredths of a screen pixel.
            POINT point{input.x / 100, input.y / 100};
            ScreenToClient(window, &point);
            TouchMessage message;
            message.id = static_cast<std::uint32_t>(input.dwID);
            message.phase = (input.dwFlags & TOUCHEVENTF_DOWN) != 0 ? TouchPhase::Began
                            : (input.dwFlags & TOUCHEVENTF_UP) != 0 ? TouchPhase::Ended
                                                                    : TouchPhase::Moved;
            message.x = point.x;
            message.y = point.y;
            if ((input.dwMask & TOUCHINPUTMASKF_CONTACTAREA) != 0)
                message.contactHeight = static_cast<float>(input.cyContact) / 100.0f;
            pendingTouch.emplace_back(window, message);
        }
    }
    CloseTouchInputHandle(touch);
}

LRESULT CALLBACK touchWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TOUCH) {
        readTouchInput(window, wParam, lParam);
        return 0;
    }
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && madeFromTouch()) return 0;
    for (const auto& [touchWindow, previous] : touchWindows)
        if (touchWindow == window) return CallWindowProcW(previous, window, message, wParam, lParam);
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

bool enableTouchMessages(NativeWindow window) {
    HWND handle = toHandle(window);
    if (!windowExists(window)) return false;
    for (const auto& entry : touchWindows)
        if (entry.first == handle) return true;
    // No flags: no fine touch and no palm rejection by the system.
    if (RegisterTouchWindow(handle, 0) == FALSE) return false;
    const auto previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&touchWindowProc)));
    touchWindows.emplace_back(handle, previous);
    return true;
}

void takeTouchMessages(NativeWindow window, std::vector<TouchMessage>& messages) {
    HWND handle = toHandle(window);
    for (const auto& [touchWindow, message] : pendingTouch)
        if (touchWindow == handle) messages.push_back(message);
    std::erase_if(pendingTouch, [handle](const auto& entry) { return entry.first == handle; });
}

bool takeWindowUncovered(NativeWindow) {
    // The desktop's compositor keeps every window's pixels: nothing uncovered is ever lost.
    return false;
}

// -------------------------------------------------------------------------------------------------
// Start and end, files

void initialisePlatform() {
    // Window calls are safe from any thread and report failures as results: nothing to prepare.
}

bool claimSingleInstance(std::string_view name) {
    std::wstring wide;
    if (!toWide("Local\\TivSlate.Instance." + std::string(name), wide)) return true;
    // A named mutex of the session; its handle stays open until the process ends.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, wide.c_str());
    if (mutex == nullptr) return true;
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(mutex);
        return false;
    }
    return true;
}

namespace {

// A new file beside `path` under a name nobody else uses, opened for writing, or
// INVALID_HANDLE_VALUE with the system's error. CREATE_NEW never opens what is already there, a
// link least of all.
HANDLE createTemporaryBeside(const std::filesystem::path& path, std::wstring& temporary) {
    static std::atomic<unsigned> counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path.wstring() + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                    std::to_wstring(GetTickCount64()) + L"." + std::to_wstring(++counter) + L".tmp";
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

bool writePiece(HANDLE file, std::string_view contents) {
    while (!contents.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(contents.size(), 1u << 30));
        DWORD done = 0;
        if (WriteFile(file, contents.data(), chunk, &done, nullptr) == FALSE || done == 0) return false;
        contents.remove_prefix(done);
    }
    return true;
}

// Flushes and closes the file after its contents were written (`written`); false when any of it
// failed (the handle is closed then too), with the system's error kept.
bool flushAndClose(HANDLE file, bool written) {
    written = written && FlushFileBuffers(file) != FALSE;
    const DWORD error = GetLastError();
    const bool closed = CloseHandle(file) != FALSE;
    if (!closed && written) return false;
    SetLastError(error);
    return written;
}

// Writes, flushes and closes the file; false when any of it failed (the handle is closed then too).
bool writeAndClose(HANDLE file, std::string_view contents) {
    return flushAndClose(file, writePiece(file, contents));
}

NewFileResult newFileFailure(DWORD error) {
    switch (error) {
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return NewFileResult::NameTaken;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_INVALID_NAME:
        return NewFileResult::NoFolder;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
        return NewFileResult::AccessDenied;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return NewFileResult::DiskFull;
    default:
        return NewFileResult::Failed;
    }
}

// The name a file that could not be replaced steps aside under: its own, with this after it.
const wchar_t setAsideSuffix[] = L".tivslate-old";

} // namespace

bool replaceFileAtomicallyFrom(const std::filesystem::path& path, const FileContentsProducer& produce, bool) {
    std::wstring temporary;
    HANDLE file = createTemporaryBeside(path, temporary);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool pieceFailed = false;
    const FileContentsWriter write = [&](std::string_view piece) {
        pieceFailed = pieceFailed || !writePiece(file, piece);
        return !pieceFailed;
    };
    bool produced = false;
    try {
        produced = produce(write);
    } catch (...) {
        CloseHandle(file);
        DeleteFileW(temporary.c_str());
        throw;
    }
    const bool written = flushAndClose(file, produced && !pieceFailed);
    const DWORD replace = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    bool moved = written && MoveFileExW(temporary.c_str(), path.c_str(), replace) != FALSE;
    const DWORD existing = GetFileAttributesW(path.c_str());
    const bool plainFile = existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_DIRECTORY) == 0;
    if (written && !moved && plainFile) {
        // Windows replaces no program that is running (the repair program itself), but lets it
        // be renamed: the old file steps aside under its own name, and the next replacement of
        // the same file removes it. A folder in the way is never moved.
        const std::wstring aside = path.wstring() + setAsideSuffix;
        DeleteFileW(aside.c_str());
        if (MoveFileExW(path.c_str(), aside.c_str(), replace) != FALSE) {
            moved = MoveFileExW(temporary.c_str(), path.c_str(), replace) != FALSE;
            // Never leave the name empty: the old file comes back when the new one cannot go in.
            if (!moved) MoveFileExW(aside.c_str(), path.c_str(), replace);
        }
    }
    if (!moved) DeleteFileW(temporary.c_str());
    return moved;
}

bool replaceFileAtomically(const std::filesystem::path& path, std::string_view contents, bool executable) {
    return replaceFileAtomicallyFrom(
        path, [contents](const FileContentsWriter& write) { return write(contents); }, executable);
}

void removeSetAsideFiles(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        // A program still running from its old file keeps it: the deletion fails until it ends.
        if (entry.path().extension() == setAsideSuffix && entry.is_regular_file(error))
            DeleteFileW(entry.path().c_str());
    }
}

NewFileResult writeNewFile(const std::filesystem::path& path, std::string_view contents) {
    std::wstring temporary;
    HANDLE file = createTemporaryBeside(path, temporary);
    if (file == INVALID_HANDLE_VALUE) return newFileFailure(GetLastError());
    // Without MOVEFILE_REPLACE_EXISTING the move refuses a name that is taken.
    if (writeAndClose(file, contents) &&
        MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE)
        return NewFileResult::Written;
    const DWORD error = GetLastError();
    DeleteFileW(temporary.c_str());
    return newFileFailure(error);
}

std::filesystem::path documentsFolder() {
    PWSTR folder = nullptr;
    std::filesystem::path documents;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_DEFAULT, nullptr, &folder)))
        documents = folder;
    // The system allocates the text even when the call fails.
    CoTaskMemFree(folder);
    return documents;
}

void sleepMilliseconds(int milliseconds) {
    if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

bool presentWindowArea(int, int, int, int) {
    // WGL has no copy of a part of the back buffer.
    return false;
}

bool waitForInput(int milliseconds) {
    // Input that came since the pump last looked at the queue: the pump takes all it finds.
    const DWORD waited =
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(std::max(milliseconds, 0)), QS_INPUT, 0);
    return waited == WAIT_OBJECT_0;
}

LocalDateTime localDateTime() {
    SYSTEMTIME local{};
    GetLocalTime(&local);
    return {local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond};
}

// -------------------------------------------------------------------------------------------------
// Sound

void playSystemSound(SystemSound sound) {
    const char* alias = sound == SystemSound::Exclamation ? "SystemExclamation"
                        : sound == SystemSound::Hand      ? "SystemHand"
                                                          : "SystemDefault";
    PlaySoundA(alias, nullptr, SND_ALIAS | SND_ASYNC);
}

// -------------------------------------------------------------------------------------------------
// Programs and sound files

bool startInstalledProgram(std::string_view name) {
    std::wstring program;
    if (name.empty() || name.find_first_of("/\\:") != std::string_view::npos || !toWide(name, program))
        return false;
    program += L".exe";
    // The program's own name is its whole command line: no arguments, and no shell between.
    std::wstring commandLine = L"\"" + program + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (CreateProcessW((L".\\" + program).c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                       nullptr, &startup, &process) == FALSE)
        return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

bool openDocument(std::string_view target) {
    if (target.empty()) return false;
    std::wstring wide;
    // ShellExecute's result is a number above 32 on success, squeezed into a handle.
    HINSTANCE result = nullptr;
    if (toWide(target, wide)) {
        result = ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOW);
    } else {
        // Not UTF-8: a path written in the system's code page, which the narrow call reads.
        const std::string narrow(target);
        result = ShellExecuteA(nullptr, "open", narrow.c_str(), nullptr, nullptr, SW_SHOW);
    }
    return reinterpret_cast<INT_PTR>(result) > 32;
}

std::string currentUserName() {
    // The wide call, so that a name outside the system code page arrives whole as UTF-8.
    wchar_t name[257] = {};
    DWORD size = 257;
    if (GetUserNameW(name, &size) == FALSE || name[0] == L'\0') return "用户";
    const int length = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1) return "用户";
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, name, -1, utf8.data(), length, nullptr, nullptr);
    utf8.resize(static_cast<std::size_t>(length - 1));
    return utf8;
}

void endProcess(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

bool playSoundFile(const std::string& path) {
    std::wstring wide;
    if (!toWide(path, wide) || GetFileAttributesW(wide.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    return PlaySoundW(wide.c_str(), nullptr, SND_FILENAME) != FALSE;
}
