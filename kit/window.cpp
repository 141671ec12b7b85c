// window.cpp: opening the programs' windows with the kit's defaults and context settings, and
// the native handle of a window for the platform calls, and showing a part of a window. Called by
// the three programs' start-ups, by every screen that raises, hides or looks up a window through
// the platform layer, and by the board's main loop.
#include "kit/window.hpp"

#include "kit/sfml_compat.hpp"
#include "kit/text.hpp"

#include <algorithm>
#include <cstdint>
#include <type_traits>

void createKitWindow(sf::RenderWindow& window, int width, int height, std::string_view titleUtf8,
                     std::uint32_t style, const sf::ContextSettings& settings) {
    const unsigned windowWidth = width < 1 ? 800u : static_cast<unsigned>(width);
    const unsigned windowHeight = height < 1 ? 600u : static_cast<unsigned>(height);
    const std::string_view title = titleUtf8.empty() ? std::string_view("VantleWindow") : titleUtf8;
    createWindow(window, videoMode(windowWidth, windowHeight, 32), utf8ToSfString(title), style, settings);
    // Centred on the screen by the kit itself: on X11, SFML 2.5 takes the vertical position from
    // the screen's width and SFML 3.0 puts the top-left corner half the window's size before the
    // bottom-right corner, so a window that nobody moves would open partly off the screen.
    const ScreenSize screen = screenSize();
    const sf::Vector2u size = window.getSize();
    window.setPosition(
        {(screen.width - static_cast<int>(size.x)) / 2, (screen.height - static_cast<int>(size.y)) / 2});
    setWindowTitle(nativeHandle(window), title);
}

namespace {

// A window handle is a number on X11 (Window) and a pointer on Windows (HWND).
template <typename Handle>
NativeWindow toNativeWindow(Handle handle) {
    if constexpr (std::is_pointer_v<Handle>)
        return static_cast<NativeWindow>(reinterpret_cast<std::uintptr_t>(handle));
    else
        return static_cast<NativeWindow>(handle);
}

} // namespace

NativeWindow nativeHandle(const sf::Window& window) {
    return toNativeWindow(windowHandle(window));
}

sf::Vector2u keepMinimumSize(sf::Window& window, sf::Vector2u minimum) {
    sf::Vector2u size = window.getSize();
    if (size.x < minimum.x || size.y < minimum.y) {
        size = {std::max(size.x, minimum.x), std::max(size.y, minimum.y)};
        window.setSize(size);
    }
    return size;
}

sf::ContextSettings contextSettingsWithAntialiasing(int level) {
    sf::ContextSettings settings;
    setAntialiasingLevel(settings, static_cast<unsigned>(level > 0 ? level : 0));
    return settings;
}

bool showWindowArea(sf::RenderWindow& window, const sf::IntRect& area) {
    if (!window.setActive(true)) return false;
    const sf::Vector2i position = rectPosition(area);
    const sf::Vector2i size = rectSize(area);
    // The platform counts rows from the bottom, as OpenGL does.
    const int bottom = static_cast<int>(window.getSize().y) - position.y - size.y;
    return presentWindowArea(position.x, bottom, size.x, size.y);
}
