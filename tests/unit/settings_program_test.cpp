// settings_program_test.cpp: the settings program's rules without its window: the change
// steps and their notices, the stepper, taps against drags, the scroll limits, the switch and
// notice animations, the icon loading, and what a change leaves in "User.ini".
#include "settings/page.hpp"
#include "settings/restart.hpp"
#include "settings/settings_state.hpp"
#include "settings/shell.hpp"

#include "kit/sfml_compat.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every test runs in an empty folder of its own with a fresh record for a 1920 x 1080 screen.
class SettingsProgram : public ::testing::Test {
protected:
    // Runs before each test. Order matters: the folder must exist before it becomes the working
    // directory, and the global settingsState is replaced before the screen sizes are put into it.
    void SetUp() override {
        // Another build's run of this test may be under way beside this one.
        scratch.emplace("settings-" +
                        std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        folder = scratch->path;
        // From here on bare names such as "User.ini", "Restart" and "Restore" resolve inside the
        // scratch folder, so both the program code and the checks below use relative paths.
        workingDirectory.emplace(folder);
        // settingsState is one global record shared with the program code. Several tests lean on
        // its defaults, for example antialiasing 4 and enableMsg switched on.
        settingsState = SettingsState{};
        settingsState.screenWidth = 1920;
        settingsState.screenHeight = 1080;
        // With integer division the gap is 18 pixels and the row height 108. Expected values
        // further down are built from these two numbers.
        settingsState.rowGap = 1080 / 60;
        settingsState.rowHeight = 1080 / 10;
    }
    void TearDown() override {
        // The working directory is given up before the scratch folder, since a folder that is
        // still some process's current directory cannot be deleted on every platform.
        workingDirectory.reset();
        scratch.reset();
        settingsState = SettingsState{};
    }

    // Copies the texts in list order, so a single comparison with an expected vector checks the
    // number, the order and the wording of the notices together.
    std::vector<std::string> noticeTexts() const {
        std::vector<std::string> texts;
        for (const Notice& notice : settingsState.notices)
            texts.push_back(notice.text);
        return texts;
    }

    // Both are optional because they need values known only in SetUp, and because TearDown has to
    // end them in a chosen order.
    std::optional<ScratchFolder> scratch;
    std::optional<WorkingDirectory> workingDirectory;
    fs::path folder;
};

// Reads "User.ini" from the current folder into a fresh record. EXPECT is used because gtest's
// ASSERT macros return without a value and so cannot stand in a function that returns one.
UserSettings readBack() {
    UserSettings settings;
    // A colour no test writes: if the reader left mainColor untouched, the comparison with the
    // written colour would fail instead of passing on a default.
    settings.mainColor = sf::Color(1, 2, 3, 255);
    EXPECT_TRUE(readUserSettingsFile("User.ini", settings));
    return settings;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Change steps
// ---------------------------------------------------------------------------------------------

TEST_F(SettingsProgram, ChangeWithoutBoardPostsSavedOnceAndNoBanner) {
    // The test edits the setting itself before the call. runChangeSteps gets only the option's
    // number and whether a board is running, then saves what the record holds.
    settingsState.settings.fixLine = false;
    runChangeSteps(4, false);
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{std::string(savedNotice)});
    EXPECT_EQ(settingsState.lastChangedOption, 4);
    // Frame 0 is the start of the knob's travel, so the option named in lastChangedOption animates
    // from the beginning.
    EXPECT_EQ(settingsState.switchFrame, 0);
    EXPECT_FALSE(readBack().fixLine);

    settingsState.settings.enableSave = false;
    runChangeSteps(5, false);
    // The second save also succeeds, but its text is already queued, so the list still holds one
    // entry.
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{std::string(savedNotice)});
    EXPECT_EQ(settingsState.lastChangedOption, 5);
    EXPECT_FALSE(readBack().enableSave);
}

