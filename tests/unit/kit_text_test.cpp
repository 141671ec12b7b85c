// kit_text_test.cpp: the strict UTF-8 decoder, and the shared text's anchors, rounding, colours
// and sizes, drawn into a texture with the installation's font and read back.
#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const char* const fontPath = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
const sf::Color background(0, 0, 0, 255);

// ---------------------------------------------------------------------------------------------
// UTF-8 decoding
// ---------------------------------------------------------------------------------------------

struct DecodeCase {
    std::string_view utf8;
    std::u16string_view wide;
};

TEST(KitUtf8, DecodesValidInputIntoUtf16) {
    using namespace std::string_view_literals;
    const DecodeCase cases[] = {
        {""sv, u""},
        {"Ab 1"sv, u"Ab 1"},
        {"\xC3\xA9"sv, u"\u00E9"},
        {"\xDF\xBF"sv, u"\u07FF"},
        {"\xE0\xA0\x80"sv, u"\u0800"},
        {"\xE6\x92\xA4\xE9\x94\x80"sv, u"撤销"},
        {"\xEF\xBF\xBF"sv, u"\uFFFF"},
        {"\xF0\x90\x80\x80"sv, u"\U00010000"},
        {"a\xF0\x9F\x98\x80z"sv, u"a\U0001F600z"},
        {"\xF4\x8F\xBF\xBF"sv, u"\U0010FFFF"},
        // Read up to the first NUL: what follows it is neither decoded nor checked.
        {"ab\0cd"sv, u"ab"},
        {"a\0\xFF"sv, u"a"},
        {"\0abc"sv, u""},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(utf8ToWide(c.utf8), c.wide) << testing::PrintToString(std::string(c.utf8));
    }
}

TEST(KitUtf8, InvalidInputGivesAnEmptyString) {
    using namespace std::string_view_literals;
    const std::string_view cases[] = {
        "\x80"sv,                 // stray continuation byte
        "ok\xBF"sv,               // stray continuation byte after text
        "\xC0\x80"sv,             // overlong NUL
        "\xC1\xBF"sv,             // overlong two-byte form
        "\xE0\x9F\xBF"sv,         // overlong three-byte form
        "\xF0\x8F\xBF\xBF"sv,     // overlong four-byte form
        "\xED\xA0\x80"sv,         // high surrogate U+D800
        "\xED\xBF\xBF"sv,         // low surrogate U+DFFF
        "\xF4\x90\x80\x80"sv,     // U+110000
        "\xF5\x80\x80\x80"sv,     // lead byte beyond the range
        "\xF8\x88\x80\x80\x80"sv, // five-byte form
        "\xFF"sv,
        "\xC3\x28"sv,        // continuation missing
        "\xE6\x92"sv,        // cut off at the end
        "abc\xF0\x9F\x98"sv, // cut off four-byte form after text
        "\xE6\x92\0\xA4"sv,  // cut off by a NUL
    };
    for (const std::string_view c : cases) {
        EXPECT_TRUE(utf8ToWide(c).empty()) << testing::PrintToString(std::string(c));
        EXPECT_TRUE(utf8ToSfString(c).isEmpty());
    }
}

TEST(KitUtf8, SfStringJoinsSurrogatePairsIntoCodePoints) {
    const sf::String text = utf8ToSfString("\xE4\xB8\xAD\xF0\x9F\x98\x80");
    ASSERT_EQ(text.getSize(), 2u);
    EXPECT_EQ(text[0], 0x4E2Du);
    EXPECT_EQ(text[1], 0x1F600u);
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

struct LitBox {
    float left = 0;
    float top = 0;
    float right = 0;
    float bottom = 0;
    int count = 0;
};

class KitText : public testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(openUiFont(fontPath)); }
    // The font's glyph textures go while the private X server still runs: it is stopped at exit
    // before kitState is destroyed, and a texture freed after that ends the program with an error.
    static void TearDownTestSuite() {
        kitState.uiFont = sf::Font();
        kitState.uiFontOpened = false;
    }

    void SetUp() override {
        kitState.style = DrawStyle{};
        setTextColorAndSize(sf::Color::White, 40);
    }

    // Draws into a fresh 400 x 200 texture cleared to black and returns what landed there.
    static sf::Image render(const std::function<void(sf::RenderTarget&)>& draw) {
        sf::RenderTexture texture;
        EXPECT_TRUE(createRenderTexture(texture, 400, 200));
        texture.clear(background);
        draw(texture);
        texture.display();
        return texture.getTexture().copyToImage();
    }

    // The pixel box that the glyphs lit, as edges (right and bottom one past the last pixel).
    static LitBox litBox(const sf::Image& image) {
        LitBox box{1e9f, 1e9f, -1, -1, 0};
        for (unsigned y = 0; y < image.getSize().y; ++y) {
            for (unsigned x = 0; x < image.getSize().x; ++x) {
                if (pixelAt(image, x, y) == background) continue;
                box.left = std::min(box.left, static_cast<float>(x));
                box.top = std::min(box.top, static_cast<float>(y));
                box.right = std::max(box.right, static_cast<float>(x + 1));
                box.bottom = std::max(box.bottom, static_cast<float>(y + 1));
                ++box.count;
            }
        }
        return box;
    }
};

