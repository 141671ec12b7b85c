// board_redraw_test.cpp: the main loop skips only frames that would not change the screen.
//
// The same scripted run of the board (idle stretches, the pointer, a stroke, the eraser, the
// extension shortcut's rise and its launch notice, notices one after another, a page change, a
// glide, the offset reset, the developer key, the focus, a restore from the taskbar) goes
// through the main loop's frame twice: once skipping, once drawing every frame. After each
// frame the screen of the skipping run (the picture of its last drawn frame) must equal the
// picture the other run drew in that frame.
#include "board/canvas/canvas_model.hpp"
#include "board/canvas/move.hpp"
#include "board/program/main_loop.hpp"
#include "board/program/startup.hpp"
#include "board/records/app_state.hpp"
#include "board/services/frame.hpp"
#include "board/services/notifications.hpp"
#include "board/services/redraw.hpp"
#include "board/toolbar/control_centre.hpp"
#include "board/toolbar/extension_shortcuts.hpp"
#include "board/toolbar/options_strip.hpp"
#include "board/toolbar/panel_style.hpp"
#include "board/toolbar/toolbar.hpp"
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"
#include "kit/textures.hpp"
#include "kit/window.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int width = 480;
constexpr int height = 270;
constexpr std::int32_t penTool = 0;
constexpr std::int32_t eraserTool = 1;
constexpr std::uint32_t leftButtonBit = 1u << static_cast<unsigned>(AsyncKey::LeftButton);

// What the scripted user holds in a frame; the frame writes it over what the pump read.
struct Hand {
    sf::Vector2i pointer = sf::Vector2i(240, 135);
    bool held = false;
    bool pressed = false;
    bool released = false;
    bool focused = true;
    std::uint32_t keys = 0;
    // A click on a panel or a key that asked for what the step changes (the panels that take
    // them are not part of this run): a key in the frame's queue.
    bool asked = false;
};

struct Step {
    const char* name;
    int frames;
    // Called before each of the step's frames with the frame's index in the step.
    std::function<void(int, Hand&)> act;
};

// The board as a new process would have it after restoring three pages from the page file (the
// second shown), with one pinned extension, on a small screen, with the clock held at one text.
void resetBoard() {
    app.settings = UserSettings{};
    app.settings.enableSave = false;
    app.screenScale = static_cast<float>(width) / 1920.0f;
    app.screenWidth = width;
    app.screenHeight = height;
    app.book.pages = {Page{}, Page{}, Page{}};
    app.book.current = 1;
    app.book.lastIndex = 2;
    app.book.undoHistory.clear();
    app.pen.liveStroke.clear();
    app.eraser.lassoPoints.clear();
    app.lineCorrection.fadeLines.clear();
    app.picture.cache.reset();
    app.picture.outOfDate = false;
    app.book.pageFlash = 0;
    app.moving.driftX = app.moving.driftY = 0;
    app.moving.pendingPushX = app.moving.pendingPushY = 0;
    app.moving.previousPointer = sf::Vector2i(0, 0);
    app.moving.resetFrame = 999;
    app.moving.resetFromX = app.moving.resetFromY = 0;
    app.pen.settleFrames = 0;
    app.pen.lockFrames = 0;
    app.pen.lastSample = app.pen.strokeStart = sf::Vector2f(-100.0f, -100.0f);
    app.pen.strokeStarting = true;
    app.eraser.strokeStarting = true;
    app.tools.current = penTool;
    app.tools.eraserShape = 0;
    app.tools.eraserSize = 20;
    app.tools.optionsPanelOpen = false;
    app.canvasInput.pointerOverUi = false;
    {
        const std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
        app.notificationQueue.entries.clear();
    }
    app.notificationLayout = notificationLayout(width, height);
    app.accentColor = notificationAccentColor(app.settings.mainColor, false);
    app.toastBackground = app.accentColor;
    app.barX = app.barY = app.barWidth = app.barHeight = app.barAlpha = 0;
    setupPanels(width, height);
    setupControlCentre();
    resetToolbar();
    resetOptionsStrip();
    // A target that the opener refuses: a press on the shortcut starts nothing and says so.
    ExtensionEntry pinned;
    pinned.record = {"画板", "", "-not-opened", true};
    app.shortcuts = layoutExtensionShortcuts({pinned}, app.panels.layout);
    app.clocks = AnimationClocks{};
    // The real clock is read nowhere in the run: its minute could turn between the two runs.
    app.clockText = "08:15";
    app.clockRefreshFrames = INT_MIN / 2;
    app.markerWatch = MarkerWatch{};
    app.overlayCountFrames = 0;
    app.overlaySegmentValue = 0;
    app.redraw = RedrawState{};
    kitState.style = DrawStyle{};
    kitState.input = InputRecord{};
    kitState.developerMode = &app.settings.debugMode;
}

