// kit_scene_test.cpp: the board window's scene: where the smoothing goes for each setting, the
// scene following the window's size (and keeping its own while held), a part of a frame
// resolved into the window while the rest of the window keeps the frame before, and a frame
// copied into from a picture. Whole frames and the pen's parts against the multisampled window
// are compared in canvas_drawing_test.
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

namespace {

// The window's back buffer, which a copy of a part to the screen keeps.
sf::Image backBuffer(sf::RenderWindow& window) {
    sf::Texture texture;
    EXPECT_TRUE(createTexture(texture, window.getSize().x, window.getSize().y));
    texture.update(window);
    return texture.copyToImage();
}

} // namespace

TEST(SceneWindow, TheSmoothingGoesIntoTheSceneWhereTheGraphicsTakeOne) {
    struct Case {
        int antialiasing;
        bool scene;
        unsigned drawnLevel;
    };
    // A setting beyond what the graphics take gets their most, as the window's own multisampling
    // would; none, or a negative one, leaves the window as it is.
    const unsigned most = maximumRenderTextureAntialiasing();
    for (const Case& c :
         {Case{4, true, 4}, Case{32, true, std::min(32u, most)}, Case{0, false, 0}, Case{-3, false, 0}}) {
        const std::string name = "antialiasing " + std::to_string(c.antialiasing);
        sf::RenderWindow window;
        createSceneWindow(window, 200, 100, "scene", sf::Style::None, c.antialiasing);
        ASSERT_TRUE(window.isOpen()) << name;
        EXPECT_EQ(hasScene(window), c.scene) << name;
        EXPECT_EQ(antialiasingLevel(window.getSettings()), 0u) << name;
        EXPECT_EQ(drawingAntialiasing(window), c.drawnLevel) << name;
        EXPECT_EQ(&drawingTarget(window) == &window, !c.scene) << name;
        closeScene();
    }
}

// The scene made ahead at the size the held window grows to, a texture a call, is the one its
// frames draw into at that size: what was drawn into it ahead is still there.
TEST(SceneWindow, ASceneMadeAheadIsTheOneTheWindowDrawsIntoAtThatSize) {
    sf::RenderWindow window;
    createSceneWindow(window, 200, 100, "scene", sf::Style::None, 4);
    ASSERT_TRUE(hasScene(window));
    sf::RenderTarget& target = drawingTarget(window);
    EXPECT_EQ(heldScene(window), nullptr);
    holdScene(window, true);
    EXPECT_FALSE(makeSceneAhead(window, {240, 150}));
    EXPECT_TRUE(makeSceneAhead(window, {240, 150}));
    EXPECT_TRUE(makeSceneAhead(window, {240, 150}));
    sf::RenderTarget* ahead = heldScene(window);
    ASSERT_EQ(ahead, &target);
    EXPECT_EQ(ahead->getSize(), sf::Vector2u(240, 150));
    ahead->clear(sf::Color::Green);
    window.setSize({240, 150});
    holdScene(window, false);
    EXPECT_EQ(&drawingTarget(window), &target);
    const std::optional<sf::Image> drawn = sceneImage(window);
    ASSERT_TRUE(drawn.has_value());
    EXPECT_EQ(pixelAt(*drawn, 230, 140), sf::Color::Green);
    closeScene();

    // A window without a scene has none to make.
    createSceneWindow(window, 200, 100, "scene", sf::Style::None, 0);
    EXPECT_TRUE(makeSceneAhead(window, {240, 150}));
    EXPECT_EQ(heldScene(window), nullptr);
    closeScene();
}

