// notifications_test.cpp: the notification queue, its colour rules and the toast bar's layout.
#include "board/records/app_state.hpp"
#include "board/services/notifications.hpp"
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// Each test shares the global app, so the queue is emptied at the start of a test and, where
// entries may remain, again at its end. Only the entries go: the bar's position, the settings and
// the colours keep the values the last test gave them.
void clearQueue() {
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    app.notificationQueue.entries.clear();
}

// Copies the ids out under the lock, front entry first, so a test can compare them without holding
// it. Never call this or clearQueue with the lock already held: std::mutex is not recursive.
std::vector<std::int32_t> queuedIds() {
    const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    std::vector<std::int32_t> ids;
    for (const Notification& entry : app.notificationQueue.entries)
        ids.push_back(entry.id);
    return ids;
}

// Gathers the bar's five separate fields of app into one value, so that one EXPECT_EQ checks a
// whole frame; the stream operator below makes a failure print readable numbers.
struct Bar {
    int x, y, width, height, alpha;
    bool operator==(const Bar&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Bar& bar) {
    return out << "(" << bar.x << ", " << bar.y << ", " << bar.width << " x " << bar.height << ", alpha "
               << bar.alpha << ")";
}

Bar currentBar() {
    return {app.barX, app.barY, app.barWidth, app.barHeight, app.barAlpha};
}

// A full-HD screen with the default theme and one notice of the given kind and duration.
void startWith(std::int32_t kind, int duration, bool animations) {
    clearQueue();
    // The settings are reset before the accent is worked out, because the accent comes from
    // mainColor. The toast background then starts at that accent, which is the colour the blend
    // test expects to see again after the closing.
    app.settings = UserSettings{};
    app.settings.enableAnimation = animations;
    app.notificationLayout = notificationLayout(1920, 1080);
    app.accentColor = notificationAccentColor(app.settings.mainColor, false);
    app.toastBackground = app.accentColor;
    postNotification(1, "notice", kind, sf::Color(255, 255, 100, 255), duration);
}

// Advances the queue `frames` times and returns the bar after the last step.
Bar advance(int frames) {
    // The step's own result is dropped here, since these tests look only at the bar. With 0 frames
    // the bar is returned as it stands.
    Notification shown;
    for (int i = 0; i < frames; ++i)
        advanceNotifications(shown);
    return currentBar();
}

// Drawing tests take a pixel of exactly this grey to mean that nothing was drawn there, so no
// shape under test may use it.
const sf::Color backdrop(128, 128, 128, 255);

sf::Image render(unsigned width, unsigned height, const std::function<void(sf::RenderTarget&)>& draw) {
    sf::RenderTexture texture;
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed texture is
    // recorded and the function runs on.
    EXPECT_TRUE(createRenderTexture(texture, width, height));
    texture.clear(backdrop);
    draw(texture);
    // display() must come before the texture is read, as SFML finishes the drawing there; without
    // it the image may be incomplete or upside down.
    texture.display();
    return texture.getTexture().copyToImage();
}

} // namespace

// Both shapes end at the same right edge, 1747 + 153 = 960 + 940 = 1900, which leaves 20 pixels to
// the screen's edge. The drop is the way down between them, 40 - 13 = 27.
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
    // The last row fixes the precedence: kind 1 stays light red even in safe mode, while the other
    // kinds tried turn dark red there and keep the given colour otherwise.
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

// Threads may interleave in any way, but the posts of one thread must stay in order and none may
// be lost. An id carries both facts: 1203 is thread 1203 / 500 = 2 and its post 1203 % 500 = 203.
TEST(NotificationQueue, PostsKeepEachThreadsOrder) {
    clearQueue();
    constexpr int threads = 4;
    constexpr int perThread = 500;
    std::vector<std::thread> posters;
    // t is captured by value because the loop changes it while the threads are already running.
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
        // The next expected post is taken from the id just seen, not counted up, so one gap gives
        // one failure and not one for every later id of that thread.
        next[static_cast<std::size_t>(thread)] = id % perThread + 1;
    }
    clearQueue();
}

