// board_picture.cpp: the board's picture: its capture, its shift when the page only moved,
// the areas drawn anew over it, its scaling while a zoom moves, its preparation while the
// splash shows, and the last frame's canvas kept while the page moves or the eraser erases.
#include "board/canvas/board_picture.hpp"

#include "board/canvas/canvas_model.hpp"
#include "board/canvas/eraser.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/ink_walk.hpp"
#include "board/canvas/page_background.hpp"
#include "board/records/app_state.hpp"
#include "board/services/redraw.hpp"
#include "kit/kit_state.hpp"
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/textures.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Vertex.hpp>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Kept between frames so they are allocated once: the ink the eraser removed from the frozen
// chunks, and the screen areas to draw anew over the picture.
std::vector<Segment> erasedInk;
std::vector<sf::IntRect> redrawAreas;
// The rectangles redrawn over a shifted picture beyond which their bounding box is redrawn.
constexpr std::size_t mostRedrawAreas = 8;
// The picture's stale areas after which the eraser's work is captured even while it goes on.
constexpr std::size_t mostStaleAreas = 6;
std::vector<int> cutsX;
std::vector<int> cutsY;
std::vector<sf::Vertex> areaQuads;
std::vector<sf::IntRect> pieces;
std::vector<sf::IntRect> joinedAreas;
// A moved canvas's areas under the overlays, and all that its frame drew into the scene.
std::vector<sf::IntRect> underOverlays;
std::vector<sf::IntRect> sceneAreas;

// ---- Capturing and showing the picture ----

// The picture is opaque, so it replaces what lies under it: drawn without blending, for the
// same pixels at less cost.
void drawBoardPicture(sf::RenderTarget& target, sf::Vector2i shift) {
    sf::Sprite picture(app.picture.cache->texture);
    picture.setPosition(sf::Vector2f(shift));
    target.draw(picture, sf::RenderStates(sf::BlendNone));
}

bool pictureCaptured() {
    return app.picture.cache && app.picture.cache->texture.getSize().x > 0 && app.picture.view.page >= 0;
}

// The picture shows the page as it stands now, or (a failed capture) nothing: the board is then
// drawn through the walk rather than from an old picture.
void notePictureTaken(const Page& page, bool taken) {
    if (!taken) {
        app.picture.view.page = -1;
        app.picture.outOfDate = true;
        return;
    }
    app.picture.view = {app.book.current, page.offX, page.offY, page.zoom};
    app.picture.outOfDate = false;
    app.picture.stale.clear();
}

void capturePicture(sf::RenderWindow& window, const Page& page) {
    if (!app.picture.cache) app.picture.cache.emplace();
    notePictureTaken(page, captureWindow(window, *app.picture.cache, app.screenWidth, app.screenHeight));
}

sf::Vector2i pictureShift(const Page& page) {
    return {page.offX - app.picture.view.offX, page.offY - app.picture.view.offY};
}

// ---- The scaled picture, while the zoom moves ----

// The picture captured before the zoom began, scaled about the page's origin to the zoom and the
// offset of now, as the walk would place its ink; ink that it does not hold (beyond its edges)
// comes with the walk when the zoom rests. False where there is no picture of this page.
bool showScaledPicture(sf::RenderTarget& target, const Page& page) {
    const BoardPictureView& view = app.picture.view;
    if (!pictureCaptured() || view.page != app.book.current || view.zoom <= 0 || page.zoom <= 0) return false;
    const float scale = static_cast<float>(page.zoom) / static_cast<float>(view.zoom);
    sf::Sprite picture(app.picture.cache->texture);
    picture.setScale({scale, scale});
    picture.setPosition({static_cast<float>(page.offX) - static_cast<float>(view.offX) * scale,
                         static_cast<float>(page.offY) - static_cast<float>(view.offY) * scale});
    target.draw(picture, sf::RenderStates(sf::BlendNone));
    return true;
}

// ---- The shifted picture, with its areas drawn anew ----

// The part of `area` on the screen, to `areas`; none wholly off it.
void addOnScreen(const sf::IntRect& area, std::vector<sf::IntRect>& areas) {
    const sf::Vector2i at = rectPosition(area);
    const sf::Vector2i end = at + rectSize(area);
    const sf::Vector2i from(std::max(at.x, 0), std::max(at.y, 0));
    const sf::Vector2i to(std::min(end.x, app.screenWidth), std::min(end.y, app.screenHeight));
    if (to.x > from.x && to.y > from.y) areas.push_back(sf::IntRect(from, to - from));
}