TEST_F(SettingsProgram, ChangeWithBoardPostsRestartNoticeAndBannerOnce) {
    // Two different options change while a board is running. Each change would post the same two
    // texts, yet the list ends with one of each.
    runChangeSteps(1, true);
    runChangeSteps(2, true);
    const std::vector<std::string> expected = {std::string(savedNeedsRestartNotice),
                                               std::string(restartBannerNotice)};
    EXPECT_EQ(noticeTexts(), expected);
    // This has to be an ASSERT: the lines below index the list, and reading past its end would be
    // undefined behaviour.
    ASSERT_EQ(settingsState.notices.size(), 2u);
    EXPECT_EQ(settingsState.notices[0].closable, 1);
    EXPECT_EQ(settingsState.notices[0].color, savedColor);
    EXPECT_EQ(settingsState.notices[1].closable, 0);
    EXPECT_EQ(settingsState.notices[1].color, restartBannerColor);
}

TEST_F(SettingsProgram, ChangeThatCannotBeWrittenIsNotReportedAsSaved) {
    // A folder in the file's place: the rename fails and nothing is saved.
    fs::create_directories("User.ini/inside");
    // Although a board is said to be running, neither the saved text nor the restart banner may
    // appear, because both would suggest that the change reached the file.
    runChangeSteps(1, true);
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{std::string(saveFailedNotice)});
    runChangeSteps(1, true);
    EXPECT_EQ(settingsState.notices.size(), 1u);
}

TEST_F(SettingsProgram, EveryChangeWritesAllTenKeys) {
    UserSettings& edited = settingsState.settings;
    edited.mainColor = sf::Color(12, 34, 56, 255);
    edited.fixLine = false;
    edited.enableMsg = false;
    edited.debugMode = true;
    edited.whiteBoard = true;
    edited.antialiasing = 8;
    edited.safeMode = true;
    edited.enableAnimationCharacterModel = true;
    edited.enableSave = false;
    edited.enableAnimation = false;
    // The 3 only names the option that changed. The whole record is written whichever option it
    // is, which is why all the fields above can be checked after one call.
    runChangeSteps(3, false);
    // Compares the full file text, so a missing, extra or reordered key fails here. The read-back
    // below then checks that the parser recovers the same values.
    EXPECT_EQ(readFile("User.ini"), formatUserSettings(edited));
    const UserSettings back = readBack();
    EXPECT_EQ(back.mainColor, edited.mainColor);
    EXPECT_EQ(formatUserSettings(back), formatUserSettings(edited));
}

TEST_F(SettingsProgram, NoticeListNeverHoldsATextTwice) {
    // The repeated "a" is dropped, while "ab" is accepted although it begins with "a": texts are
    // compared whole, not by prefix.
    addNoticeOnce("a", savedColor, 1);
    addNoticeOnce("a", savedColor, 1);
    addNoticeOnce("ab", savedColor, 1);
    EXPECT_TRUE(isNoticeQueued("a"));
    EXPECT_TRUE(isNoticeQueued("ab"));
    EXPECT_FALSE(isNoticeQueued("b"));
    EXPECT_FALSE(isNoticeQueued("a "));
    EXPECT_EQ(settingsState.notices.size(), 2u);
    // The two counts describe the latest change of the list. Adding "ab" took it from 1 to 2; the
    // removal below takes it from 2 to 1 and restarts the animation at frame 0.
    EXPECT_EQ(settingsState.noticeCountBefore, 1);
    EXPECT_EQ(settingsState.noticeCountAfter, 2);

    removeNotice(0);
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{"ab"});
    EXPECT_EQ(settingsState.noticeCountBefore, 2);
    EXPECT_EQ(settingsState.noticeCountAfter, 1);
    EXPECT_EQ(settingsState.noticeFrame, 0);
}

// ---------------------------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------------------------

