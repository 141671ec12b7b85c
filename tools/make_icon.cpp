// make_icon.cpp: writes a Windows icon file (.ico) from PNG images, one image of the icon each.
// Run by the Windows build for the programs' icon resources: make_icon OUTPUT.ico PNG...
//
// The icon keeps every PNG as it is (Windows reads PNG images inside icons); the directory takes
// each image's size from its IHDR chunk. All numbers are written little-endian byte by byte, so
// the file is the same on every host. Images larger than 256 pixels, or files that are not PNG,
// are refused and no icon is written.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Image {
    std::string bytes;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

bool readPng(const char* path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    image.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Signature, then the IHDR chunk: length, "IHDR", width, height.
    if (image.bytes.size() < 24 || image.bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 ||
        image.bytes.compare(12, 4, "IHDR") != 0)
        return false;
    image.width = bigEndian(image.bytes, 16);
    image.height = bigEndian(image.bytes, 20);
    return image.width >= 1 && image.width <= 256 && image.height >= 1 && image.height <= 256;
}

void put(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: make_icon OUTPUT.ico PNG...\n", stderr);
        return 2;
    }
    std::vector<Image> images(static_cast<std::size_t>(argc - 2));
    for (int i = 2; i < argc; ++i) {
        if (!readPng(argv[i], images[static_cast<std::size_t>(i - 2)])) {
            std::fprintf(stderr, "make_icon: %s is not a PNG image of at most 256 x 256 pixels\n", argv[i]);
            return 1;
        }
    }

    // ICONDIR, then one ICONDIRENTRY per image, then the images themselves.
    std::string out;
    put(out, 0, 2);
    put(out, 1, 2); // an icon, not a cursor
    put(out, static_cast<std::uint32_t>(images.size()), 2);
    auto offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Image& image : images) {
        put(out, image.width % 256, 1); // 0 stands for 256
        put(out, image.height % 256, 1);
        put(out, 0, 1); // no palette
        put(out, 0, 1);
        put(out, 1, 2);  // colour planes
        put(out, 32, 2); // bits per pixel
        put(out, static_cast<std::uint32_t>(image.bytes.size()), 4);
        put(out, offset, 4);
        offset += static_cast<std::uint32_t>(image.bytes.size());
    }
    for (const Image& image : images)
        out += image.bytes;

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "make_icon: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
