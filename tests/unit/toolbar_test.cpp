// toolbar_test.cpp: the toolbar and the options strip without a window: the open and close
// rule of the strip, tool switching, undo and more, the buttons' rise and the tweens with
// animations off, the willow-leaf pen's move and fill card, the swatches on both boards,
// erase-all's return to the pen, a stroke closing the strip, the click geometry at 1920 x 1080,
// and the icons loaded from a pack with every extracted file deleted.
#include "board/canvas/ink_look.hpp"
#include "board/canvas/undo.hpp"
#include "board/records/app_state.hpp"
#include "board/toolbar/fill_card.hpp"
#include "board/toolbar/options_strip.hpp"
#include "board/toolbar/tool_assets.hpp"
#include "board/toolbar/toolbar.hpp"
#include "kit/window.hpp"
#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// 1920 x 1080: B 98, G 10, bottom 1079.
constexpr std::int32_t b = 98;
constexpr std::int32_t g = 10;

struct ToolbarTest : testing::Test {
    void SetUp() override { start(true, false); }

    static void start(bool animations, bool whiteBoard) {
        app.settings.enableAnimation = animations;
        app.settings.whiteBoard = whiteBoard;
        app.tools.current = toolbarPen;
        app.tools.penKind = softPenKind;
        app.tools.eraserShape = 0;
        app.tools.penColor = sf::Color(255, 255, 255, 255);
        app.tools.leafPenFill = false;
        app.book.pages = {Page{}};
        app.book.current = 0;
        app.book.undoHistory.clear();
        {
            std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
            app.notificationQueue.entries.clear();
        }
        setupPanels(1920, 1080);
        resetToolbar();
        resetOptionsStrip();
    }

    // One frame of the panels' animations: the start-up slide, the strip, the toolbar.
    static void frames(int count) {
        for (int i = 0; i < count; ++i) {
            advanceStartupSlide();
            advanceOptionsStrip();
            advanceToolbar();
            advanceFillCard();
        }
    }

    static void afterStartup() { frames(130); }
};

TEST_F(ToolbarTest, APressOnTheCurrentToolOpensTheStripAndASecondClosesIt) {
    afterStartup();
    pressToolbarButton(toolbarPen);
    EXPECT_TRUE(app.tools.optionsPanelOpen);
    frames(21);
    EXPECT_EQ(app.toolbar.width.value, 8 * b);
    EXPECT_EQ(app.optionsStrip.width.value, 8 * b);
    EXPECT_EQ(app.optionsStrip.rise.value, 2 * g + 2 * b);

    pressToolbarButton(toolbarPen);
    EXPECT_FALSE(app.tools.optionsPanelOpen);
    EXPECT_TRUE(advanceOptionsStrip()) << "the strip still shows while it goes down";
    frames(21);
    EXPECT_EQ(app.toolbar.width.value, 5 * b);
    EXPECT_EQ(app.optionsStrip.rise.value, 0);
    EXPECT_FALSE(advanceOptionsStrip());
}

TEST_F(ToolbarTest, AnotherToolClosesTheStripAndOpensItsOwnOnlyOnASecondPress) {
    afterStartup();
    pressToolbarButton(toolbarPen);
    frames(21);
    pressToolbarButton(toolbarEraser);
    EXPECT_EQ(app.tools.current, toolbarEraser);
    EXPECT_FALSE(app.tools.optionsPanelOpen);
    frames(21);
    EXPECT_EQ(app.toolbar.width.value, 5 * b);
    // The highlight bar has moved under the eraser, the pen has dropped, the eraser is lifted.
    EXPECT_EQ(app.toolbar.highlight.value, 960 - b);
    EXPECT_EQ(app.toolbar.lift[toolbarPen].value, 0);
    EXPECT_EQ(app.toolbar.lift[toolbarEraser].value, 1079 / 100);
    EXPECT_EQ(toolIcons().eraserShapeIcons[0].tint, app.panels.colors.highlightColor);
    EXPECT_EQ(toolIcons().penTipIcons[softPenKind].tint, app.panels.colors.iconTint);

    pressToolbarButton(toolbarEraser);
    EXPECT_TRUE(app.tools.optionsPanelOpen);
    frames(21);
    EXPECT_EQ(app.toolbar.width.value, 5 * b) << "only the pen widens the toolbar";
    EXPECT_EQ(app.optionsStrip.width.value, 5 * b);
}

