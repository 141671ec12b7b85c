// page_pictures.cpp: the page pictures' PNG writer, reader and clean-up (page_pictures.hpp).
//
// The writer is a few lines over zlib, since SFML 2.5 encodes images only into files of its own
// naming, which no atomic replacement can take. The reader looks at the picture's size in its
// header before SFML decodes it, so a damaged or hostile file costs no more memory than the
// limits allow.
#include "board/services/page_pictures.hpp"

#include "board/services/backup_text.hpp"

#include <SFML/Graphics/Image.hpp>

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

namespace {

constexpr std::string_view fileStart = "TivSlateBackUpPages.";
constexpr std::string_view fileEnd = ".png";
constexpr std::string_view pngSignature = "\x89PNG\r\n\x1a\n";

void appendWord(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out += static_cast<char>((value >> shift) & 0xffu);
}

std::uint32_t readWord(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// One chunk: its length, type and data, and the CRC of type and data.
void appendChunk(std::string& out, std::string_view type, std::string_view data) {
    appendWord(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t typeAt = out.size();
    out += type;
    out += data;
    const auto* checked = reinterpret_cast<const Bytef*>(out.data() + typeAt);
    appendWord(out,
               static_cast<std::uint32_t>(crc32(0, checked, static_cast<uInt>(type.size() + data.size()))));
}

// Every chunk whole, its CRC right, the last one IEND: stb_image, which SFML decodes with, checks
// none of that, and a damaged file would show as a wrong picture.
bool chunksIntact(std::string_view bytes) {
    std::size_t at = pngSignature.size();
    while (bytes.size() - at >= 12) {
        const std::uint32_t length = readWord(bytes, at);
        if (length > bytes.size() - at - 12) return false;
        const auto* checked = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        if (crc32(0, checked, length + 4) != readWord(bytes, at + 8 + length)) return false;
        const bool last = bytes.substr(at + 4, 4) == "IEND";
        at += 12 + std::size_t{length};
        if (last) return at == bytes.size();
    }
    return false;
}

// The page index of a picture's file name, or -1 for any other name.
std::int32_t pictureIndex(const std::string& name) {
    if (name.size() <= fileStart.size() + fileEnd.size() || !name.starts_with(fileStart) ||
        !name.ends_with(fileEnd))
        return -1;
    const char* first = name.data() + fileStart.size();
    const char* last = name.data() + name.size() - fileEnd.size();
    std::int32_t index = -1;
    const std::from_chars_result read = std::from_chars(first, last, index);
    if (read.ec != std::errc() || read.ptr != last || index < 0) return -1;
    // Only the name this program gives: no sign, no leading zeros.
    return pagePictureFileName(index) == name ? index : -1;
}

} // namespace

std::string pagePictureFileName(std::int32_t pageIndex) {
    return std::string(fileStart) + std::to_string(pageIndex) + std::string(fileEnd);
}

std::string encodePng(const ScreenPicture& picture) {
    const auto width = static_cast<std::size_t>(picture.width);
    const auto height = static_cast<std::size_t>(picture.height);
    // Each row: filter 1 (the difference to the pixel on the left), which suits the flat areas
    // of a screen.
    std::string rows;
    rows.resize(height * (1 + 3 * width));
    std::size_t at = 0;
    for (std::size_t y = 0; y < height; ++y) {
        rows[at++] = 1;
        const std::uint8_t* in = picture.rgba.data() + y * width * 4;
        std::uint8_t left[3] = {0, 0, 0};
        for (std::size_t x = 0; x < width; ++x, in += 4)
            for (std::size_t c = 0; c < 3; ++c) {
                rows[at++] = static_cast<char>(static_cast<std::uint8_t>(in[c] - left[c]));
                left[c] = in[c];
            }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()), 6) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::string header;
    appendWord(header, static_cast<std::uint32_t>(width));
    appendWord(header, static_cast<std::uint32_t>(height));
    // Eight bits, RGB, deflate, adaptive filters, no interlace.
    header += std::string_view("\x08\x02\x00\x00\x00", 5);
    std::string png(pngSignature);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

bool writePagePicture(const std::filesystem::path& folder, std::int32_t pageIndex,
                      const ScreenPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() !=
            static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4)
        return false;
    const std::string png = encodePng(picture);
    return !png.empty() && replaceFileAtomically(folder / pagePictureFileName(pageIndex), png);
}

bool readPagePicture(const std::filesystem::path& folder, std::int32_t pageIndex, ScreenPicture& picture) {
    picture = ScreenPicture{};
    std::string bytes;
    if (!readBackupFileText(folder / pagePictureFileName(pageIndex), bytes, pagePictureSizeLimit)) {
        picture.failure = "the picture file is missing, unreadable or too large";
        return false;
    }
    // The signature, then IHDR with the width and the height.
    if (bytes.size() < 24 || bytes.substr(0, 8) != pngSignature || bytes.substr(12, 4) != "IHDR") {
        picture.failure = "the picture file is no PNG";
        return false;
    }
    const std::uint32_t width = readWord(bytes, 16);
    const std::uint32_t height = readWord(bytes, 20);
    sf::Image image;
    if (width == 0 || height == 0 || width > pagePictureSideLimit || height > pagePictureSideLimit ||
        !chunksIntact(bytes) || !image.loadFromMemory(bytes.data(), bytes.size()) ||
        image.getSize().x != width || image.getSize().y != height) {
        picture.failure = "the picture file does not decode within the limits";
        return false;
    }
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    const std::uint8_t* pixels = image.getPixelsPtr();
    picture.rgba.assign(pixels, pixels + std::size_t{width} * height * 4);
    return true;
}

std::vector<std::int32_t> pagePicturesIn(const std::filesystem::path& folder) {
    std::vector<std::int32_t> pages;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder.empty() ? "." : folder, error), end;
         !error && entry != end; entry.increment(error)) {
        const std::int32_t index = pictureIndex(entry->path().filename().string());
        if (index >= 0) pages.push_back(index);
    }
    std::sort(pages.begin(), pages.end());
    return pages;
}

void removePagePicturesExcept(const std::filesystem::path& folder, const std::vector<std::int32_t>& kept) {
    std::error_code error;
    for (const std::int32_t index : pagePicturesIn(folder))
        if (std::find(kept.begin(), kept.end(), index) == kept.end())
            std::filesystem::remove(folder / pagePictureFileName(index), error);
}
