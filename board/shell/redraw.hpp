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

#include "kit/kit_state.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>

#include <cstdint>

// Frames still drawn after the last change, so a panel whose drawing lags its state by a frame
// or two (the notification bar, the pointer-over-panel flag) shows its last step.
inline constexpr int settleTailFrames = 3;
// The longest run of skipped frames: contents lost to a window that covered the board for a
// moment without taking the focus (X11 without a compositor keeps no copy, and SFML hears
// nothing of it) come back within five seconds. One such frame costs about a sixtieth of a
// second of drawing, so five seconds keep it a small part of the idle board's cost.
inline constexpr int longestSkip = 300;

// app.redraw.
struct RedrawState {
    // Off under TIVSLATE_DRAW_EVERY_FRAME (benchmarks compare with a board drawing every frame).
    bool skipping = true;
    // Set by noteMotion during a frame; read and cleared when the frame ends.
    bool motion = false;
    int framesToDraw = settleTailFrames;
    int framesSinceDrawn = 0;
    // The last frame was skipped: the frame driver waits instead of presenting.
    bool presentSkipped = false;
    sf::Clock frameClock;
    // Calls of the frame driver, so the main loop sees the frames of a modal screen in between.
    std::uint64_t frameDriverCalls = 0;
    std::uint64_t frameDriverCallsSeen = 0;
    // The input of the last frame, to tell whether this frame's differs.
    InputRecord lastInput;
    DesktopInput lastDesktop;
    // Counts for the benchmarks.
    std::uint64_t drawnFrames = 0;
    std::uint64_t skippedFrames = 0;
};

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
// After a drawn frame: keeps drawing while the frame reported motion or the board moves.
void finishDrawnFrame();
// A skipped frame: the next frame driver call waits instead of presenting.
void skipFrame();
// The frame driver's present: the frame drawn since the last call, or, after a skipped frame,
// the wait that the frame limit would have made.
void presentOrWait(int frameLimit, sf::RenderWindow& window);
