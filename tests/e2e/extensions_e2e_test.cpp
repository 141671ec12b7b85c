// extensions_e2e_test.cpp: extensions as a user meets them, in a real X server: a pinned
// extension beside the toolbar opens its target through the desktop's opener (a fake xdg-open
// first on PATH records what it received) as one argument, byte for byte whatever quotes, shell
// syntax or bytes beyond ASCII it holds, or says it cannot; the launcher opens over a blurred
// board, scrolls, selects, pins and unpins, and writes the list when it closes, and the next
// start shows the newly pinned extension beside the toolbar.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/desktop_test.hpp"
#include "tests/e2e/screen_text.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 1920 x 1080: B = 98, G = 10, bottom = 1079. With one pinned shortcut the toolbar's centre
// moves to 960 - 54 = 906, its "更多" to 1053..1151 and the shortcut to 1161..1259, all in the
// row 971..1069.
constexpr int moreX = 1102;
constexpr int shortcutX = 1210;
// A panel over the dark board: (50, 59, 72) at alpha 180.
const Rgb panelOverBoard{44, 50, 59};
// The rows' outline, 1.8 times the panel colour; the selected row's, the theme colour.
const Rgb rowOutline{90, 106, 129};

// A script that writes how many arguments it got and the first one, one per line, into "opened"
// in the working directory (the installation).
const char* const recordingOpener = "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > opened\n";

struct ExtensionsTest : DesktopTest {
    std::string savedPath;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(DesktopTest::SetUp());
        savedPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        writeSettings(desktop, UserSettings{});
    }
    void TearDown() override {
        setenv("PATH", savedPath.c_str(), 1);
        DesktopTest::TearDown();
    }

    void writeExtensions(const std::string& text) {
        writeFile(desktop.installation / "Extensions" / "Extension.ini", text);
    }
    // The board's programs find `folder` first on PATH: with `opener` set it holds a recording
    // xdg-open, without it nothing, so no opener can be found at all.
    void putOpenerOnPath(bool opener) {
        const fs::path folder = desktop.installation / "opener";
        fs::create_directories(folder);
        if (opener) {
            writeFile(folder / "xdg-open", recordingOpener);
            fs::permissions(folder / "xdg-open", fs::perms::owner_all);
            setenv("PATH", (folder.string() + ":" + savedPath).c_str(), 1);
        } else {
            setenv("PATH", folder.string().c_str(), 1);
        }
    }
    // The first pinned shortcut stands beside the toolbar once its rise is over.
    bool waitForShortcut() {
        return waitUntil([&] { return countPixels(desktop, 1215, 975, 40, 20, panelOverBoard, 6) > 600; },
                         30s);
    }
};

TEST_F(ExtensionsTest, PinnedShortcutOpensItsTargetAsOneArgument) {
    if (std::getenv("TIVSLATE_E2E_WINE") != nullptr)
        GTEST_SKIP() << "under wine the shortcut opens through ShellExecuteA, which finds no file of that "
                        "name and asks no xdg-open";
    // Shell syntax in the target: it must reach the opener as it stands and run nothing.
    const std::string target = "notes;touch${IFS}hacked|x&y$(touch${IFS}hacked).pdf";
    writeExtensions("Notes notes.png " + target + " true\nWeb web.png https://example.org false\nEND\n");
    putOpenerOnPath(true);
    startBoard(desktop);
    ASSERT_TRUE(waitForShortcut());
    keepScreenshot(desktop, "extensions-shortcut");

    click(desktop, shortcutX, toolbarRowY);
    ASSERT_TRUE(waitUntil([&] { return fs::exists(desktop.installation / "opened"); }));
    EXPECT_TRUE(
        waitUntil([&] { return readFile(desktop.installation / "opened") == "1\n" + target + "\n"; }));
    EXPECT_FALSE(fs::exists(desktop.installation / "hacked"));
    // The notice pill rises above the toolbar: 4B wide at the bottom centre, y = 898.
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 770, 900, 380, 40, panelOverBoard, 6) > 2000; }));
    keepScreenshot(desktop, "extensions-opening-notice");
}