std::uint64_t pictureHash(const sf::RenderWindow& window) {
    KitTexture picture;
    if (!captureWindow(window, picture, width, height)) return 0;
    const sf::Image image = picture.texture.copyToImage();
    const std::uint8_t* pixel = image.getPixelsPtr();
    std::uint64_t hash = 1469598103934665603ull;
    for (std::size_t i = 0; i < std::size_t{width} * height * 4; ++i)
        hash = (hash ^ pixel[i]) * 1099511628211ull;
    return hash;
}

struct ScreenRun {
    // The screen after each frame, and whether the frame was drawn.
    std::vector<std::uint64_t> screens;
    std::vector<bool> drawn;
    std::vector<std::string> steps;
};

// The frame's input as the pump would have read it from the hand.
void applyHand(const Hand& hand) {
    InputRecord& input = kitState.input;
    input.pointerX = hand.pointer.x;
    input.pointerY = hand.pointer.y;
    input.leftHeld = hand.held;
    input.leftPressed = hand.pressed;
    input.leftReleased = hand.released;
    kitState.pointer = hand.pointer;
    kitState.desktop.pointerX = hand.pointer.x;
    kitState.desktop.pointerY = hand.pointer.y;
    kitState.desktop.keysDown = hand.keys | (hand.held ? leftButtonBit : 0u);
    kitState.desktop.windowFocused = hand.focused;
    if (hand.asked) kitState.keyQueue.push_back("0x22");
}

ScreenRun runScript(sf::RenderWindow& window, const std::vector<Step>& script, bool skipping) {
    resetBoard();
    app.redraw.skipping = skipping;
    ScreenRun run;
    std::uint64_t screen = 0;
    Hand hand;
    for (const Step& step : script) {
        for (int frame = 0; frame < step.frames; ++frame) {
            hand.pressed = hand.released = hand.asked = false;
            step.act(frame, hand);
            runFrame(0, window);
            applyHand(hand);
            const std::uint64_t drawnBefore = app.redraw.drawnFrames;
            boardFrame(window);
            const bool drawn = app.redraw.drawnFrames != drawnBefore;
            if (drawn) screen = pictureHash(window);
            run.screens.push_back(screen);
            run.drawn.push_back(drawn);
            run.steps.push_back(step.name + (" frame " + std::to_string(frame)));
        }
    }
    return run;
}

void idle(int, Hand&) {}

// A path of hand-sized steps across the middle of the small screen.
sf::Vector2i along(int frame) {
    return {120 + 9 * frame, 100 + (frame % 7) * 6};
}