void addRedrawArea(const sf::IntRect& area) {
    addOnScreen(area, redrawAreas);
}

// Where the ink of chunks first.. shifted with the picture would not be what the walk draws at
// the new offset: a frozen chunk shown in one view and not in the other, a line culled in one and drawn in
// the other, and truncated points that lie below zero in either. Each such area is where the
// ink lies now, so ink that can touch no pixel of the screen now adds none: a run of it is passed
// over whole, as is a run that no view culls or truncates below zero (ink beyond the right or
// the bottom edge alone), which shifts with the picture.
void addShiftMismatches(const Page& page, const std::vector<char>& shown, std::size_t first,
                        const PageView& before, const PageView& now) {
    const sf::IntRect screen({0, 0}, {app.screenWidth, app.screenHeight});
    auto offScreenNow = [&](const InkExtent& extent) { return !overlaps(extentBounds(extent, now), screen); };
    for (std::size_t i = first; i < page.chunks.size(); ++i) {
        const Chunk& chunk = chunkAt(page, i);
        // The active chunk is shown in every view.
        const bool shownBefore = i == 0 || sampledSegmentsVisible(chunk, before);
        if (!shown[i] && !shownBefore) continue;
        const ChunkExtents* extents = chunkExtents(chunk);
        if (!extents || offScreenNow(extents->whole)) continue;
        if (shown[i] != shownBefore) {
            addRedrawArea(extentBounds(extents->whole, now));
            continue;
        }
        auto shiftsWithPicture = [&](const InkExtent& extent) {
            return pointsNeitherCulledNorBelowZero(extent, before) &&
                   pointsNeitherCulledNorBelowZero(extent, now);
        };
        if (shiftsWithPicture(extents->whole)) continue;
        const std::vector<Segment>& segments = chunk.segments;
        std::size_t k = 0;
        while (k < segments.size()) {
            if (const std::optional<std::size_t> run = wholeRunAt(chunk, k);
                run && (shiftsWithPicture(extents->runs[*run]) || offScreenNow(extents->runs[*run]))) {
                k = std::min(k + extentRunLength, segments.size());
                continue;
            }
            // Most ink shifts with the picture: only ink that does not has its bounds found.
            if (isFanSegment(segments[k])) {
                const std::size_t end = fanEnd(segments, k);
                if (fanBelowZero(segments, k, end, before) || fanBelowZero(segments, k, end, now))
                    addRedrawArea(fanBounds(segments, k, end, now));
                k = end;
            } else {
                const ScreenLine line = screenLine(segments[k], now);
                const ScreenLine earlier = screenLine(segments[k], before);
                if (line.drawn != earlier.drawn || line.truncatedBelowZero || earlier.truncatedBelowZero)
                    addRedrawArea(lineBounds(line));
                ++k;
            }
        }
    }
}

void addQuad(sf::Vector2i from, sf::Vector2i to, sf::Color color, sf::Vector2i textureShift) {
    auto corner = [&](int x, int y) {
        return sf::Vertex{sf::Vector2f(sf::Vector2i(x, y)), color,
                          sf::Vector2f(sf::Vector2i(x, y) - textureShift)};
    };
    const sf::Vertex topLeft = corner(from.x, from.y);
    const sf::Vertex topRight = corner(to.x, from.y);
    const sf::Vertex bottomRight = corner(to.x, to.y);
    const sf::Vertex bottomLeft = corner(from.x, to.y);
    areaQuads.insert(areaQuads.end(), {topLeft, topRight, bottomRight, topLeft, bottomRight, bottomLeft});
}

// `picture`, shifted, over the pieces that picturePieces cuts.
void drawPicturePieces(sf::RenderTarget& target, const sf::Texture& picture, sf::Vector2i shift,
                       const std::vector<sf::IntRect>* within) {
    picturePieces({app.screenWidth, app.screenHeight}, redrawAreas, within, pieces);
    areaQuads.clear();
    for (const sf::IntRect& piece : pieces)
        addQuad(rectPosition(piece), rectPosition(piece) + rectSize(piece), sf::Color::White, shift);
    sf::RenderStates states(sf::BlendNone);
    states.texture = &picture;
    target.draw(areaQuads.data(), areaQuads.size(), sf::PrimitiveType::Triangles, states);
}

