// native_desktop_win32.cpp: plain Win32 windows and SendInput input for the platform layer's
// tests. Under wine these are X windows of the runner's X server, as the programs' own are.
#include "tests/support/native_desktop.hpp"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace {

// Opens windows whose classes leave their messages to DefWindowProcW, and feeds mouse and keyboard
// events to the system. Each opener registers its classes on first use and keeps the outcome in a
// static, so after a failed registration it returns 0 for the rest of the run. No thread pumps
// messages in the background: the calls empty the queue themselves, before a window's state is
// read and after a window or input changes. A window's messages go to the thread that made it, so
// later calls belong on that thread.
const wchar_t* const windowClass = L"TivSlatePlainTestWindow";

HWND toHandle(NativeWindow window) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(window));
}

// Lets the window manager's and the X server's answers reach the test's windows.
void handleMessages() {
    MSG message{};
    // Returns at once when the queue is empty, so this handles what has arrived and does not wait
    // for more.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != FALSE) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Registering a name twice in one process fails, so callers run this once per name and keep the
// result.
bool registerClass(const wchar_t* name) {
    WNDCLASSW description{};
    description.lpfnWndProc = DefWindowProcW;
    description.hInstance = GetModuleHandleW(nullptr);
    description.lpszClassName = name;
    return RegisterClassW(&description) != 0;
}

NativeWindow openWindowOfClass(const wchar_t* className, const std::wstring& title) {
    // The size is the outer one, title bar and borders included. A failed creation gives a null
    // handle, which becomes 0 below.
    HWND window = CreateWindowExW(0, className, title.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200,
                                  100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    handleMessages();
    return static_cast<NativeWindow>(reinterpret_cast<std::uintptr_t>(window));
}

} // namespace

NativeWindow openPlainWindow(std::string_view titleUtf8) {
    static const bool registered = registerClass(windowClass);
    if (!registered) return 0;
    const int size = static_cast<int>(titleUtf8.size());
    std::wstring title(static_cast<std::size_t>(size), L'\0');
    // UTF-16 needs no more units than UTF-8 has bytes, so the buffer is large enough and is then
    // cut to the count returned: "é" is 2 bytes but 1 unit. An empty title converts to 0 units and
    // stays empty.
    title.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, titleUtf8.data(), size, title.data(), size)));
    return openWindowOfClass(windowClass, title);
}

NativeWindow openPatternWindow(int x, int y, int width, int height) {
    // One class for each quarter, painted by the system with the class's brush.
    static const bool registered = [] {
        for (int quarter = 0; quarter < 4; ++quarter) {
            const PatternColour& c = patternColours[quarter];
            WNDCLASSW description{};
            description.lpfnWndProc = DefWindowProcW;
            description.hInstance = GetModuleHandleW(nullptr);
            description.hbrBackground = CreateSolidBrush(RGB(c.r, c.g, c.b));
            const std::wstring name = L"TivSlatePatternQuarter" + std::to_wstring(quarter);
            description.lpszClassName = name.c_str();
            if (RegisterClassW(&description) == 0) return false;
        }
        return registerClass(L"TivSlatePatternWindow");
    }();
    // Below 2 a half would be 0, leaving quarters without any area.
    if (!registered || width < 2 || height < 2) return 0;
    // Made without WS_VISIBLE, so that it appears only when its quarters are in place.
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"TivSlatePatternWindow", L"", WS_POPUP,
                                  x, y, width, height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (window == nullptr) return 0;
    const int halfWidth = width / 2;
    const int halfHeight = height / 2;
    for (int quarter = 0; quarter < 4; ++quarter) {
        const std::wstring name = L"TivSlatePatternQuarter" + std::to_wstring(quarter);
        // Even quarters are on the left, the first two on top. The right and bottom ones take the
        // odd pixel, so no gap is left: a width of 101 splits into 50 and 51.
        const int left = quarter % 2 == 0 ? 0 : halfWidth;
        const int top = quarter < 2 ? 0 : halfHeight;
        const int w = quarter % 2 == 0 ? halfWidth : width - halfWidth;
        const int h = quarter < 2 ? halfHeight : height - halfHeight;
        CreateWindowExW(0, name.c_str(), L"", WS_CHILD | WS_VISIBLE, left, top, w, h, window, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    }
    // Shown without being activated, so the focus stays where it was.
    ShowWindow(window, SW_SHOWNOACTIVATE);
    UpdateWindow(window);
    handleMessages();
    return static_cast<NativeWindow>(reinterpret_cast<std::uintptr_t>(window));
}

void serveWindowsForever() {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // The loop ends on WM_QUIT or an error; the function is declared noreturn, so the process must
    // end here.
    ExitProcess(0);
}

NativeWindow openStandInTaskbar() {
    static const bool registered = registerClass(L"Shell_TrayWnd");
    return registered ? openWindowOfClass(L"Shell_TrayWnd", L"") : 0;
}

bool plainWindowVisible(NativeWindow window) {
    handleMessages();
    return IsWindowVisible(toHandle(window)) != FALSE;
}

void closePlainWindow(NativeWindow window) {
    if (window == 0) return;
    DestroyWindow(toHandle(window));
    handleMessages();
}

bool plainWindowHasFocus(NativeWindow window) {
    handleMessages();
    // The foreground window is that of the whole desktop, whereas GetFocus would answer for the
    // calling thread only.
    return GetForegroundWindow() == toHandle(window);
}

void movePointerTo(int x, int y) {
    SetCursorPos(x, y);
    handleMessages();
}

void sendDeviceKey(DeviceKey key, bool down) {
    INPUT input{};
    auto mouse = [&](DWORD press, DWORD release) {
        input.type = INPUT_MOUSE;
        input.mi.dwFlags = down ? press : release;
    };
    auto keyboard = [&](WORD code, DWORD flags) {
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = code;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(code, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = flags | (down ? 0 : KEYEVENTF_KEYUP);
    };
    switch (key) {
    case DeviceKey::LeftButton:
        mouse(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
        break;
    case DeviceKey::MiddleButton:
        mouse(MOUSEEVENTF_MIDDLEDOWN, MOUSEEVENTF_MIDDLEUP);
        break;
    case DeviceKey::RightButton:
        mouse(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
        break;
    case DeviceKey::LeftControl:
        keyboard(VK_LCONTROL, 0);
        break;
    case DeviceKey::RightControl:
        // Both Control keys share one scan code; the extended flag marks the right one.
        keyboard(VK_RCONTROL, KEYEVENTF_EXTENDEDKEY);
        break;
    case DeviceKey::F10:
        keyboard(VK_F10, 0);
        break;
    case DeviceKey::Return:
        keyboard(VK_RETURN, 0);
        break;
    }
    // One event per call: a click takes two calls, down and then up.
    SendInput(1, &input, sizeof(input));
    handleMessages();
}
