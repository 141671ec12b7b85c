// sfml_compat.hpp: the SFML calls whose form differs between SFML 2.5 and SFML 3, each written
// once behind the one version check of the tree.
//
// The kit uses all of it; tests, tools and benchmarks use the image, pixel, texture and window
// helpers, so that nothing outside the kit names a form that only one SFML version accepts.
// Everything else is written in the one form that both versions take (see CONTRIBUTING.md).
#pragma once

#include <SFML/Config.hpp>
#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Graphics/Transformable.hpp>
#include <SFML/Window/Context.hpp>
#include <SFML/Window/ContextSettings.hpp>
#include <SFML/Window/VideoMode.hpp>
#include <SFML/Window/WindowHandle.hpp>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#if SFML_VERSION_MAJOR >= 3
#include <SFML/System/Angle.hpp>
#else
#include <SFML/OpenGL.hpp>
#endif

// ---------------------------------------------------------------------------------------------
// Rectangles: SFML 3 keeps a position and a size instead of four numbers. Both versions build
// one from two vectors, sf::FloatRect({x, y}, {w, h}).
// ---------------------------------------------------------------------------------------------

template <typename T>
sf::Vector2<T> rectPosition(const sf::Rect<T>& rect) {
#if SFML_VERSION_MAJOR >= 3
    return rect.position;
#else
    return {rect.left, rect.top};
#endif
}

template <typename T>
sf::Vector2<T> rectSize(const sf::Rect<T>& rect) {
#if SFML_VERSION_MAJOR >= 3
    return rect.size;
#else
    return {rect.width, rect.height};
#endif
}

// ---------------------------------------------------------------------------------------------
// Transforms: SFML 3 turns by an sf::Angle, SFML 2.5 by degrees.
// ---------------------------------------------------------------------------------------------

inline void setRotationDegrees(sf::Transformable& transformable, float degrees) {
#if SFML_VERSION_MAJOR >= 3
    transformable.setRotation(sf::degrees(degrees));
#else
    transformable.setRotation(degrees);
#endif
}

// ---------------------------------------------------------------------------------------------
// Images and pixels
// ---------------------------------------------------------------------------------------------

inline sf::Image makeImage(unsigned width, unsigned height, sf::Color fill = sf::Color::Black) {
#if SFML_VERSION_MAJOR >= 3
    return sf::Image({width, height}, fill);
#else
    sf::Image image;
    image.create(width, height, fill);
    return image;
#endif
}

// From RGBA bytes, rows top to bottom, no padding.
inline sf::Image makeImage(unsigned width, unsigned height, const std::uint8_t* pixels) {
#if SFML_VERSION_MAJOR >= 3
    return sf::Image({width, height}, pixels);
#else
    sf::Image image;
    image.create(width, height, pixels);
    return image;
#endif
}

inline sf::Color pixelAt(const sf::Image& image, unsigned x, unsigned y) {
#if SFML_VERSION_MAJOR >= 3
    return image.getPixel({x, y});
#else
    return image.getPixel(x, y);
#endif
}

inline void setPixelAt(sf::Image& image, unsigned x, unsigned y, sf::Color color) {
#if SFML_VERSION_MAJOR >= 3
    image.setPixel({x, y}, color);
#else
    image.setPixel(x, y, color);
#endif
}

// Copies the area of the source to the top-left corner of the destination.
inline bool copyImageArea(sf::Image& destination, const sf::Image& source, const sf::IntRect& area,
                          bool applyAlpha) {
#if SFML_VERSION_MAJOR >= 3
    return destination.copy(source, {0, 0}, area, applyAlpha);
#else
    destination.copy(source, 0, 0, area, applyAlpha);
    return true;
#endif
}

// ---------------------------------------------------------------------------------------------
// Textures and render textures: SFML 3 resizes where SFML 2.5 creates.
// ---------------------------------------------------------------------------------------------

inline bool createTexture(sf::Texture& texture, unsigned width, unsigned height) {
#if SFML_VERSION_MAJOR >= 3
    return texture.resize({width, height});
#else
    return texture.create(width, height);
#endif
}

inline bool createRenderTexture(sf::RenderTexture& texture, unsigned width, unsigned height,
                                const sf::ContextSettings& settings = sf::ContextSettings()) {
#if SFML_VERSION_MAJOR >= 3
    return texture.resize({width, height}, settings);
#else
    return texture.create(width, height, settings);
#endif
}

// The most samples a render texture of this system's graphics takes.
inline unsigned maximumRenderTextureAntialiasing() {
#if SFML_VERSION_MAJOR >= 3
    return sf::RenderTexture::getMaximumAntiAliasingLevel();
#else
    return sf::RenderTexture::getMaximumAntialiasingLevel();
#endif
}

// The whole file, without sRGB conversion.
inline bool loadTextureFile(sf::Texture& texture, const std::filesystem::path& path) {
#if SFML_VERSION_MAJOR >= 3
    return texture.loadFromFile(path, false);
#else
    texture.setSrgb(false);
    return texture.loadFromFile(path.string());
#endif
}

// ---------------------------------------------------------------------------------------------
// Fonts and text: SFML 3 opens fonts and has no text without a font.
// ---------------------------------------------------------------------------------------------

