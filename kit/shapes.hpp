// shapes.hpp: immediate-mode lines, circles, arcs, pies and (rounded) rectangles.
//
// Every call builds a throw-away SFML shape and draws it at once with the style set last.
// Angles are in degrees from +x towards +y, so positive sweeps turn clockwise on screen.
// Non-positive sizes draw nothing. Called by every screen of the three programs.
#pragma once

#include "kit/kit_state.hpp"

#include <SFML/Graphics/RenderTarget.hpp>

#include <cstdint>
#include <optional>

// From now on the shapes drawn into `target` that lie wholly outside `area` (target pixels from
// the top-left corner) draw nothing, where the target's drawing is limited to the area (a frame
// drawn in part: limitDrawingTo); without an area, every shape again.
void limitShapesTo(const sf::RenderTarget& target, const std::optional<sf::IntRect>& area);

// Step counts of the curved shapes, kept apart from the drawing so they can be checked.
int arcSegmentCount(float radius, float span);
int pieStepCount(float radius, float span);

void drawLine(float x1, float y1, float x2, float y2, sf::RenderTarget& target);
void drawCircleOutline(float cx, float cy, float r, sf::RenderTarget& target);
void fillCircle(float cx, float cy, float r, sf::RenderTarget& target);
void drawArc(float cx, float cy, float r, float start, float sweep, sf::RenderTarget& target);
void fillPie(float cx, float cy, float r, float start, float sweep, sf::RenderTarget& target);
void drawRectOutline(float x, float y, float w, float h, sf::RenderTarget& target);
void fillRect(float x, float y, float w, float h, sf::RenderTarget& target);
void drawRoundRectOutline(float x, float y, float w, float h, float r, sf::RenderTarget& target);
void fillRoundRect(float x, float y, float w, float h, float r, sf::RenderTarget& target);
// The card look of the board's panels and buttons: a fill with a lighter outline.
void drawPanel(float x, float y, float w, float h, float r, sf::Color rgb, std::uint8_t alpha,
               float outlineWidth, sf::RenderTarget& target);
