// kit_text_test.cpp: the strict UTF-8 decoder, clipping to a width, and the shared text's
// anchors, rounding, colours and sizes, drawn into a texture with the installation's font and
// read back.
#include "kit/sfml_compat.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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
// Clipping
// ---------------------------------------------------------------------------------------------

// One unit for an ASCII character, two for any other (the ellipsis too), nothing for the
// continuation bytes: Chinese characters are about twice as wide as Latin ones.
float unitWidth(std::string_view text) {
    float width = 0.0f;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80u)
            width += 1.0f;
        else if (byte >= 0xC0u)
            width += 2.0f;
    }
    return width;
}

struct ClipCase {
    std::string_view text;
    float width;
    std::string_view clipped;
};

TEST(KitClip, CutsBetweenCharactersAndMarksTheCut) {
    using namespace std::string_view_literals;
    const ClipCase cases[] = {
        {"Notes"sv, 5, "Notes"sv},
        {"Lessonplan"sv, 6, "Less\u2026"sv},
        {"\u6570\u5B66\u8BFE\u4EF6"sv, 8, "\u6570\u5B66\u8BFE\u4EF6"sv},
        {"\u6570\u5B66\u8BFE\u4EF6"sv, 7, "\u6570\u5B66\u2026"sv},
        // Mixed: the cut falls before the character that would not fit, never inside it.
        {"PPT\u8BFE\u4EF62024"sv, 8, "PPT\u8BFE\u2026"sv},
        {"PPT\u8BFE\u4EF62024"sv, 6, "PPT\u2026"sv},
        {"a\U0001F600bc"sv, 4, "a\u2026"sv},
        // Room for the ellipsis alone, and not even for that.
        {"\u6570\u5B66"sv, 3, "\u2026"sv},
        {"\u6570\u5B66"sv, 1, ""sv},
        {""sv, 0, ""sv},
        // The text ends at its first NUL, as it does when drawn.
        {"ab\0cdefgh"sv, 3, "ab"sv},
        // Broken UTF-8: cut before the first byte that starts no character.
        {"ab\xFF"
         "cd"sv,
         100, "ab\u2026"sv},
        {"\u6570\u5B66\xE8\xAF"sv, 100, "\u6570\u5B66\u2026"sv},
        {"\x80"
         "abc"sv,
         100, "\u2026"sv},
        {"ab\xC0\x80"sv, 100, "ab\u2026"sv},
        {"abcdef\xED\xA0\x80"sv, 4, "ab\u2026"sv},
    };
    for (const ClipCase& c : cases)
        EXPECT_EQ(clipText(c.text, c.width, unitWidth), c.clipped)
            << testing::PrintToString(std::string(c.text)) << " in " << c.width;
}

