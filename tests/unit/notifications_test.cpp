// notifications_test.cpp: the notification queue, its colour rules and the toast bar's layout.
#include "board/shell/app_state.hpp"
#include "board/shell/notifications.hpp"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

void clearQueue() {
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    app.notificationQueue.entries.clear();
}

std::vector<std::int32_t> queuedIds() {
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    std::vector<std::int32_t> ids;
    for (const Notification& entry : app.notificationQueue.entries)
        ids.push_back(entry.id);
    return ids;
}

} // namespace

TEST(NotificationLayout, CapsuleAndOpenBarOnAFullHdScreen) {
    const NotificationLayout layout = notificationLayout(1920, 1080);
    EXPECT_EQ(layout.restX, 1747);
    EXPECT_EQ(layout.restY, 13);
    EXPECT_EQ(layout.restWidth, 153);
    EXPECT_EQ(layout.restHeight, 54);
    EXPECT_EQ(layout.openX, 960);
    EXPECT_EQ(layout.openY, 40);
    EXPECT_EQ(layout.openWidth, 940);
    EXPECT_EQ(layout.openHeight, 60);
    EXPECT_EQ(layout.drop, 27);
}

TEST(NotificationColor, SafeModeRedAndErrorsLightRed) {
    struct Case {
        std::int32_t kind;
        bool safeMode;
        sf::Color expected;
    };
    const sf::Color given(239, 136, 190, 255);
    const Case cases[] = {
        {0, false, given},
        {2, false, given},
        {1, false, sf::Color(255, 100, 100, 255)},
        {0, true, sf::Color(200, 0, 0, 255)},
        {3, true, sf::Color(200, 0, 0, 255)},
        {1, true, sf::Color(255, 100, 100, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(notificationColor(c.kind, given, c.safeMode), c.expected)
            << "kind " << c.kind << " safe " << c.safeMode;
}

TEST(NotificationColor, AccentOfTheDefaultThemeOnBothBoards) {
    EXPECT_EQ(notificationAccentColor(sf::Color(160, 200, 255, 255), false), sf::Color(60, 66, 76, 255));
    EXPECT_EQ(notificationAccentColor(sf::Color(160, 200, 255, 255), true), sf::Color(177, 197, 224, 255));
}

TEST(NotificationQueue, PostsKeepEachThreadsOrder) {
    clearQueue();
    constexpr int threads = 4;
    constexpr int perThread = 500;
    std::vector<std::thread> posters;
    for (int t = 0; t < threads; ++t)
        posters.emplace_back([t] {
            for (int i = 0; i < perThread; ++i)
                postNotification(t * perThread + i, "notice", 0, sf::Color::White, 10);
        });
    for (std::thread& poster : posters)
        poster.join();

    const std::vector<std::int32_t> ids = queuedIds();
    ASSERT_EQ(ids.size(), static_cast<std::size_t>(threads * perThread));
    std::vector<int> next(threads, 0);
    for (const std::int32_t id : ids) {
        const int thread = id / perThread;
        EXPECT_EQ(id % perThread, next[static_cast<std::size_t>(thread)]) << "thread " << thread;
        next[static_cast<std::size_t>(thread)] = id % perThread + 1;
    }
    clearQueue();
}

TEST(NotificationQueue, DeveloperNoticesRetireBeforeANewOne) {
    clearQueue();
    postNotification(5, "first", 0, sf::Color::White, 500);
    postNotification(701, "saved", 0, sf::Color::White, 400);
    postNotification(5, "second", 0, sf::Color::White, 500);
    retireDeveloperNotifications();
    EXPECT_EQ(queuedIds(), (std::vector<std::int32_t>{5, 701}));
    {
        const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
        EXPECT_TRUE(app.notificationQueue.entries.front().closing);
        EXPECT_EQ(app.notificationQueue.entries.front().outFrames, 0);
    }
    clearQueue();

    // A first entry with another id stays as it is.
    postNotification(200, "hello", 0, sf::Color::White, 450);
    postNotification(5, "mode", 0, sf::Color::White, 500);
    retireDeveloperNotifications();
    EXPECT_EQ(queuedIds(), (std::vector<std::int32_t>{200}));
    {
        const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
        EXPECT_FALSE(app.notificationQueue.entries.front().closing);
    }
    clearQueue();
}