TEST_F(ToolbarTest, UndoAndMoreCloseTheStrip) {
    afterStartup();
    Page snapshot;
    snapshot.offX = 5;
    app.book.undoHistory.push_back(snapshot);
    pressToolbarButton(toolbarPen);
    frames(21);
    pressToolbarButton(toolbarUndo);
    EXPECT_FALSE(app.tools.optionsPanelOpen);
    EXPECT_TRUE(app.book.undoHistory.empty());
    frames(21);
    EXPECT_EQ(app.optionsStrip.width.value, 5 * b);
    EXPECT_EQ(app.toolbar.width.value, 5 * b);
    // Undo with nothing to undo does nothing.
    pressToolbarButton(toolbarUndo);
    EXPECT_TRUE(app.book.undoHistory.empty());

    pressToolbarButton(toolbarMove);
    pressToolbarButton(toolbarMove);
    ASSERT_TRUE(app.tools.optionsPanelOpen);
    pressToolbarButton(toolbarMore);
    EXPECT_FALSE(app.tools.optionsPanelOpen);
    EXPECT_TRUE(app.launcherRequested);
    EXPECT_EQ(app.toolbar.pop[toolbarMore].value, 100) << "the pop waits for the next frame";
    frames(1);
    EXPECT_EQ(app.toolbar.pop[toolbarMore].value, 30);
}

TEST_F(ToolbarTest, ButtonsRiseOneAfterAnotherAndPopsWaitForTheStartupSlide) {
    pressToolbarButton(toolbarUndo);
    frames(15);
    EXPECT_EQ(app.toolbar.slideIn[0].value, 640) << "the first button waits for 15 frames";
    frames(1);
    EXPECT_LT(app.toolbar.slideIn[0].value, 640);
    EXPECT_EQ(app.toolbar.slideIn[4].value, 640) << "the last button waits for 27 frames";
    frames(4);
    EXPECT_EQ(app.toolbar.pop[toolbarUndo].value, 100) << "no pop during the start-up slide";
    frames(1);
    EXPECT_EQ(app.toolbar.pop[toolbarUndo].value, 30);
    frames(40);
    for (const Tween& slide : app.toolbar.slideIn)
        EXPECT_EQ(slide.value, 0);
}

TEST_F(ToolbarTest, WithAnimationsOffEveryTweenEndsOnItsSecondAdvance) {
    start(false, false);
    frames(1);
    EXPECT_EQ(app.panels.uiSlideOffset, 640);
    frames(1);
    EXPECT_EQ(app.panels.uiSlideOffset, 0);
    pressToolbarButton(toolbarPen);
    frames(1);
    EXPECT_EQ(app.toolbar.width.value, 5 * b);
    frames(1);
    EXPECT_EQ(app.toolbar.width.value, 8 * b);
    EXPECT_EQ(app.optionsStrip.rise.value, 2 * g + 2 * b);
    // The buttons still wait for their frame count: 15 frames for the first, then two advances.
    frames(10);
    EXPECT_EQ(app.toolbar.slideIn[0].value, 640);
    frames(1);
    EXPECT_EQ(app.toolbar.slideIn[0].value, 640);
    frames(1);
    EXPECT_EQ(app.toolbar.slideIn[0].value, 0);
    EXPECT_EQ(app.toolbar.slideIn[1].value, 640);
}