std::vector<Step> classroomScript() {
    const auto press = [](int frame, Hand& hand, int frames) {
        hand.pointer = along(frame);
        hand.held = frame < frames - 1;
        hand.pressed = frame == 0;
        hand.released = frame == frames - 1;
    };
    return {
        // The shortcut rises after 150 frames, with nothing else moving.
        {"start", 200, idle},
        {"pointer moves", 6,
         [](int frame, Hand& hand) {
             hand.pointer = {200 + 7 * frame, 150};
         }},
        {"rest", 20, idle},
        {"pen stroke", 14, [press](int frame, Hand& hand) { press(frame, hand, 14); }},
        {"after the stroke", 40, idle},
        {"straight line", 22,
         [](int frame, Hand& hand) {
             hand.pointer = {60 + 15 * frame, 200};
             hand.held = frame < 21;
             hand.pressed = frame == 0;
             hand.released = frame == 21;
         }},
        {"line fades", 90, idle},
        {"eraser", 12,
         [press](int frame, Hand& hand) {
             app.tools.current = eraserTool;
             press(frame, hand, 12);
         }},
        {"after the eraser", 30,
         [](int frame, Hand& hand) {
             if (frame > 0) return;
             app.tools.current = penTool;
             hand.asked = true;
         }},
        {"shortcut press", 3,
         [](int frame, Hand& hand) {
             const ExtensionShortcut& shortcut = app.shortcuts.shortcuts.front();
             const std::int32_t b = app.panels.layout.button;
             hand.pointer = {shortcut.x + b / 2, shortcut.y.value + b / 2};
             hand.held = frame == 1;
             hand.pressed = frame == 1;
             hand.released = frame == 2;
         }},
        // The pill's busy line runs until it goes down at its 330th frame.
        {"launch notice", 380, idle},
        {"notices", 150,
         [](int frame, Hand&) {
             if (frame > 0) return;
             postNotification(1, "已自动保存当前页面", notificationInformation, app.settings.mainColor, 20);
             postNotification(2, "自动保存失败：无法打开文件", notificationError, sf::Color(255, 0, 0, 255),
                              20);
         }},
        {"next page", 40,
         [](int frame, Hand& hand) {
             if (frame > 0) return;
             nextPage();
             // As the navigator does: the page indicator rises, rests and falls again.
             showPageIndicator(app.centre, app.panels.layout);
             hand.asked = true;
         }},
        {"back to the ink", 40,
         [](int frame, Hand& hand) {
             if (frame > 0) return;
             previousPage();
             hand.asked = true;
         }},
        {"glide", 40,
         [](int frame, Hand& hand) {
             if (frame > 0) return;
             // What a released drag leaves.
             app.moving.driftX = 9;
             app.moving.driftY = -6;
             hand.asked = true;
         }},
        {"offset reset", 80,
         [](int frame, Hand& hand) {
             if (frame > 0) return;
             startOffsetReset();
             hand.asked = true;
         }},
        {"developer key", 2,
         [](int frame, Hand& hand) {
             hand.keys = frame == 0 ? (1u << static_cast<unsigned>(AsyncKey::Control)) |
                                          (1u << static_cast<unsigned>(AsyncKey::F10))
                                    : 0u;
         }},
        {"developer number", 640, idle},
        {"focus lost", 20, [](int, Hand& hand) { hand.focused = false; }},
        {"focus back", 30, [](int, Hand& hand) { hand.focused = true; }},
        {"fade veil", 40,
         [](int frame, Hand& hand) {
             if (frame > 0) return;
             // As a restore from the taskbar does.
             restartStartupSlide();
             app.centre.fade = 255;
             hand.asked = true;
         }},
    };
}

class BoardRedraw : public ::testing::Test {
protected:
    void SetUp() override {
        stage = std::filesystem::current_path();
        std::filesystem::current_path(TIVSLATE_STAGE_DIR);
        openUiFont(uiFontFile);
        createWindow(window, videoMode(width, height), "redraw test", sf::Style::None,
                     contextSettingsWithAntialiasing(0));
        window.setVerticalSyncEnabled(false);
        ASSERT_TRUE(window.isOpen());
    }
    void TearDown() override {
        resetBoard();
        window.close();
        std::filesystem::current_path(stage);
    }
    sf::RenderWindow window;
    std::filesystem::path stage;
};

