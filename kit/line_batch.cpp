// line_batch.cpp: batched round-ended lines, through the capsule shader or as plain triangles.
//
// Called by the ink canvas for its chunks and the live stroke. Shader form: each line is two
// triangles whose texture coordinates are the pixel offsets from the line's centre, measured
// along and across it; the corners sit half a pixel outside the capsule, so the vertex shader
// reads the half length and the radius back from the corners' coordinates and the fragment
// shader needs nothing per line but the interpolated offset.
#include "kit/line_batch.hpp"

#include <SFML/Graphics/RenderStates.hpp>
#include <SFML/Graphics/Shader.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr float shortestLength = 0.000001f;
// drawLine's round caps are 30-point circles.
constexpr int capPoints = 30;
// How far the quad reaches beyond the ink: the smoothing fades out half a pixel outside it, so
// the quad's own edge never cuts it. The renderer pays for every pixel of the quad.
constexpr float quadMargin = 0.5f;

const std::string capsuleVertexShader = R"(
varying vec2 offset;
varying float halfLength;
varying float radius;
void main() {
    gl_Position = gl_ModelViewProjectionMatrix * gl_Vertex;
    gl_FrontColor = gl_Color;
    offset = gl_MultiTexCoord0.xy;
    // Every corner lies at (half length + radius + 0.5, radius + 0.5) from the centre.
    radius = abs(offset.y) - 0.5;
    halfLength = abs(offset.x) - abs(offset.y);
}
)";

const std::string capsuleFragmentShader = R"(
uniform float smoothEdges;
varying vec2 offset;
varying float halfLength;
varying float radius;
void main() {
    float beyondEnd = max(abs(offset.x) - halfLength, 0.0);
    float distance = length(vec2(beyondEnd, offset.y));
    float cover = smoothEdges > 0.5 ? clamp(radius - distance + 0.5, 0.0, 1.0) : step(distance, radius);
    if (cover <= 0.0) discard;
    gl_FragColor = vec4(gl_Color.rgb, gl_Color.a * cover);
}
)";

struct CapsuleShader {
    bool tried = false;
    // Made on first use: a shader needs the graphics context.
    std::optional<sf::Shader> shader;
};

CapsuleShader& capsuleShader() {
    static CapsuleShader capsule;
    if (!capsule.tried) {
        capsule.tried = true;
        if (sf::Shader::isAvailable()) {
            capsule.shader.emplace();
            if (!capsule.shader->loadFromMemory(capsuleVertexShader, capsuleFragmentShader))
                capsule.shader.reset();
        }
    }
    return capsule;
}

void addTriangle(std::vector<sf::Vertex>& vertices, sf::Vector2f a, sf::Vector2f b, sf::Vector2f c,
                 sf::Color color) {
    vertices.push_back(sf::Vertex{a, color});
    vertices.push_back(sf::Vertex{b, color});
    vertices.push_back(sf::Vertex{c, color});
}

// drawLine's round cap as triangles: the circle's points start at the top and turn clockwise.
void addDisc(std::vector<sf::Vertex>& vertices, sf::Vector2f centre, float radius, sf::Color color) {
    constexpr double pi = 3.14159265358979323846;
    auto point = [&](int i) {
        const double angle = i * 2.0 * pi / capPoints - pi / 2.0;
        return sf::Vector2f(centre.x + radius * static_cast<float>(std::cos(angle)),
                            centre.y + radius * static_cast<float>(std::sin(angle)));
    };
    for (int i = 0; i < capPoints; ++i)
        addTriangle(vertices, centre, point(i), point(i + 1), color);
}

} // namespace

bool lineBatchUsesShader() {
    return capsuleShader().shader.has_value();
}

void addBatchLine(LineBatch& batch, sf::Vector2f from, sf::Vector2f to, float width, sf::Color color) {
    const sf::Vector2f delta = to - from;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    if (length <= shortestLength) return;
    const float radius = std::max(1.0f, width) / 2.0f;
    const sf::Vector2f along = delta / length;
    const sf::Vector2f across(-along.y, along.x);

    if (!lineBatchUsesShader()) {
        addTriangle(batch.vertices, from + across * radius, to + across * radius, to - across * radius,
                    color);
        addTriangle(batch.vertices, from + across * radius, to - across * radius, from - across * radius,
                    color);
        addDisc(batch.vertices, from, radius, color);
        addDisc(batch.vertices, to, radius, color);
        return;
    }

    const float reachAlong = length / 2.0f + radius + quadMargin;
    const float reachAcross = radius + quadMargin;
    const sf::Vector2f centre = (from + to) / 2.0f;
    auto corner = [&](float a, float b) {
        return sf::Vertex{centre + along * (a * reachAlong) + across * (b * reachAcross), color,
                          sf::Vector2f(a * reachAlong, b * reachAcross)};
    };
    const sf::Vertex startLeft = corner(-1, 1);
    const sf::Vertex endLeft = corner(1, 1);
    const sf::Vertex endRight = corner(1, -1);
    const sf::Vertex startRight = corner(-1, -1);
    batch.vertices.insert(batch.vertices.end(),
                          {startLeft, endLeft, endRight, startLeft, endRight, startRight});
}

void drawLineBatch(LineBatch& batch, sf::RenderTarget& target, bool smoothEdges) {
    if (batch.vertices.empty()) return;
    sf::RenderStates states = sf::RenderStates::Default;
    CapsuleShader& capsule = capsuleShader();
    if (capsule.shader) {
        capsule.shader->setUniform("smoothEdges", smoothEdges ? 1.0f : 0.0f);
        states.shader = &*capsule.shader;
    }
    target.draw(batch.vertices.data(), batch.vertices.size(), sf::PrimitiveType::Triangles, states);
    batch.vertices.clear();
}
