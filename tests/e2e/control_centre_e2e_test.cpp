// control_centre_e2e_test.cpp: the board's own controls used with the mouse in a real X
// server: the navigator adds a page and the indicator reads "第2页", "退出" ends the board with
// 0 and leaves no backup, "设置" opens the settings program and folds the panel.
//
// Texts are read off the screen by drawing the expected text with the installation's font in
// this process and looking for its glyphs in the screen's area.
#include "tests/e2e/harness.hpp"

#include "board/shell/settings_file.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

const Rgb darkBoard{30, 30, 30};
const Rgb white{255, 255, 255};

// How much of each pixel a text's glyphs cover, 0 to 1, row by row.
struct Coverage {
    int w = 0;
    int h = 0;
    std::vector<double> values;
    double at(int x, int y) const { return values[static_cast<std::size_t>(y * w + x)]; }
};

// The text drawn by the kit in the installation's font, cut to its glyphs.
Coverage renderedText(const std::filesystem::path& installation, const std::string& text, unsigned size,
                      TextAlign alignX) {
    static bool serverStarted = false;
    if (!serverStarted) {
        // The references are drawn on an X server of this process, apart from the desktop's.
        usePrivateXServer(640, 480);
        serverStarted = true;
    }
    EXPECT_TRUE(openUiFont((installation / "Fonter.dll").string()));
    constexpr unsigned width = 600;
    constexpr unsigned height = 120;
    sf::RenderTexture target;
    EXPECT_TRUE(createRenderTexture(target, width, height));
    target.clear(sf::Color::Black);
    // Anchored as the board anchors it, at a whole pixel too, so its glyphs fall on the pixel
    // grid the same way.
    setTextAlign(alignX, TextAlign::Center);
    setTextColorAndSize(sf::Color::White, size);
    drawText(alignX == TextAlign::Left ? 10.0f : 300.0f, 60.0f, text, target);
    target.display();
    const sf::Image image = target.getTexture().copyToImage();
    int left = width, top = height, right = -1, bottom = -1;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            if (pixelAt(image, x, y).r > 0) {
                left = std::min(left, static_cast<int>(x));
                right = std::max(right, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                bottom = std::max(bottom, static_cast<int>(y));
            }
    Coverage glyphs;
    if (right < 0) return glyphs;
    glyphs.w = right - left + 1;
    glyphs.h = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            glyphs.values.push_back(pixelAt(image, static_cast<unsigned>(x), static_cast<unsigned>(y)).r /
                                    255.0);
    return glyphs;
}

// How well the area shows the text in `colour` over `background`: the best normalised
// correlation of the glyphs' coverage with the area's, over every placement; 1 is a perfect
// match.
double textScore(const Desktop& desktop, const std::string& text, unsigned size, TextAlign alignX, Rgb colour,
                 Rgb background, int x, int y, int w, int h) {
    const Coverage glyphs = renderedText(desktop.installation, text, size, alignX);
    if (glyphs.w == 0 || glyphs.w > w || glyphs.h > h) return 0.0;
    // Each screen pixel's place between the background (0) and the text colour (1).
    const std::vector<Rgb> area = screenArea(desktop, x, y, w, h);
    const double dr = colour.r - background.r, dg = colour.g - background.g, db = colour.b - background.b;
    const double span = dr * dr + dg * dg + db * db;
    std::vector<double> shown;
    for (const Rgb& p : area) {
        const double t =
            ((p.r - background.r) * dr + (p.g - background.g) * dg + (p.b - background.b) * db) / span;
        shown.push_back(std::clamp(t, 0.0, 1.0));
    }
    const double n = static_cast<double>(glyphs.values.size());
    double glyphMean = 0.0;
    for (const double v : glyphs.values)
        glyphMean += v / n;
    double best = 0.0;
    for (int dy = 0; dy + glyphs.h <= h; ++dy)
        for (int dx = 0; dx + glyphs.w <= w; ++dx) {
            double shownMean = 0.0;
            for (int row = 0; row < glyphs.h; ++row)
                for (int column = 0; column < glyphs.w; ++column)
                    shownMean += shown[static_cast<std::size_t>((dy + row) * w + dx + column)] / n;
            double product = 0.0, glyphSquares = 0.0, shownSquares = 0.0;
            for (int row = 0; row < glyphs.h; ++row)
                for (int column = 0; column < glyphs.w; ++column) {
                    const double a = glyphs.at(column, row) - glyphMean;
                    const double b =
                        shown[static_cast<std::size_t>((dy + row) * w + dx + column)] - shownMean;
                    product += a * b;
                    glyphSquares += a * a;
                    shownSquares += b * b;
                }
            if (glyphSquares > 0.0 && shownSquares > 0.0)
                best = std::max(best, product / std::sqrt(glyphSquares * shownSquares));
        }
    return best;
}

struct ControlCentreTest : testing::Test {
    Desktop desktop;

    void SetUp() override { ASSERT_TRUE(openDesktop(desktop)) << "no X server or stage folder"; }
    void TearDown() override { closeDesktop(desktop); }

    bool exists(const char* name) { return std::filesystem::exists(desktop.installation / name); }

    // Starts the board and waits for its main loop.
    pid_t startBoard(const UserSettings& settings = UserSettings{}) {
        std::ofstream(desktop.installation / "User.ini") << formatUserSettings(settings);
        const pid_t pid = startProgram(desktop, "TivSlate");
        EXPECT_NE(pid, 0);
        EXPECT_TRUE(waitForWindow(desktop, "TivSlate", [](const WindowInfo& w) {
                        return w.x == 0 && w.y == 1 && w.width == 1920 && w.height == 1080;
                    }).has_value());
        // The navigator shows from the main loop's first frame, whatever notices cover the clock.
        EXPECT_TRUE(waitUntil([&] { return pageNumberShown("1/1", settings.whiteBoard); }));
        return pid;
    }

    // The navigator's "current/last" number, in white on the dark board and black on the white.
    bool pageNumberShown(const std::string& text, bool whiteBoard) {
        const Rgb panel = pixelAt(desktop, 1700, 1000);
        return textScore(desktop, text, 32, TextAlign::Center, whiteBoard ? Rgb{} : white, panel, 1700, 995,
                         130, 55) > 0.95;
    }

    // The window lies one row below the top of the screen: these take window coordinates.
    void clickAt(int x, int y) { click(desktop, x, y + 1); }

    // The control centre's button unfolds the panel; "退出" then shows at the bottom of its three.
    void unfoldControlCentre() {
        clickAt(50, 1020);
        ASSERT_TRUE(waitUntil([&] {
            return textScore(desktop, "退出", 20, TextAlign::Left, white, Rgb{}, 100, 880, 120, 45) > 0.95;
        }));
    }
};

} // namespace

