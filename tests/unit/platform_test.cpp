// platform_test.cpp: the platform layer against the test's own desktop (its X server, or under
// wine the runner's): the screen size, window lookup by exact title, the asynchronous key and
// button state under real device input (XTEST, or SendInput on Windows), the screen's picture
// and the local time.
#include "platform/platform.hpp"

#include "tests/support/files.hpp"
#include "tests/support/native_desktop.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <utility>
#include <vector>

TEST(Platform, ScreenSizeIsTheDesktops) {
    const ScreenSize screen = screenSize();
    EXPECT_EQ(screen.width, 1920);
    EXPECT_EQ(screen.height, 1080);
}

TEST(Platform, TheScreensPictureShowsTheWindowsOnItInTheirColours) {
    const NativeWindow window = openPatternWindow(300, 200, 400, 240);
    ASSERT_NE(window, 0u);
    const ScreenPicture picture = captureScreen();
    closePlainWindow(window);
    ASSERT_EQ(picture.failure, "");
    ASSERT_EQ(picture.width, 1920);
    ASSERT_EQ(picture.height, 1080);
    ASSERT_EQ(picture.rgba.size(), std::size_t{1920} * 1080 * 4);
    auto at = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 1920 + static_cast<std::size_t>(x)) * 4;
        return std::vector<int>{picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2],
                                picture.rgba[i + 3]};
    };
    // Just inside each corner of each quarter, so a picture shifted or flipped by a pixel fails.
    for (int quarter = 0; quarter < 4; ++quarter) {
        const PatternColour& c = patternColours[quarter];
        const std::vector<int> expected{c.r, c.g, c.b, 255};
        const int left = 300 + (quarter % 2) * 200;
        const int top = 200 + (quarter / 2) * 120;
        for (const auto& [x, y] : {std::pair{left, top}, std::pair{left + 199, top + 119}})
            EXPECT_EQ(at(x, y), expected) << "quarter " << quarter << " at " << x << "," << y;
    }
    // Outside the window the root's own background.
    EXPECT_NE(at(299, 200), at(300, 200));
}

TEST(Platform, ButtonsAndKeysAreReadWhateverHasTheFocus) {
    struct Case {
        AsyncKey key;
        DeviceKey device;
    };
    const Case cases[] = {
        {AsyncKey::LeftButton, DeviceKey::LeftButton},
        {AsyncKey::MiddleButton, DeviceKey::MiddleButton},
        {AsyncKey::RightButton, DeviceKey::RightButton},
        {AsyncKey::Control, DeviceKey::LeftControl},
        {AsyncKey::Control, DeviceKey::RightControl},
        {AsyncKey::F10, DeviceKey::F10},
        {AsyncKey::Enter, DeviceKey::Return},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(asyncKeyDown(c.key));
        sendDeviceKey(c.device, true);
        EXPECT_TRUE(asyncKeyDown(c.key)) << static_cast<int>(c.key);
        sendDeviceKey(c.device, false);
        EXPECT_FALSE(asyncKeyDown(c.key)) << static_cast<int>(c.key);
    }
}

