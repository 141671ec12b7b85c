// easing.hpp: the easing curves of every slide, pop and fold in the three programs.
//
// Each maps t in [0, 1] to the share of the way travelled. The board's tweens
// (board/toolbar/tween.hpp) and the settings page's slides call them.
#pragma once

// 1 + c(t - 1)^2 + (c + 1)(t - 1)^3: overshoots past 1, then settles.
float easeOutBack(float t, float c);
// 1 - (1 - t)^p: decelerates, no overshoot.
float easeOutPower(float t, float p);
// t^p: accelerates.
float easeInPower(float t, float p);
