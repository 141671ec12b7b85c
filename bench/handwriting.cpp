// handwriting.cpp: the benchmarks' handwriting-like ink.
#include "bench/handwriting.hpp"

#include <SFML/Graphics/Color.hpp>

#include <algorithm>

namespace {

constexpr int screenWidth = 1920;
constexpr int screenHeight = 1080;
constexpr std::size_t strokeSegments = 50;

} // namespace

int Random::below(int limit) {
    // Unsigned arithmetic wraps modulo 2^32, so the sequence is the same on every platform.
    state = state * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so the lowest eight are
    // dropped. The result lies in 0 to limit - 1; limit must be above zero.
    return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(limit));
}

std::vector<Segment> wanderingStroke(Random& random, std::size_t count) {
    std::vector<Segment> stroke(count);
    int x = random.below(screenWidth);
    int y = random.below(screenHeight);
    const sf::Color colours[] = {sf::Color::White, sf::Color(255, 90, 90), sf::Color(120, 200, 255)};
    const sf::Color colour = colours[random.below(3)];
    for (Segment& segment : stroke) {
        segment.x0 = x;
        segment.y0 = y;
        // below(31) gives 0 to 30, so a step is -15 to 15; from x = 5 a draw of 2 gives -8,
        // clamped to 0.
        x = std::clamp(x + random.below(31) - 15, 0, screenWidth - 1);
        y = std::clamp(y + random.below(31) - 15, 0, screenHeight - 1);
        segment.x1 = x;
        segment.y1 = y;
        segment.red = colour.r;
        segment.green = colour.g;
        segment.blue = colour.b;
        segment.width = 7.0f;
    }
    return stroke;
}

Chunk handwrittenChunk(Random& random, std::size_t count) {
    Chunk chunk;
    while (chunk.segments.size() < count) {
        // The last stroke is cut to fit: a count of 120 gives strokes of 50, 50 and 20.
        const std::vector<Segment> stroke =
            wanderingStroke(random, std::min(strokeSegments, count - chunk.segments.size()));
        chunk.segments.insert(chunk.segments.end(), stroke.begin(), stroke.end());
    }
    return chunk;
}
