// page_background.cpp: the pictures of the screen under the pages' ink: held near the shown page,
// read back from their files, and drawn under the shown page's ink.
#include "board/canvas/page_background.hpp"

#include "board/records/app_state.hpp"
#include "board/services/page_pictures.hpp"
#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/Vertex.hpp>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

// Kept between frames so they are allocated once.
std::vector<sf::Vertex> backgroundQuads;

bool near(std::int32_t index) {
    return std::abs(index - app.book.current) <= heldPictureReach;
}

bool pictured(std::int32_t index) {
    return index >= 0 && index < static_cast<std::int32_t>(app.book.pages.size()) &&
           app.book.pages[static_cast<std::size_t>(index)].hasScreenPicture;
}

// The picture's texture, made from the pixels in memory or read from its file; null when it
// cannot be (a file that does not read is not tried again).
const sf::Texture* pictureTexture(std::int32_t index) {
    HeldScreenPicture& held = app.screenPictures.held[index];
    if (held.texture) return &*held.texture;
    if (held.unreadable) return nullptr;
    ScreenPicture read;
    const ScreenPicture* pixels = held.pixels.get();
    if (pixels == nullptr) {
        if (!readPagePicture({}, index, read)) {
            held.unreadable = true;
            return nullptr;
        }
        pixels = &read;
    }
    sf::Texture& texture = held.texture.emplace();
    if (!createTexture(texture, static_cast<unsigned>(pixels->width),
                       static_cast<unsigned>(pixels->height))) {
        held.texture.reset();
        held.unreadable = true;
        return nullptr;
    }
    texture.update(pixels->rgba.data());
    // Scaled by the zoom with its pixels blended, as the ink is drawn smooth; at zoom 100 every
    // pixel lands on its own.
    texture.setSmooth(true);
    return &*held.texture;
}

void addCorner(float x, float y, float left, float top, float zoom) {
    backgroundQuads.push_back(sf::Vertex{{x, y}, sf::Color::White, {(x - left) / zoom, (y - top) / zoom}});
}

} // namespace

void keepScreenPicturesNear() {
    std::map<std::int32_t, HeldScreenPicture>& held = app.screenPictures.held;
    const bool anyPixels = std::any_of(held.begin(), held.end(),
                                       [](const auto& entry) { return entry.second.pixels != nullptr; });
    std::vector<std::int32_t> written;
    if (anyPixels) {
        const std::lock_guard<std::mutex> lock(app.backup.savedPagesLock);
        written = app.backup.picturesOnDisk;
    }
    for (auto entry = held.begin(); entry != held.end();) {
        HeldScreenPicture& picture = entry->second;
        if (!near(entry->first)) picture.texture.reset();
        if (picture.pixels && std::find(written.begin(), written.end(), entry->first) != written.end())
            picture.pixels.reset();
        if (!picture.texture && !picture.pixels && !picture.unreadable)
            entry = held.erase(entry);
        else
            ++entry;
    }
    for (const std::int32_t index : {app.book.current - 1, app.book.current + 1}) {
        if (!pictured(index)) continue;
        const auto entry = held.find(index);
        if (entry != held.end() && (entry->second.texture || entry->second.unreadable)) continue;
        pictureTexture(index);
        return;
    }
}

void drawPageBackground(sf::RenderTarget& target, std::int32_t pageIndex, const PageView& view,
                        const std::vector<sf::IntRect>& areas) {
    if (!pictured(pageIndex)) return;
    const sf::Texture* texture = pictureTexture(pageIndex);
    if (texture == nullptr) return;
    const float left = static_cast<float>(view.offX);
    const float top = static_cast<float>(view.offY);
    const float right = left + static_cast<float>(texture->getSize().x) * view.zoom;
    const float bottom = top + static_cast<float>(texture->getSize().y) * view.zoom;
    backgroundQuads.clear();
    for (const sf::IntRect& area : areas) {
        const sf::Vector2f at(rectPosition(area));
        const sf::Vector2f end = at + sf::Vector2f(rectSize(area));
        const float x0 = std::max(at.x, left);
        const float y0 = std::max(at.y, top);
        const float x1 = std::min(end.x, right);
        const float y1 = std::min(end.y, bottom);
        if (x1 <= x0 || y1 <= y0) continue;
        addCorner(x0, y0, left, top, view.zoom);
        addCorner(x1, y0, left, top, view.zoom);
        addCorner(x1, y1, left, top, view.zoom);
        addCorner(x0, y0, left, top, view.zoom);
        addCorner(x1, y1, left, top, view.zoom);
        addCorner(x0, y1, left, top, view.zoom);
    }
    if (backgroundQuads.empty()) return;
    // The picture is opaque: it replaces the board's colour under it.
    sf::RenderStates states(sf::BlendNone);
    states.texture = texture;
    target.draw(backgroundQuads.data(), backgroundQuads.size(), sf::PrimitiveType::Triangles, states);
}

std::vector<sf::IntRect> wholeScreen(const PageView& view) {
    return {sf::IntRect({0, 0}, {static_cast<int>(view.width), static_cast<int>(view.height)})};
}
