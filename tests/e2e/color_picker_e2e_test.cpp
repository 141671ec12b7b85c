// color_picker_e2e_test.cpp: the board's colour picker in a real X server, opened by the test
// program dialog_driver as the board opens it: a pick on the spectrum confirmed with "选取",
// "取消", and the error dialog when the spectrum file is missing.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"

#include "kit/color_picker.hpp"
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/Image.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Where the picker window lands on a 1920 x 1080 screen.
constexpr int pickerX = 640;
constexpr int pickerY = 270;

struct ColorPickerTest : DesktopTest {
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        writeSettings(desktop, UserSettings{});
    }

    pid_t startPicker() {
        const pid_t pid = startSystemProgram(desktop, {TIVSLATE_DIALOG_DRIVER, "picker"});
        EXPECT_NE(pid, 0);
        return pid;
    }
    // The colour the driver wrote after the picker returned, as "r g b a".
    std::string picked() {
        std::ifstream in(desktop.installation / "picked.txt");
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::optional<WindowInfo> waitForPicker() {
        // Ready once the "选取" button shows in the theme colour times 0.7, (112, 140, 178).
        return waitForWindow(desktop, "选择颜色", [&](const WindowInfo& w) {
            return countPixels(desktop, w.x + 476, w.y + 484, 137, 40, Rgb{112, 140, 178}, 6) > 2000;
        });
    }
};

TEST_F(ColorPickerTest, PickOnTheSpectrumThenChoose) {
    const pid_t pid = startPicker();
    const auto picker = waitForPicker();
    ASSERT_TRUE(picker.has_value());
    EXPECT_EQ(picker->x, pickerX);
    EXPECT_EQ(picker->y, pickerY);
    EXPECT_EQ(picker->width, 640);
    EXPECT_EQ(picker->height, 540);

    // A quarter into the square from its top-left corner, then "选取".
    const sf::Vector2i point(19 + 94, 87 + 94);
    click(desktop, picker->x + point.x, picker->y + point.y);
    // The colour bar right of the square takes the picked colour.
    sf::Image spectrum;
    ASSERT_TRUE(spectrum.loadFromFile((desktop.installation / spectrumFile).string()));
    const SpectrumPick pick =
        spectrumPick(colorPickerLayout(1920, 1080, 640, 540), point, spectrum.getSize());
    const sf::Color expected = pixelAt(spectrum, pick.texel.x, pick.texel.y);
    const Rgb bar{expected.r, expected.g, expected.b};
    EXPECT_TRUE(waitUntil([&] {
        return countPixels(desktop, picker->x + 378 + 38 + 4, picker->y + 200, 30, 30, bar, 3) > 800;
    }));
    keepScreenshot(desktop, "color-picker");
    click(desktop, picker->x + 476 + 68, picker->y + 484 + 20);
    ASSERT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
    std::ostringstream want;
    want << int(expected.r) << " " << int(expected.g) << " " << int(expected.b) << " " << int(expected.a)
         << "\n";
    EXPECT_EQ(picked(), want.str());
}

TEST_F(ColorPickerTest, CancelReturnsTheColourPassedIn) {
    const pid_t pid = startPicker();
    const auto picker = waitForPicker();
    ASSERT_TRUE(picker.has_value());
    click(desktop, picker->x + 19 + 300, picker->y + 87 + 300);
    click(desktop, picker->x + 312 + 68, picker->y + 484 + 20);
    ASSERT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
    EXPECT_EQ(picked(), "255 0 0 255\n");
}

TEST_F(ColorPickerTest, MissingSpectrumShowsTheErrorDialogAndKeepsTheColour) {
    std::filesystem::remove(desktop.installation / spectrumFile);
    const pid_t pid = startPicker();
    // The error dialog: its one button "确定" in (255, 100, 100), rightmost.
    const auto dialog = waitForWindow(desktop, "错误", [&](const WindowInfo& w) {
        return countPixels(desktop, w.x + 604, w.y + 130, 137, 36, Rgb{255, 100, 100}, 4) > 2000;
    });
    ASSERT_TRUE(dialog.has_value());
    keepScreenshot(desktop, "color-picker-error");
    EXPECT_TRUE(findWindows(desktop, "选择颜色").empty());
    click(desktop, dialog->x + 604 + 68, dialog->y + 130 + 18);
    ASSERT_EQ(waitForExit(pid, 10s), std::optional<int>(0));
    EXPECT_EQ(picked(), "255 0 0 255\n");
}

} // namespace
