// screen_annotation_test.cpp: what "批注屏幕" does once the board is back: a new page after the
// last one with the picture under its ink, or, for a picture that could not be taken or a board
// of 1001 pages, the failure notice and no change.
#include "board/toolbar/screen_annotation.hpp"

#include "board/records/app_state.hpp"
#include "tests/support/board_notices.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void resetBoard(std::size_t pages, std::int32_t current) {
    app.book = PageBook{};
    app.book.pages.assign(pages, Page{});
    app.book.lastIndex = static_cast<std::int32_t>(pages) - 1;
    app.book.current = current;
    app.book.undoHistory = {Page{}};
    app.screenPictures = ScreenPictures{};
    app.backup.unsavedChanges = false;
    const std::lock_guard<std::mutex> lock(app.notificationQueue.lock);
    app.notificationQueue.entries.clear();
}

ScreenPicture takenPicture() {
    ScreenPicture picture;
    picture.width = 4;
    picture.height = 2;
    picture.rgba.assign(32, 255);
    return picture;
}

} // namespace

TEST(ScreenAnnotation, ThePictureOpensANewPageAfterTheLastShownAndToBeSaved) {
    resetBoard(3, 0);
    currentPage().offX = 70;
    ASSERT_TRUE(finishScreenAnnotation(takenPicture()));
    ASSERT_EQ(app.book.pages.size(), 4u);
    EXPECT_EQ(app.book.lastIndex, 3);
    EXPECT_EQ(app.book.current, 3);
    const Page& page = app.book.pages[3];
    EXPECT_TRUE(page.hasScreenPicture);
    EXPECT_EQ(page.offX, 0);
    EXPECT_EQ(page.offY, 0);
    EXPECT_EQ(page.zoom, 100);
    ASSERT_EQ(page.chunks.size(), 1u);
    EXPECT_TRUE(page.chunks[0]->segments.empty());
    EXPECT_FALSE(app.book.pages[0].hasScreenPicture);
    // A page change's flash, and no undo into the page before.
    EXPECT_EQ(app.book.pageFlash, 255);
    EXPECT_TRUE(app.book.undoHistory.empty());
    ASSERT_EQ(app.screenPictures.held.count(3), 1u);
    EXPECT_EQ(app.screenPictures.held[3].pixels->rgba, takenPicture().rgba);
    EXPECT_TRUE(app.backup.unsavedChanges.load());
    EXPECT_TRUE(noticeTexts().empty());
}

TEST(ScreenAnnotation, AFailedPictureOrAFullBoardSaysSoAndChangesNothing) {
    ScreenPicture refused;
    refused.failure = "no X display to take the screen from";
    struct Case {
        const char* name;
        std::size_t pages;
        ScreenPicture picture;
        const char* notice;
    };
    const Case cases[] = {
        {"no picture", 3, refused, "批注屏幕失败：无法截取屏幕"},
        {"no pixels", 3, ScreenPicture{}, "批注屏幕失败：无法截取屏幕"},
        {"1001 pages", 1001, takenPicture(), "批注屏幕失败：页数已达上限"},
    };
    for (const Case& c : cases) {
        resetBoard(c.pages, 1);
        EXPECT_FALSE(finishScreenAnnotation(c.picture)) << c.name;
        EXPECT_EQ(app.book.pages.size(), c.pages) << c.name;
        EXPECT_EQ(app.book.current, 1) << c.name;
        EXPECT_EQ(app.book.undoHistory.size(), 1u) << c.name;
        EXPECT_TRUE(app.screenPictures.held.empty()) << c.name;
        EXPECT_FALSE(app.backup.unsavedChanges.load()) << c.name;
        EXPECT_EQ(noticeTexts(), std::vector<std::string>{c.notice}) << c.name;
    }
    // In developer mode the notice also gives the system's answer.
    resetBoard(3, 1);
    app.settings.debugMode = true;
    finishScreenAnnotation(refused);
    app.settings.debugMode = false;
    EXPECT_EQ(noticeTexts(),
              std::vector<std::string>{"批注屏幕失败：无法截取屏幕（no X display to take the screen from）"});
}
