// line_batch.hpp: many thick lines with round ends, gathered and drawn in one draw call.
//
// The ink canvas draws its chunks and the live stroke through a batch instead of three SFML
// shapes per line: a renderer pays for every triangle and every covered sample, so each line
// becomes one quad (its capsule's box, a pixel wider all round) and a small shader keeps the
// pixels within half the width of the line and smooths the round ends. Where shaders are not
// available the batch holds the same geometry as drawLine (a quad and two 30-point discs) and
// still goes out in one call. What lands on the target matches drawLine with round caps within
// the smoothing of the edges.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <vector>

struct LineBatch {
    std::vector<sf::Vertex> vertices;
};

// Whether batches draw through the capsule shader; compiled at the first call.
bool lineBatchUsesShader();

// Adds a line from `from` to `to`; a width below 1 counts as 1, and a line without length adds
// nothing, as with drawLine.
void addBatchLine(LineBatch& batch, sf::Vector2f from, sf::Vector2f to, float width, sf::Color color);
// Draws the batch in the order its lines were added, then empties it (keeping its memory).
// `smoothEdges` follows the target's antialiasing: without it the edges stay hard, as
// drawLine's are without antialiasing.
void drawLineBatch(LineBatch& batch, sf::RenderTarget& target, bool smoothEdges);
