// textures.hpp: textures that carry their own tint, loaded from files, copied, captured from
// a window, and drawn as sprites anchored at a point.
//
// Anchors are fractions of the sprite's unscaled size: (0, 0) top-left, (0.5, 0.5) centre.
// Called by the board's icons and screens and by the settings program.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <string>

// A tint alpha of 0 hides the texture; every successful load or capture sets it to white.
struct KitTexture {
    sf::Texture texture;
    sf::Color tint = sf::Color(0, 0, 0, 255);
};

bool loadTexture(KitTexture& texture, const std::string& path);
// The top-left corner of what was drawn for the window so far (into its scene, where it has
// one), at most maxW x maxH.
bool captureWindow(const sf::RenderWindow& window, KitTexture& texture, int maxW, int maxH);
// The same corner as pixels, for a caller that makes more than one texture of one capture.
bool captureWindowImage(const sf::RenderWindow& window, sf::Image& image, int maxW, int maxH);
// The same through the caller's `readBack` texture: a caller that captures again and again
// keeps it and the image, and a capture of the same size then reuses their storage.
bool captureWindowImage(const sf::RenderWindow& window, sf::Image& image, int maxW, int maxH,
                        sf::Texture& readBack);
// The image's pixels in the texture (tint white), in its own storage when that has the size.
bool loadTextureImage(KitTexture& texture, const sf::Image& image);
bool copyTexture(KitTexture& destination, const KitTexture& source);

void drawTexture(const KitTexture& texture, float x, float y, sf::RenderTarget& target, float anchorX,
                 float anchorY);
void drawTextureScaled(const KitTexture& texture, float x, float y, float scaleX, float scaleY,
                       sf::RenderTarget& target, float anchorX, float anchorY);
void drawTextureRotated(const KitTexture& texture, float x, float y, float angle, float scaleX, float scaleY,
                        sf::RenderTarget& target, float anchorX, float anchorY);

// Loads an image file and makes it the window's icon; false when the file does not load.
bool setWindowIconFromFile(sf::Window& window, const std::string& path);
