// win32.cpp: the platform layer on Windows.
//
// Each call is the Windows interface itself (user32 for windows, the taskbar and the key state,
// dwmapi for frame colours and backdrops, winmm for the event sounds, kernel32 for time). Texts arrive as
// UTF-8 and go to the wide ("W") calls converted to UTF-16, since the narrow calls would read them in the
// system code page. A window handle travels as a NativeWindow number.
#include "platform/platform.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <dwmapi.h>
#include <mmsystem.h>

#include <string>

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
constexpr DWORD systemBackdropAttribute = 38;
constexpr int transientWindowBackdrop = 3;

} // namespace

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

void sleepMilliseconds(int milliseconds) {
    if (milliseconds > 0) Sleep(static_cast<DWORD>(milliseconds));
}

// -------------------------------------------------------------------------------------------------
// Sound

void playSystemSound(SystemSound sound) {
    const char* alias = sound == SystemSound::Exclamation ? "SystemExclamation"
                        : sound == SystemSound::Hand      ? "SystemHand"
                                                          : "SystemDefault";
    PlaySoundA(alias, nullptr, SND_ALIAS | SND_ASYNC);
}