TEST(Platform, WindowsAreFoundByTheirWholeTitleOnly) {
    const NativeWindow handle = openPlainWindow("TivSlate");
    ASSERT_NE(handle, 0u);

    EXPECT_EQ(findWindowByTitle("TivSlate"), handle);
    EXPECT_TRUE(windowExists(handle));
    EXPECT_EQ(findWindowByTitle("TivSlat"), 0u);
    EXPECT_EQ(findWindowByTitle("TivSlate "), 0u);
    EXPECT_EQ(findWindowByTitle("tivslate"), 0u);

    // Without a window manager, bringing it to the front hands it the input focus.
    bringWindowToFront(handle);
    for (int i = 0; i < 50 && !plainWindowHasFocus(handle); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(plainWindowHasFocus(handle));

    closePlainWindow(handle);
    EXPECT_EQ(findWindowByTitle("TivSlate"), 0u);
    EXPECT_FALSE(windowExists(handle));
}

TEST(Platform, TitlesAreMatchedInUnicode) {
    const NativeWindow handle = openPlainWindow("TivSlate 设置");
    ASSERT_NE(handle, 0u);
    EXPECT_EQ(findWindowByTitle("TivSlate 设置"), handle);
    EXPECT_EQ(findWindowByTitle("TivSlate 设"), 0u);
    // Invalid UTF-8 names no window at all.
    EXPECT_EQ(findWindowByTitle("TivSlate \xE8\xAE"), 0u);

    // A new title is found under its own name, the old one no longer.
    setWindowTitle(handle, "提示");
    EXPECT_EQ(findWindowByTitle("提示"), handle);
    EXPECT_EQ(findWindowByTitle("TivSlate 设置"), 0u);
    closePlainWindow(handle);
}

TEST(Platform, OneReadGivesThePointerTheButtonsTheKeysAndTheFocus) {
    const NativeWindow handle = openPlainWindow("desktop input");
    ASSERT_NE(handle, 0u);
    bringWindowToFront(handle);
    for (int i = 0; i < 50 && !plainWindowHasFocus(handle); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    movePointerTo(30, 40);
    const DesktopInput first = readDesktopInput(handle);
    movePointerTo(50, 65);
    sendDeviceKey(DeviceKey::LeftButton, true);
    sendDeviceKey(DeviceKey::LeftControl, true);
    sendDeviceKey(DeviceKey::F10, true);
    const DesktopInput read = readDesktopInput(handle);
    const DesktopInput onScreen = readDesktopInput(0);
    sendDeviceKey(DeviceKey::F10, false);
    sendDeviceKey(DeviceKey::LeftControl, false);
    sendDeviceKey(DeviceKey::LeftButton, false);

    // Relative to the window, whatever its frame: it moves with the pointer.
    EXPECT_EQ(read.pointerX - first.pointerX, 20);
    EXPECT_EQ(read.pointerY - first.pointerY, 25);
    EXPECT_EQ(onScreen.pointerX, 50);
    EXPECT_EQ(onScreen.pointerY, 65);
    EXPECT_TRUE(read.windowFocused);
    EXPECT_FALSE(onScreen.windowFocused);
    struct Case {
        AsyncKey key;
        bool down;
    };
    const Case cases[] = {
        {AsyncKey::LeftButton, true}, {AsyncKey::RightButton, false}, {AsyncKey::MiddleButton, false},
        {AsyncKey::Control, true},    {AsyncKey::F10, true},          {AsyncKey::Enter, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isDown(read, c.key), c.down) << static_cast<int>(c.key);
        EXPECT_EQ(isDown(onScreen, c.key), c.down) << static_cast<int>(c.key);
    }
    EXPECT_EQ(readDesktopInput(handle).keysDown, 0u);
    closePlainWindow(handle);
}

TEST(Platform, TouchOnAWindowIsHarmlessWithoutATouchDevice) {
    const NativeWindow handle = openPlainWindow("touch window");
    ASSERT_NE(handle, 0u);
    // Whether the system offers touch or not, the window goes on as before.
    enableTouchMessages(handle);
    std::vector<TouchMessage> messages;
    takeTouchMessages(handle, messages);
    EXPECT_TRUE(messages.empty());
    sendDeviceKey(DeviceKey::LeftButton, true);
    EXPECT_TRUE(asyncKeyDown(AsyncKey::LeftButton));
    sendDeviceKey(DeviceKey::LeftButton, false);
    EXPECT_TRUE(windowExists(handle));
    EXPECT_FALSE(enableTouchMessages(0));
    closePlainWindow(handle);
}

TEST(Platform, DateAndTimeAreTheLocalClock) {
    // Read between two looks at the C library's local time, so a second that turns in between
    // is seen and the reading is taken again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const std::time_t before = std::time(nullptr);
        const LocalDateTime now = localDateTime();
        if (std::time(nullptr) != before) continue;
        const std::tm expected = *std::localtime(&before);
        EXPECT_EQ(now.year, expected.tm_year + 1900);
        EXPECT_EQ(now.month, expected.tm_mon + 1);
        EXPECT_EQ(now.day, expected.tm_mday);
        EXPECT_EQ(now.hour, expected.tm_hour);
        EXPECT_EQ(now.minute, expected.tm_min);
        EXPECT_EQ(now.second, expected.tm_sec);
        return;
    }
    FAIL() << "the second kept turning";
}

TEST(Platform, AClaimIsHeldUntilTheProcessEnds) {
    EXPECT_TRUE(claimSingleInstance("platform test"));
    EXPECT_FALSE(claimSingleInstance("platform test"));
    EXPECT_FALSE(claimSingleInstance("platform test"));
    EXPECT_TRUE(claimSingleInstance("platform test, another name"));
}

TEST(Platform, FilesAreReplacedWholeWithNothingLeftBeside) {
    const ScratchFolder scratch("platform-replace");
    const std::filesystem::path& folder = scratch.path;
    const std::filesystem::path file = folder / "User.ini";
    struct Case {
        const char* name;
        std::string contents;
    };
    const Case cases[] = {
        {"a new file", "first\n"},
        {"over an older, longer one", "second"},
        {"empty", ""},
        {"a megabyte", std::string(1 << 20, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(replaceFileAtomically(file, c.contents));
        std::ifstream in(file, std::ios::binary);
        const std::string read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(read, c.contents);
        EXPECT_EQ(
            std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()),
            1);
    }
    // A folder that does not exist: nothing written, nothing left.
    EXPECT_FALSE(replaceFileAtomically(folder / "missing" / "User.ini", "x"));
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
}

#if GTEST_HAS_DEATH_TEST
// Workers may still use the program's state when it ends: the output is flushed, and neither
// exit handlers nor static destructors run after the last word.
TEST(Platform, EndingTheProcessFlushesAndRunsNoDestructors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::setvbuf(stderr, nullptr, _IOFBF, 1024);
            std::atexit([] { std::fputs(" static destructors ran", stderr); });
            std::fputs("last word", stderr);
            endProcess(3);
        },
        testing::ExitedWithCode(3), "last word$");
}
#endif

