// page_pictures.hpp: the pictures of the pages that show the screen under their ink, one PNG
// file beside the page file for each such page.
//
// A picture is named by its page, "TivSlateBackUpPages.3.png" for the page of index 3, and never
// changes once taken, so each is written once. A save writes the pictures it has not written yet
// before the page file, each through replaceFileAtomically, and removes the pictures of pages
// that no longer show one after the backup file; a kill at any moment leaves every page of the
// page file on disk with its picture, and an older page file ignores the pictures of pages it
// does not hold. The page file itself is as it was: a page without a picture is as before. The
// saves (backup.cpp), the restore and the PDF export call this; nothing here needs a window.
#pragma once

#include "platform/platform.hpp"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A larger picture file is not read: a 3840 x 2160 screen of noise stays well below it.
inline constexpr std::uintmax_t pagePictureSizeLimit = std::uintmax_t{64} << 20;
// Nor a picture wider or higher than this many pixels.
inline constexpr std::uint32_t pagePictureSideLimit = 8192;

// "TivSlateBackUpPages.3.png" for the page of index 3.
std::string pagePictureFileName(std::int32_t pageIndex);

// The picture as a PNG file's bytes: eight-bit RGB, the alpha left out (a screen has none).
std::string encodePng(const ScreenPicture& picture);
// Writes the page's picture into the folder, whole or not at all. False when it could not be
// written; the folder is then as it was.
bool writePagePicture(const std::filesystem::path& folder, std::int32_t pageIndex,
                      const ScreenPicture& picture);
// Reads the page's picture from the folder into RGBA pixels. False, leaving `picture` without
// pixels and with the reason, when there is none, it is larger than the limits or it does not
// decode.
bool readPagePicture(const std::filesystem::path& folder, std::int32_t pageIndex, ScreenPicture& picture);
// The pages whose pictures lie in the folder, in ascending order ("" is the working directory).
std::vector<std::int32_t> pagePicturesIn(const std::filesystem::path& folder);
// Removes every page picture of the folder whose page is not among `kept`; other files stay.
void removePagePicturesExcept(const std::filesystem::path& folder, const std::vector<std::int32_t>& kept);
