// handwriting.hpp: handwriting-like ink for the benchmarks: strokes that wander over a screen
// of 1920 x 1080 as a hand writes, from a generator that gives every run the same pages.
// Used by the canvas and whole-board frame benchmarks.
#pragma once

#include "board/canvas/canvas_model.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

// A small linear congruential generator, so every run draws the same page and path.
struct Random {
    std::uint32_t state = 12345;
    int below(int limit);
};

// A stroke that wanders from a random point in steps of up to 15 pixels, as a hand writes at
// 60 samples a second, kept on the screen, in one of three ink colours.
std::vector<Segment> wanderingStroke(Random& random, std::size_t count);
// A chunk of `count` segments in strokes of about a word or a figure each (50 segments).
Chunk handwrittenChunk(Random& random, std::size_t count);
