// tween.hpp: Tween, the animated integer behind every slide, lift, pop and fold of the panels.
//
// The toolbar, the options strip, the control centre and the extension shortcuts advance
// their tweens once per frame. A tween rests once its frame passes its duration.
#pragma once

#include <cstdint>

enum class Ease { OutBack, OutPower, InPower };

// An easing curve of kit/easing.hpp with its parameter (c of easeOutBack, p of the powers).
struct Curve {
    Ease ease = Ease::OutPower;
    float parameter = 1.0f;
};

struct Tween {
    std::int32_t from = 0;
    std::int32_t to = 0;
    std::int32_t value = 0;
    // 999 rests: past every duration in use.
    std::int32_t frame = 999;
};

float applyCurve(Curve curve, float t);

// A tween resting at the value.
Tween restingTween(std::int32_t value);
// From the current value towards to, from its first frame.
void restartTween(Tween& tween, std::int32_t to);
void restartTween(Tween& tween, std::int32_t from, std::int32_t to);
// While frame <= duration: value = from + curve(frame / duration) * (to - from), truncated, then
// frame += step. Resting tweens keep their value. A tween that advances or restarts tells the main
// loop that the panels still move (noteMotion), so the frames of its motion are drawn.
void advanceTween(Tween& tween, Curve curve, float duration, std::int32_t step);
bool tweenResting(const Tween& tween, float duration);
