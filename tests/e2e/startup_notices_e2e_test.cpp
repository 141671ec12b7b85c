// startup_notices_e2e_test.cpp: the notices of a start read off the screen in a real X server:
// the greeting by the hour names the user who runs the board, and safe mode first shows its
// eighteen notices one after another, then the greeting, then the clock in its red.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "board/program/initialisation.hpp"
#include "board/program/main_loop.hpp"
#include "board/services/notifications.hpp"
#include "platform/platform.hpp"

#include <gtest/gtest.h>

namespace {

struct StartupNoticesTest : DesktopTest {
    // The greeting for the hour now, or for the next when the hour turns while the board starts.
    std::vector<std::string> greetingsNow() {
        const LocalDateTime now = localDateTime();
        const std::string name = currentUserName();
        return {greetingFor(now.hour) + name, greetingFor((now.hour + 1) % 24) + name};
    }

    bool greetingShown(Rgb colour) {
        for (const std::string& greeting : greetingsNow())
            if (noticeReads(desktop, greeting, colour)) return true;
        return false;
    }
};

} // namespace

TEST_F(StartupNoticesTest, TheGreetingNamesTheUser) {
    const pid_t pid = startBoard(desktop, UserSettings{});
    EXPECT_TRUE(waitUntil([&] { return greetingShown(themeColour); }, 60s)) << "no greeting";
    keepScreenshot(desktop, "greeting");
    // It stays 450 frames, then the clock comes back.
    EXPECT_TRUE(waitForClock(desktop));
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(StartupNoticesTest, SafeModeShowsItsEighteenNoticesThenTheGreeting) {
    UserSettings settings;
    settings.safeMode = true;
    const pid_t pid = startBoard(desktop, settings);
    // In safe mode every notice is red. Each shows for at least 250 frames, so a look every
    // poll sees each one in turn; the greeting only follows the last.
    const std::vector<StartupNotice> notices = safeModeNotices();
    std::size_t next = 0;
    bool greeted = false;
    ASSERT_TRUE(waitUntil(
        [&] {
            if (next < notices.size()) {
                if (noticeReads(desktop, notices[next].text, safeModeRed)) {
                    if (next == 0) keepScreenshot(desktop, "safe-mode-first-notice");
                    ++next;
                }
                return false;
            }
            greeted = greetingShown(safeModeRed);
            return greeted;
        },
        400s))
        << "saw " << next << " of the 18 notices, greeting " << greeted;
    keepScreenshot(desktop, "safe-mode-greeting");
    // Safe mode turns the theme colour red, so the clock is red too once the bar has closed.
    EXPECT_TRUE(waitForClock(desktop, safeModeRed));
    EXPECT_TRUE(isRunning(pid));
}