TEST_F(ExtensionsTest, ShortcutWithoutAnOpenerSaysItCannotOpen) {
    writeExtensions("Notes notes.png notes.pdf true\n");
    putOpenerOnPath(false);
    startBoard(desktop);
    ASSERT_TRUE(waitForShortcut());
    // Once the greeting that opens every start has closed (the clock shows and no text is left
    // on the bar's row), nothing else on the board moves while the notice stays.
    ASSERT_TRUE(waitForQuietBoard(desktop));
    click(desktop, shortcutX, toolbarRowY);
    // The red pill of the dark board: (101, 39, 39) at alpha 180.
    EXPECT_TRUE(waitUntil([&] {
        return countPixels(desktop, 770, 900, 380, 40, Rgb{80, 36, 36}, 6) > 2000;
    }));
    keepScreenshot(desktop, "extensions-cannot-open");
    // About 330 frames later it goes down again, on a board where nothing else moves.
    EXPECT_TRUE(waitUntil(
        [&] {
            return countPixels(desktop, 770, 900, 380, 40, Rgb{80, 36, 36}, 6) == 0;
        },
        60s))
        << "the notice stayed";
}

TEST_F(ExtensionsTest, HostileTargetsReachTheOpenerByteForByteAndRunNothing) {
    if (std::getenv("TIVSLATE_E2E_WINE") != nullptr)
        GTEST_SKIP()
            << "under wine the shortcuts open through the Windows shell, which finds no file of these "
               "names and asks no xdg-open";
    // The file separates its fields by white space, so no target holds an ASCII space; the
    // spaces of other scripts (no-break, ideographic) stay inside the field.
    const std::vector<std::string> targets = {
        "O'Brien's\\\"plan\\\"\\\\notes'.pdf",
        "a;b&&c|d>e<f$(touch${IFS}hacked)`touch${IFS}hacked`*?[x]~%20;touch${IFS}hacked",
        "课件\u3000第一课\u00a0草稿.pdf",
        "\xff\xfe\x80\xc3(raw.pdf",
    };
    std::string list;
    for (std::size_t i = 0; i < targets.size(); ++i)
        list += "Item" + std::to_string(i) + " item.png " + targets[i] + " true\n";
    writeExtensions(list + "END\n");
    putOpenerOnPath(true);
    startBoard(desktop);
    // Four shortcuts move the toolbar's centre to 960 - 4 * 108 / 2 = 744; shortcut m stands at
    // 999 + 108m. The last one up means all are.
    const auto shortcutCentre = [](std::size_t m) { return 999 + 108 * static_cast<int>(m) + 49; };
    ASSERT_TRUE(
        waitUntil([&] { return countPixels(desktop, 1377, 975, 40, 20, panelOverBoard, 6) > 600; }, 30s));
    keepScreenshot(desktop, "extensions-hostile-shortcuts");

    const fs::path opened = desktop.installation / "opened";
    for (std::size_t m = 0; m < targets.size(); ++m) {
        SCOPED_TRACE(targets[m]);
        fs::remove(opened);
        click(desktop, shortcutCentre(m), toolbarRowY);
        EXPECT_TRUE(waitUntil([&] { return readFile(opened) == "1\n" + targets[m] + "\n"; }))
            << readFile(opened);
    }
    EXPECT_FALSE(fs::exists(desktop.installation / "hacked"));
}

