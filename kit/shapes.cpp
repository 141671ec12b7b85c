// shapes.cpp: lines with caps, circles, arcs, pies, rectangles, rounded rectangles and panels.
//
// Called by every screen of the three programs. Each call sets up its SFML shapes and draws them
// at once with the current DrawStyle. The shapes themselves are kept from call to call (one of
// each kind, every property set again on each use, as a new shape would have it), so a steady
// frame reuses their vertices instead of allocating them again. The three programs' small
// differences (whole-pixel widths, filled circle outlines, always-round caps) are options in
// the style.
#include "kit/shapes.hpp"

#include "kit/sfml_compat.hpp"

#include <SFML/Graphics/CircleShape.hpp>
#include <SFML/Graphics/ConvexShape.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/VertexArray.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double degreesToRadians = 3.14159265358979323846 / 180.0;
constexpr float shortestLength = 0.000001f;
constexpr std::size_t circlePoints = 30;

// A shape as it is made: no transform, no outline, white.
template <typename Shape>
Shape& freshShape(Shape& shape) {
    shape.setOrigin({0.0f, 0.0f});
    shape.setPosition({0.0f, 0.0f});
    setRotationDegrees(shape, 0.0f);
    shape.setFillColor(sf::Color::White);
    shape.setOutlineColor(sf::Color::White);
    shape.setOutlineThickness(0.0f);
    return shape;
}

sf::RectangleShape& rectangleShape(sf::Vector2f size) {
    static sf::RectangleShape shape;
    shape.setSize(size);
    return freshShape(shape);
}

sf::CircleShape& circleShape(float radius, std::size_t points) {
    static sf::CircleShape shape;
    shape.setRadius(radius);
    shape.setPointCount(points);
    return freshShape(shape);
}

sf::ConvexShape& convexShape(std::size_t points) {
    static sf::ConvexShape shape;
    shape.setPointCount(points);
    return freshShape(shape);
}

sf::VertexArray& vertexArray(sf::PrimitiveType type, std::size_t count) {
    static sf::VertexArray vertices;
    vertices.setPrimitiveType(type);
    vertices.resize(count);
    return vertices;
}

float currentLineWidth() {
    const float width = kitState.style.lineWidth;
    return kitState.style.wholePixelLineWidth ? std::trunc(width) : width;
}

LineCap currentLineCap() {
    return kitState.style.alwaysRoundCaps ? LineCap::Round : kitState.style.lineCap;
}

float degreesOf(float dx, float dy) {
    return static_cast<float>(std::atan2(static_cast<double>(dy), static_cast<double>(dx)) /
                              degreesToRadians);
}

// The end of a line or thick arc, centred on the end point and turned with the line.
void drawCap(sf::Vector2f at, float angle, float width, sf::RenderTarget& target) {
    const float half = width / 2.0f;
    const LineCap cap = currentLineCap();
    if (cap == LineCap::Round) {
        sf::CircleShape& disc = circleShape(half, circlePoints);
        disc.setFillColor(kitState.style.lineColor);
        disc.setOrigin({half, half});
        disc.setPosition(at);
        target.draw(disc, sf::RenderStates::Default);
    } else if (cap == LineCap::Square) {
        sf::RectangleShape& square = rectangleShape(sf::Vector2f(width, width));
        square.setFillColor(kitState.style.lineColor);
        square.setOrigin({half, half});
        square.setPosition(at);
        setRotationDegrees(square, angle);
        target.draw(square, sf::RenderStates::Default);
    }
}

// A circle outlined in the line colour outside its radius, at the line width as it is.
void drawCircle(float cx, float cy, float r, sf::Color fill, sf::RenderTarget& target) {
    sf::CircleShape& circle = circleShape(r, circlePoints);
    circle.setFillColor(fill);
    circle.setOutlineColor(kitState.style.lineColor);
    circle.setOutlineThickness(currentLineWidth());
    circle.setOrigin({r, r});
    circle.setPosition({cx, cy});
    target.draw(circle, sf::RenderStates::Default);
}