// The strips of the screen that a picture shifted by `shift` leaves uncovered.
void addUncoveredStrips(sf::Vector2i shift) {
    const int w = app.screenWidth;
    const int h = app.screenHeight;
    if (shift.x > 0) addRedrawArea(sf::IntRect({0, 0}, {shift.x, h}));
    if (shift.x < 0) addRedrawArea(sf::IntRect({w + shift.x, 0}, {-shift.x, h}));
    if (shift.y > 0) addRedrawArea(sf::IntRect({0, 0}, {w, shift.y}));
    if (shift.y < 0) addRedrawArea(sf::IntRect({0, h + shift.y}, {w, -shift.y}));
}

// Areas that overlap or nearly touch, joined into their bounding boxes: fewer, larger areas to
// resolve, each a pass of the renderer's threads.
void joinNearAreas(std::vector<sf::IntRect>& areas) {
    constexpr int nearby = 16;
    auto near = [](const sf::IntRect& a, const sf::IntRect& b) {
        const sf::IntRect grown(rectPosition(a) - sf::Vector2i(nearby, nearby),
                                rectSize(a) + sf::Vector2i(2 * nearby, 2 * nearby));
        return overlaps(grown, b);
    };
    for (bool joined = true; joined;) {
        joined = false;
        for (std::size_t i = 0; i < areas.size(); ++i)
            for (std::size_t j = i + 1; j < areas.size();) {
                if (!near(areas[i], areas[j])) {
                    ++j;
                    continue;
                }
                areas[i] = unionOf(areas[i], areas[j]);
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
            }
    }
}

// Past mostRedrawAreas, the areas from `first` on (those after the strips) are joined where
// they overlap or nearly touch, and, still too many, into their bounding box: the mismatches of
// a shift gather where ink leaves or enters the screen, so joining them all with the strips
// would redraw most of the screen.
void joinManyRedrawAreas(std::size_t first) {
    if (redrawAreas.size() <= mostRedrawAreas) return;
    joinedAreas.assign(redrawAreas.begin() + static_cast<std::ptrdiff_t>(first), redrawAreas.end());
    joinNearAreas(joinedAreas);
    if (first + joinedAreas.size() > mostRedrawAreas) {
        sf::IntRect all = joinedAreas.front();
        for (const sf::IntRect& area : joinedAreas)
            all = unionOf(all, area);
        joinedAreas.assign(1, all);
    }
    redrawAreas.resize(first);
    redrawAreas.insert(redrawAreas.end(), joinedAreas.begin(), joinedAreas.end());
}

// The background of the redrawn areas, then every piece of ink of chunks first..last that
// reaches into any of them, whole and in the walk's order.
void drawRedrawAreas(sf::RenderTarget& target, const Page& page, std::size_t first, std::size_t last,
                     const PageView& view) {
    areaQuads.clear();
    for (const sf::IntRect& area : redrawAreas)
        addQuad(rectPosition(area), rectPosition(area) + rectSize(area), boardBackground(), {0, 0});
    target.draw(areaQuads.data(), areaQuads.size(), sf::PrimitiveType::Triangles,
                sf::RenderStates(sf::BlendNone));
    drawPageBackground(target, app.book.current, view, redrawAreas);
    drawShownChunks(page, first, last, view, target, &redrawAreas);
}

// The picture shifted by the page's move since its capture, with what it cannot show drawn anew
// through the walk: the strips the shift uncovers, the erased ink's area and the mismatches of
// the shift. Each area gets the background, then every piece of ink that reaches into any of
// them, whole and in the walk's order, then the picture goes over everything outside them.
// No pixel outside an area keeps the redrawn ink, so none depends on clipping the draws.
void drawShiftedPicture(sf::RenderTarget& target, const Page& page, const std::vector<char>& shown,
                        const PageView& view, sf::Vector2i shift) {
    redrawAreas.clear();
    addUncoveredStrips(shift);
    const std::size_t strips = redrawAreas.size();
    if (shift != sf::Vector2i(0, 0)) {
        const PageView before{app.picture.view.offX, app.picture.view.offY, view.zoom, view.width,
                              view.height};
        addShiftMismatches(page, shown, 1, before, view);
    }
    if (const std::optional<sf::IntRect> erased = boundsOfAll(erasedInk, view))
        app.picture.stale.push_back(sf::IntRect(rectPosition(*erased) - shift, rectSize(*erased)));
    for (const sf::IntRect& area : app.picture.stale)
        addRedrawArea(sf::IntRect(rectPosition(area) + shift, rectSize(area)));
    joinManyRedrawAreas(strips);
    drawRedrawAreas(target, page, 1, page.chunks.size() - 1, view);
    drawPicturePieces(target, app.picture.cache->texture, shift, nullptr);
}

