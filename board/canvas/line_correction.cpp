// line_correction.cpp: the straightening test, the projection onto the chord and the
// highlights that show where a stroke was straightened.
#include "board/canvas/line_correction.hpp"

#include "board/records/app_state.hpp"
#include "board/services/redraw.hpp"
#include "kit/image_effects.hpp"
#include "kit/shapes.hpp"

#include <algorithm>
#include <cmath>

namespace {

struct Point {
    double x = 0.0;
    double y = 0.0;
};

// The nearest point of the line through a with direction d, each coordinate truncated.
void projectOnto(std::int32_t& x, std::int32_t& y, Point a, Point d) {
    const double length2 = d.x * d.x + d.y * d.y + 0.000001;
    const double t = ((x - a.x) * d.x + (y - a.y) * d.y) / length2;
    x = static_cast<std::int32_t>(a.x + t * d.x);
    y = static_cast<std::int32_t>(a.y + t * d.y);
}

std::uint8_t shifted(std::uint8_t channel, int by) {
    return static_cast<std::uint8_t>(std::clamp(channel + by, 0, 255));
}

} // namespace

bool straightenStroke(std::vector<Segment>& stroke, float minLength) {
    if (stroke.size() < fixLineMinSegments) return false;
    const Point a{static_cast<double>(stroke.front().x0), static_cast<double>(stroke.front().y0)};
    const Point b{static_cast<double>(stroke.back().x1), static_cast<double>(stroke.back().y1)};
    const Point d{b.x - a.x, b.y - a.y};
    const double length = std::hypot(d.x, d.y);
    if (length < static_cast<double>(minLength)) return false;

    // The start points of the inner segments are the stroke's samples between its two ends; at
    // most a quarter of them may stray more than 10 units from the chord.
    const std::size_t inner = stroke.size() - 2;
    std::size_t outliers = 0;
    for (std::size_t k = 1; k + 1 < stroke.size(); ++k) {
        const double px = stroke[k].x0;
        const double py = stroke[k].y0;
        const double distance =
            length <= 0.000001 ? 0.0 : std::fabs(px * d.y - py * d.x + b.x * a.y - b.y * a.x) / length;
        if (distance > fixLineOutlierDistance) ++outliers;
    }
    if (outliers > inner / 4) return false;

    // Width, colour, fan and layer stay, and so does the number of segments.
    for (Segment& segment : stroke) {
        projectOnto(segment.x0, segment.y0, a, d);
        projectOnto(segment.x1, segment.y1, a, d);
    }
    return true;
}

sf::Color correctionHighlight(sf::Color penColor, sf::Color mainColor, bool whiteBoard) {
    if (penColor == sf::Color(255, 255, 255, 255)) return mainColor;
    const sf::Color grey = desaturateColor(penColor, 0.4f);
    const int by = whiteBoard ? -50 : 50;
    return sf::Color(shifted(grey.r, by), shifted(grey.g, by), shifted(grey.b, by), penColor.a);
}

void correctLine() {
    std::vector<Segment>& stroke = app.pen.liveStroke;
    // "直线矫正" off: every stroke stays as it was drawn.
    if (!app.settings.fixLine || stroke.empty()) return;
    const Segment first = stroke.front();
    const Segment last = stroke.back();
    if (!straightenStroke(stroke, app.lineCorrection.minLength)) return;
    const sf::Color color =
        correctionHighlight(app.tools.penColor, app.settings.mainColor, app.settings.whiteBoard);
    app.lineCorrection.fadeLines.push_back(FadeLine{color, first.x0, first.y0, last.x1, last.y1});
}

namespace {

struct ScreenLine {
    sf::Vector2f a;
    sf::Vector2f b;
};

ScreenLine onScreen(const FadeLine& line) {
    const Page& page = currentPage();
    const float zoom = zoomFactor();
    return {sf::Vector2f(static_cast<float>(toScreen(line.ax, page.offX, zoom)),
                         static_cast<float>(toScreen(line.ay, page.offY, zoom))),
            sf::Vector2f(static_cast<float>(toScreen(line.bx, page.offX, zoom)),
                         static_cast<float>(toScreen(line.by, page.offY, zoom)))};
}

float fadeLineWidth() {
    return static_cast<float>(app.screenWidth / 200);
}

// A fading line as it stands at `alpha`.
void drawFadeLine(const FadeLine& line, std::uint8_t alpha, sf::RenderTarget& target) {
    const ScreenLine at = onScreen(line);
    kitState.style.lineColor = sf::Color(line.color.r, line.color.g, line.color.b, alpha);
    kitState.style.lineWidth = fadeLineWidth();
    drawLine(at.a.x, at.a.y, at.b.x, at.b.y, target);
}

} // namespace

void drawFadeLines(sf::RenderTarget& target) {
    std::vector<FadeLine>& lines = app.lineCorrection.fadeLines;
    lines.erase(
        std::remove_if(lines.begin(), lines.end(), [](const FadeLine& line) { return line.color.a == 0; }),
        lines.end());
    const float width = fadeLineWidth();
    for (FadeLine& line : lines) {
        drawFadeLine(line, line.color.a, target);
        const ScreenLine at = onScreen(line);
        noteCanvasOverlay(std::min(at.a.x, at.b.x) - width / 2.0f, std::min(at.a.y, at.b.y) - width / 2.0f,
                          std::abs(at.b.x - at.a.x) + width, std::abs(at.b.y - at.a.y) + width);
        line.drawnAlpha = line.color.a;
        line.color.a = static_cast<std::uint8_t>(std::max(0, line.color.a - 5));
    }
}

void redrawFadeLines(sf::RenderTarget& target) {
    for (const FadeLine& line : app.lineCorrection.fadeLines)
        drawFadeLine(line, line.drawnAlpha, target);
}
