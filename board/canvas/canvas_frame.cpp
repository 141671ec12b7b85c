// canvas_frame.cpp: canvasFrame in its order, the walk's entry for a range of chunks and the
// page flash.
#include "board/canvas/canvas_frame.hpp"

#include "board/canvas/board_picture.hpp"
#include "board/canvas/eraser.hpp"
#include "board/canvas/ink_look.hpp"
#include "board/canvas/ink_walk.hpp"
#include "board/canvas/line_correction.hpp"
#include "board/canvas/move.hpp"
#include "board/canvas/page_background.hpp"
#include "board/canvas/pen.hpp"
#include "board/records/app_state.hpp"
#include "board/services/redraw.hpp"
#include "kit/input.hpp"
#include "kit/kit_state.hpp"
#include "kit/scene.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/shapes.hpp"

#include <SFML/Graphics/RectangleShape.hpp>

#include <algorithm>
#include <optional>

namespace {

void drawPageFlash(sf::RenderTarget& target) {
    if (app.book.pageFlash <= 0 || app.screenWidth <= 0 || app.screenHeight <= 0) return;
    sf::RectangleShape flash(
        sf::Vector2f(static_cast<float>(app.screenWidth), static_cast<float>(app.screenHeight)));
    sf::Color fill = boardBackground();
    fill.a = static_cast<std::uint8_t>(std::min(app.book.pageFlash, 255));
    flash.setFillColor(fill);
    flash.setOutlineColor(kitState.style.lineColor);
    flash.setOutlineThickness(kitState.style.lineWidth);
    target.draw(flash, sf::RenderStates::Default);
    const auto faded =
        static_cast<std::int32_t>(static_cast<float>(app.book.pageFlash) - 20.0f * app.screenScale);
    app.book.pageFlash = std::max(faded, 0);
}

} // namespace

void drawChunks(std::size_t first, std::size_t last, sf::RenderTarget& target) {
    Page& page = currentPage();
    const PageView view = pageView(page);
    markShownChunks(page, first, last, view);
    if (const std::optional<EraserHitBox> eraser =
            squareEraserThisFrame(app.canvasInput.pointer, pointerDown()))
        eraseShownChunks(page, first, last, *eraser, view, nullptr);
    drawShownChunks(page, first, last, view, target);
}

void limitCanvasTo(sf::RenderTarget& target, const std::optional<sf::IntRect>& area) {
    limitDrawingTo(target, area);
    limitShapesTo(target, area);
    if (!area) return;
    // The software renderer takes some of a multisampled pixel's samples beyond the area's top
    // and left edges when it fills shapes, but not when it clears: the area is painted with the
    // board's colour as a shape, under the rule that every shape drawn after it follows, so that
    // those samples end as a whole frame leaves them instead of blending the ink in once more.
    sf::RectangleShape board(sf::Vector2f(target.getSize()));
    board.setFillColor(boardBackground());
    target.draw(board, sf::RenderStates(sf::BlendNone));
}

namespace {

// The ink under the live stroke: the picture or the page's background, the frozen chunks and the
// active one.
void drawPageInk(sf::RenderWindow& window) {
    sf::RenderTarget& target = drawingTarget(window);
    // The picture drawn whole replaces every pixel: then the clear is left out.
    const bool pictureCoversScreen =
        currentPage().chunks.size() > 1 && !app.picture.outOfDate && pictureFits(currentPage());
    if (!pictureCoversScreen) {
        target.clear(boardBackground());
        const PageView view = pageView(currentPage());
        drawPageBackground(target, app.book.current, view, wholeScreen(view));
    }
    kitState.style.lineCap = LineCap::Round;
    drawFrozenChunks(window);
    drawChunks(0, 0, target);
}

// The page moves, or the square eraser erases, in this frame, and nothing but the page's
// background and ink and the eraser's cursor is drawn on the canvas: no stroke, lasso, fading
// line or flash, and no part of the window drawn alone.
bool pageMovesOrErases(const sf::RenderWindow& window) {
    const MoveState& moving = app.moving;
    const bool moves = moving.driftX != 0 || moving.driftY != 0 || moving.resetFrame <= offsetResetFrames;
    const bool erases = squareEraserThisFrame(app.canvasInput.pointer, pointerDown()).has_value();
    const bool otherEraser = eraserEngagedNow() && !erases;
    return (moves || erases) && !otherEraser && moving.framesSinceZoom >= zoomRestFrames &&
           hasScene(window) && !app.redraw.partialArea && app.pen.liveStroke.empty() &&
           app.eraser.lassoPoints.empty() && app.lineCorrection.fadeLines.empty() && app.book.pageFlash <= 0;
}

} // namespace

void canvasFrame(sf::RenderWindow& window) {
    sf::RenderTarget& target = drawingTarget(window);
    forgetTakenBetweenFrames();
    app.canvasInput.touchCount = kitState.input.touchCount;
    app.canvasInput.pointer = pointerPosition(target);
    moveFrame(app.canvasInput.pointer);
    keepScreenPicturesNear();
    // Before any ink is drawn: a lasso that reaches frozen ink marks the picture out of date.
    applyLasso();
    const bool keptCanvasWanted = pageMovesOrErases(window);
    const std::vector<sf::IntRect>* overlays = steadyOverlays();
    if (!keptCanvasWanted || !overlays || !drawMovedCanvas(window, *overlays)) {
        drawPageInk(window);
        keepCanvas(window, keptCanvasWanted);
    }
    // The pen samples after the canvas's own tests (a drag, a palm) and before the live stroke is
    // drawn, so that a sample shows in the frame that takes it; a release waits until the stroke
    // is finished.
    const bool released = !pointerDown();
    if (!released) penFrame(target);
    if (!app.pen.liveStroke.empty()) {
        if (released) sampleRelease(target);
        drawLiveStroke(target);
        if (released) finishStroke();
    }
    if (released) penFrame(target);
    eraserCursor(target, app.canvasInput.pointer, pointerDown());
    drawFadeLines(target);
    drawPageFlash(target);
}

void redrawCanvasInk(sf::RenderWindow& window) {
    sf::RenderTarget& target = drawingTarget(window);
    drawPageInk(window);
    // With the pieces taken between frames, of which none are left once a frame has sampled.
    drawLiveStrokeBetweenFrames(target);
    redrawFadeLines(target);
}

bool penWritesBetweenFrames(const sf::RenderWindow& window) {
    return kitState.desktop.windowFocused && !app.redraw.presentSkipped && onlyThePenMovesBetweenFrames() &&
           penPieceAreaBetweenFrames(window).has_value();
}

std::optional<sf::IntRect> drawPenBetweenFrames(sf::RenderWindow& window) {
    sf::RenderTarget& target = drawingTarget(window);
    const std::optional<sf::IntRect> area = penPieceAreaBetweenFrames(target);
    // On a panel or beside one the frame's own test of the pointer decides.
    if (!area || !clearOfOverlays(*area) || !takeBetweenFrames(pointerPosition(target))) return std::nullopt;
    limitCanvasTo(target, area);
    redrawCanvasInk(window);
    limitCanvasTo(target, std::nullopt);
    return area;
}
