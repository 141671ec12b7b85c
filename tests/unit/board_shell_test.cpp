// board_shell_test.cpp: the board's frame clocks, the growth of the launch window, the rules
// of the status overlay, checked without a window, the marker watch, and developer mode's click
// outlines.
#include "board/canvas/canvas_model.hpp"
#include "board/program/initialisation.hpp"
#include "board/program/main_loop.hpp"
#include "board/program/splash.hpp"
#include "board/program/startup.hpp"
#include "board/services/backup.hpp"
#include "board/services/frame.hpp"
#include "board/services/markers.hpp"
#include "kit/input.hpp"
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"
#include "kit/window.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

// Checks the board's shell code by calling its functions directly and comparing results with
// worked-out numbers. The clock tests step a fresh clock set one frame at a time, so an expected
// value depends on how many steps came before it. The placement, colour and text checks pass in
// what they need. The start-up and developer mode tests go through the global app, so they set its
// fields before relying on them, and the last one draws in a real window and reads pixels back.
TEST(AnimationClocks, SlowPulseClimbsToTheTopFallsToOneAndClimbsAgain) {
    AnimationClocks clocks;
    std::vector<int> values;
    for (int i = 0; i < 170; ++i) {
        advanceClocks(clocks);
        values.push_back(clocks.pulseSlow);
    }
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[82], 249);
    // The 84th step would give 3 * 84 = 252, so the climb is capped at 250 before it turns.
    EXPECT_EQ(values[83], 250);
    EXPECT_EQ(values[84], 247);
    // 250 - 3 * 83 = 1 on the way down, then rising again.
    EXPECT_EQ(values[166], 1);
    EXPECT_EQ(values[167], 4);
    EXPECT_EQ(values[168], 7);
}

TEST(AnimationClocks, SpinsWrapAndSpeedUpWhileFalling) {
    AnimationClocks clocks;
    for (int i = 0; i < 36; ++i)
        advanceClocks(clocks);
    EXPECT_EQ(clocks.spinSlow, 0);

    AnimationClocks falling;
    falling.pulseFast = 240; // reaches 250 on the next step and turns to falling
    advanceClocks(falling);
    EXPECT_TRUE(falling.pulseFastFalling);
    EXPECT_EQ(falling.spinFast, 40);
}

TEST(AnimationClocks, EaseCyclesAlternateAndLastSixtyTwoFrames) {
    AnimationClocks clocks;
    for (int i = 0; i < 31; ++i)
        advanceClocks(clocks); // the update at easeFrame 30
    // The 31 calls handle frames 0 to 30.
    EXPECT_EQ(clocks.ease.value, 25);
    for (int i = 31; i < 62; ++i)
        advanceClocks(clocks); // the turn-over frame is the 62nd
    EXPECT_FALSE(clocks.ease.easeIn);
    EXPECT_EQ(clocks.ease.frame, 0);
    EXPECT_EQ(clocks.ease.value, 100); // unchanged by the turn-over
    for (int i = 0; i < 31; ++i)
        advanceClocks(clocks);
    // The same frame 30 on the other curve gives 93, not 75, so the two halves are not mirror
    // images of each other.
    EXPECT_EQ(clocks.ease.value, 93);
}

TEST(LaunchWindow, NinthOfTheScreenAndItsGrowth) {
    const WindowPlacement launch = launchPlacement(1920, 1080);
    // A third of each side, 1920 / 3 and 1080 / 3, makes a ninth of the area, and the same third
    // as offset centres it.
    EXPECT_EQ(launch.x, 640);
    EXPECT_EQ(launch.y, 360);
    EXPECT_EQ(launch.width, 640);
    EXPECT_EQ(launch.height, 360);

    const WindowPlacement first = growthPlacement(1920, 1080, 0);
    EXPECT_EQ(first.x, 640);
    EXPECT_EQ(first.width, 640);

    // At x = 0.45 the curve dips below zero: smaller than the launch window, moved right and down.
    EXPECT_NEAR(growthEasing(0.45), -0.131625, 1e-12);
    // Step 9 of 20 is x = 0.45, the point checked above.
    const WindowPlacement dip = growthPlacement(1920, 1080, 9);
    EXPECT_GT(dip.x, 640);
    EXPECT_GT(dip.y, 360);
    EXPECT_LT(dip.width, 640);
    EXPECT_LT(dip.height, 360);

    const WindowPlacement last = growthPlacement(1920, 1080, 20);
    EXPECT_EQ(last.x, 0);
    EXPECT_EQ(last.y, 0);
    EXPECT_EQ(last.width, 1920);
    // The grown window stops one pixel short of the screen's 1080 rows, while the width is full.
    EXPECT_EQ(last.height, 1079);
}