TEST_F(SettingsProgram, StepperStopsAtItsBoundsAndItsMiddleLineDoesBoth) {
    // The row covers y 500 to 608, both ends included, and its middle is 500 + 54 = 554. At 553 a
    // value of 4 becomes 5, at 555 it becomes 3, and at 554 both steps apply and cancel out.
    const int top = 500;
    const int height = 108;
    struct Case {
        int value;
        int y;
        int expected;
    };
    const Case cases[] = {
        {4, top, 5},                  // upper edge raises
        {4, top + height / 2 - 1, 5}, // just above the middle
        {4, top + height / 2, 4},     // the middle line raises and lowers
        {4, top + height / 2 + 1, 3}, // just below the middle
        {4, top + height, 3},         // lower edge lowers
        {32, top + 10, 32},           // at most 32
        {0, top + height - 10, 0},    // at least 0
        {4, top - 1, 4},              // outside the row
        {4, top + height + 1, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(steppedAntialiasing(c.value, c.y, top, height), c.expected) << c.value << " at " << c.y;
}

TEST_F(SettingsProgram, TapOnASwitchFlipsItAndTapOnTheMiddleOfTheStepperChangesNothing) {
    // The window is never opened; it is here only because tapSettingsRows takes one as an
    // argument.
    sf::RenderWindow window;
    const PageLayout layout = pageLayout(settingsState, 1280, 720);
    const int listTop = 100;
    // Distance from the top of one table row to the next. Row n starts at listTop + n * step,
    // which is how the taps below aim at a row.
    const int step = layout.rowGap + layout.rowHeight;
    // 29 * 1280 / 30 gives 1237, near the right edge of the 1280 pixel wide page and inside the
    // control zone.
    const int x = 29 * 1280 / 30;

    // Table row 2 is option 1, the notifications switch.
    tapSettingsRows(x, listTop + 2 * step + 10, layout, listTop, window);
    EXPECT_FALSE(settingsState.settings.enableMsg);
    EXPECT_FALSE(readBack().enableMsg);
    EXPECT_EQ(settingsState.lastChangedOption, 1);

    // Left of the control zone a tap does nothing.
    tapSettingsRows(layout.controlLeft - 1, listTop + 2 * step + 10, layout, listTop, window);
    // A second flip would have turned the switch back on, so a value that is still false shows
    // that the tap was ignored.
    EXPECT_FALSE(settingsState.settings.enableMsg);

    // Table row 4 is the stepper; its middle line leaves the value, the file and the notices.
    fs::remove("User.ini");
    // With the file and the notices gone, anything found afterwards must come from the stepper tap
    // and not from the switch tap before it.
    settingsState.notices.clear();
    tapSettingsRows(x, listTop + 4 * step + layout.rowHeight / 2, layout, listTop, window);
    EXPECT_EQ(settingsState.settings.antialiasing, 4);
    EXPECT_FALSE(fs::exists("User.ini"));
    EXPECT_TRUE(settingsState.notices.empty());

    // Five pixels below the row's top lies in the upper half, so the value rises from 4 to 5 and,
    // unlike the middle tap, this one is saved.
    tapSettingsRows(x, listTop + 4 * step + 5, layout, listTop, window);
    EXPECT_EQ(settingsState.settings.antialiasing, 5);
    EXPECT_EQ(readBack().antialiasing, 5);
}

TEST_F(SettingsProgram, ARowScrolledUnderTheHeaderTakesNoTap) {
    sf::RenderWindow window;
    const PageLayout layout = pageLayout(settingsState, 1280, 720);
    const int step = layout.rowGap + layout.rowHeight;
    const std::string before = formatUserSettings(settingsState.settings);
    // Every row in turn lies under the header's point (1170, 40); the colour row would open the
    // picker and the restore row would start the repair program.
    for (int k = 0; k < optionRowCount; ++k) {
        const int listTop = 40 - layout.rowHeight / 2 - k * step;
        tapSettingsRows(1170, 40, layout, listTop, window);
        tapSettingsRows(1170, layout.headerHeight - 1, layout, listTop - layout.headerHeight + 41, window);
    }
    EXPECT_EQ(formatUserSettings(settingsState.settings), before);
    EXPECT_TRUE(settingsState.notices.empty());
    EXPECT_FALSE(fs::exists("User.ini"));
    EXPECT_FALSE(fs::exists("Restore"));

    // Just below the header the row is there again.
    const int listTop = layout.headerHeight - 10 * step;
    tapSettingsRows(1170, layout.headerHeight, layout, listTop, window);
    EXPECT_TRUE(settingsState.settings.enableAnimationCharacterModel);
}

TEST_F(SettingsProgram, TapsOnTheHeaderOfTheScrolledPageChangeNothing) {
    sf::RenderWindow window;
    createKitWindow(window, 1280, 720, "TivSlateSetting", sf::Style::Titlebar, sf::ContextSettings());
    const PageLayout layout = pageLayout(settingsState, 1280, 720);
    const auto tapAt = [&](int x, int y) {
        kitState.pointer = {x, y};
        kitState.input = InputRecord{};
        kitState.input.leftPressed = true;
        drawSettingsPage(window, 1280, 720);
        kitState.input = InputRecord{};
        drawSettingsPage(window, 1280, 720);
    };
    // Scrolled to the bottom: "动画模型" lies under the header's point (1170, 40).
    settingsState.entryFrame = 31;
    settingsState.listOffset = scrollLimits(settingsState, layout).bottom;
    const int step = layout.rowGap + layout.rowHeight;
    const int rowTop = settingsState.listOffset + layout.rowGap + 10 * step;
    ASSERT_LE(rowTop, 40);
    ASSERT_GE(rowTop + layout.rowHeight, 40);
    const std::string before = formatUserSettings(settingsState.settings);
    tapAt(1170, 40);
    EXPECT_EQ(formatUserSettings(settingsState.settings), before);
    EXPECT_FALSE(fs::exists("User.ini"));

    // A notice half under the header: a press on its cross there keeps it, below it closes it.
    addNotice(savedNotice, savedColor, 1);
    settingsState.noticeFrame = 31;
    settingsState.noticeAreaHeight = layout.noticeGap + layout.noticeHeight;
    settingsState.listOffset = layout.headerHeight - layout.noticeHeight / 2;
    const int cross = 14 * 1280 / 15 - 1920 / 100;
    tapAt(cross, layout.headerHeight - 5);
    EXPECT_EQ(settingsState.notices.size(), 1u);
    tapAt(cross, layout.headerHeight + 5);
    EXPECT_TRUE(settingsState.notices.empty());
}

TEST_F(SettingsProgram, RestoreThatCannotStartTheRepairProgramTakesTheMarkerBack) {
    // No repair program in this folder.
    restoreInstallation();
    EXPECT_FALSE(fs::exists("Restore"));
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{std::string(restoreFailedNotice)});
    // A second failed attempt repeats the same text, which must not be queued twice.
    restoreInstallation();
    EXPECT_EQ(settingsState.notices.size(), 1u);
}

namespace {

// A window with the board's title, once the settings program can find it as it finds the board.
bool openBoardWindow(sf::RenderWindow& board) {
    createKitWindow(board, 200, 100, "TivSlate", sf::Style::Titlebar, sf::ContextSettings());
    board.display();
    for (int i = 0; i < 200 && findWindowByTitle("TivSlate") == 0; ++i)
        sleepMilliseconds(10);
    return findWindowByTitle("TivSlate") != 0;
}

} // namespace

TEST_F(SettingsProgram, RestartGivesUpWhileTheBoardKeepsItsWindow) {
    // A window with the board's title that never reacts to the marker.
    sf::RenderWindow board;
    ASSERT_TRUE(openBoardWindow(board));

    const auto start = std::chrono::steady_clock::now();
    restartBoard();
    EXPECT_GE(std::chrono::steady_clock::now() - start, boardExitTimeout);
    // The program runs on with the failure notice, and the board is not left to quit later.
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{std::string(restartFailedNotice)});
    EXPECT_FALSE(fs::exists("Restart"));
}

