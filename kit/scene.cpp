// scene.cpp: the scene of the board's window (a multisampled render texture of the window's size),
// the resolve of a part of it into the window's back buffer, and the presents and reads that go
// through it. Called by the board's start-up, its screens, its frame driver and kit/textures.cpp.
#include "kit/scene.hpp"

#include "kit/kit_state.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/window.hpp"

#include <SFML/Window/Context.hpp>

#include <algorithm>
#include <cstdlib>

namespace {

// OpenGL's types and the few names of OpenGL 3 that the resolve takes. The calls are looked up
// through SFML: the system's OpenGL library need not export them, and Windows's exports only
// those of OpenGL 1.1. The Windows build is 64-bit, where OpenGL's calls have the platform's one
// calling convention.
using GlEnum = unsigned int;
using GlInt = int;
using GlUint = unsigned int;
using GlBitfield = unsigned int;

constexpr GlEnum glFramebuffer = 0x8D40;
constexpr GlEnum glReadFramebuffer = 0x8CA8;
constexpr GlEnum glDrawFramebuffer = 0x8CA9;
constexpr GlEnum glDrawFramebufferBinding = 0x8CA6;
constexpr GlBitfield glColourBufferBit = 0x4000;
constexpr GlEnum glNearest = 0x2600;
constexpr GlEnum glColourAttachment = 0x8CE0;
constexpr GlEnum glTexture2d = 0x0DE1;
constexpr GlEnum glRgba = 0x1908;
constexpr GlEnum glBgra = 0x80E1;
constexpr GlEnum glUnsignedByte = 0x1401;
constexpr GlEnum glNoError = 0;

struct GlCalls {
    void (*bindFramebuffer)(GlEnum, GlUint) = nullptr;
    void (*blitFramebuffer)(GlInt, GlInt, GlInt, GlInt, GlInt, GlInt, GlInt, GlInt, GlBitfield,
                            GlEnum) = nullptr;
    void (*getIntegerv)(GlEnum, GlInt*) = nullptr;
    GlEnum (*getError)() = nullptr;
    void (*genFramebuffers)(int, GlUint*) = nullptr;
    void (*framebufferTexture2D)(GlEnum, GlEnum, GlEnum, GlUint, GlInt) = nullptr;
    void (*texImage2D)(GlEnum, GlInt, GlInt, int, int, GlInt, GlEnum, GlEnum, const void*) = nullptr;
};

template <typename Function>
void lookUp(Function& function, const char* name, const char* extensionName = nullptr) {
    function = reinterpret_cast<Function>(sf::Context::getFunction(name));
    if (function == nullptr && extensionName != nullptr)
        function = reinterpret_cast<Function>(sf::Context::getFunction(extensionName));
}

// Looked up once, the first time with the window's context current (Windows looks OpenGL's calls
// up in the current context).
const GlCalls& glCalls() {
    static const GlCalls calls = [] {
        GlCalls found;
        lookUp(found.bindFramebuffer, "glBindFramebuffer", "glBindFramebufferEXT");
        lookUp(found.blitFramebuffer, "glBlitFramebuffer", "glBlitFramebufferEXT");
        lookUp(found.getIntegerv, "glGetIntegerv");
        lookUp(found.getError, "glGetError");
        lookUp(found.genFramebuffers, "glGenFramebuffers", "glGenFramebuffersEXT");
        lookUp(found.framebufferTexture2D, "glFramebufferTexture2D", "glFramebufferTexture2DEXT");
        lookUp(found.texImage2D, "glTexImage2D");
        return found;
    }();
    return calls;
}

bool complete(const GlCalls& gl) {
    return gl.bindFramebuffer != nullptr && gl.blitFramebuffer != nullptr && gl.getIntegerv != nullptr &&
           gl.getError != nullptr;
}

bool copiesTextures(const GlCalls& gl) {
    return complete(gl) && gl.genFramebuffers != nullptr && gl.framebufferTexture2D != nullptr &&
           gl.texImage2D != nullptr;
}

// Gives `texture` storage in the layout of the window's pixels (blue, green, red, alpha), which
// the renderer picks for the unsized format given in that order: a copy between it and the
// window, or another texture laid out so, is then a copy of memory rather than a pass that
// converts every pixel. Its contents are undefined afterwards.
void layOutLikeTheWindow(const sf::Texture& texture) {
    const GlCalls& gl = glCalls();
    if (gl.texImage2D == nullptr) return;
    const sf::Vector2u size = texture.getSize();
    sf::Texture::bind(&texture);
    gl.texImage2D(glTexture2d, 0, static_cast<GlInt>(glRgba), static_cast<int>(size.x),
                  static_cast<int>(size.y), 0, glBgra, glUnsignedByte, nullptr);
    sf::Texture::bind(nullptr);
}

bool sceneShows(const Scene& scene, const sf::Window& window) {
    return scene.window == &window && !scene.held && scene.texture && scene.resolved &&
           scene.texture->getSize() == window.getSize() && scene.resolved->getSize() == window.getSize();
}

bool makeMultisampledTexture(Scene& scene, sf::Vector2u size) {
    sf::ContextSettings settings;
    setAntialiasingLevel(settings, scene.antialiasing);
    if (!scene.texture) scene.texture.emplace();
    if (!createRenderTexture(*scene.texture, size.x, size.y, settings)) return false;
    const sf::Vector2f extent(size);
    scene.texture->setView(sf::View(sf::FloatRect({0.0f, extent.y}, {extent.x, -extent.y})));
    return true;
}

bool makeResolvedTexture(Scene& scene, sf::Vector2u size) {
    if (!scene.resolved) scene.resolved.emplace();
    if (!createRenderTexture(*scene.resolved, size.x, size.y)) return false;
    layOutLikeTheWindow(scene.resolved->getTexture());
    return true;
}

bool makeSceneTexture(Scene& scene, sf::Vector2u size) {
    return makeMultisampledTexture(scene, size) && makeResolvedTexture(scene, size);
}

// The framebuffer that a render texture draws into in the current context.
GlUint boundFramebuffer(sf::RenderTexture& texture) {
    if (!texture.setActive(true)) return 0;
    GlInt framebuffer = 0;
    glCalls().getIntegerv(glDrawFramebufferBinding, &framebuffer);
    return static_cast<GlUint>(framebuffer);
}

// The rows and columns of a part of the window, in pixels from the top-left corner.
struct Span {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

Span spanOf(const sf::IntRect& area) {
    const sf::Vector2i position = rectPosition(area);
    const sf::Vector2i size = rectSize(area);
    return {position.x, position.y, position.x + size.x, position.y + size.y};
}

Span wholeOf(const sf::Window& window) {
    const sf::Vector2u size = window.getSize();
    return {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)};
}

// Resolves `span` of the scene's samples into the same pixels of the resolved scene, in the
// current context. Both hold their rows from the top.
bool resolveSpan(Scene& scene, const Span& span) {
    const GlCalls& gl = glCalls();
    if (!complete(gl)) return false;
    const GlUint multisampled = boundFramebuffer(*scene.texture);
    const GlUint resolved = boundFramebuffer(*scene.resolved);
    if (multisampled == 0 || resolved == 0) return false;
    outsideDrawingLimit([&] {
        gl.bindFramebuffer(glReadFramebuffer, multisampled);
        gl.bindFramebuffer(glDrawFramebuffer, resolved);
        gl.blitFramebuffer(span.left, span.top, span.right, span.bottom, span.left, span.top, span.right,
                           span.bottom, glColourBufferBit, glNearest);
        gl.bindFramebuffer(glFramebuffer, 0);
    });
    return true;
}

// Makes `span` of the resolved scene the frame drawn: resolved whole, or, where the frame was
// copied into it, only where the frame drew into the scene since.
bool resolveFrameSpan(Scene& scene, const Span& span) {
    if (!scene.frameCopied) return resolveSpan(scene, span);
    for (const sf::IntRect& area : scene.areasToResolve) {
        const Span part = spanOf(area);
        const Span within{std::max(part.left, span.left), std::max(part.top, span.top),
                          std::min(part.right, span.right), std::min(part.bottom, span.bottom)};
        if (within.right > within.left && within.bottom > within.top && !resolveSpan(scene, within))
            return false;
    }
    return true;
}

// The framebuffer that reads or draws `texture` (upright, rows from the top as the resolved
// scene holds them), in the current context.
GlUint textureFramebuffer(Scene& scene, const sf::Texture& texture) {
    const GlCalls& gl = glCalls();
    if (scene.copyFramebuffer == 0) gl.genFramebuffers(1, &scene.copyFramebuffer);
    gl.bindFramebuffer(glFramebuffer, scene.copyFramebuffer);
    gl.framebufferTexture2D(glFramebuffer, glColourAttachment, glTexture2d, texture.getNativeHandle(), 0);
    gl.bindFramebuffer(glFramebuffer, 0);
    return scene.copyFramebuffer;
}

// Copies `from` of one framebuffer to `to` of the other, pixel for pixel: the same format, the
// same size and the same rows, which the renderer does as a plain copy of memory.
void copyPixels(GlUint source, GlUint destination, const Span& from, const Span& to) {
    const GlCalls& gl = glCalls();
    outsideDrawingLimit([&] {
        gl.bindFramebuffer(glReadFramebuffer, source);
        gl.bindFramebuffer(glDrawFramebuffer, destination);
        gl.blitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                           glColourBufferBit, glNearest);
        gl.bindFramebuffer(glFramebuffer, 0);
    });
}