// The splash keeps 60 frames a second: a sleep's small overrun is not carried into the next
// frame, a late frame of the growth moves the pace on without cutting the next one short, and
// frames of the same text make up for a late one.
TEST(LaunchWindow, SplashFramesKeepTheirPaceWithoutAddingUpOverruns) {
    constexpr std::int64_t frame = splashFrameMicroseconds;
    struct Case {
        std::int64_t lateBy;
        std::int64_t nextDueAfterLastDue;
    };
    for (const Case c : {Case{0, frame}, Case{300, frame}, Case{onTimeSlackMicroseconds, frame},
                         Case{onTimeSlackMicroseconds + 1, onTimeSlackMicroseconds + 1 + frame},
                         Case{25000, 25000 + frame}}) {
        SCOPED_TRACE(c.lateBy);
        const std::int64_t due = 500000;
        EXPECT_EQ(nextSplashFrameDue(due, due + c.lateBy, false) - due, c.nextDueAfterLastDue);
        // While the text stays, the frames after a late one make up for it.
        EXPECT_EQ(nextSplashFrameDue(due, due + c.lateBy, true) - due, frame);
    }
    // Sixty-six frames each shown a little after they were due take 65 frames from the first.
    std::int64_t due = nextSplashFrameDue(0, 123456, false);
    for (int frameShown = 2; frameShown < 66; ++frameShown)
        due = nextSplashFrameDue(due, due + 700, frameShown < splashTextFrames);
    EXPECT_EQ(due, 123456 + 65 * frame);
}

// The splash's frames are drawn straight into the window, where the board's other frames are
// smoothed through the scene: its texts must show the very pixels either way, every face at
// either board's colours and at the launch window of two screens.
TEST(LaunchWindow, SplashTextShowsInTheWindowWhatTheSceneShows) {
    ASSERT_TRUE(openUiFont(TIVSLATE_STAGE_DIR "/Fonter.dll"));
    struct Case {
        int screenWidth;
        int screenHeight;
        bool whiteBoard;
    };
    for (const Case c : {Case{1920, 1080, false}, Case{1920, 1080, true}, Case{2560, 1440, false}}) {
        app.settings.whiteBoard = c.whiteBoard;
        SplashState splash = startSplash(c.screenWidth, c.screenHeight);
        const WindowPlacement launch = launchPlacement(c.screenWidth, c.screenHeight);
        sf::RenderWindow smoothed;
        createSceneWindow(smoothed, launch.width, launch.height, "scene", sf::Style::None, 4);
        ASSERT_TRUE(hasScene(smoothed));
        sf::RenderWindow straight;
        createKitWindow(straight, launch.width, launch.height, "window", sf::Style::None,
                        contextSettingsWithAntialiasing(0));
        for (const std::string_view face : splashFaces) {
            SCOPED_TRACE(std::to_string(c.screenWidth) + (c.whiteBoard ? " white " : " ") +
                         std::string(face));
            splash.face = face;
            ASSERT_TRUE(smoothed.setActive(true));
            drawSplashText(splash, drawingTarget(smoothed));
            const std::optional<sf::Image> throughScene = sceneImage(smoothed);
            ASSERT_TRUE(throughScene.has_value());
            ASSERT_TRUE(straight.setActive(true));
            drawSplashText(splash, straight);
            sf::Texture shown;
            ASSERT_TRUE(createTexture(shown, straight.getSize().x, straight.getSize().y));
            shown.update(straight);
            const sf::Image inWindow = shown.copyToImage();
            ASSERT_EQ(inWindow.getSize(), throughScene->getSize());
            int differing = 0;
            for (unsigned y = 0; y < inWindow.getSize().y; ++y)
                for (unsigned x = 0; x < inWindow.getSize().x; ++x)
                    differing += pixelAt(inWindow, x, y) != pixelAt(*throughScene, x, y) ? 1 : 0;
            EXPECT_EQ(differing, 0);
        }
        closeScene();
    }
    app.settings.whiteBoard = false;
}

