// window.hpp: opening program windows and the few window calls whose form differs between
// SFML versions. Called by the three programs' start-ups and by the platform calls that need
// a window's native handle.
#pragma once

#include "platform/platform.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <string_view>

// A width below 1 becomes 800, a height below 1 becomes 600, an empty title "VantleWindow".
// The window opens centred on the screen.
void createKitWindow(sf::RenderWindow& window, int width, int height, std::string_view titleUtf8,
                     std::uint32_t style, const sf::ContextSettings& settings);

NativeWindow nativeHandle(const sf::Window& window);

// Grows the window back to `minimum` on an axis where the user shrank it below; the result is
// the window's size afterwards. Windows that may grow but never shrink below their first size
// call it every frame.
sf::Vector2u keepMinimumSize(sf::Window& window, sf::Vector2u minimum);

// Shows `area` (window pixels) of what was drawn into the window and keeps the rest of the
// back buffer for the next frame to draw over; false where the system cannot, and then nothing
// was shown (the caller presents the whole frame with display()).
bool showWindowArea(sf::RenderWindow& window, const sf::IntRect& area);

// Default context settings but for the antialiasing level (negative levels count as 0).
sf::ContextSettings contextSettingsWithAntialiasing(int level);
