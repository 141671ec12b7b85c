// kit_textures_test.cpp: tinted textures: the tint rules, loading, copying, capturing a
// window's corner (drawn into the window or into its scene), the anchored draw calls and the
// window icon.
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/textures.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Opaque, and different from the four quadrant colours, so a pixel that still holds it shows that
// nothing was drawn there. Canvas and the window test both clear to it.
const sf::Color background(10, 20, 30, 255);

// A folder of its own for files the tests write, removed at the end.
struct ScratchFolder {
    std::filesystem::path path;
    ScratchFolder() {
        // The process id keeps test programs running at the same time out of each other's folder.
        // Two ScratchFolders alive in one process would share this path, and the first one
        // destroyed would delete the other's files, so a test holds one at a time.
        path = std::filesystem::temp_directory_path() / ("kit_textures_test_" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
    }
    ~ScratchFolder() { std::filesystem::remove_all(path); }
    // A copy would name the same folder, and its destructor would delete the files while the
    // original still needs them.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
};

// A w x h picture whose four quadrants differ, so orientation and anchors show.
sf::Image quadrants(unsigned w, unsigned h) {
    sf::Image image = makeImage(w, h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // The halves use whole-number division: a 6 x 4 picture turns right at x = 3 and lower
            // at y = 2. Red is top left, green top right, blue bottom left and yellow bottom
            // right, so a flip or a turn changes the colour found at every corner.
            const bool right = x >= w / 2, lower = y >= h / 2;
            setPixelAt(image, x, y,
                       right ? (lower ? sf::Color(255, 255, 0, 255) : sf::Color(0, 255, 0, 255))
                             : (lower ? sf::Color(0, 0, 255, 255) : sf::Color(255, 0, 0, 255)));
        }
    return image;
}

KitTexture quadrantTexture(unsigned w, unsigned h) {
    KitTexture texture;
    // EXPECT and not ASSERT, since a fatal GoogleTest assertion needs a function that returns
    // void.
    EXPECT_TRUE(texture.texture.loadFromImage(quadrants(w, h)));
    // A new KitTexture has an opaque black tint, which would multiply every pixel to black. White
    // leaves the picture's own colours.
    texture.tint = sf::Color(255, 255, 255, 255);
    return texture;
}

struct Canvas {
    sf::RenderTexture target;
    Canvas() {
        // A constructor cannot use ASSERT either, so a failed target is reported and the test goes
        // on.
        EXPECT_TRUE(createRenderTexture(target, 64, 64));
        target.clear(background);
    }
    sf::Image pixels() {
        // SFML makes what was drawn available in the texture when display() is called; without it
        // the copied image could miss the latest drawing.
        target.display();
        return target.getTexture().copyToImage();
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// Loading and copying

TEST(KitTexture, NewOneIsEmptyWithOpaqueBlackTint) {
    const KitTexture texture;
    EXPECT_EQ(texture.texture.getSize(), sf::Vector2u(0, 0));
    EXPECT_EQ(texture.tint, sf::Color(0, 0, 0, 255));
}

TEST(LoadTexture, SuccessSetsWhiteTintFailureKeepsIt) {
    ScratchFolder folder;
    const std::string file = (folder.path / "icon.png").string();
    ASSERT_TRUE(quadrants(6, 4).saveToFile(file));

    KitTexture texture;
    // This tint is neither the black of a new texture nor the white of a loaded one, so the check
    // after the failed load would notice either being written.
    texture.tint = sf::Color(1, 2, 3, 0);
    EXPECT_FALSE(loadTexture(texture, (folder.path / "missing.png").string()));
    EXPECT_EQ(texture.tint, sf::Color(1, 2, 3, 0));

    ASSERT_TRUE(loadTexture(texture, file));
    EXPECT_EQ(texture.tint, sf::Color(255, 255, 255, 255));
    EXPECT_EQ(texture.texture.getSize(), sf::Vector2u(6, 4));
    // (5, 3) is the last pixel of the 6 x 4 picture, in the yellow quadrant; a picture loaded
    // upside down would show green here.
    EXPECT_EQ(pixelAt(texture.texture.copyToImage(), 5, 3), sf::Color(255, 255, 0, 255));
}

TEST(CopyTexture, IndependentCopyWithTheTint) {
    KitTexture source = quadrantTexture(8, 6);
    source.tint = sf::Color(200, 100, 50, 25);
    KitTexture copy;
    ASSERT_TRUE(copyTexture(copy, source));
    EXPECT_EQ(copy.tint, sf::Color(200, 100, 50, 25));
    EXPECT_EQ(copy.texture.getSize(), sf::Vector2u(8, 6));

    sf::Image black = makeImage(8, 6, sf::Color::Black);
    // Overwrites the source's pixels after the copy. If the two shared their storage, the copy's
    // corners below would turn black instead of staying red and yellow.
    source.texture.update(black);
    const sf::Image copied = copy.texture.copyToImage();
    EXPECT_EQ(pixelAt(copied, 0, 0), sf::Color(255, 0, 0, 255));
    EXPECT_EQ(pixelAt(copied, 7, 5), sf::Color(255, 255, 0, 255));
}

TEST(CopyTexture, EmptySourceFailsAndLeavesTheDestination) {
    KitTexture destination = quadrantTexture(4, 4);
    destination.tint = sf::Color(5, 6, 7, 8);
    // The source is 0 x 0. The failure must come before anything is written, so the destination
    // keeps both its 4 x 4 picture and its tint.
    EXPECT_FALSE(copyTexture(destination, KitTexture{}));
    EXPECT_EQ(destination.texture.getSize(), sf::Vector2u(4, 4));
    EXPECT_EQ(destination.tint, sf::Color(5, 6, 7, 8));
}

// ---------------------------------------------------------------------------------------------
// Capturing the window

// What was drawn for the window, drawn into the window itself or, for a window with a scene,
// into the scene (upside down, so a capture that took it as it is would show it so).
TEST(CaptureWindow, TakesTheTopLeftCornerOfTheContents) {
    for (const bool scene : {false, true}) {
        SCOPED_TRACE(scene ? "a window with a scene" : "a window");
        sf::RenderWindow window;
        if (scene) {
            createSceneWindow(window, 320, 200, "capture", sf::Style::None, 4);
            ASSERT_TRUE(hasScene(window));
        } else {
            window.create(videoMode(320, 200), "capture");
        }
        ASSERT_EQ(window.getSize(), sf::Vector2u(320, 200));
        sf::RenderTarget& target = drawingTarget(window);
        target.clear(background);
        // Red over the top 25 rows of the corner, blue below, green just outside it.
        sf::RectangleShape band(sf::Vector2f(100, 25));
        band.setFillColor(sf::Color::Red);
        target.draw(band);
        band.setPosition({0, 25});
        band.setFillColor(sf::Color::Blue);
        target.draw(band);
        sf::RectangleShape outside(sf::Vector2f(220, 200));
        outside.setPosition({100, 0});
        outside.setFillColor(sf::Color::Green);
        target.draw(outside);

        KitTexture texture;
        texture.tint = sf::Color(0, 0, 0, 0);
        ASSERT_TRUE(captureWindow(window, texture, 100, 50));
        EXPECT_EQ(texture.tint, sf::Color(255, 255, 255, 255));
        ASSERT_EQ(texture.texture.getSize(), sf::Vector2u(100, 50));
        const sf::Image corner = texture.texture.copyToImage();
        EXPECT_EQ(pixelAt(corner, 0, 0), sf::Color::Red);
        EXPECT_EQ(pixelAt(corner, 99, 24), sf::Color::Red);
        EXPECT_EQ(pixelAt(corner, 0, 25), sf::Color::Blue);
        EXPECT_EQ(pixelAt(corner, 99, 49), sf::Color::Blue);

        // Limits beyond the window take the whole window, copied without a read-back.
        ASSERT_TRUE(captureWindow(window, texture, 5000, 5000));
        ASSERT_EQ(texture.texture.getSize(), sf::Vector2u(320, 200));
        const sf::Image whole = texture.texture.copyToImage();
        EXPECT_EQ(pixelAt(whole, 0, 0), sf::Color::Red);
        EXPECT_EQ(pixelAt(whole, 319, 0), sf::Color::Green);
        EXPECT_EQ(pixelAt(whole, 50, 199), background);
        sf::Image image;
        ASSERT_TRUE(captureWindowImage(window, image, 5000, 5000));
        EXPECT_EQ(pixelAt(image, 0, 0), sf::Color::Red);
        EXPECT_EQ(pixelAt(image, 50, 199), background);

        EXPECT_FALSE(captureWindow(window, texture, 0, 50));
        EXPECT_FALSE(captureWindow(window, texture, 100, -1));
        closeScene();
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing

TEST(DrawTexture, TintAlphaZeroOrEmptyTextureDrawsNothing) {
    Canvas canvas;
    KitTexture hidden = quadrantTexture(16, 16);
    hidden.tint = sf::Color(255, 255, 255, 0);
    drawTexture(hidden, 0, 0, canvas.target, 0, 0);
    drawTextureScaled(hidden, 0, 0, 2, 2, canvas.target, 0, 0);
    drawTextureRotated(hidden, 32, 32, 45, 2, 2, canvas.target, 0.5f, 0.5f);
    KitTexture empty;
    // With an opaque white tint, the empty texture is the one reason left for drawing nothing.
    empty.tint = sf::Color::White;
    drawTexture(empty, 0, 0, canvas.target, 0, 0);
    const sf::Image pixels = canvas.pixels();
    for (unsigned y = 0; y < 64; ++y)
        for (unsigned x = 0; x < 64; ++x)
            ASSERT_EQ(pixelAt(pixels, x, y), background) << x << "," << y;
}

TEST(DrawTexture, AnchorIsAFractionOfTheUnscaledSize) {
    struct Case {
        float anchorX, anchorY;
        unsigned left, top; // where the 16x16 picture's top-left lands for a point at (32, 32)
    };
    // The corner is the point less the anchor times 16: for 0.5 it is 32 - 8 = 24, for 1 it is 32
    // - 16 = 16.
    const Case cases[] = {{0, 0, 32, 32}, {0.5f, 0.5f, 24, 24}, {1, 1, 16, 16}, {1, 0, 16, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "anchor " << c.anchorX << "," << c.anchorY);
        Canvas canvas;
        drawTexture(quadrantTexture(16, 16), 32, 32, canvas.target, c.anchorX, c.anchorY);
        const sf::Image pixels = canvas.pixels();
        EXPECT_EQ(pixelAt(pixels, c.left, c.top), sf::Color(255, 0, 0, 255));
        EXPECT_EQ(pixelAt(pixels, c.left + 15, c.top + 15), sf::Color(255, 255, 0, 255));
        // The smallest corner in the table is 16, so subtracting one from the unsigned value
        // cannot wrap.
        EXPECT_EQ(pixelAt(pixels, c.left - 1, c.top), background);
        EXPECT_EQ(pixelAt(pixels, c.left + 16, c.top + 15), background);
    }
}

TEST(DrawTexture, TintMultipliesColourAndAlpha) {
    Canvas canvas;
    KitTexture texture = quadrantTexture(16, 16);
    // Alpha 128 gives red 255 * 128/255 + 10 * 127/255, about 133, against an expected 132; the
    // margin of 2 absorbs rounding.
    texture.tint = sf::Color(255, 255, 255, 128);
    drawTexture(texture, 0, 0, canvas.target, 0, 0);
    texture.tint = sf::Color(0, 255, 255, 255);
    drawTexture(texture, 32, 0, canvas.target, 0, 0);
    const sf::Image pixels = canvas.pixels();
    // Half of red over the background.
    const sf::Color blended = pixelAt(pixels, 2, 2);
    EXPECT_NEAR(blended.r, (255 + 10) / 2, 2);
    EXPECT_NEAR(blended.g, 20 / 2, 2);
    // Yellow with its red taken away is green.
    EXPECT_EQ(pixelAt(pixels, 32 + 12, 12), sf::Color(0, 255, 0, 255));
}

TEST(DrawTexture, ScaledAndRotatedFormsTurnAboutTheAnchor) {
    Canvas scaled;
    // Twice as wide about its centre, the picture covers x from 32 - 16 = 16 to 47, while y stays
    // 24 to 39. The checks take both end corners and the pixels just outside.
    drawTextureScaled(quadrantTexture(16, 16), 32, 32, 2, 1, scaled.target, 0.5f, 0.5f);
    const sf::Image stretched = scaled.pixels();
    EXPECT_EQ(pixelAt(stretched, 16, 24), sf::Color(255, 0, 0, 255));
    EXPECT_EQ(pixelAt(stretched, 47, 39), sf::Color(255, 255, 0, 255));
    EXPECT_EQ(pixelAt(stretched, 15, 24), background);
    EXPECT_EQ(pixelAt(stretched, 16, 23), background);

    // A quarter turn clockwise about the centre brings the red top-left quadrant to the top right.
    Canvas rotated;
    drawTextureRotated(quadrantTexture(16, 16), 32, 32, 90, 1, 1, rotated.target, 0.5f, 0.5f);
    const sf::Image turned = rotated.pixels();
    // The samples sit 4 pixels from the centre on each axis, in the middle of a quadrant and clear
    // of its edges. With y pointing down, a clockwise quarter turn takes offset (-4, -4) to (4,
    // -4), so red lands at (36, 28).
    EXPECT_EQ(pixelAt(turned, 36, 28), sf::Color(255, 0, 0, 255));
    EXPECT_EQ(pixelAt(turned, 28, 28), sf::Color(0, 0, 255, 255));
    EXPECT_EQ(pixelAt(turned, 36, 36), sf::Color(0, 255, 0, 255));
    EXPECT_EQ(pixelAt(turned, 28, 36), sf::Color(255, 255, 0, 255));
}

// ---------------------------------------------------------------------------------------------
// Window icon

TEST(SetWindowIconFromFile, LoadsOrReportsFailure) {
    ScratchFolder folder;
    const std::string file = (folder.path / "icon.png").string();
    ASSERT_TRUE(quadrants(32, 32).saveToFile(file));
    sf::RenderWindow window(videoMode(64, 64), "icon");
    EXPECT_TRUE(setWindowIconFromFile(window, file));
    EXPECT_FALSE(setWindowIconFromFile(window, (folder.path / "missing.png").string()));
}