TEST(LaunchWindow, RandomFaceIndexStaysInRange) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int face = randomInt(0, 7);
        ASSERT_GE(face, 0);
        ASSERT_LE(face, 7);
        seen.insert(face);
    }
    // Guards against a generator that stays in range by returning one number forever.
    EXPECT_GT(seen.size(), 1u);
}

TEST(StatusOverlay, ClockTextHasTwoDigitFields) {
    EXPECT_EQ(formatClockText(9, 5), "09:05");
    EXPECT_EQ(formatClockText(13, 40), "13:40");
    EXPECT_EQ(formatClockText(0, 0), "00:00");
}

TEST(StatusOverlay, ClockColourByBoardModeAndChannel) {
    UserSettings dark;
    // On the white board each channel is taken at 60 percent; 201 gives 120.6, which must come out
    // as 120, so the case also pins the rounding down.
    dark.mainColor = sf::Color(100, 150, 201, 255);
    UserSettings white = dark;
    white.whiteBoard = true;
    UserSettings darkDebug = dark;
    darkDebug.debugMode = true;
    UserSettings whiteDebug = white;
    whiteDebug.debugMode = true;

    struct Case {
        const UserSettings& settings;
        const char* channel;
        int barAlpha;
        sf::Color expected;
    };
    // The bar's alpha is subtracted from 255, as in 255 - 100 = 155. The channel name is compared
    // with its case, so "alpha" counts as another channel and turns the text red, even over debug
    // yellow. The white board's yellow and red are the dark ones less 100, stopped at 0: 50
    // becomes 0.
    const Case cases[] = {
        {dark, "Alpha", 0, sf::Color(100, 150, 201, 255)},
        {dark, "Alpha", 100, sf::Color(100, 150, 201, 155)},
        {white, "Alpha", 0, sf::Color(60, 90, 120, 255)},
        {darkDebug, "Alpha", 0, sf::Color(255, 255, 100, 255)},
        {whiteDebug, "Alpha", 0, sf::Color(155, 155, 0, 255)},
        {darkDebug, "Beta", 0, sf::Color(255, 50, 50, 255)},
        {white, "alpha", 55, sf::Color(155, 0, 0, 200)},
    };
    for (const Case& c : cases) {
        const sf::Color colour = clockTextColor(c.settings, c.channel, c.barAlpha);
        EXPECT_EQ(colour, c.expected) << c.channel << " alpha " << c.barAlpha << " got " << int(colour.r)
                                      << "," << int(colour.g) << "," << int(colour.b) << "," << int(colour.a);
    }
}

TEST(MarkerWatch, EitherMarkerCountsWhenItCanBeOpened) {
    const ScratchFolder folder("marker-test");
    const WorkingDirectory inFolder(folder.path);

    EXPECT_FALSE(markerFilePresent());
    // The temporary stream creates an empty file and closes it at the end of the statement, so
    // existence alone must count.
    std::ofstream(restartMarker).flush();
    EXPECT_TRUE(markerFilePresent());
    // The first marker goes before the second is made, so each is proved to count by itself.
    std::filesystem::remove(restartMarker);
    std::ofstream(restoreMarker).flush();
    EXPECT_TRUE(markerFilePresent());
    std::filesystem::remove(restoreMarker);
    EXPECT_FALSE(markerFilePresent());
}