TEST_F(SettingsProgram, RestartGivesUpAtOnceWhenTheBoardTakesTheMarkerBack) {
    // A board whose save fails: it stays, and deletes the marker it could not obey.
    sf::RenderWindow board;
    ASSERT_TRUE(openBoardWindow(board));
    std::thread refusing([] {
        // Until the marker is there and gone: Windows refuses its deletion while the settings
        // program still writes it.
        std::error_code error;
        for (int i = 0; i < 500 && !fs::remove("Restart", error); ++i)
            sleepMilliseconds(10);
    });

    const auto start = std::chrono::steady_clock::now();
    restartBoard();
    const auto waited = std::chrono::steady_clock::now() - start;
    refusing.join();
    EXPECT_LT(waited, boardExitTimeout) << "it waited for a board that had said no";
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{std::string(restartFailedNotice)});
    EXPECT_NE(findWindowByTitle("TivSlate"), 0u);
}

TEST_F(SettingsProgram, RestartWithoutABoardToStartPostsTheFailureNotice) {
    // No board window and no board program in this folder.
    restartBoard();
    // Here there is no window to wait for and the start itself fails. The marker stays in this
    // case, whereas after the timed-out wait above it is removed.
    EXPECT_TRUE(fs::exists("Restart"));
    EXPECT_EQ(noticeTexts(), std::vector<std::string>{std::string(restartFailedNotice)});
}