// Shows `span` of the frame in the same pixels of the window's back buffer, whose rows OpenGL
// counts from the bottom. Where the frame was copied into the resolved scene, the resolved scene
// holds it, resolved first where the frame drew into the scene; else the scene's samples are
// resolved straight into the window: one pass of the renderer, where a resolve into the resolved
// scene and a copy from there take two, each waking all of its threads.
bool showSpanInWindow(Scene& scene, sf::RenderWindow& window, const Span& span) {
    const GlCalls& gl = glCalls();
    if (!complete(gl) || !window.setActive(true) || (scene.frameCopied && !resolveFrameSpan(scene, span)))
        return false;
    const GlUint source = boundFramebuffer(scene.frameCopied ? *scene.resolved : *scene.texture);
    if (source == 0) return false;
    const int height = static_cast<int>(window.getSize().y);
    outsideDrawingLimit([&] {
        gl.bindFramebuffer(glReadFramebuffer, source);
        gl.bindFramebuffer(glDrawFramebuffer, 0);
        gl.blitFramebuffer(span.left, span.bottom, span.right, span.top, span.left, height - span.bottom,
                           span.right, height - span.top, glColourBufferBit, glNearest);
        gl.bindFramebuffer(glFramebuffer, 0);
    });
    // SFML's record of the context's target becomes the window again, so that the scene's next
    // draw binds the scene's framebuffer anew.
    return window.setActive(true);
}

