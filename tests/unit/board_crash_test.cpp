// board_crash_test.cpp: the crash counter that stops a crash loop, the error log's three lines,
// and the crash screen's layout and texts rendered into a texture.
#include "board/services/crash.hpp"

#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"
#include "tests/support/files.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <optional>

namespace {

// One call of countCrash: what the counter file holds beforehand, the number the call must return,
// and the contents it must leave. An absent file and an empty one are separate cases, though both
// count as zero crashes.
struct CounterCase {
    std::optional<std::string> before; // nothing: no file
    // The count without the crash being recorded, so it is normally one behind the file: a file of
    // "4" returns 4 and then holds "5".
    int crashesBefore;
    std::string after;
};

} // namespace

TEST(CrashCounter, CountsUpToFiveAndStaysThere) {
    // From five on the file stays as it is, and a "9" is not lowered to 5. Text that is no number
    // counts as zero, so the file restarts at "1"; " 3\n" still reads as 3 and is rewritten as a
    // bare "4".
    const CounterCase cases[] = {
        {std::nullopt, 0, "1"}, {"1", 1, "2"},   {"4", 4, "5"}, {"5", 5, "5"},
        {"9", 9, "9"},          {"abc", 0, "1"}, {"", 0, "1"},  {" 3\n", 3, "4"},
    };
    for (const CounterCase& c : cases) {
        ScratchFolder folder("crash-counter");
        const std::string path = (folder.path / "Wrongnum").string();
        const std::string fallback = (folder.path / "fallback").string();
        if (c.before) writeFile(path, *c.before);
        EXPECT_EQ(countCrash(path, fallback), c.crashesBefore) << c.before.value_or("(no file)");
        EXPECT_EQ(readFile(path), c.after) << c.before.value_or("(no file)");
        // The second path must stay untouched while the first one can be written.
        EXPECT_FALSE(std::filesystem::exists(fallback));
    }
}

TEST(ErrorLog, ThreeLinesWithTheTimeAsSixFields) {
    // Every field after the year has one digit, so the expected text also pins the padding to two
    // digits.
    const LocalDateTime time{2025, 3, 7, 9, 5, 2};
    EXPECT_EQ(formatErrorLog("Virodi.ToolBar.dll", fatalErrorDescription, time),
              "发生错误的模块：Virodi.ToolBar.dll\n"
              "错误描述：TivSlate发生了严重的错误，在收集完数据后，将会重新启动\n"
              "时间：2025 03 07 09 05 02\n");
}

TEST(ErrorLog, ASecondCrashReplacesTheFirstLog) {
    ScratchFolder folder("crash-log");
    const std::string path = (folder.path / "TivSlateError.log").string();
    // The first log is the longer one, so bytes left over from it would add a line feed and break
    // the count of three below.
    ASSERT_TRUE(writeErrorLog(path, "TivSlate发生严重的意外问题 with a long module text", "first"));
    ASSERT_TRUE(writeErrorLog(path, "Virodi.Starter.dll", "second"));
    const std::string log = readFile(path);
    // The time is not passed in, so the comparison stops after its label. With position 0, rfind
    // can match only at the very start of the log.
    EXPECT_EQ(log.rfind("发生错误的模块：Virodi.Starter.dll\n错误描述：second\n时间：", 0), 0u) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    // A folder that cannot take the file: no log, and no exception either.
    EXPECT_FALSE(writeErrorLog((folder.path / "missing/TivSlateError.log").string(), "m", "d"));
}

TEST(CrashScreen, LayoutOfAFullHdScreen) {
    const CrashScreenLayout layout = crashScreenLayout(1920);
    EXPECT_EQ(layout.x, 24);
    EXPECT_EQ(layout.headerY, 96);
    EXPECT_EQ(layout.descriptionY, 224);
    EXPECT_EQ(layout.codeY, 288);
    EXPECT_EQ(layout.finalY, 480);
    EXPECT_EQ(layout.headerSize, 64u);
    EXPECT_EQ(layout.descriptionSize, 38u);
    EXPECT_EQ(layout.codeSize, 32u);
}

