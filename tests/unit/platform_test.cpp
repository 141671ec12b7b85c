// platform_test.cpp: the X11 platform layer against the test's own X server: the screen
// size, window lookup by exact title, and the asynchronous key and button state under real
// (XTEST) input.
#include "platform/platform.hpp"

#include "kit/window.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// Xlib last, and without its macros that clash with test and SFML names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#undef None
#undef Bool

namespace {

struct FakeInput {
    Display* display = XOpenDisplay(nullptr);
    ~FakeInput() {
        if (display != nullptr) XCloseDisplay(display);
    }
    void button(unsigned int number, bool down) {
        XTestFakeButtonEvent(display, number, down ? True : False, CurrentTime);
        XSync(display, False);
    }
    void key(KeySym symbol, bool down) {
        XTestFakeKeyEvent(display, XKeysymToKeycode(display, symbol), down ? True : False, CurrentTime);
        XSync(display, False);
    }
};

} // namespace

TEST(Platform, ScreenSizeIsTheXScreen) {
    const ScreenSize screen = screenSize();
    EXPECT_EQ(screen.width, 1920);
    EXPECT_EQ(screen.height, 1080);
}

TEST(Platform, ButtonsAndKeysAreReadWhateverHasTheFocus) {
    FakeInput input;
    ASSERT_NE(input.display, nullptr);
    struct Case {
        AsyncKey key;
        bool isButton;
        unsigned int button;
        KeySym symbol;
    };
    const Case cases[] = {
        {AsyncKey::LeftButton, true, 1, 0},          {AsyncKey::MiddleButton, true, 2, 0},
        {AsyncKey::RightButton, true, 3, 0},         {AsyncKey::Control, false, 0, XK_Control_L},
        {AsyncKey::Control, false, 0, XK_Control_R}, {AsyncKey::F10, false, 0, XK_F10},
        {AsyncKey::Enter, false, 0, XK_Return},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(asyncKeyDown(c.key));
        c.isButton ? input.button(c.button, true) : input.key(c.symbol, true);
        EXPECT_TRUE(asyncKeyDown(c.key)) << static_cast<int>(c.key);
        c.isButton ? input.button(c.button, false) : input.key(c.symbol, false);
        EXPECT_FALSE(asyncKeyDown(c.key)) << static_cast<int>(c.key);
    }
}

TEST(Platform, WindowsAreFoundByTheirWholeTitleOnly) {
    sf::RenderWindow window;
    createKitWindow(window, 200, 100, "TivSlate", sf::Style::None, sf::ContextSettings());
    const NativeWindow handle = nativeHandle(window);

    EXPECT_EQ(findWindowByTitle("TivSlate"), handle);
    EXPECT_TRUE(windowExists(handle));
    EXPECT_EQ(findWindowByTitle("TivSlat"), 0u);
    EXPECT_EQ(findWindowByTitle("TivSlate "), 0u);
    EXPECT_EQ(findWindowByTitle("tivslate"), 0u);

    // Without a window manager, bringing it to the front hands it the input focus.
    bringWindowToFront(handle);
    for (int i = 0; i < 50 && !window.hasFocus(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(window.hasFocus());

    window.close();
    EXPECT_EQ(findWindowByTitle("TivSlate"), 0u);
    EXPECT_FALSE(windowExists(handle));
}

TEST(Platform, SleepWaitsAtLeastTheTimeAsked) {
    const auto start = std::chrono::steady_clock::now();
    sleepMilliseconds(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    sleepMilliseconds(-5);
}