TEST(NotificationQueue, AWorkersNoticesAllShowWhileFramesRun) {
    // The autosave worker posts while the main loop animates the queue, frame after frame.
    startWith(0, 1, false);
    // startWith is wanted only for its settings without animations; its own notice, id 1, is
    // dropped so that the worker's ids 0 to 49 are the only ones shown.
    clearQueue();
    constexpr int notices = 50;
    std::thread worker([] {
        for (int i = 0; i < notices; ++i) {
            postNotification(i, "saved", 0, sf::Color::White, 1);
            std::this_thread::yield();
        }
    });
    std::vector<std::int32_t> shownIds;
    Notification shown;
    // Frames run as long as the worker may take on a busy machine.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The deadline ends the loop if a notice is lost, so the test then fails at the comparison
    // below and does not hang.
    while (static_cast<int>(shownIds.size()) < notices && std::chrono::steady_clock::now() < giveUp) {
        // A notice is shown for several frames, so its id is recorded only when it differs from
        // the last one. The emptiness check must come first, as back() on an empty vector is
        // undefined.
        if (advanceNotifications(shown) && (shownIds.empty() || shownIds.back() != shown.id))
            shownIds.push_back(shown.id);
        std::this_thread::yield();
    }
    worker.join();
    std::vector<std::int32_t> expected(notices);
    for (int i = 0; i < notices; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(shownIds, expected);
    clearQueue();
}

// The notice at the front is already on the screen, so it is set closing from its first closing
// frame; one with the same id that still waits is removed outright. The 701 between them is left
// alone.
TEST(NotificationQueue, DeveloperNoticesRetireBeforeANewOne) {
    clearQueue();
    postNotification(5, "first", 0, sf::Color::White, 500);
    postNotification(701, "saved", 0, sf::Color::White, 400);
    postNotification(5, "second", 0, sf::Color::White, 500);
    retireDeveloperNotifications();
    EXPECT_EQ(queuedIds(), (std::vector<std::int32_t>{5, 701}));
    {
        // The inner block releases the lock before clearQueue takes the same mutex; without it the
        // test would deadlock.
        const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
        EXPECT_TRUE(app.notificationQueue.entries.front().closing);
        EXPECT_EQ(app.notificationQueue.entries.front().outFrames, 0);
    }
    clearQueue();

    // A first entry with another id stays as it is.
    postNotification(200, "hello", 0, sf::Color::White, 450);
    // This time the id 5 entry is waiting behind another notice, so it is removed and the front
    // does not close.
    postNotification(5, "mode", 0, sf::Color::White, 500);
    retireDeveloperNotifications();
    EXPECT_EQ(queuedIds(), (std::vector<std::int32_t>{200}));
    {
        const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
        EXPECT_FALSE(app.notificationQueue.entries.front().closing);
    }
    clearQueue();
}

// The opening takes 21 steps, frames 0 to 20. At frame 10 the width has done 15/16 of its way, 153
// + 787 * 15/16 = 890, and the alpha is 255 * 15/16 = 239.
TEST(NotificationBar, OpensWithABounceStaysAndCloses) {
    startWith(0, 0, true);
    // Frame 10 of the opening: taller and lower than fully open.
    EXPECT_EQ(advance(11), (Bar{1009, 53, 890, 63, 239}));
    EXPECT_EQ(advance(10), (Bar{960, 40, 940, 60, 255}));
    // Duration 0: the next frame turns to closing, then frame 10 of the closing.
    EXPECT_EQ(advance(1), (Bar{960, 40, 940, 60, 255}));
    // Half way through the closing the width has done half its way back, 940 - 787 / 2 = 546, but
    // the alpha is already down to 255 / 16 = 15, so the bar fades well before it arrives.
    EXPECT_EQ(advance(11), (Bar{1353, 26, 546, 57, 15}));
    EXPECT_EQ(advance(10), (Bar{1747, 13, 153, 54, 0}));
    // The entry outlives its last closing frame and leaves the queue only on the step after it.
    EXPECT_TRUE(queuedIds().size() == 1);
    advance(1);
    EXPECT_TRUE(queuedIds().empty());
    // The empty queue puts the bar at rest.
    EXPECT_EQ(advance(1), (Bar{1747, 13, 153, 54, 0}));
}

// A frame in which only a notice changes redraws the bar's reach alone: every frame of a notice's
// life, with the outline and the busy line's width around it, lies in it as far as it is on the
// screen, on a wide screen and a tall one, with the animations and without.
TEST(NotificationBar, EveryFrameOfANoticeLiesInTheBarsReach) {
    for (const auto& [width, height] : {std::pair{1920, 1080}, std::pair{1080, 1920}})
        for (const bool animations : {true, false}) {
            SCOPED_TRACE(std::to_string(width) + (animations ? " animated" : " still"));
            startWith(notificationBusy, 0, animations);
            // startWith lays the bar out for 1920 x 1080, so the layout is replaced before the
            // first step for the tall screen's sake.
            app.notificationLayout = notificationLayout(width, height);
            const sf::IntRect reach = notificationBarReach(app.notificationLayout);
            const sf::Vector2i from = rectPosition(reach), to = from + rectSize(reach);
            EXPECT_EQ(to.x, width) << "the text of a narrow bar runs on to the screen's edge";
            EXPECT_LT(rectSize(reach).y, height / 6);
            for (int frame = 0; frame < 70; ++frame) {
                // Retires startWith's notice, which has id 1. The 30 frames left cover the whole
                // closing, so the queue must be empty after the loop.
                if (frame == 40) retireNotifications(1);
                const Bar bar = advance(1);
                // The busy line runs a seventh of the bar's height thick along its bottom.
                const int line = bar.height / 14 + 1;
                // Half the line's thickness lies outside the bar, and the added 1 makes up for the
                // rounding down: a bar 60 high gives 60 / 14 + 1 = 5 pixels.
                EXPECT_LE(from.x, bar.x - line) << frame;
                EXPECT_LE(from.y, std::max(bar.y - line, 0)) << frame;
                EXPECT_GE(to.x, bar.x + bar.width + line) << frame;
                EXPECT_GE(to.y, bar.y + bar.height + line) << frame;
            }
            EXPECT_TRUE(queuedIds().empty());
        }
    clearQueue();
}

TEST(NotificationBar, WithoutAnimationsOpensAndClosesInTwoFrames) {
    startWith(0, 3, false);
    // The first step still has the bar at rest and invisible; the second puts it fully open. The
    // closing mirrors this, one step open and one at rest, and a further step removes the entry.
    EXPECT_EQ(advance(1), (Bar{1747, 13, 153, 54, 0}));
    EXPECT_EQ(advance(1), (Bar{960, 40, 940, 60, 255}));
    advance(3 + 1); // three frames shown, then the turn to closing
    EXPECT_EQ(advance(1), (Bar{960, 40, 940, 60, 255}));
    EXPECT_EQ(advance(1), (Bar{1747, 13, 153, 54, 0}));
    advance(1);
    EXPECT_TRUE(queuedIds().empty());
}

TEST(NotificationBar, BackgroundBlendsIntoTheTintAndBack) {
    startWith(0, 0, true);
    const sf::Color accent = app.accentColor;
    // The 21 steps are the whole opening, so the blend has reached the tint.
    advance(21);
    // The tint of (255, 255, 100) on the dark board: times 0.23, then half grey.
    EXPECT_EQ(app.toastBackground, sf::Color(56, 56, 38, 255));
    // One step turns the notice to closing and 21 more run the closing to its end.
    advance(22);
    EXPECT_EQ(app.toastBackground, accent);
}

TEST(NotificationQueue, ShowsEntriesOneAfterAnotherAndBusyOnesBlock) {
    startWith(0, 5, false);
    postNotification(2, "second", 2, sf::Color::Red, 5);
    // Kind 3 does not close by itself although it has a duration of 5, so the notice behind it
    // stays in the queue unseen.
    postNotification(3, "busy", 3, sf::Color::Cyan, 5);
    postNotification(4, "after", 0, sf::Color::Green, 5);
    std::vector<std::int32_t> shownIds;
    Notification shown;
    // A notice of duration 3 without animations is gone after nine steps, so 500 leave ample time
    // for the fourth one to appear if the third did not block it.
    for (int frame = 0; frame < 500; ++frame)
        if (advanceNotifications(shown) && (shownIds.empty() || shownIds.back() != shown.id))
            shownIds.push_back(shown.id);
    EXPECT_EQ(shownIds, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(queuedIds(), (std::vector<std::int32_t>{3, 4}));
    clearQueue();
}

TEST(NotificationBar, NoticeWithoutDurationDrawsItsGaugeFull) {
    startWith(0, 0, false);
    // The layout must fit the 400 x 300 target drawn below, so it replaces the full-HD one before
    // the first frame. Three frames are enough, as the bar is open from the second step on.
    app.notificationLayout = notificationLayout(400, 300);
    sf::Image frame;
    for (int i = 0; i < 3; ++i)
        frame = render(400, 300, [](sf::RenderTarget& target) { drawNotifications(target); });
    // The gauge runs from barX + SH / 40 to barX + barWidth - SH / 40 along the bar's bottom.
    const unsigned y = static_cast<unsigned>(app.barY + app.barHeight - app.barHeight / 30);
    // Two pixels inside the gauge's right end, with 300 / 40 = 7: the notice's colour there shows
    // that a duration of 0 fills the gauge to its end.
    const unsigned end = static_cast<unsigned>(app.barX + app.barWidth - 300 / 40 - 2);
    EXPECT_EQ(pixelAt(frame, end, y), sf::Color(255, 255, 100, 255));
    clearQueue();
}

// Exactly opaque black stands for "use the type's own colour". A caller who wants a black icon has
// to pass a slightly different value, such as alpha 254.
TEST(StatusIcons, DefaultColourOnlyForExactlyOpaqueBlack) {
    const sf::Image defaulted = render(200, 200, [](sf::RenderTarget& target) {
        drawStatusIcon(100, 100, 40, 6, 0, target, sf::Color(0, 0, 0, 255));
    });
    // The sample is 43 pixels from the centre, the radius 40 plus half the thickness 6, so it
    // falls in the middle of the ring.
    EXPECT_EQ(pixelAt(defaulted, 143, 100), sf::Color(255, 100, 100, 255));
    EXPECT_EQ(pixelAt(defaulted, 100, 100), sf::Color(255, 255, 255, 255)); // the white cross
    const sf::Image black = render(200, 200, [](sf::RenderTarget& target) {
        drawStatusIcon(100, 100, 40, 6, 0, target, sf::Color(0, 0, 0, 254));
    });
    // Not compared with 0, because alpha 254 may let a trace of the grey backdrop through.
    EXPECT_LT(pixelAt(black, 143, 100).r, 5);

    EXPECT_EQ(statusIconColor(sf::Color(0, 0, 0, 255), sf::Color::Green), sf::Color::Green);
    EXPECT_EQ(statusIconColor(sf::Color(0, 0, 1, 255), sf::Color::Green), sf::Color(0, 0, 1, 255));
}

TEST(StatusIcons, EveryTypeDrawsAndOthersDrawNothing) {
    // The spinners' arcs sweep as far as the pulse clocks say.
    app.clocks.pulseSlow = 100;
    app.clocks.pulseFast = 100;
    // Types 0 to 7 are the ones that draw; -1 and 8 test the values just outside both ends.
    for (int type = -1; type <= 8; ++type) {
        const sf::Image image = render(200, 200, [type](sf::RenderTarget& target) {
            drawStatusIcon(100, 100, 40, 6, type, target, sf::Color(0, 0, 0, 255));
        });
        int changed = 0;
        // Every second pixel each way gives 10000 samples, enough to find an icon while keeping
        // the loop short.
        for (unsigned y = 0; y < 200; y += 2)
            for (unsigned x = 0; x < 200; x += 2)
                changed += pixelAt(image, x, y) != backdrop;
        if (type >= 0 && type <= 7)
            EXPECT_GT(changed, 20) << "type " << type;
        else
            EXPECT_EQ(changed, 0) << "type " << type;
    }
}

// The centroid lies two thirds of the height below the apex: 90 * 0.866 = 77.9, so the apex is 52
// above the centre and the base 26 below. The samples keep a few pixels away from each edge, so
// smoothing cannot change them.
TEST(Triangle, ApexUpCentroidCentredAndNothingBelowOnePixel) {
    const sf::Color red(255, 0, 0, 255);
    const sf::Image image =
        render(200, 200, [&](sf::RenderTarget& target) { fillTriangle(100, 100, 90, 0, red, target); });
    // h = 77.9: apex at y = 48, base at y = 126.
    EXPECT_EQ(pixelAt(image, 100, 52), red);
    EXPECT_EQ(pixelAt(image, 100, 44), backdrop);
    EXPECT_EQ(pixelAt(image, 100, 123), red);
    EXPECT_EQ(pixelAt(image, 100, 130), backdrop);
    const sf::Image turned =
        render(200, 200, [&](sf::RenderTarget& target) { fillTriangle(100, 100, 90, 180, red, target); });
    // Half a turn puts the apex at y = 152 and the base at 74, so 148 is now inside and 52
    // outside.
    EXPECT_EQ(pixelAt(turned, 100, 148), red);
    EXPECT_EQ(pixelAt(turned, 100, 52), backdrop);
    const sf::Image none =
        render(200, 200, [&](sf::RenderTarget& target) { fillTriangle(100, 100, 0.5f, 0, red, target); });
    EXPECT_EQ(pixelAt(none, 100, 100), backdrop);
}

TEST(BusyLine, SegmentEntersCrossesAndLeaves) {
    struct Case {
        int x1, x2, ease, from, to;
    };
    // On a line from 0 to 300 the segment is at most 100 long and cut at both ends: 0 to 100 at
    // ease 20, 150 to 250 at 50, and empty at 300 when it has left. Swapped ends give the same
    // result as ordered ones, and a line of no length gives an empty segment.
    const Case cases[] = {
        {0, 300, 0, 0, 0},    {0, 300, 50, 150, 250}, {0, 300, 100, 300, 300},
        {0, 300, 20, 0, 100}, {300, 0, 50, 150, 250}, {100, 100, 50, 100, 100},
    };
    for (const Case& c : cases) {
        const BusySegment segment = busyLineSegment(c.x1, c.x2, c.ease);
        EXPECT_EQ(segment.from, c.from) << c.x1 << ".." << c.x2 << " at " << c.ease;
        EXPECT_EQ(segment.to, c.to) << c.x1 << ".." << c.x2 << " at " << c.ease;
    }
}
