// touch_e2e_test.cpp: the three programs driven with fingers on a real touch screen (an Xorg
// server with the tests' touch screen driver), checked on the screen and in the files. Each case
// starts its program once and runs a whole scenario on it, as a lesson would: one finger writes
// what the mouse writes, taps and presses; two fingers move and zoom the page, and so do four;
// a palm erases with the enlarged square or draws a lasso, a contact whose end never comes is
// forgotten, also when another window takes the focus, and the tools' strips take taps; a
// shortcut opens by finger, and the launcher scrolls, flies on, selects and unpins; the settings
// program takes taps, drags, flicks and spreads, and the repair program goes on whatever
// fingers do on its window.
#include "tests/e2e/board_driver.hpp"
#include "tests/e2e/harness.hpp"
#include "tests/e2e/screen_text.hpp"

#include "board/records/ink.hpp"
#include "contract/settings_file.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

namespace {

// The canvas below the clock and above the panels, between the side buttons.
constexpr ScreenArea canvasArea{100, 120, 1720, 800};

struct TouchTest : testing::Test {
    Desktop desktop;

    void SetUp() override {
        if (!touchServerBuilt())
            GTEST_SKIP()
                << "this build has no touch screen driver: install xserver-xorg-dev and configure again";
        ASSERT_TRUE(openTouchDesktop(desktop)) << "the touch X server did not start";
    }
    void TearDown() override { closeDesktop(desktop); }

    // Asks the board to save its page and end, and returns the saved segments.
    std::vector<Segment> savedSegments(pid_t board) {
        std::ofstream(desktop.installation / "Restart").flush();
        EXPECT_EQ(waitForExit(board, 30s), std::optional<int>(0));
        std::vector<Segment> segments;
        std::istringstream lines(readFile(desktop.installation / "TivSlateBackUpFile"));
        std::string line;
        while (std::getline(lines, line)) {
            std::istringstream numbers(line);
            int chunk = 0;
            Segment segment;
            numbers >> chunk >> segment.x0 >> segment.y0 >> segment.x1 >> segment.y1 >> segment.red >>
                segment.green >> segment.blue >> segment.width;
            segments.push_back(segment);
        }
        return segments;
    }

    // One finger along the path, resting on each corner until its ink shows there, so the pen
    // samples the corners and nothing between them, as drawStroke does with the mouse.
    void fingerStroke(const std::vector<Point>& path, int id = 0, Rgb ink = white) {
        touchDown(desktop, id, path.front().x, path.front().y);
        syncTouches(desktop);
        EXPECT_TRUE(waitUntil([&] { return inkAt(desktop, path.front(), ink); }, 20s))
            << "no ink at " << path.front().x << "," << path.front().y;
        for (std::size_t i = 1; i < path.size(); ++i) {
            touchMove(desktop, id, path[i].x, path[i].y);
            syncTouches(desktop);
            EXPECT_TRUE(waitUntil([&] { return inkAt(desktop, path[i], ink); }, 20s))
                << "no ink at " << path[i].x << "," << path[i].y;
        }
        touchUp(desktop, id);
        syncTouches(desktop);
    }