TEST_F(ToolbarTest, TheWillowLeafPenMovesTheToolbarAndShowsTheFillCard) {
    afterStartup();
    pressToolbarButton(toolbarPen);
    frames(21);
    EXPECT_FALSE(advanceFillCard());
    choosePenTip(leafPenKind);
    EXPECT_EQ(app.tools.penKind, leafPenKind);
    // One gap left of the toolbar, which has moved B / 4 to the right.
    const std::int32_t target = 960 + b / 4 - 4 * b - g - b;
    frames(21);
    EXPECT_EQ(app.toolbar.centre.value, 960 + b / 4);
    EXPECT_EQ(app.toolbar.highlight.value, 960 + b / 4 - 2 * b);
    EXPECT_EQ(fillCardPosition(), sf::Vector2i(target, 1079 - g - b));
    EXPECT_EQ(app.toolbar.lift[toolbarPen].value, 1079 / 100);
    EXPECT_EQ(app.optionsStrip.tipRaise[leafPenKind].value, 1079 / 70);
    EXPECT_EQ(app.optionsStrip.tipRaise[softPenKind].value, 0);

    toggleLeafFill();
    EXPECT_TRUE(app.tools.leafPenFill);
    frames(1);
    EXPECT_EQ(app.optionsStrip.cardY.value, 1079 - g - b + b / 8) << "the card bounces";

    // Pressing the current tip again only pops it.
    frames(21);
    choosePenTip(leafPenKind);
    EXPECT_EQ(app.toolbar.centre.to, 960 + b / 4);
    EXPECT_TRUE(tweenResting(app.optionsStrip.tipRaise[leafPenKind], 20.0f));

    choosePenTip(hardPenKind);
    frames(21);
    EXPECT_EQ(app.toolbar.centre.value, 960);
    EXPECT_EQ(app.optionsStrip.cardY.value, 1079);
    EXPECT_FALSE(advanceFillCard());
}

TEST_F(ToolbarTest, SwatchesOnBothBoards) {
    EXPECT_EQ(swatchColor(0, false), sf::Color(255, 255, 255, 255));
    EXPECT_EQ(swatchColor(0, true), sf::Color(0, 0, 0, 255));
    EXPECT_EQ(swatchColor(1, true), sf::Color(255, 0, 0, 255));
    EXPECT_EQ(swatchColor(12, false), sf::Color(255, 160, 70, 255));

    start(true, true);
    // White shows black on the white board; choosing the first swatch stores black.
    EXPECT_EQ(penPreviewColor(), sf::Color(0, 0, 0, 255));
    choosePenColor(swatchColor(0, true));
    EXPECT_EQ(app.tools.penColor, sf::Color(0, 0, 0, 255));
    frames(1);
    EXPECT_EQ(app.optionsStrip.select.value, 45);
    frames(15);
    EXPECT_GT(app.optionsStrip.select.value, 100) << "the chosen swatch overshoots";
    frames(6);
    EXPECT_EQ(app.optionsStrip.select.value, 100);
}

TEST_F(ToolbarTest, EraseAllReturnsToThePen) {
    afterStartup();
    appendStroke(std::vector<Segment>(3));
    pressToolbarButton(toolbarEraser);
    pressToolbarButton(toolbarEraser);
    frames(21);
    eraseAllAndReturnToPen();
    EXPECT_TRUE(currentPage().chunks.empty() || currentPage().chunks.front()->segments.empty());
    EXPECT_EQ(app.tools.current, toolbarPen);
    EXPECT_FALSE(app.tools.optionsPanelOpen);
    EXPECT_EQ(toolIcons().penTipIcons[softPenKind].tint, app.settings.mainColor);
    EXPECT_EQ(toolIcons().eraserShapeIcons[0].tint, app.panels.colors.iconTint);
    frames(21);
    EXPECT_EQ(app.toolbar.lift[toolbarEraser].value, 0);
    EXPECT_EQ(app.toolbar.lift[toolbarPen].value, 1079 / 100);
    EXPECT_EQ(app.toolbar.highlight.value, 960 - 2 * b);
    std::lock_guard<std::mutex> hold(app.notificationQueue.lock);
    ASSERT_FALSE(app.notificationQueue.entries.empty());
    EXPECT_EQ(app.notificationQueue.entries.back().text, "已清除黑板");
    EXPECT_EQ(app.notificationQueue.entries.back().id, 5);
}

TEST_F(ToolbarTest, EraserShapesLiftTheEraserButton) {
    afterStartup();
    pressToolbarButton(toolbarEraser);
    frames(21);
    chooseEraserShape(1);
    EXPECT_EQ(app.tools.eraserShape, 1);
    EXPECT_EQ(toolIcons().eraserShapeIcons[1].tint, app.panels.colors.highlightColor);
    EXPECT_EQ(toolIcons().eraserShapeIcons[0].tint, app.panels.colors.iconTint);
    frames(21);
    EXPECT_EQ(app.optionsStrip.shapeDrop[1].value, 0);
    EXPECT_EQ(app.optionsStrip.shapeDrop[0].value, 1079 / 70);
    EXPECT_EQ(app.optionsStrip.shapeUnderline.value, 16);
}

