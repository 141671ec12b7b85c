// panels_test.cpp: what every panel shares: the layout units, the user-interface colours of
// both boards, the easing curves and the tween arithmetic with animations on and off, and the
// start-up slide.
#include "board/records/app_state.hpp"
#include "board/toolbar/panel_style.hpp"
#include "board/toolbar/tween.hpp"
#include "kit/easing.hpp"

#include <gtest/gtest.h>

namespace {

// Compares channel by channel, so that a failure shows which channel is off; the text tells apart
// the many calls within one test.
void expectColor(sf::Color actual, sf::Color expected, const char* what) {
    EXPECT_EQ(actual.r, expected.r) << what;
    EXPECT_EQ(actual.g, expected.g) << what;
    EXPECT_EQ(actual.b, expected.b) << what;
    EXPECT_EQ(actual.a, expected.a) << what;
}

} // namespace

TEST(PanelLayout, UnitsOfAFullHdScreen) {
    const PanelLayout layout = panelLayout(1920, 1080);
    // The last pixel row, not the height: 1080 - 1.
    EXPECT_EQ(layout.bottom, 1079);
    EXPECT_EQ(layout.button, 98);
    EXPECT_EQ(layout.gap, 10);
    EXPECT_EQ(layout.radius, 16);
    EXPECT_EQ(layout.outline, 3);
}

TEST(PanelColors, DefaultThemeOnBothBoards) {
    const sf::Color theme(160, 200, 255, 255);
    const PanelColors dark = panelColors(theme, false);
    // 180 x 1.3 in single precision is 233.99998: truncated to 233.
    expectColor(dark.iconTint, sf::Color(233, 254, 255, 255), "dark icon tint");
    expectColor(dark.highlightColor, theme, "dark highlight");
    expectColor(dark.panelColor, sf::Color(50, 59, 72, 255), "dark panel");
    // Each channel is 0.8 of the theme's: 160 gives 128, 200 gives 160, 255 gives 204.
    expectColor(dark.selectionOutlineColor, sf::Color(128, 160, 204, 255), "dark selection outline");
    expectColor(dark.panelTextColor, sf::Color(255, 255, 255, 255), "dark text");
    EXPECT_EQ(dark.panelAlpha, 180);

    const PanelColors white = panelColors(theme, true);
    // desaturated by 0.3: (170, 198, 236), then times 0.7 (170 x 0.7f rounds to 119.0f).
    expectColor(white.iconTint, sf::Color(119, 138, 165, 255), "white icon tint");
    // 0.9 of the theme, truncated: 255 x 0.9 is 229.5 and gives 229. The plain theme colour, which
    // is the highlight on the dark board, is the selection outline on this one.
    expectColor(white.highlightColor, sf::Color(144, 180, 229, 255), "white highlight");
    expectColor(white.panelColor, sf::Color(180, 196, 218, 255), "white panel");
    expectColor(white.selectionOutlineColor, theme, "white selection outline");
    expectColor(white.panelTextColor, sf::Color(0, 0, 0, 255), "white text");
}

TEST(Easing, EndsAndOvershoot) {
    for (const float c : {1.0f, 1.5f, 2.0f, 2.2f, 2.5f, 4.0f}) {
        EXPECT_FLOAT_EQ(easeOutBack(0.0f, c), 0.0f);
        EXPECT_FLOAT_EQ(easeOutBack(1.0f, c), 1.0f);
        // At 0.8 the curve is already past its end value, for the weakest factor too, and has to
        // come back to exactly 1.
        EXPECT_GT(easeOutBack(0.8f, c), 1.0f) << c;
    }
    // With power 4, half way is 1 - 0.5^4 = 0.9375 going out and 0.5^4 = 0.0625 going in; the two
    // curves mirror each other.
    EXPECT_FLOAT_EQ(easeOutPower(0.5f, 4.0f), 0.9375f);
    EXPECT_FLOAT_EQ(easeInPower(0.5f, 4.0f), 0.0625f);
    EXPECT_FLOAT_EQ(easeOutPower(1.0f, 1.5f), 1.0f);
}

TEST(Tween, RunsItsDurationThenRests) {
    Tween tween = restingTween(0);
    restartTween(tween, 100);
    // Power 1 makes the curve a straight line, so the value at frame i is simply 5 * i of the way
    // to 100.
    const Curve linear{Ease::OutPower, 1.0f};
    std::vector<int> values;
    // An advance takes the value first and steps the frame afterwards: the first call still gives
    // the start, the 21st reaches the end, and two more show that it stays there.
    for (int i = 0; i < 23; ++i) {
        advanceTween(tween, linear, 20.0f, 1);
        values.push_back(tween.value);
    }
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[10], 50);
    EXPECT_EQ(values[20], 100);
    EXPECT_EQ(values[22], 100);
    EXPECT_TRUE(tweenResting(tween, 20.0f));
}

TEST(Tween, WithAnimationsOffEndsOnTheSecondAdvance) {
    Tween tween = restingTween(300);
    restartTween(tween, 0);
    const Curve back{Ease::OutBack, 2.2f};
    // The step for switched-off animations is large enough to cover the 20 frames at once. The
    // first advance still shows the old value, because the value is taken before the step.
    advanceTween(tween, back, 20.0f, animationStepFor(false));
    EXPECT_EQ(tween.value, 300); // t = 0
    advanceTween(tween, back, 20.0f, animationStepFor(false));
    EXPECT_EQ(tween.value, 0); // t = 1
    EXPECT_TRUE(tweenResting(tween, 20.0f));
}

TEST(Tween, OvershootTruncatesTowardsZero) {
    Tween tween = restingTween(30);
    restartTween(tween, 100);
    // Starts at frame 15 of 20, so this advance evaluates the curve at t = 0.75, where it has
    // overshot.
    tween.frame = 15;
    advanceTween(tween, Curve{Ease::OutBack, 1.5f}, 20.0f, 1);
    // 30 + 1.0449219 * 70 = 103.14
    EXPECT_EQ(tween.value, 103);
}

TEST(StartupSlide, FallsFromAThirdOfTheScreenInTwentyFrames) {
    app.settings.enableAnimation = true;
    setupPanels(1920, 1080);
    // A third of the width: 1920 / 3.
    EXPECT_EQ(app.panels.uiSlideOffset, 640);
    for (int i = 0; i < 21; ++i)
        advanceStartupSlide();
    // The first call draws the slide at its start, so twenty frames of movement need 21 calls.
    EXPECT_EQ(app.panels.uiSlideOffset, 0);
    EXPECT_EQ(app.panels.framesSinceStart, 21);
    for (int i = 0; i < 200; ++i)
        advanceStartupSlide();
    // 221 calls in all, but the counter stops at 120.
    EXPECT_EQ(app.panels.framesSinceStart, 120);

    app.settings.enableAnimation = false;
    // Setting up again starts the slide afresh, although the counter had run to its limit.
    setupPanels(1920, 1080);
    advanceStartupSlide();
    EXPECT_EQ(app.panels.uiSlideOffset, 640);
    advanceStartupSlide();
    EXPECT_EQ(app.panels.uiSlideOffset, 0);
    // The application state is shared by the tests of this program, so the switch goes back on.
    app.settings.enableAnimation = true;
}