    // The box around the pen's ink inside the area, or nothing when it holds none.
    std::optional<ScreenArea> inkBox(ScreenArea area, Rgb ink = white) {
        const std::vector<Rgb> pixels = screenArea(desktop, area.x, area.y, area.width, area.height);
        int left = area.width, top = area.height, right = -1, bottom = -1;
        for (int y = 0; y < area.height; ++y)
            for (int x = 0; x < area.width; ++x) {
                const Rgb p = pixels[static_cast<std::size_t>(y * area.width + x)];
                if (std::abs(p.r - ink.r) > 30 || std::abs(p.g - ink.g) > 30 || std::abs(p.b - ink.b) > 30)
                    continue;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        if (right < 0) return std::nullopt;
        return ScreenArea{area.x + left, area.y + top, right - left + 1, bottom - top + 1};
    }

    // The centre of the pen's ink in the area, once it has stayed in place for a few reads.
    std::optional<Point> restingInk(ScreenArea area, Rgb ink = white) {
        std::optional<Point> last;
        for (int reads = 0, same = 0; reads < 200; ++reads) {
            const std::optional<ScreenArea> box = inkBox(area, ink);
            const std::optional<Point> centre =
                box ? std::optional<Point>(Point{box->x + box->width / 2, box->y + box->height / 2})
                    : std::nullopt;
            same = centre && last && centre->x == last->x && centre->y == last->y ? same + 1 : 0;
            if (same == 4) return centre;
            last = centre;
            pause(50ms);
        }
        return std::nullopt;
    }

    // The values that `read` gives from now until one has held for a second, each once: a
    // list that flies on shows several, each further the same way, and rests on the last.
    std::vector<int> positionsUntilRest(const std::function<int()>& read) {
        std::vector<int> positions{read()};
        auto heldSince = std::chrono::steady_clock::now();
        const auto until = heldSince + 30s;
        while (std::chrono::steady_clock::now() - heldSince < 1s &&
               std::chrono::steady_clock::now() < until) {
            const int position = read();
            if (position != positions.back()) {
                positions.push_back(position);
                heldSince = std::chrono::steady_clock::now();
            }
            pause(5ms);
        }
        return positions;
    }

    // The toolbar's highlight bar under a button: that tool is chosen.
    bool barUnder(Point button) {
        return countPixels(desktop, button.x - 20, 1056, 40, 6, themeColour, 10) > 40;
    }
};

TEST_F(TouchTest, OneFingerWritesWhatTheMouseWritesAndTapsMakeDotsOrPressThePanels) {
    const pid_t board = startBoard(desktop, UserSettings{}, BoardReady::MainLoop);
    const std::vector<Point> mousePath = {{300, 200}, {700, 260}, {500, 420}, {900, 380}};
    drawStroke(desktop, mousePath, white, 300ms, 1000);
    std::vector<Point> fingerPath;
    for (const Point p : mousePath)
        fingerPath.push_back({p.x + 800, p.y + 300});
    fingerStroke(fingerPath);

    // A tap right after a stroke is a dot of the pen's width: the lift and the next contact
    // may reach the board in one frame, and are still neither two fingers nor one stroke.
    fingerTap(desktop, 400, 800);
    ASSERT_TRUE(waitUntil([&] { return inkAt(desktop, {400, 800}, white); }, 10s));
    const std::optional<ScreenArea> dot = inkBox({360, 760, 80, 80});
    ASSERT_TRUE(dot.has_value());
    EXPECT_LE(dot->width, 12);
    EXPECT_LE(dot->height, 12);

    // A finger on the toolbar presses its buttons and leaves no ink: the eraser is chosen
    // (its bar moves under it), a second press opens its strip and a third closes it.
    fingerTap(desktop, eraserButton.x, eraserButton.y);
    EXPECT_TRUE(waitUntil([&] { return barUnder(eraserButton); }, 10s)) << "the eraser was not chosen";
    fingerTap(desktop, eraserButton.x, eraserButton.y);
    EXPECT_TRUE(waitUntil([&] { return stripAtItsPlace(desktop); }, 10s))
        << "the eraser's strip did not open";
    fingerTap(desktop, eraserButton.x, eraserButton.y);
    EXPECT_TRUE(waitUntil([&] { return stripClosed(desktop); }, 10s)) << "the eraser's strip did not close";
    // The navigator and the control centre by finger: "+" adds a page, "<" goes back to the
    // first, and the control centre's button unfolds its panel.
    const auto pageNumberShown = [&](const char* text) {
        return textScore(desktop, text, 32, TextAlign::Center, white, pixelAt(desktop, 1700, 1000),
                         pageNumberArea.x, pageNumberArea.y, pageNumberArea.width,
                         pageNumberArea.height) > 0.95;
    };
    fingerTap(desktop, nextPageButton.x, nextPageButton.y);
    EXPECT_TRUE(waitUntil([&] { return pageNumberShown("2/2"); }, 10s)) << "no second page";
    fingerTap(desktop, previousPageButton.x, previousPageButton.y);
    EXPECT_TRUE(waitUntil([&] { return pageNumberShown("1/2"); }, 10s)) << "not back on the first page";
    fingerTap(desktop, controlCentreButton.x, controlCentreButton.y);
    EXPECT_TRUE(waitUntil(
        [&] {
            return textScore(desktop, "退出", 20, TextAlign::Left, white, black, 100, 880, 120, 45) > 0.95;
        },
        10s))
        << "the control centre did not unfold";
    keepScreenshot(desktop, "touch-ink");

    // The finger's stroke is the mouse's, segment for segment, moved by the same offset; the
    // server's pointer emulation of the first touch added no stroke, and the taps nothing but
    // the dot.
    const std::vector<Segment> segments = savedSegments(board);
    const std::string saved = readFile(desktop.installation / "TivSlateBackUpFile");
    ASSERT_GE(segments.size(), 4u) << saved;
    const std::size_t strokeLength = (segments.size() - 2) / 2;
    ASSERT_EQ(segments.size(), 2 * strokeLength + 2) << saved;
    for (std::size_t i = 0; i < strokeLength; ++i) {
        const Segment& mouse = segments[i];
        const Segment& finger = segments[strokeLength + i];
        EXPECT_EQ(finger.x0, mouse.x0 + 800) << saved;
        EXPECT_EQ(finger.y0, mouse.y0 + 300) << saved;
        EXPECT_EQ(finger.x1, mouse.x1 + 800) << saved;
        EXPECT_EQ(finger.y1, mouse.y1 + 300) << saved;
    }
    for (std::size_t i = 2 * strokeLength; i < segments.size(); ++i) {
        EXPECT_NEAR(segments[i].x0, 400, 3) << saved;
        EXPECT_NEAR(segments[i].y1, 799, 3) << saved;
    }
}

// Two fingers 200 pixels apart move the page by exactly their own movement, whichever way they
// go; fingers that rest before they lift leave it there, a flick lets it glide on and come to
// rest; a pinch zooms about the fingers' centre.
TEST_F(TouchTest, TwoFingersMoveThePageByTheirMovementAndAPinchZoomsAboutTheirCentre) {
    startBoard(desktop, UserSettings{}, BoardReady::MainLoop);
    click(desktop, 900, 500);
    std::optional<Point> dot = restingInk(canvasArea);
    ASSERT_TRUE(dot.has_value());
    const Point moves[] = {{200, 150}, {200, 0}, {0, -150}, {-300, 100}, {-100, -100}};
    for (const Point move : moves) {
        const std::vector<Contact> from = {{700, 600}, {900, 600}};
        const std::vector<Contact> to = {{700 + move.x, 600 + move.y}, {900 + move.x, 600 + move.y}};
        placeContacts(desktop, from);
        moveContacts(desktop, from, to, 10);
        const std::optional<Point> held = restingInk(canvasArea);
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(held->x, dot->x + move.x) << "moved by " << move.x << "," << move.y;
        EXPECT_EQ(held->y, dot->y + move.y) << "moved by " << move.x << "," << move.y;
        liftContacts(desktop, 2);
        const std::optional<Point> lifted = restingInk(canvasArea);
        ASSERT_TRUE(lifted.has_value());
        EXPECT_EQ(lifted->x, held->x);
        EXPECT_EQ(lifted->y, held->y);
        dot = lifted;
    }

    // A flick: the page glides on after the lift, further than the fingers went, and stops.
    const std::vector<Contact> from = {{700, 600}, {900, 600}};
    const std::vector<Contact> to = {{760, 600}, {960, 600}};
    placeContacts(desktop, from);
    moveContacts(desktop, from, to, 6);
    liftContacts(desktop, 2);
    const std::optional<Point> glided = restingInk(canvasArea);
    ASSERT_TRUE(glided.has_value());
    EXPECT_GT(glided->x, dot->x + 60);
    EXPECT_EQ(glided->y, dot->y);
    keepScreenshot(desktop, "touch-moved");

    // Two dots on either side of the fingers' centre: the pinch spreads them apart, and their
    // middle stays under the centre.
    const Point centre{glided->x, glided->y + 100};
    click(desktop, centre.x - 60, centre.y);
    click(desktop, centre.x + 60, centre.y);
    const ScreenArea around{centre.x - 300, centre.y - 50, 600, 100};
    ASSERT_TRUE(restingInk(around).has_value());
    const std::optional<ScreenArea> before = inkBox(around);
    ASSERT_TRUE(before.has_value());
    pinch(desktop, centre.x, centre.y, 200, 500);
    ASSERT_TRUE(restingInk(around).has_value());
    const std::optional<ScreenArea> after = inkBox(around);
    ASSERT_TRUE(after.has_value());
    EXPECT_GT(after->width, before->width + 20) << "the pinch did not zoom";
    EXPECT_NEAR(after->x + after->width / 2, centre.x, 3);
    EXPECT_NEAR(after->y + after->height / 2, centre.y, 3);
}

// A palm erases under it whatever the tool: six fingertips, with the enlarged square around
// the first of them, or one contact of a palm's size. Four fingertips move the page. The last
// finger of a hand writes nothing while it stays down, and the pen writes again as soon as the
// hand has lifted. A contact whose end never comes is forgotten after a while, or at once when
// another window takes the focus, so the next finger writes; the pen's colour, width and tip
// chosen by taps on its strip, the finger's stroke is saved in them; the eraser's strip takes
// a tap on the willow-leaf shape, and then a hand's path is a lasso.
TEST_F(TouchTest, APalmErasesLostContactsAreForgottenAndThePenStripTakesTaps) {
    const pid_t board = startBoard(desktop, UserSettings{}, BoardReady::MainLoop);
    for (int y = 300; y <= 500; y += 100)
        drawStroke(desktop, {{300, y}, {1500, y + 1}}, white, 300ms);
    // The straightened lines' highlight has faded before the hand comes.
    ASSERT_TRUE(waitUntil([&] { return inkAt(desktop, {900, 500}, white); }));

    // Six fingertips laid on the middle line and moved along it erase with the enlarged square,
    // 3 x 40 by 5 x 40 around the first of them, which goes from 470 to 570 at y 385: every
    // segment with an end inside it goes, on the upper line too, and the lower line stays.
    const std::vector<Contact> hand = palmContacts(6, 500, 385);
    std::vector<Contact> moved = hand;
    for (Contact& contact : moved)
        contact.x += 100;
    placeContacts(desktop, hand);
    moveContacts(desktop, hand, moved, 5);
    // A frame takes the hand where its last report put it, so it rests there until it erased.
    EXPECT_TRUE(waitUntil(
        [&] {
            return !inkAt(desktop, {620, 300}, white) && !inkAt(desktop, {620, 400}, white);
        },
        10s))
        << "the palm did not erase where it rests";
    // The first fingertip stays down when the others lift and goes on alone: the pen keeps
    // still while a finger of the hand is down, and the eraser rests with the pen's tool.
    for (int id = 1; id < 6; ++id)
        touchUp(desktop, id);
    syncTouches(desktop);
    moveContacts(desktop, {moved[0]}, {{moved[0].x, 700}}, 20);
    liftContacts(desktop, 1);
    // The pen writes at once after the lift: a tap right after it is a dot.
    fingerTap(desktop, 1000, 700);
    EXPECT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {1000, 700}, white);
        },
        10s))
        << "the pen stayed locked";
    for (const Point gone : {Point{530, 300}, Point{620, 300}, Point{530, 400}, Point{620, 400}})
        EXPECT_FALSE(inkAt(desktop, gone, white)) << "the palm left " << gone.x << "," << gone.y;
    for (const Point kept :
         {Point{390, 300}, Point{680, 300}, Point{680, 400}, Point{530, 500}, Point{1200, 400}})
        EXPECT_TRUE(inkAt(desktop, kept, white)) << "the palm took " << kept.x << "," << kept.y;
    for (int y = 560; y <= 690; y += 10)
        EXPECT_FALSE(inkAt(desktop, {570, y}, white)) << "the last fingertip wrote at 570," << y;

    // One contact as large as a palm erases as well.
    placeContacts(desktop, {{900, 280, palmSize}});
    moveContacts(desktop, {{900, 280, palmSize}}, {{900, 520, palmSize}}, 8);
    liftContacts(desktop, 1);
    EXPECT_TRUE(waitUntil(
        [&] {
            return !inkAt(desktop, {900, 400}, white);
        },
        10s))
        << "the large contact did not erase";
    EXPECT_TRUE(inkAt(desktop, {1300, 400}, white));
    keepScreenshot(desktop, "touch-palm");

    // Four fingertips move the page by exactly their movement, there and back. The first of
    // them, left alone when the others lift, writes nothing while it stays down; once it has
    // lifted, a tap is a dot again.
    const std::optional<Point> inkCentre = restingInk(canvasArea);
    ASSERT_TRUE(inkCentre.has_value());
    const std::vector<Contact> four = palmContacts(4, 1000, 800);
    std::vector<Contact> across = four;
    for (Contact& contact : across)
        contact.x += 150;
    placeContacts(desktop, four);
    moveContacts(desktop, four, across, 10);
    const std::optional<Point> away = restingInk(canvasArea);
    ASSERT_TRUE(away.has_value());
    EXPECT_EQ(away->x, inkCentre->x + 150);
    EXPECT_EQ(away->y, inkCentre->y);
    moveContacts(desktop, across, four, 10);
    const std::optional<Point> back = restingInk(canvasArea);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->x, inkCentre->x);
    EXPECT_EQ(back->y, inkCentre->y);
    for (int id = 1; id < 4; ++id)
        touchUp(desktop, id);
    syncTouches(desktop);
    moveContacts(desktop, {four[0]}, {{four[0].x + 300, four[0].y + 40}}, 20);
    liftContacts(desktop, 1);
    fingerTap(desktop, 1400, 870);
    EXPECT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {1400, 870}, white);
        },
        10s))
        << "the pen stayed locked after the four fingers";
    for (int k = 1; k <= 10; ++k) {
        const Point p{four[0].x + 30 * k, four[0].y + 4 * k};
        EXPECT_FALSE(inkAt(desktop, p, white)) << "the last of four fingers wrote at " << p.x << "," << p.y;
    }

    // Contact 5 goes down and its end never reaches the board. While the board counts it, a tap
    // is a second finger and writes nothing; once it has forgotten the contact a tap is a dot
    // again, and the next stroke is drawn and saved.
    touchDown(desktop, 5, 1600, 250);
    syncTouches(desktop);
    EXPECT_TRUE(waitUntil(
        [&] {
            fingerTap(desktop, 300, 800);
            return inkAt(desktop, {300, 800}, white);
        },
        30s))
        << "the contact that never lifted was not forgotten";

    // Contact 6 goes down and writes; another window takes the focus before its end comes, and
    // the board forgets the contact at once: back in front, a single tap is a dot.
    const Point held{1500, 700};
    touchDown(desktop, 6, held.x, held.y);
    syncTouches(desktop);
    ASSERT_TRUE(waitUntil([&] { return inkAt(desktop, held, white); }, 10s)) << "contact 6 did not write";
    const pid_t otherProgram = startSystemProgram(desktop, {"xmessage", "-center", "another program"});
    ASSERT_NE(otherProgram, 0);
    const auto other = waitForWindow(desktop, "xmessage", [](const WindowInfo&) { return true; });
    ASSERT_TRUE(other.has_value());
    focusWindow(desktop, *other);
    EXPECT_TRUE(waitUntil([&] { return !inkAt(desktop, held, white); }, 10s))
        << "the board did not step back behind the other window";
    const auto boardWindow = findWindows(desktop, "TivSlate");
    ASSERT_FALSE(boardWindow.empty());
    focusWindow(desktop, boardWindow.front());
    ASSERT_TRUE(waitUntil([&] { return inkAt(desktop, held, white); }, 10s)) << "the board did not come back";
    killProgram(otherProgram);
    fingerTap(desktop, 1500, 800);
    EXPECT_TRUE(waitUntil(
        [&] {
            return inkAt(desktop, {1500, 800}, white);
        },
        10s))
        << "the contact held when the focus went was not forgotten";

    // The pen's strip by finger: red, the widest line and the hard tip, whose ink is the full
    // width from the first sample on; the next stroke is drawn and saved in them.
    fingerTap(desktop, penButton.x, penButton.y);
    ASSERT_TRUE(waitUntil([&] { return stripAtItsPlace(desktop); }, 10s)) << "the pen's strip did not open";
    const Rgb red{255, 0, 0};
    fingerTap(desktop, 1089, 892);
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 940, 917, 40, 40, red, 10) > 400; }, 10s))
        << "the width dots did not take the red";
    fingerTap(desktop, 960, 936);
    fingerTap(desktop, 724, 914);
    // The chosen tip shows the underline in place of its label.
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 700, 945, 50, 6, themeColour, 20) > 30; }, 10s))
        << "the hard tip was not chosen";
    keepScreenshot(desktop, "touch-pen-strip");
    fingerStroke({{400, 750}, {550, 790}, {700, 820}}, 1, red);
    // Once the eraser is chosen the board has taken the stroke's lift too.
    fingerTap(desktop, eraserButton.x, eraserButton.y);
    EXPECT_TRUE(waitUntil([&] { return barUnder(eraserButton); }, 10s));
    // The eraser's strip by finger: the willow-leaf shape, underlined once chosen. A hand then
    // goes round the dot at 1000,700, and when it lifts the path of its first fingertip is a
    // lasso that takes the dot and leaves the stroke and the other dots.
    fingerTap(desktop, eraserButton.x, eraserButton.y);
    ASSERT_TRUE(waitUntil([&] { return stripAtItsPlace(desktop); }, 10s))
        << "the eraser's strip did not open";
    fingerTap(desktop, 875, 899);
    EXPECT_TRUE(waitUntil([&] { return countPixels(desktop, 865, 942, 20, 4, themeColour, 12) > 40; }, 10s))
        << "the willow-leaf shape was not chosen";
    // Contacts 5 and 6, whose ends the board never heard of, lift at last and free their ids;
    // the board takes the ends of contacts it does not know as nothing.
    touchUp(desktop, 5);
    touchUp(desktop, 6);
    syncTouches(desktop);
    // The first fingertip of palmContacts stands 30 pixels left of the hand's x.
    const auto handAt = [](Point first) { return palmContacts(6, first.x + 30, first.y); };
    const Point loop[] = {{930, 630}, {1070, 630}, {1070, 770}, {930, 770}, {930, 640}};
    placeContacts(desktop, handAt(loop[0]));
    for (std::size_t i = 1; i < std::size(loop); ++i)
        moveContacts(desktop, handAt(loop[i - 1]), handAt(loop[i]), 6);
    liftContacts(desktop, 6);
    EXPECT_TRUE(waitUntil(
        [&] {
            return !inkAt(desktop, {1000, 700}, white);
        },
        10s))
        << "the hand's lasso took nothing";
    EXPECT_TRUE(inkAt(desktop, {1400, 870}, white));
    EXPECT_TRUE(inkAt(desktop, {550, 789}, red));
    const std::vector<Segment> segments = savedSegments(board);
    const std::string saved = readFile(desktop.installation / "TivSlateBackUpFile");
    // Nothing else was written where the stroke went, so every segment there is the stroke's.
    std::vector<Segment> stroke;
    std::copy_if(segments.begin(), segments.end(), std::back_inserter(stroke), [](const Segment& s) {
        return std::min(s.x0, s.x1) >= 398 && std::max(s.x0, s.x1) <= 702 && std::min(s.y0, s.y1) >= 747 &&
               std::max(s.y0, s.y1) <= 821;
    });
    EXPECT_TRUE(
        std::any_of(stroke.begin(), stroke.end(),
                    [](const Segment& s) { return std::abs(s.x0 - 400) <= 2 && std::abs(s.y0 - 749) <= 2; }))
        << "the last stroke was not saved:\n"
        << saved;
    EXPECT_TRUE(std::any_of(stroke.begin(), stroke.end(), [](const Segment& s) {
        return std::abs(s.x1 - 700) <= 2 && std::abs(s.y1 - 819) <= 2;
    })) << saved;
    for (const Segment& s : stroke) {
        EXPECT_EQ(s.red, 255) << saved;
        EXPECT_EQ(s.green, 0) << saved;
        EXPECT_EQ(s.blue, 0) << saved;
        EXPECT_FLOAT_EQ(s.width, 15.0f) << saved;
    }
}