TEST_F(KitText, AnchorsPlaceTheGlyphsVisibleBoxOnThePoint) {
    struct Case {
        TextAlign x, y;
        float fractionX, fractionY; // which point of the lit box lands on (200, 100)
    };
    const Case cases[] = {
        {TextAlign::Left, TextAlign::Top, 0, 0},
        {TextAlign::Right, TextAlign::Bottom, 1, 1},
        {TextAlign::Center, TextAlign::Center, 0.5f, 0.5f},
        {TextAlign::Left, TextAlign::Bottom, 0, 1},
        // Values that do not belong to an axis, or lie outside 0..4, centre on that axis.
        {TextAlign::Top, TextAlign::Left, 0.5f, 0.5f},
        {static_cast<TextAlign>(7), static_cast<TextAlign>(-1), 0.5f, 0.5f},
    };
    for (const Case& c : cases) {
        setTextAlign(c.x, c.y);
        const LitBox box = litBox(render([](sf::RenderTarget& t) { drawText(200, 100, "撤销 Ag", t); }));
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.x) << "/" << static_cast<int>(c.y));
        ASSERT_GT(box.count, 0);
        EXPECT_NEAR(box.left + (box.right - box.left) * c.fractionX, 200.0f, 1.5f);
        EXPECT_NEAR(box.top + (box.bottom - box.top) * c.fractionY, 100.0f, 1.5f);
    }
}

TEST_F(KitText, PositionIsRoundedToWholePixelsHalvesAwayFromZero) {
    setTextAlign(TextAlign::Center, TextAlign::Center);
    struct Case {
        float x, y, roundedX, roundedY;
    };
    for (const Case& c : {Case{10.5f, -10.5f, 11, -11}, Case{-0.5f, 0.49f, -1, 0}, Case{3.2f, 7.7f, 3, 8}}) {
        render([&c](sf::RenderTarget& t) { drawText(c.x, c.y, "中", t); });
        EXPECT_EQ(kitState.sharedText.getPosition(), sf::Vector2f(c.roundedX, c.roundedY))
            << c.x << ", " << c.y;
    }
}

TEST_F(KitText, EmptyAndInvalidStringsDrawNothing) {
    setTextAlign(TextAlign::Center, TextAlign::Bottom);
    for (const std::string_view s : {std::string_view(""), std::string_view("\xE6\x92 abc")}) {
        EXPECT_EQ(litBox(render([s](sf::RenderTarget& t) { drawText(200, 100, s, t); })).count, 0);
        EXPECT_EQ(kitState.sharedText.getOrigin(), sf::Vector2f(0, 0));
    }
}

TEST_F(KitText, ColoredDrawLeavesTheStyleColourInForce) {
    const sf::Color red(255, 0, 0, 255);
    const sf::Color green(0, 255, 0, 255);
    setTextColorAndSize(red, 40);
    EXPECT_EQ(kitState.sharedText.getFillColor(), red);

    // Whether the image holds pixels of the one channel and none of the other.
    const auto drawnIn = [](const sf::Image& image, bool inRed) {
        int reds = 0;
        int greens = 0;
        for (unsigned y = 0; y < image.getSize().y; ++y) {
            for (unsigned x = 0; x < image.getSize().x; ++x) {
                reds += pixelAt(image, x, y).r > 0 ? 1 : 0;
                greens += pixelAt(image, x, y).g > 0 ? 1 : 0;
            }
        }
        return inRed ? reds > 0 && greens == 0 : greens > 0 && reds == 0;
    };

    EXPECT_TRUE(
        drawnIn(render([&](sf::RenderTarget& t) { drawTextColored(20, 20, "颜色", green, t); }), false));
    EXPECT_EQ(kitState.style.textColor, red);
    EXPECT_EQ(kitState.sharedText.getFillColor(), red);
    EXPECT_TRUE(drawnIn(render([](sf::RenderTarget& t) { drawText(20, 20, "颜色", t); }), true));

    // A colour assigned straight to the style is what the next draw uses.
    kitState.style.textColor = green;
    EXPECT_TRUE(drawnIn(render([](sf::RenderTarget& t) { drawText(20, 20, "颜色", t); }), false));
}

TEST_F(KitText, SizedDrawRestoresSizeAndColour) {
    setTextSize(20);
    const LitBox small = litBox(render([](sf::RenderTarget& t) { drawText(20, 20, "修复", t); }));
    const LitBox large = litBox(
        render([](sf::RenderTarget& t) { drawTextSized(20, 20, "修复", sf::Color(0, 0, 255, 255), 40, t); }));
    EXPECT_EQ(kitState.sharedText.getCharacterSize(), 20u);
    EXPECT_EQ(kitState.sharedText.getFillColor(), sf::Color::White);
    EXPECT_GT(large.bottom - large.top, 1.6f * (small.bottom - small.top));
}

TEST_F(KitText, FontOpensFromAFolderWithChineseCharactersAndASpace) {
    ScratchFolder folder("kit-text-font");
    const std::filesystem::path copy = folder.path / "张老师 TivSlate" / "Fonter.ttf";
    writeFile(copy, readFile(fontPath));
    ASSERT_TRUE(openUiFont(copy));
    EXPECT_GT(litBox(render([](sf::RenderTarget& t) { drawText(20, 20, "字", t); })).count, 0);
    // The suite's font again: the copy stays open while it is the font, and Windows would keep it.
    ASSERT_TRUE(openUiFont(fontPath));
}

TEST_F(KitText, MissingFontFileFailsAndTheFontOpensAgain) {
    EXPECT_FALSE(openUiFont("/nonexistent/Fonter.dll"));
    // Every draw goes on without a font and draws nothing.
    EXPECT_EQ(litBox(render([](sf::RenderTarget& t) {
                  drawText(20, 20, "字", t);
                  drawTextColored(20, 60, "字", sf::Color::Red, t);
                  drawTextSized(20, 100, "字", sf::Color::Green, 60, t);
              })).count,
              0);
    ASSERT_TRUE(openUiFont(fontPath));
    EXPECT_GT(litBox(render([](sf::RenderTarget& t) { drawText(20, 20, "字", t); })).count, 0);
}

} // namespace