TEST_F(ToolbarTest, AStrokeThatClearsTheFlagLowersTheStrip) {
    afterStartup();
    pressToolbarButton(toolbarPen);
    frames(21);
    // What the canvas does when a stroke begins.
    app.tools.optionsPanelOpen = false;
    frames(21);
    EXPECT_EQ(app.optionsStrip.rise.value, 0);
    EXPECT_EQ(app.toolbar.width.value, 5 * b);
    EXPECT_FALSE(advanceOptionsStrip());
}

TEST_F(ToolbarTest, ClickGeometryOfAFullHdScreen) {
    const PanelLayout& layout = app.panels.layout;
    const PanelRect pen = toolButtonRect(layout, 960, toolbarPen);
    EXPECT_FLOAT_EQ(pen.x, 960.0f - 2.5f * b);
    EXPECT_FLOAT_EQ(pen.y, 1079.0f - g - b);
    EXPECT_FLOAT_EQ(pen.w, b);
    EXPECT_FLOAT_EQ(toolButtonRect(layout, 960, toolbarMore).x, 960.0f + 1.5f * b);

    // The lifted current tool shows no label; the others are 15 pixels.
    EXPECT_EQ(toolLabelSize(1.0f, 0), 15);
    EXPECT_LE(toolLabelSize(1.0f, 1079 / 100), 0);

    // The strip's top 2G + 2B above the bottom: the swatches right of the centre, the tips left.
    const std::int32_t ys = 1079 - (2 * g + 2 * b);
    const PanelRect first = swatchCell(layout, 960, ys, 0);
    EXPECT_FLOAT_EQ(first.x, 960.0f + 64.0f);
    EXPECT_FLOAT_EQ(first.y, static_cast<float>(ys + 10));
    EXPECT_FLOAT_EQ(first.w, 39.0f);
    EXPECT_FLOAT_EQ(swatchCell(layout, 960, ys, 7).y, static_cast<float>(ys + 15 + 39));
    EXPECT_FLOAT_EQ(swatchCell(layout, 960, ys, colorPickerCell).x, 960.0f + 64.0f + 280.0f);
    EXPECT_EQ(penTipX(layout, 960, 0), 960 - 314);
    EXPECT_EQ(penTipX(layout, 960, 2), 960 - 158);
    const PanelRect width15 = widthCell(layout, 960, ys, 3);
    EXPECT_FLOAT_EQ(width15.x + width15.w / 2.0f, 960.0f);
    EXPECT_EQ(eraserActionX(960, 5 * b, 1), 960 + 196);
    EXPECT_EQ(eraserShapeX(960, 5 * b, 0), 960 - 61 - 122);
    // Move's three items a third of the toolbar's width apart, the export in the middle; safe
    // mode's two (no "批注屏幕") a quarter of it either side of the centre; all alike in size and
    // height.
    EXPECT_EQ(moveItemCount(false), 3);
    EXPECT_EQ(moveItemCount(true), 2);
    auto centreX = [](const PanelRect& rect) { return rect.x + rect.w / 2.0f; };
    const PanelRect reset = moveItemRect(layout, 960, 5 * b, ys, moveItemReset, 3);
    const PanelRect exportItem = moveItemRect(layout, 960, 5 * b, ys, moveItemExport, 3);
    const PanelRect annotate = moveItemRect(layout, 960, 5 * b, ys, moveItemAnnotate, 3);
    EXPECT_FLOAT_EQ(centreX(reset), 960.0f - 163.0f);
    EXPECT_FLOAT_EQ(centreX(exportItem), 960.0f);
    EXPECT_FLOAT_EQ(centreX(annotate), 960.0f + 163.0f);
    EXPECT_FLOAT_EQ(centreX(moveItemRect(layout, 960, 5 * b, ys, moveItemReset, 2)), 960.0f - 122.0f);
    EXPECT_FLOAT_EQ(centreX(moveItemRect(layout, 960, 5 * b, ys, moveItemExport, 2)), 960.0f + 122.0f);
    EXPECT_FLOAT_EQ(exportItem.y + exportItem.h / 2.0f, static_cast<float>(ys + b / 2 - 10));
    EXPECT_FLOAT_EQ(exportItem.w, 78.0f);
    for (const PanelRect& item : {reset, annotate}) {
        EXPECT_FLOAT_EQ(item.h, exportItem.h);
        EXPECT_FLOAT_EQ(item.y, exportItem.y);
    }
}