TEST_F(ControlCentreTest, NavigatorAddsAPageAndTheIndicatorReadsItsNumber) {
    const pid_t pid = startBoard();
    keepScreenshot(desktop, "centre-folded");
    // The pill reads its page and not the other one.
    const Rgb panel = pixelAt(desktop, 1700, 1000);
    auto pillReads = [&](const char* page, const char* other) {
        const double right = textScore(desktop, page, 19, TextAlign::Center, white, panel, 880, 902, 160, 44);
        return right > 0.95 &&
               right >
                   textScore(desktop, other, 19, TextAlign::Center, white, panel, 880, 902, 160, 44) + 0.05;
    };

    // "+" on the only page adds a second one; the pill rises above the toolbar's place.
    clickAt(1861, 1020);
    ASSERT_TRUE(waitUntil([&] { return pillReads("第2页", "第1页"); }, 5s));
    keepScreenshot(desktop, "centre-second-page");
    EXPECT_TRUE(pageNumberShown("2/2", false));

    // About 90 frames after the change the pill sinks out of sight again.
    EXPECT_TRUE(
        waitUntil([&] { return countPixels(desktop, 862, 899, 196, 49, darkBoard, 2) == 196 * 49; }, 10s));

    // "<" goes back to the first page.
    clickAt(1665, 1020);
    EXPECT_TRUE(waitUntil([&] { return pillReads("第1页", "第2页"); }, 5s));
    EXPECT_TRUE(waitUntil([&] { return pageNumberShown("1/2", false); }, 5s));
    EXPECT_TRUE(isRunning(pid));
}

TEST_F(ControlCentreTest, ExitEndsTheBoardWithZeroAndLeavesNoBackup) {
    std::ofstream(desktop.installation / "TivSlateBackUpFile") << "left from an earlier run\n";
    const pid_t pid = startBoard();
    unfoldControlCentre();
    keepScreenshot(desktop, "centre-unfolded");
    clickAt(150, 900);
    EXPECT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
    EXPECT_FALSE(exists("TivSlateBackUpFile"));
}

TEST_F(ControlCentreTest, SettingsOpensTheSettingsProgramAndFoldsThePanel) {
    UserSettings settings;
    settings.whiteBoard = true;
    const pid_t pid = startBoard(settings);
    clickAt(50, 1020);
    // "设置" at the top of the three buttons, in black on the white board.
    ASSERT_TRUE(waitUntil([&] {
        return textScore(desktop, "设置", 20, TextAlign::Left, Rgb{}, Rgb{230, 230, 230}, 100, 690, 120, 45) >
               0.95;
    }));
    keepScreenshot(desktop, "centre-unfolded-white");
    clickAt(150, 710);
    const auto settingsWindow = waitForWindow(
        desktop, "TivSlateSetting", [](const WindowInfo&) { return true; }, 30s);
    ASSERT_TRUE(settingsWindow.has_value()) << "the settings program did not open";
    // The click landed outside the folded button's place, so the panel folded.
    EXPECT_LT(textScore(desktop, "设置", 20, TextAlign::Left, Rgb{}, Rgb{230, 230, 230}, 100, 690, 120, 45),
              0.5);
    EXPECT_TRUE(isRunning(pid));
    closeWindow(desktop, *settingsWindow);
    EXPECT_TRUE(waitUntil([&] { return findWindows(desktop, "TivSlateSetting").empty(); }, 10s));
}