// The span between the two end angles in float, so a sweep lost to rounding at a huge start
// angle draws nothing rather than a stray sliver.
float sweptSpan(float start, float sweep) {
    return (start + sweep) - start;
}

sf::Vector2f pointOnCircle(float r, float start, float span, int i, int n) {
    const double angle = (static_cast<double>(start) + static_cast<double>(span) * i / n) * degreesToRadians;
    return sf::Vector2f(static_cast<float>(r * std::cos(angle)), static_cast<float>(r * std::sin(angle)));
}

// The shape within this box reaches no pixel that the target's limit lets through. Only a view
// that maps its coordinates to the target's pixels one to one (the scene's upside-down view is
// one) culls anything.
bool outsideLimit(const sf::RenderTarget& target, float left, float top, float right, float bottom) {
    const ShapeLimit& limit = kitState.shapeLimit;
    if (limit.target != &target) return false;
    const sf::View& view = target.getView();
    const sf::Vector2f size(target.getSize());
    const sf::Vector2f viewSize = view.getSize();
    if (view.getCenter() != size / 2.0f || viewSize.x != size.x || std::fabs(viewSize.y) != size.y)
        return false;
    // Smoothed edges reach a pixel beyond the geometry.
    const float margin = 2.0f;
    const sf::Vector2f from = rectPosition(limit.area);
    const sf::Vector2f to = from + rectSize(limit.area);
    return right + margin <= from.x || left - margin >= to.x || bottom + margin <= from.y ||
           top - margin >= to.y;
}

bool outsideLimit(const sf::RenderTarget& target, float cx, float cy, float reach) {
    return outsideLimit(target, cx - reach, cy - reach, cx + reach, cy + reach);
}

} // namespace

void limitShapesTo(const sf::RenderTarget& target, const std::optional<sf::IntRect>& area) {
    kitState.shapeLimit = area ? ShapeLimit{&target, sf::FloatRect(*area)} : ShapeLimit{};
}

// ---------------------------------------------------------------------------------------------
// Step counts
// ---------------------------------------------------------------------------------------------

// About six segments per pixel of arc length, so thick arcs look smooth at any radius.
int arcSegmentCount(float radius, float span) {
    return std::max(10, static_cast<int>(std::fabs(span) * radius / 10.0f));
}

int pieStepCount(float radius, float span) {
    const float stepsPerTurn = radius > 100.0f ? 64.0f : (radius < 10.0f ? 16.0f : 32.0f);
    return std::max(6, static_cast<int>(std::fabs(span) / 360.0f * stepsPerTurn));
}

// ---------------------------------------------------------------------------------------------
// Lines and circles
// ---------------------------------------------------------------------------------------------

void drawLine(float x1, float y1, float x2, float y2, sf::RenderTarget& target) {
    const float width = std::max(1.0f, currentLineWidth());
    if (outsideLimit(target, std::min(x1, x2) - width, std::min(y1, y2) - width, std::max(x1, x2) + width,
                     std::max(y1, y2) + width))
        return;
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    const float length = std::sqrt(dx * dx + dy * dy);
    if (length <= shortestLength) return;
    const float angle = degreesOf(dx, dy);

    sf::RectangleShape& body = rectangleShape(sf::Vector2f(length, width));
    body.setFillColor(kitState.style.lineColor);
    body.setOrigin({0.0f, width / 2.0f});
    body.setPosition({x1, y1});
    setRotationDegrees(body, angle);
    target.draw(body, sf::RenderStates::Default);

    drawCap(sf::Vector2f(x1, y1), angle, width, target);
    drawCap(sf::Vector2f(x2, y2), angle, width, target);
}

void drawCircleOutline(float cx, float cy, float r, sf::RenderTarget& target) {
    if (r <= 0.0f || outsideLimit(target, cx, cy, r + std::fabs(currentLineWidth()))) return;
    const sf::Color inside =
        kitState.style.filledCircleOutline ? kitState.style.fillColor : sf::Color::Transparent;
    drawCircle(cx, cy, r, inside, target);
}

