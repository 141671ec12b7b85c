// line_correction.hpp: straightening long, nearly straight strokes, and their fading highlight.
//
// finishStroke calls correctLine on the live stroke of the soft and hard pens before the stroke
// joins the page; canvasFrame draws the highlights every frame until they have faded. The
// geometry and the colour rule are plain functions, so tests check them without a window.
#pragma once

#include "board/canvas/canvas_model.hpp"
#include "board/records/canvas.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <cstdint>
#include <vector>

// A stroke needs at least this many segments to be corrected.
inline constexpr std::size_t fixLineMinSegments = 5;
// An inner sample point further than this from the chord is an outlier.
inline constexpr double fixLineOutlierDistance = 10.0;

// Replaces the stroke's points by their projections onto the line from its first to its last
// point when the stroke is long and straight enough; true when it did.
bool straightenStroke(std::vector<Segment>& stroke, float minLength);
// The highlight's colour: the theme colour for white ink, else the ink greyed and lightened
// (dark board) or darkened (light board).
sf::Color correctionHighlight(sf::Color penColor, sf::Color mainColor, bool whiteBoard);

// Straightens app.pen.liveStroke and, if it did, adds the stroke's fading highlight; with the
// settings' line correction ("直线矫正") off it leaves every stroke as drawn.
void correctLine();
// Draws the highlights over the board and fades each one by 5 per frame.
void drawFadeLines(sf::RenderTarget& target);
// Between frames: the highlights again as the last frame drew them, fading none.
void redrawFadeLines(sf::RenderTarget& target);