// ---- The canvas kept while the page moves or the eraser erases ----

bool keptCanvasFits(const Page& page, sf::Vector2i shift) {
    const BoardPicture& picture = app.picture;
    const sf::Vector2u screen(sf::Vector2i(app.screenWidth, app.screenHeight));
    return picture.canvasKept && !picture.outOfDate && picture.canvas &&
           picture.canvas->getSize() == screen && picture.canvasView.page == app.book.current &&
           picture.canvasView.zoom == page.zoom && picture.canvasChunks == page.chunks &&
           page.chunks.front()->segments.size() == picture.canvasActiveSegments &&
           std::abs(shift.x) < app.screenWidth && std::abs(shift.y) < app.screenHeight;
}

// The board's picture no longer shows `area` (its own screen coordinates): drawn anew over it
// until its next capture. Past mostStaleAreas, one area holds them all.
void notePictureStale(const sf::IntRect& area) {
    std::vector<sf::IntRect>& stale = app.picture.stale;
    stale.push_back(area);
    if (stale.size() <= mostStaleAreas) return;
    sf::IntRect all = stale.front();
    for (const sf::IntRect& each : stale)
        all = unionOf(all, each);
    stale.assign(1, all);
}

// The frame's canvas, resolved so far, is kept as the page stands now.
void noteCanvasKept(sf::RenderWindow& window, const Page& page) {
    BoardPicture& picture = app.picture;
    if (!picture.canvas) picture.canvas.emplace();
    picture.canvasKept = copyFrame(window, *picture.canvas);
    picture.canvasView = {app.book.current, page.offX, page.offY, page.zoom};
    picture.canvasChunks = page.chunks;
    picture.canvasActiveSegments = page.chunks.front()->segments.size();
}

// ---- The picture made while the splash shows ----

// Lets go of the target and the chunks; the splash does not begin another.
void endPicturePreparation() {
    PicturePreparation& preparation = app.picturePreparation;
    preparation.target.reset();
    preparation.chunks.clear();
    preparation.nextChunk = 1;
    preparation.begun = true;
    preparation.cleared = false;
}

// The page's place and zoom as the preparation draws it.
PageView preparedView() {
    const BoardPictureView& at = app.picturePreparation.view;
    return {at.offX, at.offY, zoomFactor(), static_cast<float>(app.screenWidth),
            static_cast<float>(app.screenHeight)};
}

// The page's background in the target, before its first chunk.
void clearPreparedPicture() {
    PicturePreparation& preparation = app.picturePreparation;
    if (preparation.cleared) return;
    preparation.target->clear(boardBackground());
    const PageView view = preparedView();
    drawPageBackground(*preparation.target, preparation.view.page, view, wholeScreen(view));
    // Finished before the window draws again, as each share of the chunks is.
    preparation.target->display();
    preparation.cleared = true;
}

// Draws chunks of the preparation up to `end` (past the last is the last) into its target.
void drawPreparedChunks(std::size_t end) {
    PicturePreparation& preparation = app.picturePreparation;
    clearPreparedPicture();
    const std::size_t last = std::min(end, preparation.chunks.size());
    if (preparation.nextChunk >= last) return;
    const PageView view = preparedView();
    for (; preparation.nextChunk < last; ++preparation.nextChunk) {
        const Chunk& chunk = *preparation.chunks[preparation.nextChunk];
        if (sampledSegmentsVisible(chunk, view)) drawChunk(chunk, view, *preparation.target);
    }
    drawInk(*preparation.target);
    // Each share is finished into the target's texture before the window draws again, and only
    // then: SFML 2.5 loses a multisampled target's drawing when the window's comes between.
    preparation.target->display();
}