void fillCircle(float cx, float cy, float r, sf::RenderTarget& target) {
    if (r <= 0.0f || outsideLimit(target, cx, cy, r)) return;
    sf::CircleShape& circle = circleShape(r, circlePoints);
    circle.setFillColor(kitState.style.fillColor);
    circle.setOutlineColor(sf::Color::Transparent);
    circle.setOutlineThickness(0.0f);
    circle.setOrigin({r, r});
    circle.setPosition({cx, cy});
    target.draw(circle, sf::RenderStates::Default);
}

// ---------------------------------------------------------------------------------------------
// Arcs and pies
// ---------------------------------------------------------------------------------------------

void drawArc(float cx, float cy, float r, float start, float sweep, sf::RenderTarget& target) {
    if (r <= 0.0f || outsideLimit(target, cx, cy, r + std::fabs(currentLineWidth()))) return;
    const float span = sweptSpan(start, sweep);
    if (std::fabs(span) < shortestLength) return;
    if (std::fabs(span) >= 359.999f) {
        drawCircleOutline(cx, cy, r, target);
        return;
    }

    const int n = arcSegmentCount(r, span);
    static std::vector<sf::Vector2f> points;
    points.resize(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i)
        points[i] = sf::Vector2f(cx, cy) + pointOnCircle(r, start, span, i, n);

    const sf::Color color = kitState.style.lineColor;
    const float width = currentLineWidth();
    if (width <= 1.0f) {
        sf::VertexArray& strip = vertexArray(sf::PrimitiveType::LineStrip, points.size());
        for (std::size_t i = 0; i < points.size(); ++i)
            strip[i] = sf::Vertex{points[i], color};
        target.draw(strip, sf::RenderStates::Default);
        return;
    }

    // One quad per segment, all in one draw: the same pixels as one convex shape per segment,
    // without a draw call for each of the hundreds of segments of a large arc.
    const float half = width / 2.0f;
    sf::VertexArray& quads = vertexArray(sf::PrimitiveType::Triangles, 0);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
        const sf::Vector2f d = points[i + 1] - points[i];
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        if (length <= shortestLength) continue;
        const sf::Vector2f normal = sf::Vector2f(-d.y, d.x) / length * half;
        const sf::Vector2f corners[4] = {points[i] + normal, points[i + 1] + normal, points[i + 1] - normal,
                                         points[i] - normal};
        for (const int corner : {0, 1, 2, 0, 2, 3})
            quads.append(sf::Vertex{corners[corner], color});
    }
    target.draw(quads, sf::RenderStates::Default);

    const sf::Vector2f first = points[1] - points[0];
    const sf::Vector2f last = points[n] - points[n - 1];
    drawCap(points[0], degreesOf(first.x, first.y), width, target);
    drawCap(points[n], degreesOf(last.x, last.y), width, target);
}

void fillPie(float cx, float cy, float r, float start, float sweep, sf::RenderTarget& target) {
    if (r <= 0.0f || outsideLimit(target, cx, cy, r)) return;
    const float span = sweptSpan(start, sweep);
    if (std::fabs(span) < shortestLength) return;
    if (std::fabs(span) >= 359.999f) {
        sf::CircleShape& disc = circleShape(r, circlePoints);
        disc.setFillColor(kitState.style.fillColor);
        disc.setPosition({cx - r, cy - r});
        target.draw(disc, sf::RenderStates::Default);
        return;
    }

    const int n = pieStepCount(r, span);
    sf::ConvexShape& pie = convexShape(static_cast<std::size_t>(n) + 2);
    pie.setPoint(0, sf::Vector2f(0.0f, 0.0f));
    for (int i = 0; i <= n; ++i)
        pie.setPoint(static_cast<std::size_t>(i) + 1, pointOnCircle(r, start, span, i, n));
    pie.setFillColor(kitState.style.fillColor);
    pie.setPosition({cx, cy});
    target.draw(pie, sf::RenderStates::Default);
}

// ---------------------------------------------------------------------------------------------
// Rectangles and panels
// ---------------------------------------------------------------------------------------------

