// control_centre_test.cpp: the control centre's frame without real input: the fold tweens'
// odd durations with animations on and off, the page indicator's rise and its hide 90 frames
// after a page change, the navigator's cells, the geometry of every control on a 1920 x 1080
// screen, and whole frames drawn into a window with a pointer and a press set by the test.
#include "board/records/app_state.hpp"
#include "board/toolbar/control_centre.hpp"
#include "board/toolbar/options_strip.hpp"
#include "board/toolbar/panel_style.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "board/toolbar/toolbar.hpp"
#include "kit/input.hpp"
#include "kit/kit_state.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/window.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <gtest/gtest.h>

namespace {

constexpr int sw = 1920;
constexpr int sh = 1080;
constexpr int folded = sw / 5;

void resetBoard(bool enableAnimation) {
    app.settings = UserSettings{};
    app.settings.enableAnimation = enableAnimation;
    app.book.pages = {Page{}};
    app.book.current = 0;
    app.book.lastIndex = 0;
    app.book.pageFlash = 0;
    app.book.undoHistory.clear();
    app.moving.driftX = 0;
    app.moving.driftY = 0;
    app.tools.optionsPanelOpen = false;
    setupPanels(sw, sh);
    setupControlCentre();
    // The toolbar at the screen's centre, as the board's start puts it, away from the
    // control centre's buttons.
    resetToolbar();
    kitState.exitRequested = false;
    kitState.input = InputRecord{};
    {
        std::lock_guard<std::mutex> guard(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
}

void expectRect(const PanelRect& rect, float x, float y, float w, float h, const char* what) {
    EXPECT_FLOAT_EQ(rect.x, x) << what;
    EXPECT_FLOAT_EQ(rect.y, y) << what;
    EXPECT_FLOAT_EQ(rect.w, w) << what;
    EXPECT_FLOAT_EQ(rect.h, h) << what;
}

// Frames until every fold tween rests, and the values a0 took on the way.
int foldFramesToRest(ControlCentreState& centre, bool enableAnimation, std::vector<int>* a0Values = nullptr) {
    int frames = 0;
    while (!tweenResting(centre.fold[2], foldTweenDuration(2)) && frames < 100) {
        advanceFoldTweens(centre, enableAnimation);
        if (a0Values != nullptr) a0Values->push_back(centre.fold[0].value);
        ++frames;
    }
    return frames;
}

} // namespace

// ---- Animation steps ----

TEST(ControlCentreFold, OddDurationsWithAnimationsOn) {
    resetBoard(true);
    const PanelLayout& layout = app.panels.layout;
    ControlCentreState& centre = app.centre;
    EXPECT_FLOAT_EQ(foldTweenDuration(0), 52.0f / 3.0f);
    EXPECT_FLOAT_EQ(foldTweenDuration(2), 76.0f / 3.0f);

    foldControlCentre(centre, true, layout);
    std::vector<int> a0;
    // Frames 0 to 25 of the slowest tween, 25.33 frames long.
    EXPECT_EQ(foldFramesToRest(centre, true, &a0), 26);
    EXPECT_EQ(a0.front(), folded);
    // a0 (17.33 frames) ends on its 18th advance; easeOutBack (2) overshoots past 0 on the way.
    EXPECT_EQ(a0[17], 0);
    EXPECT_LT(*std::min_element(a0.begin(), a0.end()), -10);
    for (const Tween& tween : centre.fold)
        EXPECT_EQ(tween.value, 0);

    foldControlCentre(centre, false, layout);
    a0.clear();
    foldFramesToRest(centre, true, &a0);
    // Folding eases out without overshoot and lands exactly on sw / 5.
    EXPECT_TRUE(std::is_sorted(a0.begin(), a0.end()));
    for (const Tween& tween : centre.fold)
        EXPECT_EQ(tween.value, folded);
}

TEST(ControlCentreFold, WithAnimationsOffEachTweenEndsOnItsSecondAdvance) {
    resetBoard(false);
    const PanelLayout& layout = app.panels.layout;
    ControlCentreState& centre = app.centre;
    for (const bool open : {true, false, true}) {
        SCOPED_TRACE(open);
        foldControlCentre(centre, open, layout);
        advanceFoldTweens(centre, false);
        for (const Tween& tween : centre.fold)
            EXPECT_EQ(tween.value, open ? folded : 0); // t = 0
        advanceFoldTweens(centre, false);
        for (int k = 0; k < 3; ++k) {
            const Tween& tween = centre.fold[static_cast<std::size_t>(k)];
            EXPECT_EQ(tween.value, open ? 0 : folded) << k;
            EXPECT_TRUE(tweenResting(tween, foldTweenDuration(k))) << k;
        }
    }
    // A restart half-way starts from where the panel is.
    foldControlCentre(centre, false, layout);
    advanceFoldTweens(centre, true);
    advanceFoldTweens(centre, true);
    advanceFoldTweens(centre, true);
    const int midway = centre.fold[0].value;
    ASSERT_GT(midway, 0);
    ASSERT_LT(midway, folded);
    foldControlCentre(centre, true, layout);
    EXPECT_EQ(centre.fold[0].from, midway);
    EXPECT_EQ(centre.fold[0].to, 0);
}

TEST(PageIndicator, RisesOnAPageChangeAndHidesNinetyFramesLater) {
    struct Case {
        bool enableAnimation;
        int firstShown;
        int hiddenAgain;
    };
    for (const Case c : {Case{true, 4, 102}, Case{false, 2, 92}}) {
        SCOPED_TRACE(c.enableAnimation);
        resetBoard(c.enableAnimation);
        const PanelLayout& layout = app.panels.layout;
        ControlCentreState& centre = app.centre;
        EXPECT_EQ(centre.pageIndicator.value, layout.bottom);
        EXPECT_FALSE(pageIndicatorVisible(centre, layout));

        showPageIndicator(centre, layout);
        // bottom - 2G - bottom / 17 - B
        const int raised = 1079 - 20 - 63 - 98;
        int firstShown = 0;
        int hiddenAgain = 0;
        for (int frame = 1; frame <= 130; ++frame) {
            advancePageIndicator(centre, layout, c.enableAnimation);
            const bool shown = pageIndicatorVisible(centre, layout);
            if (shown && firstShown == 0) firstShown = frame;
            if (!shown && firstShown != 0 && hiddenAgain == 0) hiddenAgain = frame;
            if (frame == 20 || frame == 89) {
                EXPECT_EQ(centre.pageIndicator.value, raised) << frame;
            }
        }
        EXPECT_EQ(firstShown, c.firstShown);
        EXPECT_EQ(hiddenAgain, c.hiddenAgain);
        EXPECT_EQ(centre.pageIndicatorFrames, 121);
        EXPECT_FALSE(pageIndicatorVisible(centre, layout));
    }
}

// ---- Navigator ----

TEST(PageNavigator, CellRules) {
    resetBoard(true);
    ControlCentreState& centre = app.centre;
    const int nudge = sw / 250;

    // On the first page "<" changes nothing but its nudge; the pill stays down.
    pressNavigatorCell(0);
    EXPECT_EQ(app.book.current, 0);
    EXPECT_EQ(centre.nudgeLeft.from, nudge);
    EXPECT_EQ(centre.nudgeLeft.frame, 0);
    EXPECT_EQ(centre.pageIndicator.frame, 999);

    // "+" on the last page adds one, nudges, and shows the pill.
    pressNavigatorCell(2);
    EXPECT_EQ(app.book.lastIndex, 1);
    EXPECT_EQ(app.book.current, 1);
    EXPECT_EQ(centre.nudgeRight.frame, 0);
    EXPECT_EQ(centre.pageIndicator.frame, 0);
    EXPECT_EQ(centre.pageIndicatorFrames, 0);

    // While the page change still flashes, "+" adds nothing, yet the pill shows again.
    centre.pageIndicatorFrames = 50;
    ASSERT_GT(app.book.pageFlash, 0);
    pressNavigatorCell(2);
    EXPECT_EQ(app.book.lastIndex, 1);
    EXPECT_EQ(centre.pageIndicatorFrames, 0);

    // The middle cell holds only the number.
    app.book.pageFlash = 0;
    centre.pageIndicatorFrames = 50;
    pressNavigatorCell(1);
    EXPECT_EQ(app.book.current, 1);
    EXPECT_EQ(centre.pageIndicatorFrames, 50);

    // Back to the first page, then ">" onto the last page: it turns into "+" without a nudge.
    pressNavigatorCell(0);
    EXPECT_EQ(app.book.current, 0);
    EXPECT_EQ(centre.pageIndicatorFrames, 0);
    app.book.pageFlash = 0;
    centre.nudgeRight = restingTween(0);
    pressNavigatorCell(2);
    EXPECT_EQ(app.book.current, 1);
    EXPECT_EQ(app.book.lastIndex, 1);
    EXPECT_EQ(centre.nudgeRight.frame, 999);
    EXPECT_TRUE(app.book.undoHistory.empty());
}

// ---- Geometry on a 1920 x 1080 screen: B 98, G 10, R 16 ----

TEST(ControlCentreGeometry, FoldedAndUnfolded) {
    const PanelLayout layout = panelLayout(sw, sh);
    // Folded, a B x B button G / 2 from the left and G above the bottom; unfolded a card
    // sw / 10 + B wide and sw x 8 / 50 + B high.
    expectRect(controlCentrePanel(layout, folded, 0), 5, 971, 98, 98, "folded");
    expectRect(controlCentrePanel(layout, 0, 0), 5, 664, 290, 405, "unfolded");
    expectRect(controlCentrePanel(layout, folded, 640), -635, 971, 98, 98, "sliding in");

    // Folded: three lines B / 2 long, 16 apart; unfolded the middle one is gone and the
    // outer ones meet in an arrowhead that points left.
    const FoldIcon closed = foldIcon(layout, folded, 0);
    EXPECT_TRUE(closed.middleShown);
    EXPECT_EQ(closed.width, 9);
    const int closedY[3] = {1020, 1004, 1036};
    for (int i = 0; i < 3; ++i) {
        const PanelLine& line = closed.lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(line.x1, 29) << i;
        EXPECT_EQ(line.x2, 79) << i;
        EXPECT_EQ(line.y1, closedY[i]) << i;
        EXPECT_EQ(line.y2, closedY[i]) << i;
    }
    const FoldIcon open = foldIcon(layout, 0, 0);
    EXPECT_FALSE(open.middleShown);
    EXPECT_EQ(open.width, 15);
    EXPECT_EQ(open.lines[1].y1, 1025);
    EXPECT_EQ(open.lines[2].y1, 1025);
    EXPECT_EQ(open.lines[1].y2, 992);
    EXPECT_EQ(open.lines[2].y2, 1048);

    // The three buttons stacked up from "退出", slid out of view while folded.
    expectRect(panelButton(layout, 0, 0, 0), 15, 856, 285, 91, "exit");
    expectRect(panelButton(layout, 2, 0, 0), 15, 664, 285, 91, "settings");
    EXPECT_LT(panelButton(layout, 1, folded, 0).x + panelButton(layout, 1, folded, 0).w, 0);

    // The minimise button beside the panel moves right as it unfolds.
    expectRect(minimiseButton(layout, folded, 0), 113, 971, 98, 98, "minimise folded");
    expectRect(minimiseButton(layout, 0, 0), 305, 971, 98, 98, "minimise unfolded");
}

TEST(ControlCentreGeometry, NavigatorAndSideButtons) {
    const PanelLayout layout = panelLayout(sw, sh);
    expectRect(navigatorPanel(layout, 0), 1616, 971, 294, 98, "navigator");
    expectRect(navigatorCell(layout, 2, 0), 1812, 971, 98, 98, "next cell");
    expectRect(navigatorPanel(layout, 640), 2256, 971, 294, 98, "navigator sliding in");

    // Side cards of sw / 30, two rows about the middle, slid outwards on their side.
    expectRect(sideButton(layout, 0, 0), 9, 462, 64, 64, "upper left");
    expectRect(sideButton(layout, 1, 0), 9, 552, 64, 64, "lower left");
    expectRect(sideButton(layout, 2, 0), 1847, 462, 64, 64, "upper right");
    expectRect(sideButton(layout, 3, 100), 1947, 552, 64, 64, "lower right sliding");
    expectRect(sideButton(layout, 1, 100), -91, 552, 64, 64, "lower left sliding");
    // At a pop of 30 the card shrinks about its centre.
    expectRect(sideButtonAtPop(layout, 0, 30, 0), 31, 484, 19, 19, "popped");

    // Chevrons point up on the upper cards and down on the lower, their point bottom / 70
    // from the centre.
    const SideChevron up = sideChevron(layout, 0, 100, 0);
    EXPECT_EQ(up.left.x2, 41);
    EXPECT_EQ(up.left.y2, 494 - 15);
    EXPECT_EQ(up.left.x1, 41 - 17);
    EXPECT_EQ(up.left.y1, 494 - 15 + 26);
    const SideChevron down = sideChevron(layout, 3, 100, 0);
    EXPECT_EQ(down.right.y1, 584 + 15);
    EXPECT_EQ(down.right.y2, 584 + 15 - 26);
}

// ---- Whole frames ----

namespace {

struct Frames : testing::Test {
    sf::RenderWindow window;

    void SetUp() override {
        resetBoard(false);
        createKitWindow(window, sw, sh, "control centre", sf::Style::None, sf::ContextSettings());
        window.setView(sf::View(sf::FloatRect({0, 0}, {static_cast<float>(sw), static_cast<float>(sh)})));
        // The start-up slide is over.
        advanceStartupSlide();
        advanceStartupSlide();
    }

    void frame(int x, int y, bool press) {
        kitState.pointer = {x, y};
        kitState.input.leftPressed = press;
        window.clear(sf::Color(30, 30, 30, 255));
        drawControlCentre(window);
        kitState.input.leftPressed = false;
    }

    sf::Image capture() {
        sf::Texture texture;
        EXPECT_TRUE(createTexture(texture, sw, sh));
        texture.update(window);
        return texture.copyToImage();
    }
};

} // namespace

TEST_F(Frames, TheButtonUnfoldsThePanelAndAnyOtherClickFoldsIt) {
    // The pen's strip stands open and the toolbar is 8B wide: unfolding closes the strip as
    // the toolbar's close rule does, the strip going down and the toolbar narrowing to 5B.
    openOptionsStrip();
    frame(50, 1020, true);
    EXPECT_TRUE(app.centre.open);
    EXPECT_TRUE(app.canvasInput.pointerOverUi);
    EXPECT_FALSE(app.tools.optionsPanelOpen);
    EXPECT_EQ(app.optionsStrip.rise.to, 0);
    EXPECT_EQ(app.toolbar.width.to, 5 * app.panels.layout.button);
    // With animations off it stands unfolded within the next two frames.
    frame(900, 500, false);
    EXPECT_FALSE(app.canvasInput.pointerOverUi);
    frame(900, 500, false);
    EXPECT_EQ(app.centre.fold[0].value, 0);
    const sf::Image open = capture();
    // The arrowhead in the highlight colour where the middle line was.
    EXPECT_EQ(pixelAt(open, 31, 1025), app.panels.colors.highlightColor);

    frame(900, 500, true);
    EXPECT_FALSE(app.centre.open);
    frame(900, 500, false);
    frame(900, 500, false);
    EXPECT_EQ(app.centre.fold[0].value, folded);
    EXPECT_EQ(pixelAt(capture(), 54, 1020), app.panels.colors.iconTint);
    EXPECT_FALSE(kitState.exitRequested);
}

TEST_F(Frames, PanelButtonsAndTheMinimiseButtonShowTheirIconsInTheirSlotsTints) {
    // Plain white 512-pixel icons show as their slots' tints, as large as they are drawn.
    const sf::Color exitTint(255, 255, 255, 255);
    const sf::Color tint = app.panels.colors.iconTint;
    ToolIcons& icons = toolIcons();
    for (KitTexture* icon :
         {&icons.controlIcons[0], &icons.controlIcons[1], &icons.controlIcons[2], &icons.minimiseIcon})
        ASSERT_TRUE(icon->texture.loadFromImage(makeImage(512, 512, sf::Color::White)));
    icons.controlIcons[0].tint = exitTint;
    icons.controlIcons[1].tint = tint;
    icons.controlIcons[2].tint = tint;
    icons.minimiseIcon.tint = tint;
    const auto at = [](const sf::Image& image, int x, int y) {
        return pixelAt(image, static_cast<unsigned>(x), static_cast<unsigned>(y));
    };

    // Folded: the minimise icon, 61 pixels square, centred at (162, 1011) above its label.
    frame(900, 500, false);
    sf::Image image = capture();
    for (const auto& [x, y] : {std::pair{134, 983}, {190, 1039}, {162, 1011}})
        EXPECT_EQ(at(image, x, y), tint) << x << "," << y;
    for (const auto& [x, y] : {std::pair{129, 1011}, {195, 1011}, {162, 978}})
        EXPECT_NE(at(image, x, y), tint) << x << "," << y;

    // Unfolded: each panel button's icon, 60 pixels square from x = 24, centred 45 pixels
    // below the button's top (856, 760, 664); the minimise button has moved to x = 305.
    frame(50, 1020, true);
    frame(900, 500, false);
    frame(900, 500, false);
    image = capture();
    for (int k = 0; k < 3; ++k) {
        const sf::Color expected = k == 0 ? exitTint : tint;
        const int cy = 901 - 96 * k;
        for (const auto& [x, y] : {std::pair{26, cy - 28}, {82, cy + 28}, {54, cy}})
            EXPECT_EQ(at(image, x, y), expected) << k << ": " << x << "," << y;
        for (const auto& [x, y] : {std::pair{21, cy}, {87, cy}, {54, cy - 32}, {54, cy + 32}})
            EXPECT_NE(at(image, x, y), expected) << k << ": " << x << "," << y;
    }
    EXPECT_EQ(at(image, 354, 1011), tint);
    EXPECT_NE(at(image, 162, 1011), tint);
    icons = ToolIcons{};
}

TEST_F(Frames, APressOnAPanelKeepsThePointerFromTheCanvasUntilItIsReleased) {
    // The pointer lands on the toolbar with the press, as a finger's tap does: before the
    // canvas runs, the panels as the last frame drew them claim it.
    frame(900, 500, false);
    EXPECT_FALSE(app.canvasInput.pointerOverUi);
    kitState.pointer = {1058, 1020};
    kitState.input.leftPressed = true;
    claimPointerForPanels(window);
    EXPECT_TRUE(app.canvasInput.pointerOverUi);
    frame(1058, 1020, true);

    // Held, the press stays the panels' where the pointer leaves them (a strip that goes down
    // from under it), for the canvas before and the pen after the panels.
    kitState.input.leftHeld = true;
    kitState.pointer = {900, 500};
    claimPointerForPanels(window);
    EXPECT_TRUE(app.canvasInput.pointerOverUi);
    frame(900, 500, false);
    EXPECT_TRUE(app.canvasInput.pointerOverUi);

    // A new press on the board is the board's, also when the release of the last one fell in
    // the same frame and the button reads as held throughout.
    kitState.input.leftPressed = true;
    claimPointerForPanels(window);
    EXPECT_FALSE(app.canvasInput.pointerOverUi);
    frame(900, 500, true);
    EXPECT_FALSE(app.canvasInput.pointerOverUi);
    kitState.pointer = {1058, 1020};
    kitState.input.leftPressed = true;
    claimPointerForPanels(window);
    frame(1058, 1020, true);
    kitState.pointer = {900, 500};

    // Released, the board has the pointer again; a press there is the canvas's, held or not.
    kitState.input.leftHeld = false;
    claimPointerForPanels(window);
    EXPECT_FALSE(app.canvasInput.pointerOverUi);
    frame(900, 500, true);
    EXPECT_FALSE(app.canvasInput.pointerOverUi);
    kitState.input.leftHeld = true;
    claimPointerForPanels(window);
    EXPECT_FALSE(app.canvasInput.pointerOverUi);
    frame(900, 500, false);
    EXPECT_FALSE(app.canvasInput.pointerOverUi);
    kitState.input.leftHeld = false;
}

TEST_F(Frames, ExitAsksToCloseAndSettingsWithoutItsProgramPostsTheFailure) {
    ScratchFolder folder("control_centre_settings");
    WorkingDirectory inFolder(folder.path);
    frame(50, 1020, true);
    frame(900, 500, false);
    frame(900, 500, false);

    // "设置" cannot start: no settings program in this folder. The click also folds the panel.
    frame(150, 700, true);
    EXPECT_FALSE(app.centre.open);
    EXPECT_FALSE(kitState.exitRequested);
    {
        std::lock_guard<std::mutex> guard(app.notificationQueue.lock);
        ASSERT_EQ(app.notificationQueue.entries.size(), 1u);
        const Notification& notice = app.notificationQueue.entries.front();
        EXPECT_EQ(notice.id, 1100);
        EXPECT_EQ(notice.text, "无法打开设置界面");
        EXPECT_EQ(notice.kind, notificationError);
        EXPECT_EQ(notice.duration, 300);
    }

    // Folded, the buttons are out of reach; unfolded, "退出" asks the board to close.
    frame(900, 500, false);
    frame(900, 500, false);
    frame(150, 900, true);
    EXPECT_FALSE(kitState.exitRequested);
    frame(50, 1020, true);
    frame(900, 500, false);
    frame(900, 500, false);
    frame(150, 900, true);
    EXPECT_TRUE(kitState.exitRequested);
    kitState.exitRequested = false;
}

TEST_F(Frames, MinimiseNavigatorAndSideButtonsActOnThePress) {
    // The press runs the minimise sequence at the end of its frame; without a window manager
    // the board is back at once, under the fade veil, and its panels slide in again.
    frame(160, 1020, true);
    EXPECT_FALSE(app.centre.minimiseRequested);
    EXPECT_EQ(app.centre.fade, 245);
    for (int i = 0; i < 25; ++i)
        frame(900, 500, false);

    frame(1860, 1020, true);
    EXPECT_EQ(app.book.lastIndex, 1);
    EXPECT_EQ(app.book.current, 1);

    // Over a side card the press sets the drift and pops the card; holding does nothing more.
    frame(40, 490, true);
    EXPECT_EQ(app.moving.driftX, 0);
    EXPECT_EQ(app.moving.driftY, 1079 / 30);
    EXPECT_EQ(app.centre.sidePops[0].from, 30);
    app.moving.driftY = 0;
    frame(40, 490, false);
    EXPECT_EQ(app.moving.driftY, 0);
    EXPECT_TRUE(app.canvasInput.pointerOverUi);
    frame(1880, 580, true);
    EXPECT_EQ(app.moving.driftY, -(1079 / 30));
}

TEST_F(Frames, DeveloperModeOutlinesEveryClickRectangleAndTheVeilFades) {
    app.settings.debugMode = true;
    kitState.developerMode = &app.settings.debugMode;
    frame(900, 300, false);
    const sf::Image image = capture();
    const sf::Color yellow(255, 255, 100, 255);
    // The folded button, the minimise button, the three navigator cells, a side card: the
    // outline lies just outside each rectangle.
    for (const auto& [x, y] :
         {std::pair{4, 1000}, {112, 1000}, {1615, 1000}, {1713, 1000}, {1811, 1000}, {8, 490}})
        EXPECT_EQ(pixelAt(image, static_cast<unsigned>(x), static_cast<unsigned>(y)), yellow)
            << x << "," << y;
    app.settings.debugMode = false;

    // The veil covers the frame in the board colour and thins by 10 a frame.
    app.centre.fade = 255;
    frame(900, 300, false);
    EXPECT_EQ(app.centre.fade, 245);
    const sf::Color veiled = pixelAt(capture(), 1800, 1000);
    for (const std::uint8_t channel : {veiled.r, veiled.g, veiled.b})
        EXPECT_NEAR(channel, 30, 2);
    for (int i = 0; i < 30; ++i)
        frame(900, 300, false);
    EXPECT_EQ(app.centre.fade, 0);
}
