// welcome_test.cpp: the welcome screen's sentences and their typing: the UTF-8 split on mixed
// and broken text, the stagger, the drop and the gradient, the sentence and colour choices,
// and the floaters' colours and places.
#include "board/program/welcome.hpp"

#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

TEST(WelcomeSentences, ThirteenWithTheVersionInPlace) {
    const auto sentences = welcomeSentences("4.0.1");
    EXPECT_EQ(sentences[0], "你好，欢迎使用TivSlate 4.0.1 。");
    EXPECT_EQ(sentences[7], "欢迎使用TivSlate，已更新至4.0.1。");
    EXPECT_EQ(sentences[11], "我们开始吧。");
    EXPECT_EQ(sentences[12], "TivSlate 4.0.1，从此开始。");
}

TEST(TypedSentence, SplitsMixedAndBrokenUtf8) {
    struct Case {
        std::string text;
        std::vector<std::string> characters;
    };
    const Case cases[] = {
        {"", {}},
        {"Hi，你", {"H", "i", "，", "你"}},
        {"我们开始吧。", {"我", "们", "开", "始", "吧", "。"}},
        {"\xF0\x9F\x98\x80x", {"\xF0\x9F\x98\x80", "x"}},
        {"\x80"
         "a",
         {"\x80", "a"}}, // a stray continuation byte stands alone
        {"\xFF"
         "b",
         {"\xFF", "b"}},      // so does a byte that leads nothing
        {"a\xE6\x88", {"a"}}, // a character cut off ends the split
        {"\xC3\xA9\xE6", {"\xC3\xA9"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitUtf8Characters(c.text), c.characters) << c.text;
}

TEST(TypedSentence, StaggerDropAndPlacementOfWeStartNow) {
    const std::string text = "我们开始吧。";
    EXPECT_EQ(typingStagger(60, 6), 1);
    EXPECT_EQ(typingStagger(300, 20), 11);

    // On a 1920-pixel screen the character size is 48: six wide characters, centred.
    const auto start = layoutTypedSentence(960, 540, text, {}, 0, 60, 48);
    ASSERT_EQ(start.size(), 6u);
    EXPECT_EQ(start[0].x, 960 - 144);
    EXPECT_EQ(start[5].x, 960 - 144 + 5 * 48);
    EXPECT_EQ(start[0].alpha, 0);
    EXPECT_FLOAT_EQ(start[0].y, 540 + 96); // the full drop of twice the size below the line
    EXPECT_FALSE(start[0].onBaseline);
    EXPECT_TRUE(start[5].onBaseline);

    // Character i starts one frame after character i - 1; each takes 50 frames to settle.
    const auto typing = layoutTypedSentence(960, 540, text, {}, 25, 60, 48);
    EXPECT_EQ(typing[0].alpha, 127);
    EXPECT_EQ(typing[1].alpha, 122);
    // Half way in, a character overshoots slightly above the line; earlier it is still below.
    EXPECT_LT(typing[0].y, 540);
    EXPECT_GT(typing[0].y, 530);
    EXPECT_GT(layoutTypedSentence(960, 540, text, {}, 10, 60, 48)[0].y, 560);
    const auto typed = layoutTypedSentence(960, 540, text, {}, 60, 60, 48);
    for (const TypedGlyph& glyph : typed)
        EXPECT_EQ(glyph.alpha, 255);
    EXPECT_FLOAT_EQ(typed[0].y, 540);
    EXPECT_FLOAT_EQ(typed[5].y, 540 + 16); // "。" sits on the line
}

TEST(TypedSentence, GradientRunsFromTheFirstColourToTheLast) {
    const std::vector<sf::Color> colors = {sf::Color(160, 200, 255, 255), sf::Color(255, 255, 255, 255)};
    const auto glyphs = layoutTypedSentence(960, 540, "ABCDE", colors, 200, 200, 48);
    EXPECT_EQ(glyphs[0].color, sf::Color(160, 200, 255, 255));
    EXPECT_EQ(glyphs[2].color, sf::Color(207, 227, 255, 255));
    EXPECT_EQ(glyphs[4].color, sf::Color(255, 255, 255, 255));
    // Without colours the text is white; with one it is that colour.
    EXPECT_EQ(layoutTypedSentence(0, 0, "A", {}, 200, 200, 48)[0].color, sf::Color::White);
    EXPECT_EQ(layoutTypedSentence(0, 0, "AB", {colors[0]}, 200, 200, 48)[1].color, colors[0]);
}

TEST(TypedSentence, DrawsTheSentenceInItsGradient) {
    ASSERT_TRUE(openUiFont(TIVSLATE_STAGE_DIR "/Fonter.dll"));
    sf::RenderTexture texture;
    ASSERT_TRUE(createRenderTexture(texture, 600, 200));
    texture.clear(sf::Color(30, 30, 30, 255));
    const std::vector<sf::Color> colors = {sf::Color(255, 0, 0, 255), sf::Color(0, 0, 255, 255)};
    drawTypedSentence(300, 100, "我们开始吧。", colors, 60, 60, 48, texture);
    texture.display();
    const sf::Image image = texture.getTexture().copyToImage();
    auto count = [&](unsigned x0, unsigned x1, auto test) {
        int n = 0;
        for (unsigned y = 0; y < 200; ++y)
            for (unsigned x = x0; x < x1; ++x)
                n += test(pixelAt(image, x, y)) ? 1 : 0;
        return n;
    };
    auto reddish = [](sf::Color c) { return c.r > 150 && c.b < 100; };
    auto bluish = [](sf::Color c) { return c.b > 150 && c.r < 100; };
    // The first character (left of centre - 144 + 24) is red, the fifth one blue.
    EXPECT_GT(count(120, 190, reddish), 50);
    EXPECT_EQ(count(120, 190, bluish), 0);
    EXPECT_GT(count(330, 420, bluish), 50);
}

TEST(WelcomeSentences, NeverRepeatAndTheirTwoColoursAlwaysDiffer) {
    const auto sentences = welcomeSentences("4.0.1");
    const sf::Color main(160, 200, 255, 255);
    SentenceState state;
    state.colors = pickSentenceColors(main);
    startSentence(state, 11, sentences);
    EXPECT_EQ(state.typeTotal, 60);

    std::vector<int> shown = {state.index};
    for (int frame = 0; frame < 20000 && shown.size() < 12; ++frame) {
        advanceSentence(state, false, sentences, main);
        if (state.index != shown.back()) {
            shown.push_back(state.index);
            ASSERT_EQ(state.colors.size(), 2u);
            EXPECT_NE(state.colors[0], state.colors[1]);
            EXPECT_EQ(state.typeFrame, 0);
            EXPECT_EQ(state.hold, 30);
        }
    }
    EXPECT_EQ(shown.size(), 12u);
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]);

    // After a click the sentence un-types and no new one begins.
    const int last = state.index;
    for (int frame = 0; frame < 2000; ++frame)
        advanceSentence(state, true, sentences, main);
    EXPECT_EQ(state.index, last);
    EXPECT_LT(state.typeFrame, 0);
}

