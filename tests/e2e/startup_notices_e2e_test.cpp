// startup_notices_e2e_test.cpp: the notices of a start read off the screen in a real X server:
// the greeting by the hour names the user who runs the board, and safe mode first shows its
// eighteen notices one after another, then the greeting, then the clock in its red.
#include "tests/e2e/harness.hpp"
#include "tests/e2e/screen_text.hpp"

#include "board/program/initialisation.hpp"
#include "board/program/main_loop.hpp"
#include "board/services/notifications.hpp"
#include "contract/settings_file.hpp"
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#include <fstream>

namespace {

struct StartupNoticesTest : testing::Test {
    Desktop desktop;
    const NotificationLayout bar = notificationLayout(1920, 1080);

    void SetUp() override { ASSERT_TRUE(openDesktop(desktop)) << "no X server or stage folder"; }
    void TearDown() override { closeDesktop(desktop); }

    pid_t startBoard(const UserSettings& settings) {
        std::ofstream(desktop.installation / "User.ini") << formatUserSettings(settings);
        const pid_t pid = startProgram(desktop, "TivSlate");
        EXPECT_NE(pid, 0);
        return pid;
    }

    // The fully open bar shows the text, drawn a third of the bar's height high, left-aligned a
    // twentieth of the screen's height into the bar (the window starts one row down).
    bool barReads(const std::string& text, Rgb colour) {
        const Rgb fill = pixelAt(desktop, bar.openX + 20, bar.openY + 6);
        return textScore(desktop, text, static_cast<unsigned>(bar.openHeight / 3), TextAlign::Left, colour,
                         fill, bar.openX + 1080 / 20 - 10, bar.openY + 1, bar.openWidth - 1080 / 20,
                         bar.openHeight) > 0.95;
    }

    // The greeting for the hour now, or for the next when the hour turns while the board starts.
    std::vector<std::string> greetingsNow() {
        const LocalDateTime now = localDateTime();
        const std::string name = currentUserName();
        return {greetingFor(now.hour) + name, greetingFor((now.hour + 1) % 24) + name};
    }

    bool greetingShown(Rgb colour) {
        for (const std::string& greeting : greetingsNow())
            if (barReads(greeting, colour)) return true;
        return false;
    }
};

} // namespace

TEST_F(StartupNoticesTest, TheGreetingNamesTheUser) {
    const pid_t pid = startBoard(UserSettings{});
    EXPECT_TRUE(waitUntil([&] { return greetingShown(Rgb{160, 200, 255}); }, 60s)) << "no greeting";
    keepScreenshot(desktop, "greeting");
    // It stays 450 frames, then the clock comes back.
    EXPECT_TRUE(waitUntil(
        [&] {
            return countPixels(desktop, 1760, 15, 130, 20, Rgb{160, 200, 255}, 20) > 20;
        },
        60s));
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(StartupNoticesTest, SafeModeShowsItsEighteenNoticesThenTheGreeting) {
    UserSettings settings;
    settings.safeMode = true;
    const pid_t pid = startBoard(settings);
    // In safe mode every notice is red. Each shows for at least 250 frames, so a look every
    // poll sees each one in turn; the greeting only follows the last.
    const Rgb red{200, 0, 0};
    const std::vector<StartupNotice> notices = safeModeNotices();
    std::size_t next = 0;
    bool greeted = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (next < notices.size()) {
                if (barReads(notices[next].text, red)) {
                    if (next == 0) keepScreenshot(desktop, "safe-mode-first-notice");
                    ++next;
                }
                return false;
            }
            greeted = greetingShown(red);
            return greeted;
        },
        400s))
        << "saw " << next << " of the 18 notices, greeting " << greeted;
    keepScreenshot(desktop, "safe-mode-greeting");
    // Safe mode turns the theme colour red, so the clock is red too once the bar has closed.
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 1760, 15, 130, 20, red, 20) > 20; }, 60s));
    EXPECT_TRUE(isRunning(pid));
}