// A scene for the window, made and tried at once: a driver that cannot resolve the scene's
// samples into this window (a blit between formats it does not convert, for one) reports an
// error on the trial pixel, and the window then multisamples itself.
bool openScene(Scene& scene, sf::RenderWindow& window, unsigned antialiasing) {
    if (!window.setActive(true) || !complete(glCalls())) return false;
    scene.antialiasing = std::min(antialiasing, maximumRenderTextureAntialiasing());
    if (scene.antialiasing == 0) return false;
    scene.window = &window;
    sf::RenderTarget& target = drawingTarget(window);
    if (&target == &window) return false;
    target.clear();
    const GlCalls& gl = glCalls();
    // Errors left from before the trial are not the trial's.
    for (int k = 0; k < 8; ++k)
        if (gl.getError() == glNoError) break;
    return showSpanInWindow(scene, window, {0, 0, 1, 1}) && gl.getError() == glNoError;
}

} // namespace

bool createWindowBeforeScene(sf::RenderWindow& window, int width, int height, std::string_view titleUtf8,
                             std::uint32_t style, int antialiasing) {
    closeScene();
    const bool windowMultisamples = std::getenv("TIVSLATE_WINDOW_MULTISAMPLES") != nullptr;
    const bool sceneToTry = antialiasing > 0 && !windowMultisamples;
    createKitWindow(window, width, height, titleUtf8, style,
                    contextSettingsWithAntialiasing(sceneToTry ? 0 : antialiasing));
    return sceneToTry;
}