TEST(SceneWindow, TheSceneFollowsTheWindowsSizeAndIsShownInParts) {
    sf::RenderWindow window;
    createSceneWindow(window, 200, 100, "scene", sf::Style::None, 4);
    ASSERT_TRUE(hasScene(window));
    sf::RenderTarget& target = drawingTarget(window);
    EXPECT_EQ(target.getSize(), sf::Vector2u(200, 100));
    target.clear(sf::Color::Blue);
    presentFrame(window);

    // Held, the window draws its frames itself and the scene keeps its size, whatever sizes the
    // window takes meanwhile.
    holdScene(window, true);
    window.setSize({180, 90});
    fitSceneToWindow(window);
    EXPECT_EQ(&drawingTarget(window), &window);
    EXPECT_EQ(drawingAntialiasing(window), 4u);
    EXPECT_EQ(target.getSize(), sf::Vector2u(200, 100));
    holdScene(window, false);

    // A new size makes the scene anew in the same object, so a screen that holds it draws on.
    window.setSize({160, 120});
    fitSceneToWindow(window);
    EXPECT_EQ(&drawingTarget(window), &target);
    EXPECT_EQ(target.getSize(), sf::Vector2u(160, 120));

    // A whole frame, then one that changes only a part: the part's rectangle, drawn under the
    // limit as the main loop draws its pen's part, reaches the screen and nothing beyond it.
    target.clear(sf::Color::Blue);
    const sf::IntRect whole({0, 0}, {160, 120});
    if (!presentFrameArea(window, whole)) {
        closeScene();
        GTEST_SKIP() << "this system shows no part of a window: its frames are shown whole";
    }
    const sf::IntRect part({20, 10}, {40, 30});
    limitDrawingTo(target, part);
    target.clear(sf::Color::Red);
    limitDrawingTo(target, std::nullopt);
    sf::RectangleShape beyond(sf::Vector2f(20, 20));
    beyond.setPosition({100, 80});
    beyond.setFillColor(sf::Color::Green);
    target.draw(beyond);
    ASSERT_TRUE(presentFrameArea(window, part));
    const sf::Image shown = backBuffer(window);
    EXPECT_EQ(pixelAt(shown, 20, 10), sf::Color::Red);
    EXPECT_EQ(pixelAt(shown, 59, 39), sf::Color::Red);
    EXPECT_EQ(pixelAt(shown, 60, 39), sf::Color::Blue);
    EXPECT_EQ(pixelAt(shown, 19, 10), sf::Color::Blue);
    EXPECT_EQ(pixelAt(shown, 20, 40), sf::Color::Blue);
    EXPECT_EQ(pixelAt(shown, 110, 90), sf::Color::Blue);
    // The next whole frame shows what the scene holds.
    ASSERT_TRUE(presentFrameArea(window, whole));
    EXPECT_EQ(pixelAt(backBuffer(window), 110, 90), sf::Color::Green);
    closeScene();
}

// A frame copied into from a picture shows the picture moved, by plain copies, and resolves only
// the areas it names out of the scene's samples; copyFrame hands the frame back as a picture,
// which copies in again as it was.
TEST(SceneWindow, AFrameCopiedIntoShowsThePictureMovedAndTheAreasDrawnIntoTheScene) {
    sf::RenderWindow window;
    createSceneWindow(window, 200, 100, "scene", sf::Style::None, 4);
    ASSERT_TRUE(hasScene(window));
    sf::RenderTarget& target = drawingTarget(window);
    // A picture: blue, with a red square at (10, 10).
    target.clear(sf::Color::Blue);
    sf::RectangleShape square(sf::Vector2f(20, 20));
    square.setPosition({10, 10});
    square.setFillColor(sf::Color::Red);
    target.draw(square);
    ASSERT_TRUE(resolveSceneAreas(window, {sf::IntRect({0, 0}, {200, 100})}));
    sf::Texture picture;
    ASSERT_TRUE(copyFrame(window, picture));
    EXPECT_EQ(pixelAt(picture.copyToImage(), 15, 15), sf::Color::Red);
    EXPECT_EQ(pixelAt(picture.copyToImage(), 50, 50), sf::Color::Blue);

    // The scene's samples turn green; the frame copied in, moved by (30, 20), resolves only the
    // strip it names.
    target.clear(sf::Color::Green);
    ASSERT_TRUE(copyIntoFrame(window, picture, {30, 20}));
    resolveAtPresent(window, {sf::IntRect({0, 0}, {30, 100})});
    presentFrame(window);
    sf::Texture shown;
    ASSERT_TRUE(copyFrame(window, shown));
    const sf::Image frame = shown.copyToImage();
    EXPECT_EQ(pixelAt(frame, 45, 35), sf::Color::Red);
    EXPECT_EQ(pixelAt(frame, 35, 25), sf::Color::Blue);
    EXPECT_EQ(pixelAt(frame, 100, 50), sf::Color::Blue);
    EXPECT_EQ(pixelAt(frame, 5, 50), sf::Color::Green);
    EXPECT_EQ(pixelAt(frame, 29, 99), sf::Color::Green);

    // A frame not copied into is resolved whole again (straight into the window when shown).
    presentFrame(window);
    const std::optional<sf::Image> scene = sceneImage(window);
    ASSERT_TRUE(scene);
    EXPECT_EQ(pixelAt(*scene, 100, 50), sf::Color::Green);
    // A picture of another size is refused.
    sf::Texture small;
    ASSERT_TRUE(createTexture(small, 20, 10));
    EXPECT_FALSE(copyIntoFrame(window, small, {0, 0}));
    closeScene();
}