TEST(ToolAssets, IconsLoadFromAPackAndLeaveNoFileBehind) {
    ScratchFolder folder("toolbar-pack");
    std::filesystem::copy_file(TIVSLATE_STAGE_DIR "/Virodi.PenCap.dll", folder.path / "Virodi.PenCap.dll");
    WorkingDirectory inside(folder.path);
    static constexpr const char* names[] = {"Soft.png", "Hard.png", "Leaf.png"};
    KitTexture icons[3];
    ASSERT_TRUE(loadPackTextures("Virodi.PenCap.dll", names, icons, 3));
    for (const KitTexture& icon : icons)
        EXPECT_EQ(icon.texture.getSize().x, 512u);
    for (const char* name : names)
        EXPECT_FALSE(std::filesystem::exists(folder.path / name)) << name;

    // An entry the pack does not hold fails, and what was extracted is deleted all the same.
    static constexpr const char* wrong[] = {"Soft.png", "Missing.png"};
    EXPECT_FALSE(loadPackTextures("Virodi.PenCap.dll", wrong, icons, 2));
    EXPECT_FALSE(std::filesystem::exists(folder.path / "Soft.png"));
    EXPECT_FALSE(loadPackTextures("Virodi.Absent.dll", names, icons, 3));
}

// The start-up reads every icon's picture apart from the graphics, in the order of the slots;
// a pack that does not read is named, and the packs after it stay closed. The slots are filled
// a few at a time, and the icons take their colours with the last.
TEST(ToolAssets, PicturesReadAheadFillTheSlotsInOrder) {
    ScratchFolder folder("toolbar-pictures");
    for (const auto& entry : std::filesystem::directory_iterator(TIVSLATE_STAGE_DIR))
        if (entry.path().extension() == ".dll")
            std::filesystem::copy_file(entry.path(), folder.path / entry.path().filename());
    WorkingDirectory inside(folder.path);
    ToolIconImages read = readToolIconImages(false);
    EXPECT_EQ(read.failedSource, nullptr);
    ASSERT_EQ(read.images.size(), 21u);
    EXPECT_STREQ(read.images.front().source, toolbarPackFile);
    EXPECT_STREQ(read.images[5].source, "Virodi.PenCap.dll");
    EXPECT_STREQ(read.images[19].source, openIconFile);
    EXPECT_STREQ(read.images[20].source, pinIconFile);
    EXPECT_EQ(read.images[5].image.getSize().x, 512u);
    EXPECT_EQ(readToolIconImages(true).images.size(), 1u);

    sf::RenderWindow window;
    createKitWindow(window, 64, 64, "icons", sf::Style::None, sf::ContextSettings());
    app.settings = UserSettings{};
    setupPanels(1920, 1080);
    toolIcons() = ToolIcons{};
    EXPECT_FALSE(loadToolIcons(window, read, 8));
    EXPECT_EQ(toolIcons().penTipIcons[2].texture.getSize().x, 512u);
    EXPECT_EQ(toolIcons().eraserShapeIcons[0].texture.getSize().x, 0u) << "the ninth slot waits";
    EXPECT_TRUE(loadToolIcons(window, read, 100));
    EXPECT_EQ(toolIcons().pinIcon.texture.getSize(), read.images[20].image.getSize());
    EXPECT_EQ(toolIcons().toolIcons[toolbarPen].tint, app.panels.colors.highlightColor);
    EXPECT_EQ(toolIcons().toolIcons[toolbarMove].tint, app.panels.colors.iconTint);

    std::filesystem::remove(folder.path / "Virodi.Erase.dll");
    const ToolIconImages broken = readToolIconImages(false);
    EXPECT_STREQ(broken.failedSource, "Virodi.Erase.dll");
    EXPECT_EQ(broken.images.size(), 10u) << "the packs before it";
    for (const char* extracted : {"pen.png", "Soft.png", "EraseRect.png"})
        EXPECT_FALSE(std::filesystem::exists(folder.path / extracted))
            << "no file is left behind: " << extracted;
}

} // namespace