// The launcher by finger: a tap on the pinned shortcut opens its target, a tap on "更多" opens
// the launcher, a drag scrolls its list by the drag's amount and a flick sends it on after the
// lift until it rests, a tap selects a row and another unpins it, and a tap outside closes it
// and writes the list.
TEST_F(TouchTest, TheLauncherOpensScrollsFliesOnSelectsAndUnpinsByFinger) {
    std::string list;
    for (int i = 0; i < 7; ++i)
        list += "Item" + std::to_string(i) + " item.png target" + std::to_string(i) +
                (i == 0 ? " true\n" : " false\n");
    writeFile(desktop.installation / "Extensions" / "Extension.ini",
              list + "END\nNAME ImgPath ApplicationPath IsTag\n");
    // The board finds a recording xdg-open first on its PATH, which writes how many arguments it
    // got and the first one into "opened" in the installation.
    const std::filesystem::path openerFolder = desktop.installation / "opener";
    std::filesystem::create_directories(openerFolder);
    writeFile(openerFolder / "xdg-open", "#!/bin/sh\nprintf '%s\\n%s\\n' \"$#\" \"$1\" > opened\n");
    std::filesystem::permissions(openerFolder / "xdg-open", std::filesystem::perms::owner_all);
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    setenv("PATH", (openerFolder.string() + ":" + path).c_str(), 1);
    startBoard(desktop, UserSettings{}, BoardReady::MainLoop);
    setenv("PATH", path.c_str(), 1);
    // With one pinned shortcut "更多" stands at 1053..1151 and the shortcut at 1161..1259; the
    // rows' outline is 1.8 times the panel's colour, 300 pixels of it along a row's top.
    const Rgb rowOutline{90, 106, 129};
    const auto rowTopAt = [&](int y, Rgb colour) {
        return countPixels(desktop, 250, y, 300, 5, colour, 14) > 100;
    };
    // The pinned shortcut has risen beside the toolbar, which has made room for it.
    const Rgb panelOverBoard{44, 50, 59};
    ASSERT_TRUE(
        waitUntil([&] { return countPixels(desktop, 1215, 975, 40, 20, panelOverBoard, 6) > 600; }, 30s));
    fingerTap(desktop, 1210, toolbarRowY);
    const std::filesystem::path opened = desktop.installation / "opened";
    EXPECT_TRUE(waitUntil([&] { return readFile(opened) == "1\ntarget0\n"; }))
        << "the shortcut's tap did not open its target: " << readFile(opened);
    fingerTap(desktop, 1102, toolbarRowY);
    ASSERT_TRUE(waitUntil([&] { return rowTopAt(537, rowOutline); }, 30s)) << "the launcher did not open";

    // The first row's top: its outline's highest line, looked for from the panel's top down.
    const auto firstRowLine = [&]() {
        const std::vector<Rgb> column = screenArea(desktop, 400, 140, 1, 760);
        for (int y = 0; y < 760; ++y) {
            const Rgb p = column[static_cast<std::size_t>(y)];
            if (std::abs(p.r - rowOutline.r) <= 14 && std::abs(p.g - rowOutline.g) <= 14 &&
                std::abs(p.b - rowOutline.b) <= 14)
                return 140 + y;
        }
        return -1;
    };
    const int listOpened = positionsUntilRest(firstRowLine).back();
    ASSERT_GT(listOpened, 0) << "no first row";

    // Up by 20 pixels in one step that comes with the touch itself, so that the frame which
    // takes the touch has the finger 20 pixels on already; held until the list rests: it goes
    // the step's 20 and the inertia's 18, 16 ... 2 on top.
    touchDown(desktop, 0, 400, 800);
    touchMove(desktop, 0, 400, 780);
    syncTouches(desktop);
    const int dragged = listOpened - 110;
    EXPECT_TRUE(waitUntil([&] { return firstRowLine() == dragged; }))
        << "the list did not scroll by the drag's amount: its first row is at " << firstRowLine();
    liftContacts(desktop, 1);
    ASSERT_EQ(positionsUntilRest(firstRowLine), std::vector<int>{dragged});

    // A flick down above the first row, so that its short contact taps no row: the list goes on
    // after the lift, further down in every frame, and comes to rest lower than the finger
    // alone took it.
    const Contact flick{400, 200};
    placeContacts(desktop, {flick});
    moveContacts(desktop, {flick}, {{flick.x, flick.y + 120}}, 4);
    liftContacts(desktop, 1);
    const std::vector<int> flight = positionsUntilRest(firstRowLine);
    ASSERT_GE(flight.size(), 3u) << "the list did not fly on after the finger lifted";
    EXPECT_EQ(std::adjacent_find(flight.begin(), flight.end(), std::greater_equal<>()), flight.end())
        << "the list did not keep going down";
    const int top = flight.back();
    EXPECT_GT(top, dragged + 120) << "the list went no further than the finger";

    // The first row, still the one the list opened with, is selected and unpinned.
    fingerTap(desktop, 400, top + 40);
    ASSERT_TRUE(waitUntil([&] { return rowTopAt(top, themeColour); }, 10s)) << "the tap selected no row";
    fingerTap(desktop, 1184, 724);
    keepScreenshot(desktop, "touch-launcher");
    fingerTap(desktop, 300, 1040);
    std::string expected;
    for (int i = 0; i < 7; ++i)
        expected += "Item" + std::to_string(i) + " item.png target" + std::to_string(i) + " false\n";
    const std::filesystem::path file = desktop.installation / "Extensions" / "Extension.ini";
    EXPECT_TRUE(waitUntil([&] { return readFile(file) == expected; })) << readFile(file);
}

