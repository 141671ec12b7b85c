// screen_text.cpp: texts read off the screen by the correlation of their glyphs' coverage.
#include "tests/e2e/screen_text.hpp"

#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"
#include "tests/support/xvfb.hpp"

#include <SFML/Graphics/RenderTexture.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

// How much of each pixel a text's glyphs cover, 0 to 1, row by row.
struct Coverage {
    int w = 0;
    int h = 0;
    std::vector<double> values;
    double at(int x, int y) const { return values[static_cast<std::size_t>(y * w + x)]; }
};

// The text drawn by the kit in the installation's font, cut to its glyphs.
Coverage renderedText(const std::filesystem::path& installation, const std::string& text, unsigned size,
                      TextAlign alignX) {
    static bool serverStarted = false;
    if (!serverStarted) {
        // The references are drawn on an X server of this process, apart from the desktop's.
        usePrivateXServer(640, 480);
        serverStarted = true;
    }
    EXPECT_TRUE(openUiFont(installation / "Fonter.dll"));
    constexpr unsigned width = 600;
    constexpr unsigned height = 120;
    sf::RenderTexture target;
    EXPECT_TRUE(createRenderTexture(target, width, height));
    target.clear(sf::Color::Black);
    // Anchored as the board anchors it, at a whole pixel too, so its glyphs fall on the pixel
    // grid the same way.
    setTextAlign(alignX, TextAlign::Center);
    setTextColorAndSize(sf::Color::White, size);
    drawText(alignX == TextAlign::Left ? 10.0f : 300.0f, 60.0f, text, target);
    target.display();
    const sf::Image image = target.getTexture().copyToImage();
    int left = width, top = height, right = -1, bottom = -1;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; ++x)
            if (pixelAt(image, x, y).r > 0) {
                left = std::min(left, static_cast<int>(x));
                right = std::max(right, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                bottom = std::max(bottom, static_cast<int>(y));
            }
    Coverage glyphs;
    if (right < 0) return glyphs;
    glyphs.w = right - left + 1;
    glyphs.h = bottom - top + 1;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x)
            glyphs.values.push_back(pixelAt(image, static_cast<unsigned>(x), static_cast<unsigned>(y)).r /
                                    255.0);
    return glyphs;
}

} // namespace

double textScore(const Desktop& desktop, const std::string& text, unsigned size, TextAlign alignX, Rgb colour,
                 Rgb background, int x, int y, int w, int h) {
    const Coverage glyphs = renderedText(desktop.installation, text, size, alignX);
    if (glyphs.w == 0 || glyphs.w > w || glyphs.h > h) return 0.0;
    // Each screen pixel's place between the background (0) and the text colour (1).
    const std::vector<Rgb> area = screenArea(desktop, x, y, w, h);
    const double dr = colour.r - background.r, dg = colour.g - background.g, db = colour.b - background.b;
    const double span = dr * dr + dg * dg + db * db;
    std::vector<double> shown;
    for (const Rgb& p : area) {
        const double t =
            ((p.r - background.r) * dr + (p.g - background.g) * dg + (p.b - background.b) * db) / span;
        shown.push_back(std::clamp(t, 0.0, 1.0));
    }
    const double n = static_cast<double>(glyphs.values.size());
    double glyphMean = 0.0;
    for (const double v : glyphs.values)
        glyphMean += v / n;
    double best = 0.0;
    for (int dy = 0; dy + glyphs.h <= h; ++dy)
        for (int dx = 0; dx + glyphs.w <= w; ++dx) {
            double shownMean = 0.0;
            for (int row = 0; row < glyphs.h; ++row)
                for (int column = 0; column < glyphs.w; ++column)
                    shownMean += shown[static_cast<std::size_t>((dy + row) * w + dx + column)] / n;
            double product = 0.0, glyphSquares = 0.0, shownSquares = 0.0;
            for (int row = 0; row < glyphs.h; ++row)
                for (int column = 0; column < glyphs.w; ++column) {
                    const double a = glyphs.at(column, row) - glyphMean;
                    const double b =
                        shown[static_cast<std::size_t>((dy + row) * w + dx + column)] - shownMean;
                    product += a * b;
                    glyphSquares += a * a;
                    shownSquares += b * b;
                }
            if (glyphSquares > 0.0 && shownSquares > 0.0)
                best = std::max(best, product / std::sqrt(glyphSquares * shownSquares));
        }
    return best;
}
