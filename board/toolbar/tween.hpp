// tween.hpp: Tween, the animated integer behind every slide, lift, pop and fold of the panels.
//
// The toolbar, the options strip, the control centre and the extension shortcuts advance
// their tweens once per frame. A tween rests once its frame passes its duration.
#pragma once

#include "board/records/panels.hpp"

#include <cstdint>

float applyCurve(Curve curve, float t);

// From the current value towards to, from its first frame.
void restartTween(Tween& tween, std::int32_t to);
void restartTween(Tween& tween, std::int32_t from, std::int32_t to);
// While frame <= duration: value = from + curve(frame / duration) * (to - from), truncated, then
// frame += step. Resting tweens keep their value. A tween that advances or restarts tells the main
// loop that the panels still move (noteMotion), so the frames of its motion are drawn.
void advanceTween(Tween& tween, Curve curve, float duration, std::int32_t step);
bool tweenResting(const Tween& tween, float duration);
// The frame step of a tween of that duration: 1 with animations on; with them off the new
// frame is the integer part of frame + duration, so the tween ends on its second advance.
std::int32_t tweenStepFor(float duration, bool enableAnimation);
