// redraw.hpp: whether a frame of the main loop is drawn, or skipped because its pixels would be
// those already on the screen.
//
// A board left open all day changes nothing for minutes, and drawing an unchanged frame costs
// the software renderer several cores. So the main loop asks mainFrameMustDraw after the frame
// driver has pumped the input: a frame is drawn when this frame's input differs from the last
// one, when something outside the layers changed (the focus, a modal screen, a notice in the
// queue, the clock's text), or while the frames before it reported motion. Whatever animates
// reports it while it runs: every tween that advances or restarts calls noteMotion
// (board/toolbar/tween.cpp), and boardAtRest reads the canvas's and the panels' own counters
// after each drawn frame. A skipped frame leaves the screen as it is; the frame driver then waits
// out the frame instead of presenting, so the pump, the clocks, the marker watch and the focus
// rules keep their rates.
#pragma once

#include "board/records/services.hpp"
#include "kit/kit_state.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>

#include <cstdint>
#include <optional>
#include <vector>

// Something drawn this frame will look different in the next one.
void noteMotion();
// The canvas and the panels would draw the next frame as the last one: no stroke, glide, reset,
// flash, fading line, capture, pen countdown, start-up slide, fade veil, page-indicator count,
// shortcut count or launch notice under way.
bool boardAtRest();
// Reads TIVSLATE_DRAW_EVERY_FRAME once, when the main loop starts.
void setupRedraw();
// Decided after the frame driver: whether this frame of the main loop is drawn. `changed` says
// that the caller saw a change of its own (the clock's text).
bool mainFrameMustDraw(bool changed);
// Before a drawn frame: the window holds the whole last frame and nothing but the pen's ink and
// the fading straightened lines can change in this one (no motion reported, no notice queued, the
// board at rest besides them): then penPieceArea is all that the frame changes.
bool onlyThePenMayChange();
// Before a drawn frame while a notice is out: the window holds the whole last frame and nothing
// but the notice and the pen's ink can change, `penWrites` saying whether the pen goes on with its
// stroke (penPieceArea); where it does not, the pen, the input and the rest of the board are
// still.
bool onlyANoticeAndThePenMayChange(bool penWrites);
// The parts of a frame drawn in parts.
struct FrameParts {
    // Drawn first, the whole frame clipped to it.
    sf::IntRect first;
    // Apart from the first: the canvas under it is drawn again, then what lies over the canvas.
    std::optional<sf::IntRect> second;
};
// The parts of a frame in which the pen's part `pen` (none while the pen is still) and the
// notification bar's reach `notice` change: the notice's part alone, or both as one part where
// they overlap or a panel (`panels`, as the last frame drew them) reaches into the notice's part,
// or else the two apart.
FrameParts noticeFrameParts(const std::optional<sf::IntRect>& pen, const sf::IntRect& notice,
                            const std::vector<sf::IntRect>& panels);
// Between two frames: the same, but a notice may be under way. The notification bar then lies
// where the last frame noted it (noteOverlay), and ink drawn between frames keeps clear of it.
bool onlyThePenMovesBetweenFrames();
// Something drawn over the canvas's ink in this frame (the panels, the notification bar, the
// clock, the mode label), in window pixels: what the window shows there is not the canvas alone
// until the next frame, and ink drawn between frames keeps clear of it.
void noteOverlay(float x, float y, float width, float height);
// The same for the canvas's own fading straightened lines: ink drawn between frames draws them
// again over itself (redrawCanvasInk) instead of keeping clear of them.
void noteCanvasOverlay(float x, float y, float width, float height);
// The window pixels that something drawn over the canvas at this box may change.
sf::IntRect overlayArea(float x, float y, float width, float height);
// Where this frame draws its overlays again, as the last two drawn frames did and nothing
// moved or may move them: the last drawn frame's overlays; none otherwise.
const std::vector<sf::IntRect>* steadyOverlays();
// This frame was copied into the window's scene (copyIntoFrame) and its canvas drawn into the
// scene under `areas` alone: it is shown only where everything drawn over the canvas lies
// within them; otherwise it is not shown at all, and the next frame draws the scene whole.
void noteCopiedFrame(const std::vector<sf::IntRect>& areas);
// After a drawn frame: keeps drawing while the frame reported motion or the board moves.
void finishDrawnFrame();
// A skipped frame: the next frame driver call waits instead of presenting.
void skipFrame();
// The frame driver's present: the frame drawn since the last call, or, after a skipped frame,
// the wait that the frame limit would have made.
void presentOrWait(int frameLimit, sf::RenderWindow& window);
// The main loop's frames per second.
inline constexpr int mainFrameRate = 60;
// Before a frame of the main loop: waits until a frame's time has passed since the last frame
// began. After a skipped frame, and while `penWrites` (the pen's ink is drawn between frames),
// input that arrives ends the wait at once: true then, false when the frame's time has come.
bool waitForMainFrame(sf::RenderWindow& window, bool penWrites);
// The next frame of the main loop is due at once, whenever the last frame before it was shown: the
// board's first frame follows the splash's last one as a frame follows a frame, the time it takes
// to be drawn and shown after it, not a frame's wait and then that time.
void mainFrameDueNow();
// The frame of the main loop begins: the next one is due a frame's time after its own time, or
// after now where it comes `early` (input ended the wait) or more than a frame late.
void beginMainFrame(bool early);
// Between two frames: shows `area`, into which the pen's new piece was drawn over the last frame,
// and has the next frame redraw it too.
void showBetweenFrames(sf::RenderWindow& window, const sf::IntRect& area);
// A frame in which only the pen changes redraws the pen's piece and what was shown between frames
// since the last frame.
std::optional<sf::IntRect> penFrameArea(const std::optional<sf::IntRect>& piece);
// Whether `area` stays clear of everything that the last drawn frame noted over the canvas.
bool clearOfOverlays(const sf::IntRect& area);
// After a frame of the main loop: presents it, unless it was skipped; a frame that drew only
// `partialArea` shows only that.
void presentMainFrame(sf::RenderWindow& window);
