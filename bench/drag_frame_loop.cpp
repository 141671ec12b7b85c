// drag_frame_loop.cpp: what each step of a frame that moves a full-screen picture costs the
// software renderer, through the board window's scene (kit/scene.hpp) at antialiasing 4: the
// picture drawn into the scene's samples, a whole resolve, a whole present, the plain copies
// of a picture into the frame and out of it, a present of a frame copied into (the floor of one
// full-window update), and the picture drawn into a part of the scene. Each way runs its steps
// and a present once a frame; printed: the CPU time of all the process's threads per frame,
// and the same less the present alone.
// Usage: DISPLAY=... build/bench/drag_frame_loop (bench/private_x_server.sh gives a server)
#include "kit/scene.hpp"
#include "bench/process_time.hpp"
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Sprite.hpp>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int frames = 200;

struct Way {
    const char* name;
    std::function<void(int)> steps;
    // Swapped without the present's resolve and copy into the window.
    bool swapOnly = false;
};

} // namespace

int main() {
    sf::RenderWindow window;
    createSceneWindow(window, width, height, "drag frame", sf::Style::None, 4);
    if (!hasScene(window)) {
        std::puts("the graphics make no scene here");
        return 1;
    }
    sf::RenderTarget& scene = drawingTarget(window);
    // A picture of the board: its colour and some ink, upright as the frame's copies hold it.
    scene.clear(sf::Color(30, 30, 30));
    for (int k = 0; k < 400; ++k) {
        sf::RectangleShape ink(sf::Vector2f(40.0f, 3.0f));
        ink.setPosition({static_cast<float>((k * 97) % width), static_cast<float>((k * 53) % height)});
        setRotationDegrees(ink, static_cast<float>(k * 7));
        scene.draw(ink);
    }
    sf::Texture picture;
    sf::Texture resolvedOnce;
    if (!copyScene(window, resolvedOnce) || !copyFrame(window, picture)) return 1;
    sf::Texture kept;
    if (!copyFrame(window, kept)) return 1;
    const sf::IntRect whole({0, 0}, {width, height});
    // The bottom eighth of the screen, about what the board's panels cover.
    const sf::IntRect panels({0, height * 7 / 8}, {width, height / 8});
    auto drawPicture = [&](const sf::IntRect& area) {
        limitDrawingTo(scene, area);
        sf::Sprite sprite(picture);
        scene.draw(sprite, sf::RenderStates(sf::BlendNone));
        limitDrawingTo(scene, std::nullopt);
    };
    const std::vector<Way> ways = {
        {"present alone", [](int) {}},
        {"swap alone", [](int) {}, true},
        {"the picture drawn into the scene whole", [&](int) { drawPicture(whole); }},
        {"a whole resolve and copy (copyScene)", [&](int) { copyScene(window, kept); }},
        {"the picture copied into the frame",
         [&](int frame) {
             copyIntoFrame(window, picture, {frame % 7, frame % 5});
         }},
        {"the picture copied in, the frame copied out",
         [&](int frame) {
             copyIntoFrame(window, picture, {frame % 7, frame % 5});
             copyFrame(window, kept);
         }},
        {"copied in, the panels' eighth drawn and resolved",
         [&](int frame) {
             copyIntoFrame(window, picture, {frame % 7, frame % 5});
             drawPicture(panels);
             resolveAtPresent(window, {panels});
         }},
    };
    double present = 0.0;
    for (const Way& way : ways) {
        for (int frame = -20; frame < frames; ++frame) {
            if (frame == 0) present = processSeconds();
            way.steps(frame);
            if (way.swapOnly)
                window.display();
            else
                presentFrame(window);
        }
        const double perFrame = 1000.0 * (processSeconds() - present) / frames;
        static double alone = perFrame;
        std::printf("%-52s %7.2f core-ms a frame, %7.2f beyond the present alone\n", way.name, perFrame,
                    perFrame - alone);
    }
    closeScene();
}
