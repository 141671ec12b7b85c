// canvas.hpp: the records of the canvas that AppState holds: the offset reset's length, the
// straightened lines' highlights, the touch contacts and the board's picture.
#pragma once

#include "board/records/ink.hpp"
#include "board/records/tools.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTexture.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

// The offset reset runs while its frame is at most this, so it takes this many frames plus one.
inline constexpr std::int32_t offsetResetFrames = 60;

// The highlight of one corrected line, in board coordinates; its alpha counts down to 0.
struct FadeLine {
    sf::Color color = sf::Color(0, 0, 0, 0);
    std::int32_t ax = 0;
    std::int32_t ay = 0;
    std::int32_t bx = 0;
    std::int32_t by = 0;
};

// The shortest corrected line at screen scale 1, in board units.
inline constexpr float fixLineBaseLength = 200.0f;

// The board's touch state, kept across frames.
struct BoardTouch {
    // The contacts down, each with its last report, ordered by identifier read as signed.
    std::map<std::int32_t, TouchMessage> down;
    // Largest distance between two contacts of the previous scan; 0 when it had fewer than two.
    float lastPinchSpan = 0.0f;
};

// The view the board's picture of its frozen ink was captured at.
struct BoardPictureView {
    std::int32_t page = -1;
    std::int32_t offX = 0;
    std::int32_t offY = 0;
    std::int32_t zoom = 100;
};

// The board's picture in the making, off screen, while the splash shows: the restored page's
// frozen chunks drawn a few in each splash frame, so that the main loop's first frame shows them
// from the picture instead of drawing every segment at once.
struct PicturePreparation {
    std::optional<sf::RenderTexture> target;
    // The page's chunks as they were when the drawing began, and the next one to draw.
    std::vector<ChunkRef> chunks;
    std::size_t nextChunk = 1;
    BoardPictureView view;
    bool begun = false;
};