// ---------------------------------------------------------------------------------------------
// Scrolling
// ---------------------------------------------------------------------------------------------

TEST_F(SettingsProgram, APressHeldOneToSixFramesIsATapSevenIsNot) {
    for (int frames = 1; frames <= 8; ++frames) {
        settingsState.pressFrames = 0;
        for (int i = 0; i < frames; ++i)
            EXPECT_FALSE(stepPointer(settingsState, true, 0, 300, 0));
        EXPECT_EQ(stepPointer(settingsState, false, 0, 300, 0), frames <= 6) << frames << " frames";
        EXPECT_EQ(settingsState.pressFrames, 0);
        EXPECT_EQ(settingsState.previousPointerY, 0);
    }
}

TEST_F(SettingsProgram, DragMovesTheListAndInertiaRunsOut) {
    settingsState.listOffset = 0;
    stepPointer(settingsState, true, 300, 300, 0);
    EXPECT_EQ(settingsState.listOffset, 0);
    // A drag step of 10 moves by 10 and by the velocity it leaves (10 - 2).
    stepPointer(settingsState, true, 0, 310, 0);
    EXPECT_EQ(settingsState.listOffset, 18);
    EXPECT_EQ(settingsState.velocity, 8);
    // Released: the list coasts 6, 4, 2, then stops.
    stepPointer(settingsState, false, 0, 310, 0);
    stepPointer(settingsState, false, 0, 310, 0);
    stepPointer(settingsState, false, 0, 310, 0);
    EXPECT_EQ(settingsState.listOffset, 30);
    stepPointer(settingsState, false, 0, 310, 0);
    EXPECT_EQ(settingsState.velocity, 0);
    EXPECT_EQ(settingsState.listOffset, 30);

    // One wheel notch up: 40 pixels and a velocity of 20 - 2.
    stepPointer(settingsState, false, 0, 310, 120);
    EXPECT_EQ(settingsState.listOffset, 30 + 40 + 18);
}