bool openSceneOf(sf::RenderWindow& window, int antialiasing) {
    if (openScene(kitState.scene, window, static_cast<unsigned>(antialiasing))) return true;
    closeScene();
    return false;
}

void createSceneWindow(sf::RenderWindow& window, int width, int height, std::string_view titleUtf8,
                       std::uint32_t style, int antialiasing) {
    if (createWindowBeforeScene(window, width, height, titleUtf8, style, antialiasing) &&
        !openSceneOf(window, antialiasing))
        createKitWindow(window, width, height, titleUtf8, style,
                        contextSettingsWithAntialiasing(antialiasing));
}

void closeScene() {
    Scene& scene = kitState.scene;
    scene.window = nullptr;
    scene.texture.reset();
    scene.resolved.reset();
    scene.partsUnavailable = false;
    scene.held = false;
    scene.frameCopied = false;
    scene.areasToResolve.clear();
    // The framebuffer's name went with the window's context.
    scene.copyFramebuffer = 0;
}

void holdScene(const sf::Window& window, bool held) {
    Scene& scene = kitState.scene;
    if (scene.window == &window) scene.held = held;
}

bool hasScene(const sf::Window& window) {
    return kitState.scene.window == &window && !kitState.scene.held;
}

void fitSceneToWindow(const sf::Window& window) {
    Scene& scene = kitState.scene;
    const sf::Vector2u size = window.getSize();
    if (!hasScene(window) || sceneShows(scene, window) || size.x == 0 || size.y == 0) return;
    // Without the memory for a scene of the new size the window draws its frames itself, not
    // smoothed, rather than none. The texture stays, since a screen may still hold it.
    scene.frameCopied = false;
    if (!makeSceneTexture(scene, size)) scene.window = nullptr;
}

bool makeSceneAhead(const sf::Window& window, sf::Vector2u size) {
    Scene& scene = kitState.scene;
    if (scene.window != &window || !scene.held || size.x == 0 || size.y == 0) return true;
    // A texture that cannot be made leaves the scene at a size of its own: the first frame at the
    // new size then tries again, as it would have without this.
    if (!scene.texture || scene.texture->getSize() != size) return !makeMultisampledTexture(scene, size);
    if (!scene.resolved || scene.resolved->getSize() != size) makeResolvedTexture(scene, size);
    return true;
}

sf::RenderTarget* heldScene(const sf::Window& window) {
    Scene& scene = kitState.scene;
    if (scene.window != &window || !scene.held || !scene.texture) return nullptr;
    return &*scene.texture;
}

sf::RenderTarget& drawingTarget(sf::RenderWindow& window) {
    fitSceneToWindow(window);
    Scene& scene = kitState.scene;
    if (!hasScene(window) || !scene.texture) return window;
    return *scene.texture;
}

unsigned drawingAntialiasing(const sf::RenderWindow& window) {
    return kitState.scene.window == &window ? kitState.scene.antialiasing
                                            : antialiasingLevel(window.getSettings());
}

bool copyScene(const sf::Window& window, sf::Texture& texture) {
    Scene& scene = kitState.scene;
    if (!sceneShows(scene, window) || !resolveFrameSpan(scene, wholeOf(window))) return false;
    // The resolved scene is upright, as a texture loaded from an image: SFML copies it as it is.
    const sf::Texture& resolved = scene.resolved->getTexture();
    const sf::Vector2u size = resolved.getSize();
    if (texture.getSize() != size && !createTexture(texture, size.x, size.y)) return false;
    outsideDrawingLimit([&] { texture.update(resolved); });
    return true;
}

std::optional<sf::Image> sceneImage(const sf::Window& window) {
    Scene& scene = kitState.scene;
    if (!sceneShows(scene, window) || !resolveFrameSpan(scene, wholeOf(window))) return std::nullopt;
    return scene.resolved->getTexture().copyToImage();
}