TEST(Platform, SleepWaitsAtLeastTheTimeAsked) {
    const auto start = std::chrono::steady_clock::now();
    sleepMilliseconds(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    sleepMilliseconds(-5);
}

// The wait lasts its whole time while nothing comes, and ends when the pointer moves or a button
// goes down. The test's own window lies under the pointer, where Windows sends its moves. The
// input comes from another thread, as a device's does: the test's own helpers handle the messages
// of the thread that calls them, and would take the input out of the waiting thread's queue.
TEST(Platform, WaitingForInputEndsWhenInputComes) {
    const NativeWindow window = openPlainWindow("等待输入");
    ASSERT_NE(window, NativeWindow{0});
    movePointerTo(20, 20);
    // What the window's opening and the first move brought is handled before the waits.
    plainWindowHasFocus(window);
    waitForInput(0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(waitForInput(30));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
    auto fromAnotherThread = [](auto send) { std::thread(send).join(); };
    fromAnotherThread([] { movePointerTo(120, 60); });
    EXPECT_TRUE(waitForInput(10000));
    plainWindowHasFocus(window);
    fromAnotherThread([] { sendDeviceKey(DeviceKey::LeftButton, true); });
    EXPECT_TRUE(waitForInput(10000));
    sendDeviceKey(DeviceKey::LeftButton, false);
    plainWindowHasFocus(window);
    waitForInput(0);
    // A move that came after the frame's pump read the pointer, and that the pump's reading of
    // the window's exposures or of the touch messages took away, still ends the next wait at once;
    // once the pump has handled it, the wait after that lasts.
    const std::function<void()> readings[] = {
        [&] { static_cast<void>(takeWindowUncovered(window)); },
        [&] {
            std::vector<TouchMessage> messages;
            takeTouchMessages(window, messages);
        },
    };
    int x = 60;
    for (const std::function<void()>& reading : readings) {
        fromAnotherThread([x] { movePointerTo(x, 40); });
        static_cast<void>(readDesktopInput(window));
        reading();
        EXPECT_TRUE(waitForInput(10000)) << x;
        plainWindowHasFocus(window);
        EXPECT_FALSE(waitForInput(30)) << x;
        x += 20;
    }
    closePlainWindow(window);
}

#ifdef _WIN32
// A program that the repair replaced while it ran stepped aside as NAME.tivslate-old; a start
// removes every such file that nothing holds open, and nothing else.
TEST(Platform, SetAsideFilesGoOnceNothingUsesThem) {
    ScratchFolder scratch("set-aside");
    const std::filesystem::path folder = scratch.path / "张老师 TivSlate";
    for (const char* name : {"TivSlate.exe.tivslate-old", "TivSlateSet.exe.tivslate-old", "TivSlateFix.exe",
                             "User.ini", "tivslate-old"})
        writeFile(folder / name, "x");
    std::filesystem::create_directories(folder / "Extensions.tivslate-old");
    {
        std::ifstream running(folder / "TivSlateSet.exe.tivslate-old");
        ASSERT_TRUE(running.is_open());
        removeSetAsideFiles(folder);
        EXPECT_FALSE(std::filesystem::exists(folder / "TivSlate.exe.tivslate-old"));
        EXPECT_TRUE(std::filesystem::exists(folder / "TivSlateSet.exe.tivslate-old"));
    }
    removeSetAsideFiles(folder);
    EXPECT_FALSE(std::filesystem::exists(folder / "TivSlateSet.exe.tivslate-old"));
    for (const char* kept : {"TivSlateFix.exe", "User.ini", "tivslate-old", "Extensions.tivslate-old"})
        EXPECT_TRUE(std::filesystem::exists(folder / kept)) << kept;
}

// Windows' taskbar is the shell's window of the class "Shell_TrayWnd": the board hides it while
// it has the focus and shows it again when it loses it.
TEST(Platform, TaskbarHidesBehindTheWindowAndComesBack) {
    const NativeWindow taskbar = openStandInTaskbar();
    const NativeWindow board = openPlainWindow("taskbar test");
    ASSERT_NE(taskbar, 0u);
    ASSERT_NE(board, 0u);
    ASSERT_TRUE(plainWindowVisible(taskbar));

    setTaskbarVisible(board, false);
    EXPECT_FALSE(plainWindowVisible(taskbar));
    setTaskbarVisible(board, true);
    EXPECT_TRUE(plainWindowVisible(taskbar));

    closePlainWindow(board);
    closePlainWindow(taskbar);
}
#endif