TEST(KitClip, EveryCutOfARealFontFitsAndIsValidText) {
    ASSERT_TRUE(openUiFont(fontPath));
    const unsigned size = 20;
    const auto measure = [](std::string_view text) {
        sf::Text& shared = kitState.sharedText;
        shared.setCharacterSize(size);
        shared.setString(utf8ToSfString(text));
        return rectSize(shared.getLocalBounds()).x;
    };
    const std::string_view names[] = {"\u9AD8\u4E2D\u6570\u5B66\u7B2C\u4E09\u7AE0\u8BFE\u4EF6",
                                      "ChemistryLessonSlidesWeekTwelve",
                                      "PPT\u8BFE\u4EF6_2024\u5E74\u79CB\u5B63\u5B66\u671F", "Slides\xE6\x95"};
    for (const std::string_view name : names) {
        for (float width = 0.0f; width <= 400.0f; width += 7.0f) {
            const std::string& clipped = clipTextToWidth(name, width, size);
            const std::string label =
                testing::PrintToString(std::string(name)) + " in " + std::to_string(width);
            EXPECT_LE(measure(clipped), width) << label;
            if (clipped.empty()) continue;
            EXPECT_FALSE(utf8ToWide(clipped).empty()) << label;
            if (clipped != name) {
                EXPECT_TRUE(clipped.ends_with("\u2026")) << label;
                EXPECT_EQ(name.substr(0, clipped.size() - 3), clipped.substr(0, clipped.size() - 3)) << label;
            }
        }
    }
    // A name that fits stays whole.
    EXPECT_EQ(clipTextToWidth("Notes", 400.0f, size), "Notes");
    kitState.uiFont = sf::Font();
    kitState.uiFontOpened = false;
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

// Glyphs new to the font, first drawn while the target draws in part, may move the font's glyphs
// to a larger texture: the glyphs drawn before still show as they did.
TEST_F(KitText, GlyphsLoadedWhileATargetDrawsInPartKeepTheOnesBefore) {
    // A size of its own, so that its glyphs start on a texture of their own.
    setTextColorAndSize(sf::Color::White, 41);
    setTextAlign(TextAlign::Left, TextAlign::Top);
    const auto before = [](sf::RenderTarget& t) { drawText(10, 10, "撤销 Ag", t); };
    const sf::Image expected = render(before);
    std::string many;
    for (char32_t c = U'\u4e00'; c < U'\u4e00' + 300; ++c)
        many += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
    const sf::Image drawn = render([&](sf::RenderTarget& t) {
        const sf::IntRect part({300, 150}, {20, 20});
        limitDrawingTo(t, part);
        limitShapesTo(t, part);
        drawText(0, 100, many, t);
        limitShapesTo(t, std::nullopt);
        limitDrawingTo(t, std::nullopt);
        t.clear(background);
        before(t);
    });
    ASSERT_GT(litBox(expected).count, 0);
    EXPECT_EQ(std::memcmp(expected.getPixelsPtr(), drawn.getPixelsPtr(), 400u * 200u * 4u), 0);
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

TEST_F(KitText, WrappedLinesFitTheirWidthAsDrawnAndKeepEveryCharacter) {
    const char* const texts[] = {"初始化Virodi.Starter.dll失败，检查路径并重新尝试", "收集错误信息进度：100%",
                                 "A plain sentence in Latin letters only", "字"};
    for (const char* text : texts) {
        for (float maxWidth : {120.0f, 300.0f}) {
            SCOPED_TRACE(std::string(text) + " in " + std::to_string(maxWidth));
            const std::vector<std::string> lines = wrapTextToWidth(text, maxWidth);
            std::string joined;
            for (const std::string& line : lines) {
                ASSERT_FALSE(line.empty());
                EXPECT_FALSE(utf8ToWide(line).empty()) << "a line ends inside a character";
                const LitBox box = litBox(render([&](sf::RenderTarget& t) { drawText(0, 20, line, t); }));
                EXPECT_LE(box.right - box.left, maxWidth + 1) << line;
                joined += line;
            }
            EXPECT_EQ(joined, text);
            if (std::string_view(text).size() > 30) {
                EXPECT_GT(lines.size(), 1u);
            }
        }
    }
    // Whole lines where the text fits; a character wider than the width stands alone.
    EXPECT_EQ(wrapTextToWidth("修复", 400.0f), std::vector<std::string>{"修复"});
    EXPECT_EQ(wrapTextToWidth("修复", 5.0f), (std::vector<std::string>{"修", "复"}));
    EXPECT_TRUE(wrapTextToWidth("", 100.0f).empty());
    // Invalid UTF-8 is not split.
    EXPECT_EQ(wrapTextToWidth("abc\xFF"
                              "def",
                              10.0f),
              std::vector<std::string>{"abc\xFF"
                                       "def"});
}

TEST_F(KitText, FontOpensFromAFolderWithChineseCharactersAndASpace) {
    ScratchFolder folder("kit-text-font");
    const std::filesystem::path copy = folder.path / "张老师 TivSlate" / "Fonter.ttf";
    writeFile(copy, readFile(fontPath));
    ASSERT_TRUE(openUiFont(copy));
    EXPECT_GT(litBox(render([](sf::RenderTarget& t) { drawText(20, 20, "字", t); })).count, 0);
    // The font reads from memory, not from its file: the file goes while the font still draws.
    ASSERT_TRUE(std::filesystem::remove(copy));
    EXPECT_GT(litBox(render([](sf::RenderTarget& t) { drawText(20, 20, "黑", t); })).count, 0);
    // The suite's font again.
    ASSERT_TRUE(openUiFont(fontPath));
}

TEST_F(KitText, AFontFileThatDoesNotReadFailsAndTheFontOpensAgain) {
    ScratchFolder folder("kit-text-no-font");
    std::filesystem::create_directories(folder.path / "folder.dll");
    writeFile(folder.path / "empty.dll", "");
    for (const std::filesystem::path& file : {std::filesystem::path("/nonexistent/Fonter.dll"),
                                              folder.path / "folder.dll", folder.path / "empty.dll"}) {
        SCOPED_TRACE(file.string());
        EXPECT_TRUE(readFontFile(file).empty());
        EXPECT_FALSE(openUiFont(file));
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
}

} // namespace