bool copyIntoFrame(sf::RenderWindow& window, const sf::Texture& texture, sf::Vector2i shift) {
    Scene& scene = kitState.scene;
    if (!sceneShows(scene, window) || texture.getSize() != window.getSize() || !copiesTextures(glCalls()) ||
        !window.setActive(true))
        return false;
    const GlUint resolved = boundFramebuffer(*scene.resolved);
    if (resolved == 0) return false;
    const Span whole = wholeOf(window);
    const Span to{std::max(shift.x, 0), std::max(shift.y, 0), std::min(whole.right, whole.right + shift.x),
                  std::min(whole.bottom, whole.bottom + shift.y)};
    if (to.right > to.left && to.bottom > to.top)
        copyPixels(textureFramebuffer(scene, texture), resolved,
                   {to.left - shift.x, to.top - shift.y, to.right - shift.x, to.bottom - shift.y}, to);
    scene.frameCopied = true;
    scene.areasToResolve.clear();
    return window.setActive(true);
}

void resolveAtPresent(const sf::Window& window, const std::vector<sf::IntRect>& areas) {
    Scene& scene = kitState.scene;
    if (scene.window == &window && scene.frameCopied) scene.areasToResolve = areas;
}

bool resolveSceneAreas(sf::RenderWindow& window, const std::vector<sf::IntRect>& areas) {
    Scene& scene = kitState.scene;
    if (!sceneShows(scene, window) || !complete(glCalls()) || !window.setActive(true)) return false;
    for (const sf::IntRect& area : areas)
        if (!resolveSpan(scene, spanOf(area))) return false;
    return window.setActive(true);
}

bool copyFrame(sf::RenderWindow& window, sf::Texture& texture) {
    Scene& scene = kitState.scene;
    if (!sceneShows(scene, window) || !copiesTextures(glCalls()) || !window.setActive(true)) return false;
    const sf::Vector2u size = window.getSize();
    if (texture.getSize() != size) {
        if (!createTexture(texture, size.x, size.y)) return false;
        layOutLikeTheWindow(texture);
    }
    const GlUint resolved = boundFramebuffer(*scene.resolved);
    if (resolved == 0) return false;
    const Span whole = wholeOf(window);
    copyPixels(resolved, textureFramebuffer(scene, texture), whole, whole);
    return window.setActive(true);
}

void discardCopiedFrame(const sf::Window& window) {
    Scene& scene = kitState.scene;
    if (scene.window == &window) scene.frameCopied = false;
}

bool presentFrameArea(sf::RenderWindow& window, const sf::IntRect& area) {
    return presentFrameAreas(window, {&area, 1});
}

bool presentFrameAreas(sf::RenderWindow& window, std::span<const sf::IntRect> areas) {
    Scene& scene = kitState.scene;
    if (areas.empty()) return true;
    if (!hasScene(window)) {
        // Each part shown from a multisampled window resolves all of it: the parts go as one.
        Span all = spanOf(areas.front());
        for (const sf::IntRect& area : areas) {
            const Span span = spanOf(area);
            all = {std::min(all.left, span.left), std::min(all.top, span.top),
                   std::max(all.right, span.right), std::max(all.bottom, span.bottom)};
        }
        return showWindowArea(window,
                              sf::IntRect({all.left, all.top}, {all.right - all.left, all.bottom - all.top}));
    }
    if (scene.partsUnavailable || !sceneShows(scene, window)) return false;
    // Every part is resolved before the first is shown, so that the renderer takes them in one pass.
    for (const sf::IntRect& area : areas)
        if (!showSpanInWindow(scene, window, spanOf(area))) return false;
    for (const sf::IntRect& area : areas)
        if (!showWindowArea(window, area)) {
            scene.partsUnavailable = true;
            return false;
        }
    scene.frameCopied = false;
    return true;
}

void presentFrame(sf::RenderWindow& window) {
    Scene& scene = kitState.scene;
    // A scene of another size than the window (the window resized after the frame was drawn)
    // holds no frame of the window.
    if (sceneShows(scene, window)) showSpanInWindow(scene, window, wholeOf(window));
    scene.frameCopied = false;
    window.display();
}