TEST(CrashScreen, DrawsItsLinesInRedAndTheFinalLineOnlyOnTheFinalScreen) {
    ASSERT_TRUE(openUiFont(TIVSLATE_STAGE_DIR "/Fonter.dll"));
    // Counts clearly red pixels; right and bottom are exclusive. The background's red of 20 is far
    // below the limit of 150, so only text counts, without its faintest edges.
    auto redIn = [](const sf::Image& image, unsigned left, unsigned right, unsigned top, unsigned bottom) {
        int count = 0;
        for (unsigned y = top; y < bottom; ++y)
            for (unsigned x = left; x < right; ++x) {
                const sf::Color c = pixelAt(image, x, y);
                if (c.r > 150 && c.g < 60 && c.b < 60) ++count;
            }
        return count;
    };
    auto render = [](bool finalScreen) {
        sf::RenderTexture texture;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which a lambda that
        // returns an image cannot do.
        EXPECT_TRUE(createRenderTexture(texture, 1920, 600));
        texture.clear(sf::Color(20, 0, 0, 255));
        drawCrashScreen("Virodi.ToolBar.dll", fatalErrorCode, fatalErrorDescription, 45,
                        finalScreen ? tooManyCrashesFinalLine : "", texture);
        // SFML needs display() before the texture is read; the copied image then outlives the
        // local render texture.
        texture.display();
        return texture.getTexture().copyToImage();
    };
    auto redInRows = [&](const sf::Image& image, unsigned top, unsigned bottom) {
        return redIn(image, 0, image.getSize().x, top, bottom);
    };
    const sf::Image running = render(false);
    // The header is centred on y 96, the description starts at 224, the code at 288, all at x 24.
    EXPECT_GT(redInRows(running, 70, 122), 500);
    // Together with the check of rows 330 to 600, this shows that nothing is drawn outside the
    // expected bands, and that an empty final line leaves the rows from 480 blank.
    EXPECT_EQ(redInRows(running, 0, 50), 0);
    EXPECT_GT(redInRows(running, 224, 262), 500);
    EXPECT_GT(redInRows(running, 288, 320), 300);
    EXPECT_EQ(redInRows(running, 330, 600), 0);
    // The edge is 22 and not 24, which leaves glyphs two pixels of slack to the left of the text's
    // start.
    EXPECT_EQ(redIn(running, 0, 22, 0, 600), 0);
    EXPECT_GT(redIn(running, 22, 60, 0, 600), 0);

    const sf::Image final = render(true);
    EXPECT_GT(redInRows(final, 480, 520), 300);
}

TEST(CrashScreen, ALongDescriptionWrapsWithinTheScreenAndTheLinesBelowMoveDown) {
    ASSERT_TRUE(openUiFont(TIVSLATE_STAGE_DIR "/Fonter.dll"));
    // The welcome screen's description, whose progress figure once ran off the right edge.
    const char* description = "初始化Virodi.Starter.dll失败，检查Virodi.Starter.dll的路径并重新尝试，"
                              "在TivSlate收集完数据后将会自动重新启动";
    sf::RenderTexture texture;
    ASSERT_TRUE(createRenderTexture(texture, 1920, 700));
    texture.clear(sf::Color(20, 0, 0, 255));
    drawCrashScreen("Virodi.Starter.dll", "0x0000c01", description, 100, tooManyCrashesFinalLine, texture);
    texture.display();
    const sf::Image image = texture.getTexture().copyToImage();
    auto redIn = [&](unsigned left, unsigned right, unsigned top, unsigned bottom) {
        int count = 0;
        for (unsigned y = top; y < bottom; ++y)
            for (unsigned x = left; x < right; ++x) {
                const sf::Color c = pixelAt(image, x, y);
                if (c.r > 150 && c.g < 60 && c.b < 60) ++count;
            }
        return count;
    };
    const CrashScreenLayout layout = crashScreenLayout(1920);
    const std::vector<std::string> lines = [&] {
        // The wrapping call takes no size, so the description's size must be set before it
        // measures the text.
        setTextSize(layout.descriptionSize);
        return wrapTextToWidth(std::string(description) + "    收集错误信息进度：100%", layout.wrapWidth);
    }();
    // The row checks below hold for exactly two lines, and back() needs at least one, so any other
    // count ends the test here.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines.back().find("收集错误信息进度：100%"), std::string::npos) << lines.back();
    // Nothing in the right margin below the header; the second line, then the code and the final
    // line one line lower than usual.
    EXPECT_EQ(redIn(1920 - 20, 1920, 140, 700), 0);
    // The extra line moves things down by 50 pixels: the second line starts at 224 + 50 = 274, the
    // code at 288 + 50 = 338 and the final line at 480 + 50 = 530. Rows 318 to 336 are the gap
    // above the code.
    EXPECT_GT(redIn(0, 1920, 274, 312), 500);
    EXPECT_EQ(redIn(0, 1920, 318, 336), 0);
    EXPECT_GT(redIn(0, 1920, 338, 372), 300);
    EXPECT_GT(redIn(0, 1920, 530, 572), 300);
}