// The preparation began on this page as it is still: its place, its zoom and its chunks.
bool preparedForPage(const Page& page) {
    const PicturePreparation& preparation = app.picturePreparation;
    return preparation.view.page == app.book.current && preparation.view.offX == page.offX &&
           preparation.view.offY == page.offY && preparation.view.zoom == page.zoom &&
           preparation.chunks == page.chunks;
}

// The board's picture has storage of the prepared picture's size.
bool pictureStorageReady() {
    return app.picture.cache &&
           app.picture.cache->texture.getSize() == app.picturePreparation.target->getSize();
}

// False when the graphics cannot make it.
bool makePictureStorage() {
    const sf::Vector2u size = app.picturePreparation.target->getSize();
    if (!app.picture.cache) app.picture.cache.emplace();
    return createTexture(app.picture.cache->texture, size.x, size.y);
}

// The finished picture becomes the board's picture and the preparation ends; false when the
// copy could not be made.
bool adoptPreparedPicture() {
    const bool copied = pictureStorageReady() || makePictureStorage();
    if (copied) {
        app.picture.cache->texture.update(app.picturePreparation.target->getTexture());
        app.picture.cache->tint = sf::Color::White;
    }
    endPicturePreparation();
    return copied;
}

// The first frame after a splash that did not finish the picture: the page as it was prepared
// shows from the finished picture, which becomes the board's picture. False when there is none
// for the page as it is.
bool showPreparedPicture(sf::RenderWindow& window, const Page& page) {
    PicturePreparation& preparation = app.picturePreparation;
    if (!preparation.target) return false;
    if (!preparedForPage(page)) {
        endPicturePreparation();
        return false;
    }
    drawPreparedChunks(preparation.chunks.size());
    drawingTarget(window).draw(sf::Sprite(preparation.target->getTexture()), sf::RenderStates(sf::BlendNone));
    // The frame now shows the prepared picture pixel for pixel (drawn opaque, one texel a
    // pixel), so a copy of it is what a capture of the window would give, at a fraction of the
    // cost: the capture resolves the whole multisampled frame.
    const bool copied = adoptPreparedPicture();
    // Letting go of the target leaves another graphics context current.
    const bool windowActive = window.setActive(true);
    notePictureTaken(page, copied && windowActive);
    return true;
}

} // namespace

bool pictureFits(const Page& page) {
    const sf::Vector2i shift = pictureShift(page);
    return pictureCaptured() && app.picture.view.page == app.book.current &&
           app.picture.view.zoom == page.zoom && std::abs(shift.x) < app.screenWidth &&
           std::abs(shift.y) < app.screenHeight;
}

// A move of the page shifts the picture and the eraser mends it, each captured again (the
// eraser's work every few frames, and when it ends). Without frozen chunks the picture would be
// the clear colour alone, which the window shows already.
void drawFrozenChunks(sf::RenderWindow& window) {
    sf::RenderTarget& target = drawingTarget(window);
    Page& page = currentPage();
    const std::size_t chunkCount = page.chunks.size();
    if (chunkCount <= 1) {
        app.picture.outOfDate = false;
        return;
    }
    const std::size_t last = chunkCount - 1;
    const PageView view = pageView(page);
    const std::optional<EraserHitBox> eraser = squareEraserThisFrame(app.canvasInput.pointer, pointerDown());
    const sf::Vector2i shift = pictureShift(page);
    if (!pictureFits(page)) app.picture.outOfDate = true;
    if (app.moving.framesSinceZoom < zoomRestFrames && showScaledPicture(target, page)) return;

    if (!app.picture.outOfDate && !eraser && shift == sf::Vector2i(0, 0) && app.picture.stale.empty()) {
        drawBoardPicture(target, shift);
        return;
    }
    const std::vector<char>& shown = markShownChunks(page, 1, last, view);
    erasedInk.clear();
    if (eraser) eraseShownChunks(page, 1, last, *eraser, view, &erasedInk);
    if (!app.picture.outOfDate) {
        if (shift == sf::Vector2i(0, 0) && erasedInk.empty() && app.picture.stale.empty()) {
            drawBoardPicture(target, shift);
        } else {
            drawShiftedPicture(target, page, shown, view, shift);
            const bool erasingOn =
                eraser && shift == sf::Vector2i(0, 0) && app.picture.stale.size() < mostStaleAreas;
            if (!erasingOn) capturePicture(window, page);
        }
    } else if (!showPreparedPicture(window, page)) {
        drawShownChunks(page, 1, last, view, target);
        const InputRecord& input = kitState.input;
        const bool settled = !input.leftHeld && !input.leftPressed && app.moving.driftX == 0 &&
                             app.moving.driftY == 0 && app.moving.resetFrame > 60 &&
                             app.pen.settleFrames <= 1;
        if (settled) capturePicture(window, page);
    }
    const sf::Vector2i shiftNow = pictureShift(page);
    app.picture.canvasDropped = app.picture.dropping;
    for (const sf::IntRect& area : app.picture.dropping)
        app.picture.stale.push_back(sf::IntRect(rectPosition(area) - shiftNow, rectSize(area)));
    app.picture.dropping.clear();
}

