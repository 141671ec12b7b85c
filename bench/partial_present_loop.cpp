// partial_present_loop.cpp: what a pen's frame costs the software renderer when only the pen's
// part of a full-screen window is drawn and shown, against whole frames, at antialiasing 4 and 0.
//
// Each frame draws a full-screen picture and a pen's dot, as the board does while writing, in one
// of three ways: the whole window, presented by a swap; only a 64 x 64 part of the window (a
// scissor) shown through Mesa's copy of a part of the back buffer; or, with a window that does
// not multisample, the part drawn into a multisampled framebuffer of its own and resolved into
// the window for that part alone before the copy. Printed: the CPU time of all the process's
// threads per frame and the wall time per frame beside the 16 ms pause between frames.
// Usage: DISPLAY=... build/bench/partial_present_loop (bench/private_x_server.sh gives a server)
#include "bench/process_time.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/window.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/OpenGL.hpp>
#include <SFML/System/Sleep.hpp>
#include <SFML/Window/Context.hpp>

#include <chrono>
#include <cstdio>
#include <optional>

namespace {

enum class Way { WholeFrames, PartShown, PartResolved };

constexpr int width = 1920;
constexpr int height = 1080;
constexpr int part = 64;
constexpr int frames = 300;

// The framebuffer calls of OpenGL 3, which the system's OpenGL library need not export.
using GenFramebuffers = void (*)(GLsizei, GLuint*);
using BindFramebuffer = void (*)(GLenum, GLuint);
using RenderbufferStorageMultisample = void (*)(GLenum, GLsizei, GLenum, GLsizei, GLsizei);
using FramebufferRenderbuffer = void (*)(GLenum, GLenum, GLenum, GLuint);
using BlitFramebuffer = void (*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLbitfield, GLenum);

template <typename Function>
Function glFunction(const char* name) {
    return reinterpret_cast<Function>(sf::Context::getFunction(name));
}

constexpr GLenum framebuffer = 0x8D40;
constexpr GLenum readFramebuffer = 0x8CA8;
constexpr GLenum drawFramebuffer = 0x8CA9;
constexpr GLenum renderbuffer = 0x8D41;
constexpr GLenum colourAttachment = 0x8CE0;

void measure(int antialiasing, Way way) {
    sf::RenderWindow window;
    const int windowLevel = way == Way::PartResolved ? 0 : antialiasing;
    createKitWindow(window, width, height, "partial present", sf::Style::None,
                    contextSettingsWithAntialiasing(windowLevel));
    if (!window.setActive(true)) return;
    GLuint scene = 0;
    const auto bind = glFunction<BindFramebuffer>("glBindFramebuffer");
    const auto blit = glFunction<BlitFramebuffer>("glBlitFramebuffer");
    if (way == Way::PartResolved) {
        GLuint colour = 0;
        glFunction<GenFramebuffers>("glGenFramebuffers")(1, &scene);
        bind(framebuffer, scene);
        glFunction<GenFramebuffers>("glGenRenderbuffers")(1, &colour);
        glFunction<BindFramebuffer>("glBindRenderbuffer")(renderbuffer, colour);
        glFunction<RenderbufferStorageMultisample>("glRenderbufferStorageMultisample")(
            renderbuffer, antialiasing, GL_RGBA8, width, height);
        glFunction<FramebufferRenderbuffer>("glFramebufferRenderbuffer")(framebuffer, colourAttachment,
                                                                         renderbuffer, colour);
    }
    sf::RectangleShape picture(sf::Vector2f(static_cast<float>(width), static_cast<float>(height)));
    picture.setFillColor(sf::Color(30, 30, 30, 255));
    sf::CircleShape dot(6.0f);
    dot.setFillColor(sf::Color::White);
    window.draw(picture);
    window.display();
    window.draw(picture);
    double cpuStart = 0.0;
    auto wallStart = std::chrono::steady_clock::now();
    for (int frame = -30; frame < frames; ++frame) {
        if (frame == 0) {
            cpuStart = processSeconds();
            wallStart = std::chrono::steady_clock::now();
        }
        const int x = 200 + (frame * 4 + 120) % 1400;
        const int y = 300 + (frame + 30) % 50;
        dot.setPosition({static_cast<float>(x), static_cast<float>(y)});
        if (way == Way::WholeFrames) {
            window.clear(sf::Color(30, 30, 30, 255));
            window.draw(picture);
            window.draw(dot);
            window.display();
        } else {
            const sf::IntRect area({x - 20, y - 20}, {part, part});
            limitDrawingTo(window, area);
            window.draw(picture);
            window.draw(dot);
            limitDrawingTo(window, std::nullopt);
            const int bottom = height - (y - 20) - part;
            if (way == Way::PartResolved) {
                bind(readFramebuffer, scene);
                bind(drawFramebuffer, 0);
                blit(x - 20, bottom, x - 20 + part, bottom + part, x - 20, bottom, x - 20 + part,
                     bottom + part, GL_COLOR_BUFFER_BIT, GL_NEAREST);
                bind(framebuffer, scene);
            }
            if (!showWindowArea(window, area)) {
                std::printf("antialiasing %d: the system shows no part of a window\n", antialiasing);
                return;
            }
        }
        sf::sleep(sf::milliseconds(16));
    }
    const double cpu = processSeconds() - cpuStart;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const char* name = way == Way::WholeFrames ? "whole frames, swapped"
                       : way == Way::PartShown
                           ? "the pen's part drawn and shown"
                           : "the part drawn multisampled off screen, resolved alone and shown";
    std::printf("antialiasing %d, %s: %.2f core-ms a frame, %.2f ms a frame beside the pause\n", antialiasing,
                name, 1000.0 * cpu / frames, 1000.0 * wall / frames - 16.0);
}

} // namespace

int main() {
    for (const int antialiasing : {4, 0}) {
        measure(antialiasing, Way::WholeFrames);
        measure(antialiasing, Way::PartShown);
        if (antialiasing > 0) measure(antialiasing, Way::PartResolved);
    }
}