TEST_F(ExtensionsTest, LauncherOverABlurredBoardScrollsSelectsPinsAndWritesTheList) {
    std::string list;
    for (int i = 0; i < 7; ++i)
        list += "Item" + std::to_string(i) + " item.png target" + std::to_string(i) +
                (i == 0 ? " true\n" : " false\n");
    writeExtensions(list + "END\nNAME ImgPath ApplicationPath IsTag\n");
    const pid_t first = startBoard(desktop);
    ASSERT_TRUE(waitForShortcut());
    // A stroke left of where the launcher's panel will stand: sharp on the board, blurred
    // behind the launcher.
    drawStroke(desktop, {{110, 150}, {110, 400}});
    ASSERT_TRUE(waitUntil([&] { return pixelAt(desktop, 110, 300).r > 200; }));
    ASSERT_EQ(pixelAt(desktop, 95, 300), darkBoard);
    // The board reads the button once a frame: a press soon after the stroke would end it.
    pause(500ms);

    // A press that a loaded machine's board misses is made once more; the launcher opens once
    // the more button's pop has played out, after the capture and the blur.
    bool opened = false;
    for (int attempt = 0; attempt < 2 && !opened; ++attempt) {
        click(desktop, moreX, toolbarRowY);
        opened = waitUntil([&] { return pixelAt(desktop, 95, 300).r > darkBoard.r + 10; }, 30s);
    }
    ASSERT_TRUE(opened) << "the launcher did not open";
    // Open: the first row's outline at its top, y = 539.
    ASSERT_TRUE(waitUntil([&] { return countPixels(desktop, 250, 537, 300, 5, rowOutline, 14) > 100; }, 30s));
    keepScreenshot(desktop, "extensions-launcher");

    // One notch down moves the list 40 pixels, and it coasts 90 more. The list takes the wheel
    // only with the pointer over it, and a notch that reaches the board in the frame of the
    // pointer's move may still meet the pointer at the more button: a notch that left the list
    // where it opened is turned once more.
    movePointer(desktop, 400, 700);
    const auto rowTopAt = [&](int y) { return countPixels(desktop, 250, y, 300, 5, rowOutline, 14) > 100; };
    bool scrolled = false;
    for (int attempt = 0; attempt < 3 && !scrolled; ++attempt) {
        turnWheel(desktop, -1);
        scrolled = waitUntil([&] { return rowTopAt(407); }, 5s);
        if (!scrolled && !rowTopAt(537)) break;
    }
    ASSERT_TRUE(scrolled) << "one notch did not move the list to its place";

    // A tap selects the third row (top 571): its outline takes the theme colour, and its name
    // shows in the details pane.
    click(desktop, 400, 606);
    ASSERT_TRUE(waitUntil([&] { return countPixels(desktop, 250, 569, 300, 5, themeColour, 14) > 100; }));
    keepScreenshot(desktop, "extensions-launcher-selected");
    // "固定链接" pins it, and the row shows the pin.
    click(desktop, 1184, 724);
    ASSERT_TRUE(waitUntil([&] { return countPixels(desktop, 746, 582, 48, 48, white, 60) > 20; }));
    // The first row (top 409) is selected, then unpinned.
    click(desktop, 400, 444);
    ASSERT_TRUE(waitUntil([&] { return countPixels(desktop, 250, 407, 300, 5, themeColour, 14) > 100; }));
    click(desktop, 1184, 724);
    ASSERT_TRUE(waitUntil([&] { return countPixels(desktop, 746, 420, 48, 48, white, 60) == 0; }));
    keepScreenshot(desktop, "extensions-launcher-pinned");

    // A press outside the panel closes it; the list is written whole, without its END line,
    // in the text file's line ends of the board's system.
    click(desktop, 300, 1040);
    const std::string lineEnd = std::getenv("TIVSLATE_E2E_WINE") != nullptr ? "\r\n" : "\n";
    std::string expected;
    for (int i = 0; i < 7; ++i)
        expected += "Item" + std::to_string(i) + " item.png target" + std::to_string(i) +
                    (i == 2 ? " true" : " false") + lineEnd;
    const fs::path file = desktop.installation / "Extensions" / "Extension.ini";
    EXPECT_TRUE(waitUntil([&] { return readFile(file) == expected; })) << readFile(file);
    // The board is back, and the press that closed the launcher drew nothing.
    EXPECT_TRUE(waitUntil([&] { return pixelAt(desktop, 95, 300) == darkBoard; }));
    pause(500ms);
    EXPECT_EQ(pixelAt(desktop, 300, 1040), darkBoard);
    keepScreenshot(desktop, "extensions-launcher-closed");

    // The shortcuts change at the next start: the one beside the toolbar is now the third
    // entry's. Its name stands at the foot of the shortcut.
    const auto windows = findWindows(desktop, "TivSlate");
    ASSERT_FALSE(windows.empty());
    closeWindow(desktop, windows.front());
    ASSERT_EQ(waitForExit(first, 30s), std::optional<int>(0));
    startBoard(desktop);
    ASSERT_TRUE(waitForShortcut());
    auto nameScore = [&](const char* name) {
        return textScore(desktop, name, 15, TextAlign::Center, white, panelOverBoard, 1161, 1040, 98, 30);
    };
    EXPECT_TRUE(waitUntil([&] { return nameScore("Item2") > 0.95; })) << nameScore("Item2");
    EXPECT_LT(nameScore("Item0"), nameScore("Item2"));
    keepScreenshot(desktop, "extensions-shortcut-after-restart");
}

} // namespace