void drawRectOutline(float x, float y, float w, float h, sf::RenderTarget& target) {
    const float line = std::fabs(currentLineWidth());
    if (w <= 0.0f || h <= 0.0f || outsideLimit(target, x - line, y - line, x + w + line, y + h + line))
        return;
    sf::RectangleShape& rect = rectangleShape(sf::Vector2f(w, h));
    rect.setFillColor(sf::Color::Transparent);
    rect.setOutlineColor(kitState.style.lineColor);
    rect.setOutlineThickness(currentLineWidth());
    rect.setPosition({x, y});
    target.draw(rect, sf::RenderStates::Default);
}

void fillRect(float x, float y, float w, float h, sf::RenderTarget& target) {
    if (w <= 0.0f || h <= 0.0f || outsideLimit(target, x, y, x + w, y + h)) return;
    sf::RectangleShape& rect = rectangleShape(sf::Vector2f(w, h));
    rect.setFillColor(kitState.style.fillColor);
    rect.setOutlineColor(sf::Color::Transparent);
    rect.setOutlineThickness(0.0f);
    rect.setPosition({x, y});
    target.draw(rect, sf::RenderStates::Default);
}

// The radius is not limited to half the width or height; callers keep it sensible.
void drawRoundRectOutline(float x, float y, float w, float h, float r, sf::RenderTarget& target) {
    if (w <= 0.0f || h <= 0.0f || r <= 0.0f) return;
    const LineCap previousCap = kitState.style.lineCap;
    kitState.style.lineCap = LineCap::None;

    drawLine(x + r, y, x + w - r, y, target);
    drawLine(x + w, y + r, x + w, y + h - r, target);
    drawLine(x + r, y + h, x + w - r, y + h, target);
    drawLine(x, y + r, x, y + h - r, target);

    drawArc(x + r, y + r, r, 180.0f, 90.0f, target);
    drawArc(x + w - r, y + r, r, 270.0f, 90.0f, target);
    drawArc(x + w - r, y + h - r, r, 0.0f, 90.0f, target);
    drawArc(x + r, y + h - r, r, 90.0f, 90.0f, target);

    kitState.style.lineCap = previousCap;
}

// Nine pieces that tile the shape without overlapping, so a translucent fill blends evenly.
void fillRoundRect(float x, float y, float w, float h, float r, sf::RenderTarget& target) {
    if (w <= 0.0f || h <= 0.0f || r <= 0.0f) return;
    fillRect(x + r, y, w - 2 * r, r, target);
    fillRect(x + r, y + h - r, w - 2 * r, r, target);
    fillRect(x, y + r, r, h - 2 * r, target);
    fillRect(x + w - r, y + r, r, h - 2 * r, target);
    fillRect(x + r, y + r, w - 2 * r, h - 2 * r, target);

    fillPie(x + r, y + r, r, 180.0f, 90.0f, target);
    fillPie(x + w - r, y + r, r, 270.0f, 90.0f, target);
    fillPie(x + w - r, y + h - r, r, 0.0f, 90.0f, target);
    fillPie(x + r, y + h - r, r, 90.0f, 90.0f, target);
}

// Leaves the fill colour, line colour and line width as it set them.
void drawPanel(float x, float y, float w, float h, float r, sf::Color rgb, std::uint8_t alpha,
               float outlineWidth, sf::RenderTarget& target) {
    kitState.style.fillColor = sf::Color(rgb.r, rgb.g, rgb.b, alpha);
    kitState.style.lineWidth = std::trunc(outlineWidth);
    fillRoundRect(x, y, w, h, r, target);
    if (outlineWidth <= 0.0f) return;

    const auto lighter = [](std::uint8_t channel) {
        return static_cast<std::uint8_t>(std::min(255.0, channel * 1.8));
    };
    kitState.style.lineColor = sf::Color(lighter(rgb.r), lighter(rgb.g), lighter(rgb.b),
                                         static_cast<std::uint8_t>(std::min(255, 2 * alpha)));
    drawRoundRectOutline(x, y, w, h, r, target);
}