// The settings program in the middle of the screen, 1280 x 720: rows 108 tall with gaps of 18,
// the list's top at 112 plus the one notice (101) and a gap; the switches in the control zone.
constexpr int settingsRowStep = 108 + 18;
constexpr int settingsControlX = 1130;
constexpr int noticeStep = 1080 / 60 + 1080 / 13;
const Rgb notRunningColour{150, 200, 255};

// A tap on a switch flips its setting and rewrites the file; a finger's drag scrolls the list
// by its step and the inertia that the step leaves, counted from where the finger came down,
// after a flick the list flies on by itself and comes to rest, and two fingers spreading apart
// scroll it as a wheel does.
TEST_F(TouchTest, TheSettingsProgramTakesATapOnASwitchScrollsWithADragAndFliesOnAfterAFlick) {
    writeSettings(desktop, UserSettings{});
    const pid_t pid = startProgram(desktop, "TivSlateSet");
    const auto window = waitForWindow(desktop, "TivSlateSetting", [](const WindowInfo& w) {
        return w.x == 320 && w.y == 180 && w.width == 1280 && w.height == 720;
    });
    ASSERT_TRUE(window.has_value());
    // The notice's accent bar, whose lowest row tells where the list stands.
    const auto noticeBottom = [&]() {
        const std::vector<Rgb> column = screenArea(desktop, window->x + 180, window->y, 1, window->height);
        int bottom = -1;
        for (int y = 0; y < window->height; ++y)
            if (std::abs(column[static_cast<std::size_t>(y)].r - notRunningColour.r) <= 12 &&
                std::abs(column[static_cast<std::size_t>(y)].b - notRunningColour.b) <= 12)
                bottom = y;
        return bottom;
    };
    int resting = -1;
    const auto listRests = [&]() {
        const int before = noticeBottom();
        pause(200ms);
        resting = noticeBottom();
        return resting > 0 && resting == before;
    };
    ASSERT_TRUE(waitUntil(listRests));

    // Table row 2, the notifications switch, under the one notice.
    const int row2 = 112 + noticeStep + 18 + 2 * settingsRowStep + 108 / 2;
    fingerTap(desktop, window->x + settingsControlX, window->y + row2);
    EXPECT_TRUE(waitUntil(
        [&] {
            UserSettings settings;
            readUserSettingsFile(desktop.installation / "User.ini", settings);
            return !settings.enableMsg;
        },
        10s))
        << "the tap did not flip the switch";

    // The saved notice joins the first one above the list, which then rests lower.
    const Rgb savedColour{100, 255, 100};
    EXPECT_TRUE(waitUntil([&] {
        return countPixels(desktop, window->x + 170, window->y + 112 + noticeStep + 10, 20, 60, savedColour,
                           12) > 100;
    }));
    ASSERT_TRUE(waitUntil(listRests));

    // Up by 12 pixels, away from the switches, in one step that comes with the touch itself, so
    // that the frame which takes the touch has the finger 12 pixels on already; held until the
    // list rests: it goes the step's 12 and the inertia's 10, 8 ... 2 on top.
    touchDown(desktop, 0, window->x + 640, window->y + 500);
    touchMove(desktop, 0, window->x + 640, window->y + 488);
    syncTouches(desktop);
    EXPECT_TRUE(waitUntil([&] { return noticeBottom() == resting - 42; }))
        << "the list did not scroll by the drag's amount: " << resting << " to " << noticeBottom();
    liftContacts(desktop, 1);
    EXPECT_EQ(positionsUntilRest(noticeBottom), std::vector<int>{resting - 42});

    // A flick up: the list flies on after the finger has lifted, further in every frame, then
    // comes to rest. The scroll indicator at the right edge goes down as the list goes up.
    const auto indicatorTop = [&]() {
        const std::vector<Rgb> column = screenArea(desktop, window->x + 1261, window->y, 1, window->height);
        const auto grey = [&](int y) {
            const Rgb p = column[static_cast<std::size_t>(y)];
            return p.r == p.g && p.g == p.b && (std::abs(p.r - 100) <= 8 || std::abs(p.r - 170) <= 8);
        };
        for (int y = 0; y + 6 < window->height; ++y)
            if (grey(y) && grey(y + 3) && grey(y + 6)) return y;
        return -1;
    };
    const int beforeFlick = positionsUntilRest(indicatorTop).back();
    ASSERT_GT(beforeFlick, 0) << "no scroll indicator";
    const Contact flick{window->x + 640, window->y + 600};
    placeContacts(desktop, {flick});
    moveContacts(desktop, {flick}, {{flick.x, flick.y - 180}}, 6);
    liftContacts(desktop, 1);
    const std::vector<int> flight = positionsUntilRest(indicatorTop);
    ASSERT_GE(flight.size(), 3u) << "the list did not fly on after the finger lifted";
    EXPECT_EQ(std::adjacent_find(flight.begin(), flight.end(), std::greater_equal<>()), flight.end())
        << "the list did not keep going up";

    // Two fingers spreading by 4 pixels a report stay within the pinch's dead zone and scroll
    // nothing; by 12.5 pixels a report they are a wheel of 1500, which sends the list down to
    // its top, above where the drag had left it.
    pinch(desktop, window->x + 640, window->y + 400, 200, 240, 5);
    EXPECT_EQ(positionsUntilRest(indicatorTop), std::vector<int>{flight.back()}) << "a small spread scrolled";
    pinch(desktop, window->x + 640, window->y + 400, 200, 300, 4);
    EXPECT_LT(positionsUntilRest(indicatorTop).back(), beforeFlick) << "the spread did not scroll the list";
    keepScreenshot(desktop, "touch-settings");
    EXPECT_TRUE(isRunning(pid));
}

// The repair window has nothing to press: fingers on it change nothing, and it goes on to start
// the board.
TEST_F(TouchTest, TheRepairWindowTakesFingersAndGoesOn) {
    writeSettings(desktop, UserSettings{});
    std::filesystem::remove(desktop.installation / "Repair.dll");
    const pid_t pid = startProgram(desktop, "TivSlateFix");
    const auto window = waitForWindow(desktop, "TivSlate自动修复终端 X_X",
                                      [](const WindowInfo& w) { return w.width == 768 && w.height == 216; });
    ASSERT_TRUE(window.has_value());
    const int x = window->x + window->width / 2;
    const int y = window->y + window->height / 2;
    fingerTap(desktop, x, y);
    fingerDrag(desktop, {{x - 100, y}, {x + 100, y + 50}});
    twoFingerPan(desktop, x, y, 40, 20, 4);
    EXPECT_EQ(waitForExit(pid, 30s), std::optional<int>(0));
    EXPECT_TRUE(waitUntil([&] { return !findWindows(desktop, "TivSlate").empty(); }, 20s))
        << "the board was not started";
}

} // namespace