TEST(MarkerWatch, FromTheSixtyFirstFrameAMarkerSavesThePagesAndEndsTheBoardWithZero) {
    const ScratchFolder folder("marker-watch");
    const WorkingDirectory inFolder(folder.path);
    Segment segment;
    segment.x1 = 100;
    segment.red = 255;
    segment.width = 7.0f;
    app.book.pages = {Page{}};
    app.book.current = 0;
    currentPage().chunks = {std::make_shared<Chunk>(Chunk{{segment}, {}})};
    app.markerWatch = MarkerWatch{};
    std::ofstream(restoreMarker).flush();

    // Not armed (before the start-up's clean-up, or on the crash screen): the marker stays.
    for (int frame = 0; frame < 100; ++frame)
        watchMarkers();
    EXPECT_TRUE(std::filesystem::exists(restoreMarker));
    EXPECT_FALSE(std::filesystem::exists(backupFileName));

#ifndef _WIN32
    // Armed, in a child process, as the watch ends the process it runs in.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        app.markerWatch.armed = true;
        for (int frame = 0; frame < 60; ++frame)
            watchMarkers();
        // The first second of frames only counts.
        if (std::filesystem::exists(backupFileName)) std::_Exit(2);
        watchMarkers();
        std::_Exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(readFile(backupFileName), backupText(currentPage().chunks));
    // The marker is left for the next start to delete.
    EXPECT_TRUE(std::filesystem::exists(restoreMarker));
#endif
    app.book.pages = {Page{}};
}

TEST(StartUp, SafeModeOverridesAndTheScreenScale) {
    app.settings = UserSettings{};
    app.screenScale = 1.0f;
    applySettingsOverrides(3840);
    EXPECT_FLOAT_EQ(app.screenScale, 2.0f);
    EXPECT_EQ(app.settings.antialiasing, 4);

    app.settings.safeMode = true;
    // Starts from a value other than 0, so the check below shows that safe mode replaced it.
    app.settings.antialiasing = 8;
    app.screenScale = 1.0f;
    applySettingsOverrides(3840);
    EXPECT_FLOAT_EQ(app.screenScale, 1.0f);
    EXPECT_EQ(app.settings.antialiasing, 0);
    EXPECT_FALSE(app.settings.enableAnimation);
    EXPECT_EQ(app.settings.mainColor, sf::Color(200, 0, 0, 255));
    // The settings are global, so safe mode must not leak into later tests of the same run.
    app.settings = UserSettings{};
}

TEST(DeveloperMode, ClickRectOutlinesFollowTheOneSetting) {
    sf::RenderWindow window;
    createKitWindow(window, 200, 150, "developer mode", sf::Style::None, sf::ContextSettings());
    // One view unit per pixel, so the rectangle's coordinates can be used to read the capture.
    window.setView(sf::View(sf::FloatRect({0, 0}, {200, 150})));
    app.settings.debugMode = false;
    // The set-up loads the toolbar's icons from the installation's packs.
    ScratchFolder installation("developer-mode");
    for (const auto& entry : std::filesystem::directory_iterator(TIVSLATE_STAGE_DIR))
        if (entry.path().extension() == ".dll")
            std::filesystem::copy_file(entry.path(), installation.path / entry.path().filename());
    // Must come before the set-up, which finds the packs through the working directory.
    const WorkingDirectory inside(installation.path);
    initialiseBoard(window);
    // However the setting changes (the toggle, the settings file), the outlines follow it.
    for (bool on : {true, false, true, false}) {
        SCOPED_TRACE(on);
        app.settings.debugMode = on;
        window.clear(sf::Color::Black);
        // Called for the outline it draws; the hit result is not needed.
        pointerInRect(40, 50, 100, 60, window);
        sf::Texture capture;
        ASSERT_TRUE(createTexture(capture, 200, 150));
        capture.update(window);
        // x = 39 is just left of the rectangle's edge at 40, and y = 80 lies within its height of
        // 50 to 110, so the pixel belongs to the outline or keeps the cleared black.
        EXPECT_EQ(pixelAt(capture.copyToImage(), 39, 80),
                  on ? sf::Color(255, 255, 100, 255) : sf::Color::Black);
    }
    toggleDeveloperMode(true);
    EXPECT_TRUE(developerModeOn());
    // Writing the field directly, past the toggle, shows that no second copy of the state is kept.
    app.settings.debugMode = false;
    EXPECT_FALSE(developerModeOn());
}
