// easing.cpp: the easing curves, in single precision like the tweens that truncate their results.
#include "kit/easing.hpp"

#include <cmath>

float easeOutBack(float t, float c) {
    const float u = t - 1.0f;
    return 1.0f + c * u * u + (c + 1.0f) * u * u * u;
}

float easeOutPower(float t, float p) {
    return 1.0f - std::pow(1.0f - t, p);
}

float easeInPower(float t, float p) {
    return std::pow(t, p);
}