// The font reads its glyphs from `bytes` as long as it is open: they must outlive it.
inline bool openFontBytes(sf::Font& font, const std::vector<char>& bytes) {
#if SFML_VERSION_MAJOR >= 3
    return font.openFromMemory(bytes.data(), bytes.size());
#else
    return font.loadFromMemory(bytes.data(), bytes.size());
#endif
}

inline sf::Text makeText(const sf::Font& font, unsigned characterSize) {
#if SFML_VERSION_MAJOR >= 3
    return sf::Text(font, sf::String(), characterSize);
#else
    return sf::Text(sf::String(), font, characterSize);
#endif
}

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------

inline sf::VideoMode videoMode(unsigned width, unsigned height, unsigned bitsPerPixel = 32) {
#if SFML_VERSION_MAJOR >= 3
    return sf::VideoMode({width, height}, bitsPerPixel);
#else
    return sf::VideoMode(width, height, bitsPerPixel);
#endif
}

// A window in the windowed state; the style is a set of sf::Style flags.
inline void createWindow(sf::Window& window, const sf::VideoMode& mode, const sf::String& title,
                         std::uint32_t style, const sf::ContextSettings& settings) {
#if SFML_VERSION_MAJOR >= 3
    window.create(mode, title, style, sf::State::Windowed, settings);
#else
    window.create(mode, title, style, settings);
#endif
}

inline sf::WindowHandle windowHandle(const sf::Window& window) {
#if SFML_VERSION_MAJOR >= 3
    return window.getNativeHandle();
#else
    return window.getSystemHandle();
#endif
}

inline unsigned antialiasingLevel(const sf::ContextSettings& settings) {
#if SFML_VERSION_MAJOR >= 3
    return settings.antiAliasingLevel;
#else
    return settings.antialiasingLevel;
#endif
}

inline void setAntialiasingLevel(sf::ContextSettings& settings, unsigned level) {
#if SFML_VERSION_MAJOR >= 3
    settings.antiAliasingLevel = level;
#else
    settings.antialiasingLevel = level;
#endif
}

inline void setWindowIcon(sf::Window& window, const sf::Image& image) {
    const sf::Vector2u size = image.getSize();
#if SFML_VERSION_MAJOR >= 3
    window.setIcon(size, image.getPixelsPtr());
#else
    window.setIcon(size.x, size.y, image.getPixelsPtr());
#endif
}

// ---------------------------------------------------------------------------------------------
// Drawing into a part of a window: SFML 3 keeps a scissor rectangle in the view, SFML 2.5 leaves
// OpenGL's scissor test alone, so it is set on the window's context.
// ---------------------------------------------------------------------------------------------

// Runs `work` with the drawing limit lifted in the current context: OpenGL's scissor test, which
// limitDrawingTo leaves on (SFML 3 sets it from the view at each draw), clips blits between
// framebuffers too, and SFML's own copies between textures, such as a font's glyphs moving to a
// larger texture. The calls are looked up through SFML, as Windows exports only OpenGL 1.1's.
template <typename Work>
void outsideDrawingLimit(Work work) {
    using Query = unsigned char (*)(unsigned);
    using Switch = void (*)(unsigned);
    static const auto isEnabled = reinterpret_cast<Query>(sf::Context::getFunction("glIsEnabled"));
    static const auto enable = reinterpret_cast<Switch>(sf::Context::getFunction("glEnable"));
    static const auto disable = reinterpret_cast<Switch>(sf::Context::getFunction("glDisable"));
    constexpr unsigned scissorTest = 0x0C11;
    const bool scissored = isEnabled != nullptr && enable != nullptr && disable != nullptr &&
                           sf::Context::getActiveContextId() != 0 && isEnabled(scissorTest) != 0;
    if (scissored) disable(scissorTest);
    work();
    if (scissored) enable(scissorTest);
}

// Everything drawn into the target from now on, the clear included, reaches only `area` (target
// pixels from the top-left corner); without an area, the whole target again. A target whose view
// is upside down (a window's scene) holds its rows from the top, a window from the bottom.
inline void limitDrawingTo(sf::RenderTarget& target, const std::optional<sf::IntRect>& area) {
    const bool upsideDown = target.getView().getSize().y < 0.0f;
#if SFML_VERSION_MAJOR >= 3
    sf::View view = target.getView();
    const sf::Vector2f size(target.getSize());
    if (area) {
        // SFML places the scissor's top at the top of a target that is the right way up.
        const int top =
            upsideDown ? static_cast<int>(size.y) - area->position.y - area->size.y : area->position.y;
        view.setScissor(sf::FloatRect(
            {static_cast<float>(area->position.x) / size.x, static_cast<float>(top) / size.y},
            {static_cast<float>(area->size.x) / size.x, static_cast<float>(area->size.y) / size.y}));
    } else {
        view.setScissor(sf::FloatRect({0.0f, 0.0f}, {1.0f, 1.0f}));
    }
    target.setView(view);
#else
    if (!target.setActive(true)) return;
    if (area) {
        glEnable(GL_SCISSOR_TEST);
        const GLint rows = static_cast<GLint>(target.getSize().y);
        glScissor(area->left, upsideDown ? area->top : rows - area->top - area->height, area->width,
                  area->height);
    } else {
        glDisable(GL_SCISSOR_TEST);
    }
#endif
}
