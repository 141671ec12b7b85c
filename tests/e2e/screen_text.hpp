// screen_text.hpp: reading a text off the screen in the end-to-end tests.
//
// The expected text is drawn by the kit in the installation's font, in this process on an X
// server of its own, and its glyphs are looked for in an area of the desktop's screen. Used by
// the tests of the board's panels and start-up notices.
#pragma once

#include "kit/kit_state.hpp"
#include "tests/e2e/harness.hpp"

#include <string>

// How well the area (screen pixels) shows the text, drawn at that character size in `colour`
// over `background` and anchored horizontally as the program anchors it (Left or Center, the
// vertical anchor Center): the best normalised correlation of the glyphs' coverage with the
// area's over every placement. 1 is a perfect match; a different text of the same size and
// colour scores clearly lower.
double textScore(const Desktop& desktop, const std::string& text, unsigned size, TextAlign alignX, Rgb colour,
                 Rgb background, int x, int y, int w, int h);
