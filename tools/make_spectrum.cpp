// make_spectrum.cpp: writes "Virodi.Color.dll", the colour picker's spectrum, as a 512 x 512 PNG.
// Run by the build (data/CMakeLists.txt): make_spectrum OUTPUT
//
// The picker reads the pixel under the crosshair and darkens it with its brightness slider, so the
// picture only has to hold every hue and every saturation at full value: hue runs across
// (red at the left edge, through yellow, green, cyan, blue and magenta, back towards red), and
// each column fades from the full colour in the top row to white in the bottom row.
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/Image.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

constexpr unsigned spectrumSide = 512;

// One channel of the fully saturated colour of hue h (in sixths of the circle, 0 <= h < 6), for
// the channel whose own hue sits at offset n (red 0, green 4, blue 2 sixths behind).
double hueChannel(double h, double n) {
    const double k = std::fmod(n + h, 6.0);
    return 1.0 - std::fmax(0.0, std::fmin(std::fmin(k, 4.0 - k), 1.0));
}

std::uint8_t toByte(double v) {
    return static_cast<std::uint8_t>(std::lround(std::fmin(1.0, std::fmax(0.0, v)) * 255.0));
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_spectrum OUTPUT\n");
        return 2;
    }
    sf::Image image = makeImage(spectrumSide, spectrumSide);
    for (unsigned y = 0; y < spectrumSide; ++y) {
        // Saturation 1 in the top row, 0 (white) in the bottom row.
        const double saturation = 1.0 - static_cast<double>(y) / (spectrumSide - 1);
        for (unsigned x = 0; x < spectrumSide; ++x) {
            const double h = 6.0 * static_cast<double>(x) / spectrumSide;
            const double r = hueChannel(h, 5.0), g = hueChannel(h, 3.0), b = hueChannel(h, 1.0);
            // Mixing towards white: full value, the missing channels rise as saturation falls.
            setPixelAt(image, x, y,
                       sf::Color(toByte(1.0 - saturation * (1.0 - r)), toByte(1.0 - saturation * (1.0 - g)),
                                 toByte(1.0 - saturation * (1.0 - b))));
        }
    }
    // SFML picks the format by the file name's ending, and the output ends in ".dll": write a
    // ".png" beside it and rename that.
    const std::string output = argv[1];
    const std::string png = output + ".png";
    std::error_code error;
    if (!image.saveToFile(png) || (std::filesystem::rename(png, output, error), error)) {
        std::fprintf(stderr, "make_spectrum: cannot write %s\n", output.c_str());
        return 1;
    }
    return 0;
}
