// page_pictures_fuzz.cpp: libFuzzer target for the page pictures' reader; the fuzz input is the
// picture file of page 0.
//
// Whatever the file holds, the reader gives a picture within its limits whose pixels match its
// size, or none with a reason; a picture it read survives being written and read again pixel for
// pixel, and nothing is left in the folder beside the pictures.
#include "board/services/page_pictures.hpp"
#include "fuzz_support.hpp"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& folder = fuzzFolder();
    fs::remove(folder / pagePictureFileName(1));
    writeInput(folder / pagePictureFileName(0), data, size);
    ScreenPicture picture;
    const bool read = readPagePicture(folder, 0, picture);
    failIf(read != picture.failure.empty(), "a reason given with a picture, or none without one");
    if (!read) {
        failIf(!picture.rgba.empty(), "pixels of a picture that was not read");
        return 0;
    }
    failIf(picture.width <= 0 || picture.height <= 0 || picture.width > static_cast<int>(pagePictureSideLimit) ||
               picture.height > static_cast<int>(pagePictureSideLimit),
           "a picture beyond the limits");
    failIf(picture.rgba.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4,
           "pixels that do not match the size");
    // Screens have no alpha: the file's, if any, is dropped by the writer.
    for (std::size_t i = 3; i < picture.rgba.size(); i += 4)
        picture.rgba[i] = 255;
    failIf(!writePagePicture(folder, 1, picture), "a picture read could not be written");
    ScreenPicture again;
    failIf(!readPagePicture(folder, 1, again) || again.rgba != picture.rgba, "the picture changed on its way back");
    failIf(!holdsOnly(folder, {pagePictureFileName(0), pagePictureFileName(1)}), "the reader left a file behind");
    return 0;
}