TEST(Floaters, ColoursAndPlacesOnAFullHdScreen) {
    const sf::Color main(160, 200, 255, 255);
    EXPECT_EQ(floaterColor(main, 0.7), sf::Color(255, 255, 255, 255));
    EXPECT_EQ(floaterColor(main, -0.7), sf::Color(48, 60, 76, 255));
    EXPECT_EQ(sentenceColor(main, 0), main);
    EXPECT_EQ(sentenceColor(main, 3), sf::Color(255, 255, 255, 255));
    EXPECT_EQ(sentenceColor(main, 1), sf::Color(200, 250, 255, 255));

    for (int i = 0; i < 200; ++i) {
        Floater floater;
        floater.age = 999;
        respawnFloater(floater, 1920, 1080, main);
        EXPECT_EQ(floater.age, 0);
        EXPECT_GE(floater.x, 384);
        EXPECT_LE(floater.x, 1536);
        EXPECT_GE(floater.y, -216);
        EXPECT_LE(floater.y, 864);
        EXPECT_GE(floater.size, 100);
        EXPECT_LE(floater.size, 384);
        EXPECT_GE(floater.life, 600);
        EXPECT_LE(floater.life, 1500);
        EXPECT_GE(floater.picture, 0);
        EXPECT_LE(floater.picture, 2);
    }
}
