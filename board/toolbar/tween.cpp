// tween.cpp: advancing and restarting tweens.
#include "board/toolbar/tween.hpp"

#include "board/services/redraw.hpp"
#include "kit/easing.hpp"

// Computes a tween's integer from a frame count and an easing curve. A restart sets the two ends
// and frame 0 but leaves the value untouched until the next advance, which evaluates the present
// frame before stepping it.
float applyCurve(Curve curve, float t) {
    switch (curve.ease) {
    case Ease::OutBack:
        return easeOutBack(t, curve.parameter);
    case Ease::OutPower:
        return easeOutPower(t, curve.parameter);
    case Ease::InPower:
        return easeInPower(t, curve.parameter);
    }
    return t;
}

void restartTween(Tween& tween, std::int32_t to) {
    restartTween(tween, tween.value, to);
}

void restartTween(Tween& tween, std::int32_t from, std::int32_t to) {
    tween.from = from;
    tween.to = to;
    tween.frame = 0;
    noteMotion();
}

void advanceTween(Tween& tween, Curve curve, float duration, std::int32_t step) {
    if (static_cast<float>(tween.frame) > duration) return;
    noteMotion();
    const float t = static_cast<float>(tween.frame) / duration;
    tween.value = tween.from +
                  static_cast<std::int32_t>(applyCurve(curve, t) * static_cast<float>(tween.to - tween.from));
    tween.frame += step;
}

bool tweenResting(const Tween& tween, float duration) {
    return static_cast<float>(tween.frame) > duration;
}

// With animations off and a duration of 30 the step is 30: the first advance evaluates frame 0,
// the second frame 30 at t = 1, and frame 60 then rests.
std::int32_t tweenStepFor(float duration, bool enableAnimation) {
    // Frames are whole, so the integer part of frame + duration is frame + that of duration.
    return enableAnimation ? 1 : static_cast<std::int32_t>(duration);
}