TEST_F(BoardRedraw, EveryFrameThatChangesTheScreenIsDrawn) {
    const std::vector<Step> script = classroomScript();
    const ScreenRun every = runScript(window, script, false);
    const ScreenRun skipping = runScript(window, script, true);
    ASSERT_EQ(every.screens.size(), skipping.screens.size());
    std::size_t restSkipped = 0;
    for (std::size_t i = 0; i < every.screens.size(); ++i) {
        ASSERT_EQ(skipping.screens[i], every.screens[i]) << "the screen differs after " << every.steps[i];
        if (!skipping.drawn[i] && skipping.steps[i].rfind("rest ", 0) == 0) ++restSkipped;
    }
    // A resting board is not drawn once the last change has settled.
    EXPECT_GE(restSkipped, 20u - settleTailFrames);
    // The shortcut rose and its press reached it.
    EXPECT_EQ(app.shortcuts.notice.text, std::string(openFailedNotice) + "画板");
    // The developer number changed 601 frames after the key, once the key's notice had closed
    // and the board rested.
    EXPECT_TRUE(app.settings.debugMode);
    EXPECT_GT(app.overlaySegmentValue, 0);
}

TEST_F(BoardRedraw, TheClocksMinuteReachesTheScreenInItsFrame) {
    resetBoard();
    app.clockText = "99:99";
    const auto frame = [this] {
        runFrame(0, window);
        kitState.desktop.windowFocused = true;
        boardFrame(window);
    };
    for (int i = 0; i < 200; ++i)
        frame();
    app.redraw.framesSinceDrawn = 0;
    const std::uint64_t drawn = app.redraw.drawnFrames;
    for (int i = 0; i < 10; ++i)
        frame();
    ASSERT_EQ(app.redraw.drawnFrames, drawn) << "the resting board kept drawing";
    // The next refresh reads the real clock, which never reads "99:99".
    app.clockRefreshFrames = 60;
    frame();
    EXPECT_EQ(app.redraw.drawnFrames, drawn + 1);
    EXPECT_NE(app.clockText, "99:99");
}

