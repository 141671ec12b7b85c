// pen.hpp: the pen: sampling the pointer into the live stroke, drawing the live stroke, and
// finishing it into the page.
//
// canvasFrame calls penFrame once per frame, after the panels claimed the pointer (so a press on
// a panel never reaches the board) and before it draws the live stroke, which it finishes on the
// first frame the pointer is up. Each frame's pointer position becomes one straight segment from the previous
// one, and the frame of the release adds the stretch to the release point: no smoothing, no
// pressure. The sampling steps are functions of their own so tests drive them without a window.
#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstdint>
#include <optional>

// Frames the pen keeps a stroke "settling" after its last stored sample.
inline constexpr std::int32_t settleFrameCount = 15;

void penFrame(sf::RenderTarget& target);
// Before the frame: the part of the window that this frame's pen sample and the fading
// straightened lines change, where the pen goes on with its stroke and changes nothing else (a
// press, a release, the leaf pen's fan or the options strip closing change more); none otherwise.
std::optional<sf::IntRect> penPieceArea(const sf::RenderTarget& target);
// The same for a sample between two frames, which changes nothing but the pen's new piece: the
// fading lines and the soft pen's growth wait for the next frame.
std::optional<sf::IntRect> penPieceAreaBetweenFrames(const sf::RenderTarget& target);
// One frame of the pen down at p (window pixels) on a target of `targetSize`.
void samplePen(sf::Vector2i p, sf::Vector2i targetSize);
// One frame of the pen up: the next sample starts a new chain of segments.
void releasePen();
// The frame in which the pointer went up, before the stroke is finished: one more sample at
// the release point, so that the stroke ends where the pointer was lifted and not at the
// previous frame's sample.
void sampleRelease(sf::RenderTarget& target);

// The soft pen's width after one more frame down: it grows by a twentieth of the full width
// `fullWidth` (penWidth x screenScale) per frame up to the full width.
float grownSoftPenWidth(float width, float fullWidth, float screenScale);
// Draws the live stroke; while the pointer is down the soft pen's segments grow.
void drawLiveStroke(sf::RenderTarget& target);
// Between two frames: the pointer at p (window pixels) is drawn on from where the ink ends, but
// joins no stroke, so that the strokes are those that frames taking one sample each make: the
// next frame's own sample replaces what was taken since the last. False where p adds nothing.
bool takeBetweenFrames(sf::Vector2i p);
// The live stroke as it stands (its growth counts frames) and the pieces taken between frames.
void drawLiveStrokeBetweenFrames(sf::RenderTarget& target);
// Before the frame's own sample: what was taken between frames is drawn no more.
void forgetTakenBetweenFrames();
// Straightens the live stroke if it qualifies, gives taps and very short strokes the full
// width, and appends it to the page.
void finishStroke();