void prepareBoardPicture(const sf::RenderWindow& window, std::size_t chunks) {
    PicturePreparation& preparation = app.picturePreparation;
    const Page& page = currentPage();
    if (!preparation.target) {
        // Tried once: a page without frozen chunks, or a target the graphics cannot make with
        // the window's antialiasing, leaves the first frame to the walk.
        if (preparation.begun || page.chunks.size() <= 1) return;
        preparation.begun = true;
        sf::ContextSettings settings;
        setAntialiasingLevel(settings, drawingAntialiasing(window));
        preparation.target.emplace();
        if (!createRenderTexture(*preparation.target, static_cast<unsigned>(app.screenWidth),
                                 static_cast<unsigned>(app.screenHeight), settings)) {
            preparation.target.reset();
            return;
        }
        preparation.chunks = page.chunks;
        preparation.view = {app.book.current, page.offX, page.offY, page.zoom};
        return;
    }
    // Each of these takes a good part of a frame at the full screen, so each has a frame of its
    // own: the target's background, the chunks a share at a time, the board's picture's storage
    // and the copy into it.
    if (!preparation.cleared) {
        clearPreparedPicture();
    } else if (preparation.nextChunk < preparation.chunks.size()) {
        drawPreparedChunks(preparation.nextChunk + chunks);
    } else if (!preparedForPage(page)) {
        endPicturePreparation();
    } else if (!pictureStorageReady()) {
        if (!makePictureStorage()) endPicturePreparation();
    } else {
        notePictureTaken(page, adoptPreparedPicture());
    }
}

void picturePieces(sf::Vector2i screen, const std::vector<sf::IntRect>& redrawn,
                   const std::vector<sf::IntRect>* within, std::vector<sf::IntRect>& cut) {
    cutsX.assign({0, screen.x});
    cutsY.assign({0, screen.y});
    auto addCuts = [](const std::vector<sf::IntRect>& areas) {
        for (const sf::IntRect& area : areas) {
            const sf::Vector2i at = rectPosition(area);
            const sf::Vector2i end = at + rectSize(area);
            cutsX.insert(cutsX.end(), {at.x, end.x});
            cutsY.insert(cutsY.end(), {at.y, end.y});
        }
    };
    addCuts(redrawn);
    if (within) addCuts(*within);
    for (std::vector<int>* cuts : {&cutsX, &cutsY}) {
        const int most = cuts == &cutsX ? screen.x : screen.y;
        for (int& at : *cuts)
            at = std::clamp(at, 0, most);
        std::sort(cuts->begin(), cuts->end());
        cuts->erase(std::unique(cuts->begin(), cuts->end()), cuts->end());
    }
    auto inside = [](const std::vector<sf::IntRect>& areas, int x, int y) {
        return std::any_of(areas.begin(), areas.end(), [&](const sf::IntRect& area) {
            const sf::Vector2i at = rectPosition(area);
            const sf::Vector2i end = at + rectSize(area);
            return x >= at.x && x < end.x && y >= at.y && y < end.y;
        });
    };
    cut.clear();
    for (std::size_t j = 0; j + 1 < cutsY.size(); ++j) {
        std::optional<int> runStart;
        for (std::size_t i = 0; i < cutsX.size(); ++i) {
            const bool last = i + 1 == cutsX.size();
            const bool covered = last || inside(redrawn, cutsX[i], cutsY[j]) ||
                                 (within && !inside(*within, cutsX[i], cutsY[j]));
            if (!covered && !runStart) runStart = cutsX[i];
            if (covered && runStart) {
                cut.push_back(
                    sf::IntRect({*runStart, cutsY[j]}, {cutsX[i] - *runStart, cutsY[j + 1] - cutsY[j]}));
                runStart.reset();
            }
        }
    }
}