TEST_F(SettingsProgram, ADragStartsWhereItsPressHappenedThoughTheFrameTookItLate) {
    // A finger down at 300 that goes to 330 in one step, held there, then lifted: the list goes
    // the step's 30 and coasts 28, 26 ... 2 on top, whichever frame the step came in.
    struct Frame {
        int pressY;
        int pointerY;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    const Case cases[] = {
        {"the step after the frame of the press", {{300, 300}, {0, 330}}},
        {"the step before the frame that took the press", {{300, 330}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settingsState.listOffset = 0;
        settingsState.velocity = 0;
        for (const Frame& frame : c.frames)
            EXPECT_FALSE(stepPointer(settingsState, true, frame.pressY, frame.pointerY, 0));
        for (int frame = 0; frame < 20; ++frame)
            stepPointer(settingsState, true, 0, 330, 0);
        EXPECT_FALSE(stepPointer(settingsState, false, 0, 330, 0)) << "a drag is no tap";
        EXPECT_EQ(settingsState.velocity, 0);
        EXPECT_EQ(settingsState.listOffset, 30 + 2 * (14 * 15 / 2));
    }
}

TEST_F(SettingsProgram, ScrollLimitsHoldOnlyAfterTheSlideIn) {
    const PageLayout layout = pageLayout(settingsState, 1280, 720);
    const ScrollLimits settingsPage = scrollLimits(settingsState, layout);
    // In whole pixels the top limit is 1440 / 11 = 130. The bottom limit below is 589 - 15 * 126 =
    // -1301, so the long page scrolls into negative offsets.
    EXPECT_EQ(settingsPage.top, 2 * 720 / 11);
    EXPECT_EQ(settingsPage.bottom, 9 * 720 / 11 - 15 * (18 + 108));

    // The about page's rows fit: the list may still be pulled up by SH/15.
    settingsState.currentPage = 1;
    const ScrollLimits aboutPage = scrollLimits(settingsState, layout);
    // 1080 / 15 is 72, which leaves the about page the range from 58 to 130.
    EXPECT_EQ(aboutPage.bottom, aboutPage.top - 1080 / 15);
    // The limits depend on the current page, so the settings page is chosen again before they are
    // applied below.
    settingsState.currentPage = 0;

    // Frame 10 is in the middle of the slide-in, when the list may lie outside the limits.
    // Clamping it then would cut the movement short, so 5000 stays.
    settingsState.entryFrame = 10;
    settingsState.listOffset = 5000;
    applyScrollLimits(settingsState, layout);
    EXPECT_EQ(settingsState.listOffset, 5000);
    // At frame 31 the slide-in is over and the same offset is pulled back to the top limit of 130.
    settingsState.entryFrame = 31;
    applyScrollLimits(settingsState, layout);
    EXPECT_EQ(settingsState.listOffset, settingsPage.top);
    settingsState.listOffset = -5000;
    settingsState.velocity = -30;
    applyScrollLimits(settingsState, layout);
    EXPECT_EQ(settingsState.listOffset, settingsPage.bottom);
    // Only the offset is clamped; the velocity is left as it was.
    EXPECT_EQ(settingsState.velocity, -30);
}

TEST_F(SettingsProgram, SlideInRunsThirtyOneFramesWithAnimationsOff) {
    // Switching animations off does not shorten the slide-in, unlike the switches, the side bar
    // and the notices in the test further down.
    settingsState.settings.enableAnimation = false;
    const PageLayout layout = pageLayout(settingsState, 1280, 720);
    stepSlideIn(settingsState, layout);
    // The first step puts the list at 720 / 3 = 240, from where it moves to its resting place.
    EXPECT_EQ(settingsState.listOffset, 720 / 3);
    for (int i = 1; i <= 30; ++i)
        stepSlideIn(settingsState, layout);
    EXPECT_EQ(settingsState.entryFrame, 31);
    // The list comes to rest at 130 - 18 = 112, one row gap above the top scroll limit and
    // therefore within the allowed range.
    EXPECT_EQ(settingsState.listOffset, 2 * 720 / 11 - 1080 / 60);
}

// ---------------------------------------------------------------------------------------------
// Animations
// ---------------------------------------------------------------------------------------------

TEST_F(SettingsProgram, SwitchKnobTravelsFromOffToOnAndBack) {
    const int rowHeight = 108;
    // The division is done in integers before the conversion, so the travel is 34 and not 34.9.
    const float travel = 1920 / 55;
    // Frame 21 is past the last animated frame, 20, and gives the resting state. Offsets count
    // from the on place: 0 is on, the full travel is off.
    EXPECT_EQ(switchKnob(true, 21, rowHeight, 1920).offset, 0.0f);
    EXPECT_EQ(switchKnob(false, 21, rowHeight, 1920).offset, travel);
    EXPECT_EQ(switchKnob(true, 21, rowHeight, 1920).radius, static_cast<float>(rowHeight / 9));
    // Turned on: starts at the off place with a small knob, ends at rest.
    EXPECT_FLOAT_EQ(switchKnob(true, 0, rowHeight, 1920).offset, travel);
    // The knob grows while it is being turned on, from 108 / 13 = 8 to 108 / 9 = 12 pixels.
    EXPECT_FLOAT_EQ(switchKnob(true, 0, rowHeight, 1920).radius, static_cast<float>(rowHeight / 13));
    // An absolute tolerance is needed here: EXPECT_FLOAT_EQ allows only a few representable steps,
    // which next to zero is almost nothing.
    EXPECT_NEAR(switchKnob(true, 20, rowHeight, 1920).offset, 0.0f, 1e-4f);
    // Turned off: eased in and out, half way at the middle frame.
    EXPECT_FLOAT_EQ(switchKnob(false, 0, rowHeight, 1920).offset, 0.0f);
    EXPECT_FLOAT_EQ(switchKnob(false, 10, rowHeight, 1920).offset, travel / 2.0f);
    EXPECT_FLOAT_EQ(switchKnob(false, 20, rowHeight, 1920).offset, travel);
}

TEST_F(SettingsProgram, AnimationsOffMakeSwitchesSideBarAndNoticesJump) {
    sf::RenderWindow window;
    // Unlike the tap tests, this one draws a page and so needs a window that is really open.
    createKitWindow(window, 1280, 720, "TivSlateSetting", sf::Style::Titlebar, sf::ContextSettings());
    // Both rounds share one record, so the switch, the notices and the page start are set up again
    // each time.
    for (const bool animate : {true, false}) {
        settingsState.settings.enableAnimation = animate;
        settingsState.lastChangedOption = 1;
        settingsState.switchFrame = 0;
        settingsState.notices.clear();
        addNotice("a", savedColor, 1);
        startSettingsPage();
        drawSettingsPage(window, 1280, 720);
        // One notice takes a gap of 18 and a height of 83, together 101 pixels. The notice area
        // has this height at once when animations are off.
        const int noticeStep = 1080 / 60 + 1080 / 13;
        if (animate) {
            // A single drawn frame advances each animation by one step. Without animations the
            // same frame takes the switch to its last frame, 20, and the button slide to 30.
            EXPECT_EQ(settingsState.switchFrame, 1);
            EXPECT_EQ(settingsState.noticeFrame, 1);
            EXPECT_EQ(settingsState.noticeAreaHeight, 0);
            EXPECT_EQ(settingsState.buttonSlides[0].frame, 1);
        } else {
            EXPECT_EQ(settingsState.switchFrame, 20);
            EXPECT_EQ(settingsState.noticeAreaHeight, noticeStep);
            EXPECT_EQ(settingsState.buttonSlides[0].frame, 30);
        }
    }
}

TEST_F(SettingsProgram, SideBarTapSwitchesPageAndSlidesTheListInAgain) {
    // Button 0 starts fully slid out, at 1920 / 100 = 19 pixels, as the button of the current
    // page.
    settingsState.buttonSlides[0].current = 1920 / 100;
    settingsState.entryFrame = 31;
    const PageLayout layout = pageLayout(settingsState, 1280, 720);
    const int x = 1280 / 35 + 5;
    // In whole pixels y is 180 - 27 + 72 + 5 = 230. The 72, a tenth of the window height, moves
    // the tap from the first button down to the second.
    const int y = 1080 / 6 - 1920 / 70 + 720 / 10 + 5;
    tapSideBar(x, y, layout);
    EXPECT_EQ(settingsState.currentPage, 1);
    // Frame 0 makes stepSlideIn start over, so the new page's list comes in like the first one.
    EXPECT_EQ(settingsState.entryFrame, 0);
    EXPECT_EQ(settingsState.buttonSlides[0].to, 0);
    // The slide back begins at the button's present position, so a tap during a running slide does
    // not make it jump.
    EXPECT_EQ(settingsState.buttonSlides[0].from, 1920 / 100);
    EXPECT_EQ(settingsState.buttonSlides[1].to, 1920 / 100);
    // A tap on the current page's button changes nothing.
    settingsState.entryFrame = 31;
    // Page 1 is now the current one. Had the tap been taken as a page change, entryFrame would be
    // 0 again.
    tapSideBar(x, y, layout);
    EXPECT_EQ(settingsState.entryFrame, 31);
}

// ---------------------------------------------------------------------------------------------
// Window and icons
// ---------------------------------------------------------------------------------------------

TEST_F(SettingsProgram, WindowTakesTwoThirdsOfTheScreen) {
    EXPECT_EQ(settingsWindowSize(1920, 1080).width, 1280);
    EXPECT_EQ(settingsWindowSize(1920, 1080).height, 720);
    // Two thirds of such a tiny screen would be no usable window, so the size does not go below
    // 800 x 600.
    EXPECT_EQ(settingsWindowSize(1, 1).width, 800);
    EXPECT_EQ(settingsWindowSize(1, 1).height, 600);
}

TEST_F(SettingsProgram, IconsComeFromTheirPacksAndLeaveNoFilesBehind) {
    // The packs are copied into the scratch folder because the loader looks for them in the
    // current directory.
    for (const char* file :
         {"Virodi.Set.TitleIcon.dll", "Virodi.Set.OptionIcon.dll", "Virodi.Set.BarIcon.dll",
          "Virodi.Set.InformationIcon.dll", "Virodi.Set.Icon.dll", "Virodi.Safe.dll"})
        fs::copy_file(fs::path(TIVSLATE_STAGE_DIR) / file, file);
    // In light mode the option icons are tinted black, while the window icon keeps its white tint,
    // which leaves a picture's colours unchanged.
    settingsState.lightMode = true;
    loadSettingsIcons();
    // Pictures unpacked while loading must be gone again, so nothing but the copied packs may
    // remain in the folder.
    for (const auto& entry : fs::directory_iterator("."))
        EXPECT_EQ(entry.path().extension(), ".dll") << entry.path();
    EXPECT_EQ(settingsState.icons->windowIcon.tint, sf::Color(255, 255, 255, 255));
    for (const KitTexture& icon : settingsState.icons->optionIcons)
        EXPECT_EQ(icon.tint, sf::Color(0, 0, 0, 255));
    // Each "Animation.png" lands in its own slot: the two pictures differ.
    const sf::Image section = settingsState.icons->sectionIcons[2].texture.copyToImage();
    const sf::Image option = settingsState.icons->optionIcons[6].texture.copyToImage();
    ASSERT_GT(section.getSize().x, 0u);
    ASSERT_GT(option.getSize().x, 0u);
    bool differ = false;
    // Every eighth pixel in both directions is enough, at most 64 * 64 samples, and the search
    // ends at the first difference.
    for (unsigned y = 0; y < 512 && !differ; y += 8)
        for (unsigned x = 0; x < 512 && !differ; x += 8)
            differ = pixelAt(section, x, y) != pixelAt(option, x, y);
    EXPECT_TRUE(differ);
}

TEST_F(SettingsProgram, SafeModeLoadsEverySlotFromTheSafeImageAndOpensNoPack) {
    fs::copy_file(fs::path(TIVSLATE_STAGE_DIR) / "Virodi.Safe.dll", "Virodi.Safe.dll");
    fs::copy_file(fs::path(TIVSLATE_STAGE_DIR) / "Virodi.Set.OptionIcon.dll", "Virodi.Set.OptionIcon.dll");
    settingsState.safeMode = true;
    // The white shield is drawn black on the light page's cards.
    for (const bool light : {false, true}) {
        settingsState.lightMode = light;
        loadSettingsIcons();
        const sf::Color tint = light ? sf::Color(0, 0, 0, 255) : sf::Color(255, 255, 255, 255);
        EXPECT_EQ(settingsState.icons->windowIcon.tint, tint);
        for (const KitTexture& icon : settingsState.icons->optionIcons)
            EXPECT_EQ(icon.tint, tint);
        for (const KitTexture& icon : settingsState.icons->aboutIcons)
            EXPECT_EQ(icon.tint, tint);
    }
    EXPECT_FALSE(fs::exists("MainColor.png"));
    EXPECT_TRUE(fs::exists("Virodi.Safe.dll"));
}
