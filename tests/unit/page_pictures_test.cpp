// page_pictures_test.cpp: the page pictures beside the page file: written and read back pixel for
// pixel, refused when damaged or too large, and removed with the pages that no longer show them.
#include "board/services/page_pictures.hpp"

#include "tests/support/files.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Every pixel different, with steps in every channel, so that the left-difference filter meets
// wrap-around (255 then 0) and each row its own start.
ScreenPicture smallPicture(int width, int height) {
    ScreenPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int i = y * width + x;
            // Because 37 is odd, i * 37 % 256 does not repeat within 256 pixels, so red alone
            // tells apart the pixels of the small sizes used here (at most 7 x 5 = 35).
            picture.rgba.push_back(static_cast<std::uint8_t>(i * 37 % 256));
            picture.rgba.push_back(static_cast<std::uint8_t>(255 - i * 11 % 256));
            // Red and green change by steps; blue jumps between 255 and 0 at each column. A row
            // starts at 255 whatever the width, so it cannot pass by carrying on from the row
            // before.
            picture.rgba.push_back(static_cast<std::uint8_t>(x % 2 == 0 ? 255 : 0));
            picture.rgba.push_back(255);
        }
    return picture;
}

std::vector<std::string> fileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order; sorting makes the list comparable with a literal
    // one.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(PagePictures, APictureComesBackPixelForPixelUnderItsPagesName) {
    const ScratchFolder folder("page_pictures_round_trip");
    const ScreenPicture picture = smallPicture(7, 5);
    ASSERT_TRUE(writePagePicture(folder.path, 12, picture));
    // The exact list also shows that nothing else, such as a half-written file, is left beside the
    // picture.
    EXPECT_EQ(fileNames(folder.path), std::vector<std::string>{"TivSlateBackUpPages.12.png"});

    ScreenPicture read;
    ASSERT_TRUE(readPagePicture(folder.path, 12, read)) << read.failure;
    EXPECT_EQ(read.width, 7);
    EXPECT_EQ(read.height, 5);
    EXPECT_EQ(read.rgba, picture.rgba);
    EXPECT_EQ(read.failure, "");
}

TEST(PagePictures, AWriteThatCannotHappenLeavesNothing) {
    const ScratchFolder folder("page_pictures_unwritable");
    ScreenPicture truncated = smallPicture(4, 4);
    // Leaves 63 bytes where 4 x 4 pixels of four channels need 64, so the size no longer agrees
    // with the width and height.
    truncated.rgba.pop_back();
    EXPECT_FALSE(writePagePicture(folder.path, 0, truncated));
    EXPECT_FALSE(writePagePicture(folder.path / "missing", 0, smallPicture(4, 4)));
    EXPECT_TRUE(fileNames(folder.path).empty());
}

TEST(PagePictures, DamagedOrOversizedFilesAreRefused) {
    const ScratchFolder folder("page_pictures_refused");
    ASSERT_TRUE(writePagePicture(folder.path, 0, smallPicture(6, 6)));
    const std::string good = readFile(folder.path / pagePictureFileName(0));
    // A PNG starts with an 8-byte signature, then the first chunk's 4-byte length and 4-byte type,
    // which puts the width at offset 16, highest byte first: 0x2328 is 9000. The explicit length 4
    // keeps the leading zero bytes in the string.
    std::string wide = good;
    // The width in the header: 9000 pixels, past the side limit.
    wide.replace(16, 4, std::string("\x00\x00\x23\x28", 4));
    std::string damaged = good;
    // Flipping bits with a non-zero mask is sure to change the byte, while the file keeps its
    // length.
    damaged[good.size() / 2] = static_cast<char>(damaged[good.size() / 2] ^ 0x5a);
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty", ""},
        {"not a PNG", "TivSlatePages 2\n"},
        {"cut short", good.substr(0, good.size() / 2)},
        {"too wide", wide},
        {"damaged data", damaged},
    };
    for (const auto& [name, bytes] : cases) {
        writeFile(folder.path / pagePictureFileName(1), bytes);
        // A fresh picture for each case, so that the empty pixels and the failure text belong to
        // this read and not to the one before.
        ScreenPicture read;
        EXPECT_FALSE(readPagePicture(folder.path, 1, read)) << name;
        EXPECT_TRUE(read.rgba.empty()) << name;
        EXPECT_NE(read.failure, "") << name;
    }
    ScreenPicture missing;
    EXPECT_FALSE(readPagePicture(folder.path, 2, missing));
}

TEST(PagePictures, OnlyThePicturesOfPagesNoLongerKeptAreFoundAndRemoved) {
    const ScratchFolder folder("page_pictures_removed");
    for (const std::int32_t page : {0, 1, 2, 5})
        ASSERT_TRUE(writePagePicture(folder.path, page, smallPicture(2, 2)));
    // Files that only look alike stay.
    for (const char* other : {"TivSlateBackUpPages", "TivSlateBackUpPages.01.png",
                              "TivSlateBackUpPages.-3.png", "TivSlateBackUpPages.4.png.tmp", "picture.png"})
        writeFile(folder.path / other, "x");
    // Compared without sorting, so the page numbers have to come back in ascending order.
    EXPECT_EQ(pagePicturesIn(folder.path), (std::vector<std::int32_t>{0, 1, 2, 5}));
    // The list names the pages to keep: 0 and 2 lose their pictures, 1 and 5 stay.
    removePagePicturesExcept(folder.path, {1, 5});
    EXPECT_EQ(pagePicturesIn(folder.path), (std::vector<std::int32_t>{1, 5}));
    EXPECT_EQ(fileNames(folder.path),
              (std::vector<std::string>{"TivSlateBackUpPages", "TivSlateBackUpPages.-3.png",
                                        "TivSlateBackUpPages.01.png", "TivSlateBackUpPages.1.png",
                                        "TivSlateBackUpPages.4.png.tmp", "TivSlateBackUpPages.5.png",
                                        "picture.png"}));
}
