// startup_notices_test.cpp: the notices the board queues at start-up: safe mode's eighteen, a
// preview build's three, developer mode's, and the greeting by the hour with the user's name,
// in their order and with the notification bar's accent; with the settings' notices switched
// off, only the warnings and failures among them, beside the answers to the user's own actions.
#include "board/canvas/canvas_model.hpp"
#include "board/program/initialisation.hpp"
#include "board/records/app_state.hpp"
#include "board/services/backup.hpp"
#include "board/services/notifications.hpp"
#include "platform/platform.hpp"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>
#endif

namespace {

// Runs postStartupNotices on the global app. The function takes no arguments, so the settings and
// the channel have to be in app before the call. The queue is emptied first, so the result holds
// just what this one call posted. The caller gets a copy, which stays valid when a later call
// clears the queue again. The changes to app outlive the call.
std::vector<Notification> postedNotices(const UserSettings& settings, const std::string& channel) {
    app.settings = settings;
    app.channel = channel;
    {
        // The inner block lets go of the lock before postStartupNotices runs and before the second
        // guard below. A std::mutex is not recursive, so locking it twice on one thread is
        // undefined behaviour and usually a deadlock.
        std::lock_guard<std::mutex> guard(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    postStartupNotices();
    std::lock_guard<std::mutex> guard(app.notificationQueue.lock);
    // The returned vector is built before the guard is destroyed, so the entries are copied under
    // the lock.
    return {app.notificationQueue.entries.begin(), app.notificationQueue.entries.end()};
}

// The words of the greeting depend on the hour at which the test runs, so they are not compared
// here. The fixed fields and the user's name at the end of the text are.
void expectGreeting(const Notification& notice, sf::Color mainColor) {
    EXPECT_EQ(notice.id, 200);
    EXPECT_EQ(notice.kind, notificationInformation);
    EXPECT_EQ(notice.duration, 450);
    EXPECT_EQ(notice.color, mainColor);
    const std::string name = currentUserName();
    // Without this check a text shorter than the name would make the unsigned subtraction below
    // wrap round, and substr would throw instead of reporting a failure.
    ASSERT_GE(notice.text.size(), name.size());
    EXPECT_EQ(notice.text.substr(notice.text.size() - name.size()), name);
}

} // namespace

TEST(Greeting, ByTheHourAtEveryBoundary) {
    // The table holds the first and last hour of each band: 0 to 5, 6 to 10, 11 to 12, 13 to 16,
    // 17 to 19 and 20 to 23. An off-by-one in any limit therefore fails. The hours -1 and 24 lie
    // just outside the day and give an empty text.
    const std::pair<int, const char*> table[] = {{-1, ""},
                                                 {0, "凌晨好，"},
                                                 {5, "凌晨好，"},
                                                 {6, "上午好，"},
                                                 {10, "上午好，"},
                                                 {11, "唔，该吃午饭了，"},
                                                 {12, "唔，该吃午饭了，"},
                                                 {13, "下午好，"},
                                                 {16, "下午好，"},
                                                 {17, "要吃晚饭啦，"},
                                                 {19, "要吃晚饭啦，"},
                                                 {20, "晚上好，"},
                                                 {23, "晚上好，"},
                                                 {24, ""}};
    for (const auto& [hour, greeting] : table)
        EXPECT_EQ(greetingFor(hour), greeting) << hour;
    // The hour is read from the clock's own text.
    EXPECT_EQ(clockTextHour("05:59"), 5);
    EXPECT_EQ(clockTextHour("20:00"), 20);
    // A text that does not begin with an hour gives -1, which the table above maps to an empty
    // greeting.
    EXPECT_EQ(clockTextHour(""), -1);
    EXPECT_EQ(clockTextHour("x5:00"), -1);
}

TEST(Greeting, NamesTheUserRunningTheBoard) {
    const std::string name = currentUserName();
    EXPECT_FALSE(name.empty());
#ifndef _WIN32
    // The expected name comes from the account database by effective user id. The returned entry
    // lives in static storage that a later lookup may overwrite, so it is read at once.
    const passwd* entry = getpwuid(geteuid());
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(name, entry->pw_name);
#endif
}

TEST(StartupNotices, SafeModeListsEveryBlockedPack) {
    const std::vector<StartupNotice> notices = safeModeNotices();
    ASSERT_EQ(notices.size(), 18u);
    for (std::size_t i = 0; i < notices.size(); ++i) {
        // The ids run on from 150, so the eighteen notices take 150 to 167.
        EXPECT_EQ(notices[i].id, static_cast<std::int32_t>(150 + i));
        EXPECT_EQ(notices[i].kind, notificationWarning);
        EXPECT_EQ(notices[i].color, sf::Color(255, 0, 0, 255));
        // Indices 0 to 15 are the blocked files and stay for 250. The two closing notices stay
        // longer, 300 at index 16 and 500 at index 17.
        EXPECT_EQ(notices[i].duration, i < 16 ? 250 : i == 16 ? 300 : 500) << i;
    }
    EXPECT_EQ(notices[0].text, "安全终端：已阻止外部链接：Virodi.ToolBar.dll。");
    EXPECT_EQ(notices[11].text, "安全终端：已阻止外部链接：Virodi.Set.InformationIcon.dll。");
    EXPECT_EQ(notices[15].text, "安全终端：已阻止外部链接：Update.dll。");
    EXPECT_EQ(notices[16].text, "终端：检索发布版本失败");
    EXPECT_EQ(notices[17].text, "安全终端：疑似外部链接检索信息，已被阻止");
}

TEST(StartupNotices, PreviewBuild) {
    const std::vector<StartupNotice> notices = previewNotices("Beta", "4.0.1");
    ASSERT_EQ(notices.size(), 3u);
    EXPECT_EQ(notices[0].text, "注意：当前版本为不稳定的预览版本：Beta  4.0.1");
    EXPECT_EQ(notices[0].kind, notificationWarning);
    EXPECT_EQ(notices[0].color, sf::Color(255, 50, 50, 255));
    EXPECT_EQ(notices[1].text, "终端：检索版本为预览版本：Beta  4.0.1");
    EXPECT_EQ(notices[1].kind, notificationInformation);
    EXPECT_EQ(notices[1].color, sf::Color(160, 100, 255, 255));
    EXPECT_EQ(notices[2].text, "终端：检索发布版本失败");
    EXPECT_EQ(notices[2].color, sf::Color(255, 0, 0, 255));
    for (const StartupNotice& notice : notices) {
        // All three share id 150, which is also the first id of safe mode, so an id alone does not
        // tell these notices apart.
        EXPECT_EQ(notice.id, 150);
        EXPECT_EQ(notice.duration, 500);
    }
}

TEST(StartupNotices, QueuedInOrderWithTheGreetingLast) {
    // A normal build: the greeting alone, in the theme colour.
    const std::vector<Notification> normal = postedNotices(UserSettings{}, "Alpha");
    ASSERT_EQ(normal.size(), 1u);
    expectGreeting(normal.front(), UserSettings{}.mainColor);

    // Developer mode: its notice, the version right after the words, before the greeting.
    UserSettings developer;
    developer.debugMode = true;
    const std::vector<Notification> withDeveloper = postedNotices(developer, "Alpha");
    ASSERT_EQ(withDeveloper.size(), 2u);
    // The version is spelled out in this literal, so it has to change together with the program's
    // version.
    EXPECT_EQ(withDeveloper[0].text, "开发者模式4.0.1");
    EXPECT_EQ(withDeveloper[0].color, sf::Color(255, 255, 100, 255));
    expectGreeting(withDeveloper[1], developer.mainColor);

    // Safe mode (with its red theme) and a preview build together: 18 + 3 + greeting, and the
    // preview's accent wins.
    UserSettings safe;
    safe.safeMode = true;
    safe.mainColor = sf::Color(200, 0, 0, 255);
    const std::vector<Notification> safeOnly = postedNotices(safe, "Alpha");
    ASSERT_EQ(safeOnly.size(), 19u);
    // Index 17 is the last safe mode notice, 150 + 17 = 167. The greeting follows at index 18.
    EXPECT_EQ(safeOnly[17].id, 167);
    // Copied by value, because the next postedNotices call sets app.accentColor anew.
    const sf::Color safeAccent = app.accentColor;
    EXPECT_EQ(app.toastBackground, safeAccent);
    const std::vector<Notification> both = postedNotices(safe, "Beta");
    ASSERT_EQ(both.size(), 22u);
    EXPECT_EQ(both[18].text, "注意：当前版本为不稳定的预览版本：Beta  4.0.1");
    expectGreeting(both[21], safe.mainColor);
    // The dark shades of (200, 0, 0) and (255, 50, 50): half greyed, then times 0.34.
    EXPECT_EQ(safeAccent, sf::Color(43, 9, 9, 255));
    EXPECT_EQ(app.accentColor, sf::Color(62, 27, 27, 255));
    EXPECT_EQ(app.toastBackground, app.accentColor);

    // app is shared by the tests of this program, so the settings, the channel and the queue go
    // back to a plain state for whichever test runs next.
    app.settings = UserSettings{};
    app.channel = "Alpha";
    std::lock_guard<std::mutex> guard(app.notificationQueue.lock);
    app.notificationQueue.entries.clear();
}

TEST(StartupNotices, WithNoticesSwitchedOffOnlyFailuresAndAnswersToTheUserAreQueued) {
    UserSettings quiet;
    quiet.enableMsg = false;
    quiet.debugMode = true;
    // Developer mode's notice, the preview's information and the greeting are left out; the
    // preview's two warnings stay.
    const std::vector<Notification> startup = postedNotices(quiet, "Beta");
    ASSERT_EQ(startup.size(), 2u);
    for (const Notification& notice : startup)
        EXPECT_EQ(notice.kind, notificationWarning) << notice.text;

    // A new chunk is the board's own news; a save, its failure and a restore answer the user.
    {
        std::lock_guard<std::mutex> guard(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    app.book.pages = {Page{}};
    app.book.current = 0;
    Segment segment;
    segment.x1 = 10;
    for (int stroke = 0; stroke < 1100; ++stroke)
        appendStroke({segment});
    ASSERT_GT(currentPage().chunks.size(), 1u);
    reportBackupResult(BackupResult::Written);
    reportBackupResult(BackupResult::Failed);
    postUnaskedNotification(1, "failure", notificationError, sf::Color(255, 0, 0, 255), 100);
    std::vector<std::string> texts;
    {
        std::lock_guard<std::mutex> guard(app.notificationQueue.lock);
        for (const Notification& notice : app.notificationQueue.entries)
            texts.push_back(notice.text);
        app.notificationQueue.entries.clear();
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"已自动保存内容", "自动保存失败：无法打开文件", "failure"}));

    app.settings = UserSettings{};
    app.channel = "Alpha";
    app.book.pages = {Page{}};
}