// While a notice is out a frame redraws the pen's part and the bar's apart, or both as one part
// where they touch or a panel lies in the bar's part (the second part draws no panels).
TEST(NoticeFrameParts, ThePensPartAndTheBarsApartOrJoined) {
    const sf::IntRect bar({240, 0}, {240, 45});
    const sf::IntRect pen({60, 140}, {30, 20});
    const sf::IntRect panel({200, 230}, {80, 40});
    struct Case {
        const char* name;
        std::optional<sf::IntRect> pen;
        std::vector<sf::IntRect> panels;
        sf::IntRect first;
        std::optional<sf::IntRect> second;
    };
    const Case cases[] = {
        {"the pen still", std::nullopt, {panel}, bar, std::nullopt},
        {"apart", pen, {panel}, pen, bar},
        {"the pen under the bar",
         sf::IntRect({230, 30}, {30, 20}),
         {},
         sf::IntRect({230, 0}, {250, 50}),
         std::nullopt},
        {"a panel in the bar's part",
         pen,
         {panel, sf::IntRect({440, 40}, {40, 100})},
         sf::IntRect({60, 0}, {420, 160}),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameParts parts = noticeFrameParts(c.pen, bar, c.panels);
        EXPECT_EQ(parts.first, c.first);
        EXPECT_EQ(parts.second, c.second);
    }
}

// A notice opens, stays and closes while the pen writes under the bar, again while it writes
// apart from the bar (over the ink left under it), and once more while the pen rests: each frame
// drawn in parts (the pen's and the bar's, both as one, or the bar's alone) shows on the screen
// what the whole frame shows, in the board's scene at its antialiasing and in a window that
// multisamples itself. A pixel on a part's top or left edge, where the renderer takes some of its
// samples, may round a level apart; anything missing from a part or blended in twice differs by
// far more.
TEST_F(BoardRedraw, NoticeFramesDrawnInPartsShowWhatWholeFramesShow) {
    for (const bool scene : {true, false}) {
        SCOPED_TRACE(scene ? "the scene" : "a multisampled window");
        sf::RenderWindow board;
        if (scene) {
            createSceneWindow(board, width, height, "notice frames", sf::Style::None, 4);
            ASSERT_TRUE(hasScene(board)) << "the graphics take no scene: the window multisampled itself";
        } else {
            createWindow(board, videoMode(width, height), "notice frames", sf::Style::None,
                         contextSettingsWithAntialiasing(4));
        }
        board.setVerticalSyncEnabled(false);
        if (!board.setActive(true) || !showWindowArea(board, sf::IntRect({0, 0}, {1, 1})))
            GTEST_SKIP() << "the system shows no part of a window: every frame is swapped whole";
        const auto notice = [](int frame, Hand&) {
            if (frame == 0)
                postNotification(1, "已自动保存内容", notificationInformation, app.settings.mainColor, 20);
        };
        const auto writeAlong = [notice](sf::Vector2i from, sf::Vector2i step, int frames) {
            return [=](int frame, Hand& hand) {
                notice(frame, hand);
                // Too wavy to be straightened when it ends.
                hand.pointer = from + step * frame + sf::Vector2i(0, (frame % 8 - 4) * 4);
                hand.held = frame < frames - 1;
                hand.pressed = frame == 0;
                hand.released = frame == frames - 1;
            };
        };
        const std::vector<Step> script = {
            {"start", 200, idle},
            {"writing under the bar", 70, writeAlong({250, 24}, {3, 0}, 70)},
            {"writing apart from the bar", 70, writeAlong({40, 150}, {4, 0}, 70)},
            {"the pen still", 70, notice},
        };
        struct Run {
            std::vector<sf::Image> screens;
            std::vector<std::string> frames;
            // Per step: the frames drawn in part, and those of them drawn in two parts.
            std::vector<int> partial;
            std::vector<int> apart;
        };
        const auto run = [&](bool inParts) {
            resetBoard();
            Run result;
            Hand hand;
            for (const Step& step : script) {
                result.partial.push_back(0);
                result.apart.push_back(0);
                for (int frame = 0; frame < step.frames; ++frame) {
                    hand.pressed = hand.released = hand.asked = false;
                    step.act(frame, hand);
                    applyHand(hand);
                    if (!inParts) app.redraw.sceneKept = false;
                    boardFrame(board);
                    result.partial.back() += app.redraw.partialArea.has_value();
                    result.apart.back() += app.redraw.noticeArea.has_value();
                    presentMainFrame(board);
                    // The first frame is swapped, which leaves the back buffer undefined.
                    if (result.frames.empty() && frame == 0) continue;
                    sf::Texture shown;
                    EXPECT_TRUE(createTexture(shown, width, height));
                    shown.update(board);
                    result.screens.push_back(shown.copyToImage());
                    result.frames.push_back(step.name + (" frame " + std::to_string(frame)));
                }
            }
            return result;
        };
        const Run whole = run(false);
        const Run parts = run(true);
        ASSERT_EQ(whole.screens.size(), parts.screens.size());
        for (std::size_t f = 0; f < whole.screens.size(); ++f) {
            int differing = 0;
            int beyondRounding = 0;
            for (unsigned y = 0; y < height; ++y)
                for (unsigned x = 0; x < width; ++x) {
                    const sf::Color a = pixelAt(whole.screens[f], x, y);
                    const sf::Color b = pixelAt(parts.screens[f], x, y);
                    const int distance =
                        std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                    differing += distance > 0;
                    beyondRounding += distance > 2;
                }
            EXPECT_LE(differing, width * height / 400) << whole.frames[f];
            EXPECT_EQ(beyondRounding, 0) << whole.frames[f];
        }
        EXPECT_EQ(whole.partial, std::vector<int>(script.size(), 0));
        // Most frames of a notice's seventy are drawn in parts: all but the press, the release and the
        // frames until the pen has settled after it; apart only while the pen writes apart from the bar.
        EXPECT_GE(parts.partial[1], 55);
        EXPECT_EQ(parts.apart[1], 0);
        EXPECT_GE(parts.partial[2], 50);
        EXPECT_GE(parts.apart[2], 50);
        EXPECT_GE(parts.partial[3], 45);
        EXPECT_EQ(parts.apart[3], 0);
        board.close();
        closeScene();
    }
}

} // namespace
