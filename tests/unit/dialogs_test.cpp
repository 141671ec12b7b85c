// dialogs_test.cpp: the dialog's layout figures and the estimated wrapping of its message.
#include "board/services/dialogs.hpp"

#include <gtest/gtest.h>

TEST(DialogLayout, FiguresOnAFullHdScreen) {
    const sf::Vector2i size = dialogWindowSize(1920, 1080);
    EXPECT_EQ(size, sf::Vector2i(768, 180));
    const DialogLayout layout = dialogLayout(1920, 768, 180, 2);
    EXPECT_EQ(layout.buttonWidth, 137);
    EXPECT_EQ(layout.buttonHeight, 36);
    EXPECT_EQ(layout.buttonRadius, 12);
    EXPECT_EQ(layout.buttonTop, 130);
    EXPECT_EQ(dialogButtonLeft(layout, 0), 604);
    EXPECT_EQ(dialogButtonLeft(layout, 1), 440);
    EXPECT_EQ(layout.textSize, 19u);
    EXPECT_FLOAT_EQ(layout.wrapWidth, 340.4f);
    EXPECT_FLOAT_EQ(layout.textX, 153.6f);
    EXPECT_FLOAT_EQ(layout.textY, 38.0f);
    EXPECT_FLOAT_EQ(layout.lineSpacing, 25.65f);
    EXPECT_FLOAT_EQ(layout.iconX, 76.0f);
    EXPECT_FLOAT_EQ(layout.iconY, 90.0f);
    EXPECT_EQ(layout.iconSize, 36);
    EXPECT_EQ(layout.iconLineWidth, 9);
}

TEST(DialogLayout, ManyButtonsShareTheWidthAndNarrowWindowsKeepAWrapWidth) {
    // Eight buttons: (5 * 768 / 4) / 8 = 120, below the cap of 137.
    EXPECT_EQ(dialogLayout(1920, 768, 180, 8).buttonWidth, 120);
    // A count below one is taken as one instead of dividing by zero.
    EXPECT_EQ(dialogLayout(1920, 768, 180, 0).buttonWidth, 137);
    // 4 * 400 / 5 - 1920 / 7 = 46 is below 50: the wrap width becomes 4w / 5 - 10.
    EXPECT_FLOAT_EQ(dialogLayout(1920, 400, 180, 1).wrapWidth, 310.0f);
}

TEST(WrapText, ChineseAsciiAndMixed) {
    // Eleven characters of width 19 make 209: one line.
    EXPECT_EQ(wrapText("是否保留临时板书的内容", 19, 340.4f),
              std::vector<std::string>{"是否保留临时板书的内容"});

    // 29 letters make 330.6; the 30th would reach 342.
    const std::string letters(60, 'a');
    EXPECT_EQ(wrapText(letters, 19, 340.4f),
              (std::vector<std::string>{std::string(29, 'a'), std::string(29, 'a'), std::string(2, 'a')}));

    // Mixed: "ab" (22.8) and three characters (57) fill 79.8 of 80; the next one starts a line.
    EXPECT_EQ(wrapText("ab一二三四x", 19, 80.0f), (std::vector<std::string>{"ab一二三", "四x"}));
}

TEST(WrapText, EdgeCases) {
    EXPECT_TRUE(wrapText("", 19, 340.0f).empty());
    // A character wider than the line stands alone.
    EXPECT_EQ(wrapText("一二", 19, 10.0f), (std::vector<std::string>{"一", "二"}));
    // A character beyond the first plane counts as two units and is never cut in half.
    EXPECT_EQ(wrapText("一\xF0\x9F\x98\x80二", 19, 40.0f),
              (std::vector<std::string>{"一", "\xF0\x9F\x98\x80", "二"}));
    // Invalid UTF-8 is not split.
    EXPECT_EQ(wrapText("ab\xFF", 19, 5.0f), std::vector<std::string>{"ab\xFF"});
}
