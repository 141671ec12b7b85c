// kit_color_picker_test.cpp: the colour picker's colour model, layout, pick and slider rules.
#include "kit/color_picker.hpp"

#include <gtest/gtest.h>

// Each colour channel becomes channel x percent / 100, rounded half up and held within 0 to 255,
// while alpha passes through: 200 at 200 percent would be 400 and stops at 255, and -20 percent
// gives 0, not a wrapped value.
TEST(ScaleColor, BrightnessScalesRoundsAndClamps) {
    struct Case {
        sf::Color color;
        int percent;
        sf::Color expected;
    };
    const Case cases[] = {
        {sf::Color(200, 100, 50, 128), 100, sf::Color(200, 100, 50, 128)},
        {sf::Color(200, 100, 50, 128), 0, sf::Color(0, 0, 0, 128)},
        {sf::Color(255, 255, 255, 255), -20, sf::Color(0, 0, 0, 255)},
        {sf::Color(101, 3, 255, 7), 50, sf::Color(51, 2, 128, 7)}, // 50.5, 1.5 and 127.5 round up
        {sf::Color(200, 100, 50, 255), 200, sf::Color(255, 200, 100, 255)},
    };
    for (const Case& c : cases) {
        const sf::Color result = scaleColor(c.color, c.percent);
        // The channels are cast to int for the message because a stream prints an 8-bit value as a
        // character.
        EXPECT_EQ(result, c.expected)
            << int(c.color.r) << "," << int(c.color.g) << "," << int(c.color.b) << " at " << c.percent << ": "
            << int(result.r) << "," << int(result.g) << "," << int(result.b) << "," << int(result.a);
    }
}

TEST(ColorPickerLayout, UnitsOnAFullHdScreen) {
    const ColorPickerLayout layout = colorPickerLayout(1920, 1080, 640, 540);
    EXPECT_EQ(layout.side, 378);
    EXPECT_EQ(layout.marginX, 19);
    EXPECT_EQ(layout.marginY, 87);
    EXPECT_EQ(layout.buttonWidth, 137);
    EXPECT_EQ(layout.buttonHeight, 40);
}

TEST(SpectrumPick, InsideClampedToTheSquareAndLimitedToTheLastTexel) {
    const ColorPickerLayout layout = colorPickerLayout(1920, 1080, 640, 540); // square 19..397, 87..465
    const sf::Vector2u texture(512, 512);
    struct Case {
        sf::Vector2i pointer;
        bool inside;
        sf::Vector2i point;
        sf::Vector2u texel;
    };
    // The square is 378 wide, so x = 208 lies 189 into it, and 189 x 512 / 378 = 256. The far edge
    // would give 512, one past the last texel, hence the limit to 511.
    const Case cases[] = {
        {{208, 276}, true, {208, 276}, {256, 256}},
        {{19, 87}, true, {19, 87}, {0, 0}},
        // Within the margin around the square: clamped to its edge.
        {{5, 70}, true, {19, 87}, {0, 0}},
        {{410, 480}, true, {397, 465}, {511, 511}},
        {{397, 465}, true, {397, 465}, {511, 511}}, // the far edge reads the last texel
        // Beyond the margin: no pick.
        {{420, 276}, false, {0, 0}, {0, 0}},
        {{208, 60}, false, {0, 0}, {0, 0}},
        {{208, 490}, false, {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        const SpectrumPick pick = spectrumPick(layout, c.pointer, texture);
        EXPECT_EQ(pick.inside, c.inside) << c.pointer.x << "," << c.pointer.y;
        // Outside the band a pick has no meaningful point or texel, so the zeros in those rows are
        // fillers and are not compared.
        if (!c.inside) continue;
        EXPECT_EQ(pick.point, c.point) << c.pointer.x << "," << c.pointer.y;
        EXPECT_EQ(pick.texel, c.texel) << c.pointer.x << "," << c.pointer.y;
    }
    // A smaller image is read at its own scale.
    EXPECT_EQ(spectrumPick(layout, {208, 276}, {100, 50}).texel, sf::Vector2u(50, 25));
}

TEST(BrightnessSlider, AreaAndValueClampedToTheSquaresHeight) {
    const ColorPickerLayout layout = colorPickerLayout(1920, 1080, 640, 540);
    // x from 378 + 96 = 474 to 474 + 25; y from 87 - 19 = 68 to 68 + 378 + 38.
    EXPECT_TRUE(onBrightnessSlider(layout, {474, 68}));
    // The far corner still counts: 474 + 25 = 499 and 68 + 416 = 484. One pixel further down, at
    // 485, the pointer is off the slider.
    EXPECT_TRUE(onBrightnessSlider(layout, {499, 484}));
    EXPECT_FALSE(onBrightnessSlider(layout, {473, 200}));
    EXPECT_FALSE(onBrightnessSlider(layout, {480, 485}));
    // Brightness falls from 100 at the square's top to 0 at its bottom: 189 of 378 down gives 50.
    // The slider's area reaches 19 beyond the square at both ends, so heights such as 70 and 480
    // occur and must clamp.
    EXPECT_EQ(sliderBrightness(layout, 87), 100);
    EXPECT_EQ(sliderBrightness(layout, 70), 100);
    EXPECT_EQ(sliderBrightness(layout, 87 + 189), 50);
    EXPECT_EQ(sliderBrightness(layout, 465), 0);
    EXPECT_EQ(sliderBrightness(layout, 480), 0);
}