bool drawMovedCanvas(sf::RenderWindow& window, const std::vector<sf::IntRect>& overlays) {
    BoardPicture& picture = app.picture;
    Page& page = currentPage();
    const sf::Vector2i shift(page.offX - picture.canvasView.offX, page.offY - picture.canvasView.offY);
    const bool fits = keptCanvasFits(page, shift);
    picture.canvasKept = false;
    if (!fits || !copyIntoFrame(window, *picture.canvas, shift)) return false;
    sf::RenderTarget& target = drawingTarget(window);
    const PageView view = pageView(page);
    const std::size_t last = page.chunks.size() - 1;
    const std::vector<char>& shown = markShownChunks(page, 0, last, view);
    erasedInk.clear();
    const std::optional<EraserHitBox> eraser = squareEraserThisFrame(app.canvasInput.pointer, pointerDown());
    if (eraser) eraseShownChunks(page, 0, last, *eraser, view, &erasedInk);
    redrawAreas.clear();
    addUncoveredStrips(shift);
    const std::size_t strips = redrawAreas.size();
    if (shift != sf::Vector2i(0, 0)) {
        const PageView before{picture.canvasView.offX, picture.canvasView.offY, view.zoom, view.width,
                              view.height};
        addShiftMismatches(page, shown, 0, before, view);
    }
    // The erased ink, and the chunks that the last frame's erasing dropped from the shown ones,
    // which it still drew. The board's picture no longer shows them either, until its next
    // capture.
    const sf::Vector2i pictureMoved = pictureShift(page);
    if (const std::optional<sf::IntRect> erased = boundsOfAll(erasedInk, view)) {
        addRedrawArea(*erased);
        notePictureStale(sf::IntRect(rectPosition(*erased) - pictureMoved, rectSize(*erased)));
    }
    for (const sf::IntRect& area : picture.canvasDropped)
        addRedrawArea(sf::IntRect(rectPosition(area) + shift, rectSize(area)));
    picture.canvasDropped.clear();
    for (const sf::IntRect& area : picture.dropping) {
        picture.canvasDropped.push_back(area);
        notePictureStale(sf::IntRect(rectPosition(area) - pictureMoved, rectSize(area)));
    }
    picture.dropping.clear();
    joinManyRedrawAreas(strips);
    kitState.style.lineCap = LineCap::Round;
    // The frozen chunks under the active one, as the picture and the walk lay them.
    drawRedrawAreas(target, page, 1, last, view);
    drawShownChunks(page, 0, 0, view, target, &redrawAreas);
    // What the overlays are drawn over, where the walk drew nothing anew.
    underOverlays.clear();
    for (const sf::IntRect& overlay : overlays)
        addOnScreen(overlay, underOverlays);
    // The eraser's cursor comes over the canvas too, with its smoothed edge.
    if (eraser) {
        const sf::IntRect cursor = squareEraserCursor(app.canvasInput.pointer);
        addOnScreen(
            sf::IntRect(rectPosition(cursor) - sf::Vector2i(2, 2), rectSize(cursor) + sf::Vector2i(4, 4)),
            underOverlays);
    }
    // The notification bar is noted twice, where it stood and where its notice moved to.
    joinNearAreas(underOverlays);
    drawPicturePieces(target, *picture.canvas, shift, &underOverlays);
    // The frame's canvas is resolved and kept before anything comes over it; the present then
    // resolves only what the overlays are drawn over.
    if (resolveSceneAreas(window, redrawAreas)) noteCanvasKept(window, page);
    resolveAtPresent(window, underOverlays);
    sceneAreas.assign(redrawAreas.begin(), redrawAreas.end());
    sceneAreas.insert(sceneAreas.end(), overlays.begin(), overlays.end());
    noteCopiedFrame(sceneAreas);
    return true;
}

void keepCanvas(sf::RenderWindow& window, bool wanted) {
    app.picture.canvasKept = false;
    if (!wanted) app.picture.canvasDropped.clear();
    const sf::IntRect screen({0, 0}, {app.screenWidth, app.screenHeight});
    if (wanted && hasScene(window) && resolveSceneAreas(window, {screen}))
        noteCanvasKept(window, currentPage());
}
