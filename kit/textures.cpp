// textures.cpp: tinted textures: loading from files, copying, capturing the window, drawing
// them as anchored sprites, and the settings program's window icon.
//
// Called by the board's icon slots and screens, the extension launcher's backdrop and the
// settings program. Everything here runs on the user-interface thread.
#include "kit/textures.hpp"

#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Window/Window.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace {

const sf::Color opaqueWhite(255, 255, 255, 255);

bool allOpaque(const std::uint8_t* pixels, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (pixels[i * 4 + 3] != 255) return false;
    return true;
}

bool isEmpty(const sf::Texture& texture) {
    const sf::Vector2u size = texture.getSize();
    return size.x == 0 || size.y == 0;
}

// The shared road of the three draw calls: the scale and rotation are already neutral for
// the simpler forms.
void drawSprite(const KitTexture& texture, float x, float y, float angle, float scaleX, float scaleY,
                sf::RenderTarget& target, float anchorX, float anchorY) {
    if (texture.tint.a == 0 || isEmpty(texture.texture)) return;
    sf::Sprite sprite(texture.texture);
    const sf::FloatRect bounds = sprite.getLocalBounds();
    const sf::Vector2f size = rectSize(bounds);
    sprite.setOrigin({size.x * anchorX, size.y * anchorY});
    sprite.setScale({scaleX, scaleY});
    setRotationDegrees(sprite, angle);
    sprite.setPosition({x, y});
    sprite.setColor(texture.tint);
    target.draw(sprite, sf::RenderStates(sf::BlendAlpha));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Loading, capturing, copying

bool loadTexture(KitTexture& texture, const std::string& path) {
    // Narrow strings are file names as they are on this system; no conversion is needed.
    if (!loadTextureFile(texture.texture, path)) return false;
    texture.tint = opaqueWhite;
    return true;
}

bool captureWindowImage(const sf::RenderWindow& window, sf::Image& image, int maxW, int maxH) {
    sf::Texture readBack;
    return captureWindowImage(window, image, maxW, maxH, readBack);
}

bool captureWindowImage(const sf::RenderWindow& window, sf::Image& image, int maxW, int maxH,
                        sf::Texture& readBack) {
    if (maxW <= 0 || maxH <= 0) return false;
    const sf::Vector2u windowSize = window.getSize();
    const int w = static_cast<int>(windowSize.x);
    const int h = static_cast<int>(windowSize.y);
    if (w <= 0 || h <= 0) return false;

    // A window with a scene shows what was drawn into the scene.
    std::optional<sf::Image> drawn = sceneImage(window);
    if (!drawn) {
        if (readBack.getSize() != windowSize && !createTexture(readBack, windowSize.x, windowSize.y))
            return false;
        readBack.update(window);
        drawn = readBack.copyToImage();
    }
    const sf::Image& capture = *drawn;

    const int cornerW = std::min(w, maxW);
    const int cornerH = std::min(h, maxH);
    const auto cornerSize = sf::Vector2u(static_cast<unsigned>(cornerW), static_cast<unsigned>(cornerH));
    // Copied with alpha applied over opaque black, an opaque pixel stays as it is (in both SFML
    // versions), and a window cleared opaque holds nothing else: whole rows of it are taken as
    // they are, without the per-pixel blend.
    const std::uint8_t* pixels = capture.getPixelsPtr();
    const sf::IntRect corner({0, 0}, {cornerW, cornerH});
    if (allOpaque(pixels, static_cast<std::size_t>(w) * cornerH)) {
        // Into the image's own pixels when it has the size already.
        if (image.getSize() == cornerSize) return copyImageArea(image, capture, corner, false);
        if (cornerW == w) {
            image = makeImage(cornerSize.x, cornerSize.y, pixels);
            return true;
        }
    }
    image = makeImage(cornerSize.x, cornerSize.y);
    return copyImageArea(image, capture, corner, true);
}

bool loadTextureImage(KitTexture& texture, const sf::Image& image) {
    const sf::Vector2u size = image.getSize();
    if (size.x == 0 || size.y == 0) return false;
    if (texture.texture.getSize() == size)
        texture.texture.update(image);
    else if (!texture.texture.loadFromImage(image))
        return false;
    texture.tint = opaqueWhite;
    return true;
}

bool captureWindow(const sf::RenderWindow& window, KitTexture& texture, int maxW, int maxH) {
    // A window within the bounds is copied on the graphics side, into the texture's own storage
    // when that has the window's size already: no read-back, no new image.
    const sf::Vector2u windowSize = window.getSize();
    const bool within = windowSize.x > 0 && windowSize.y > 0 && maxW > 0 && maxH > 0 &&
                        static_cast<int>(windowSize.x) <= maxW && static_cast<int>(windowSize.y) <= maxH;
    if (within && hasScene(window)) {
        if (!copyScene(window, texture.texture)) return false;
        texture.tint = opaqueWhite;
        return true;
    }
    if (within) {
        if (texture.texture.getSize() != windowSize &&
            !createTexture(texture.texture, windowSize.x, windowSize.y))
            return false;
        texture.texture.update(window);
        texture.tint = opaqueWhite;
        return true;
    }
    sf::Image corner;
    if (!captureWindowImage(window, corner, maxW, maxH) || !texture.texture.loadFromImage(corner))
        return false;
    texture.tint = opaqueWhite;
    return true;
}

bool copyTexture(KitTexture& destination, const KitTexture& source) {
    if (isEmpty(source.texture)) return false;
    const sf::Image sourceImage = source.texture.copyToImage();
    const sf::Vector2u size = sourceImage.getSize();
    sf::Image copy = makeImage(size.x, size.y);
    const sf::IntRect whole({0, 0}, {static_cast<int>(size.x), static_cast<int>(size.y)});
    if (!copyImageArea(copy, sourceImage, whole, false)) return false;
    if (!destination.texture.loadFromImage(copy)) return false;
    destination.tint = source.tint;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void drawTexture(const KitTexture& texture, float x, float y, sf::RenderTarget& target, float anchorX,
                 float anchorY) {
    drawSprite(texture, x, y, 0.0f, 1.0f, 1.0f, target, anchorX, anchorY);
}

void drawTextureScaled(const KitTexture& texture, float x, float y, float scaleX, float scaleY,
                       sf::RenderTarget& target, float anchorX, float anchorY) {
    drawSprite(texture, x, y, 0.0f, scaleX, scaleY, target, anchorX, anchorY);
}

void drawTextureRotated(const KitTexture& texture, float x, float y, float angle, float scaleX, float scaleY,
                        sf::RenderTarget& target, float anchorX, float anchorY) {
    drawSprite(texture, x, y, angle, scaleX, scaleY, target, anchorX, anchorY);
}

// ---------------------------------------------------------------------------------------------
// Window icon (settings program)

bool setWindowIconFromFile(sf::Window& window, const std::string& path) {
    sf::Image image;
    if (!image.loadFromFile(path)) return false;
    setWindowIcon(window, image);
    return true;
}
