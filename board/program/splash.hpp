// splash.hpp: the launch splash and the growth of the launch window to the full screen.
//
// The splash shows 45 frames of text in a window of a ninth of the screen, then the window
// grows in 21 frames along e = 3x^3 - 2x^2, which first dips below zero so the window shrinks
// a little before it opens out. Meanwhile the restored page's picture is drawn off screen
// (prepareBoardPicture). Called once by the start-up; the geometry is plain functions.
#pragma once

#include <SFML/Graphics/RenderWindow.hpp>

#include <array>
#include <cstddef>
#include <string_view>

inline constexpr std::array<std::string_view, 8> splashFaces = {
    "(p > w < q)", "╰(*°。°*)╯", "( ^ _ ^ )/",          "ヽ(‘ . ’ )ゝ",
    "(‘ ω ’)",     "^ _ ^",      "Ciallo～(∠ ' ω< )⌒★", "(～￣▽￣)～"};

inline constexpr int splashTextFrames = 45;
inline constexpr int growthSteps = 20;
// The splash frames over which the restored page's picture is drawn.
inline constexpr std::size_t picturePreparationFrames = 60;

struct WindowPlacement {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A uniform integer in [lo, hi], from a generator seeded afresh by the clock at every call.
int randomInt(int lo, int hi);

// The launch window: a third of the screen each way, in the middle.
WindowPlacement launchPlacement(int screenWidth, int screenHeight);
double growthEasing(double x);
// The window during growth step 0..20 (x = step / 20).
WindowPlacement growthPlacement(int screenWidth, int screenHeight, int growStep);

// Runs the splash and the growth; ends early when the window closes or a close was requested.
void runSplash(sf::RenderWindow& window, int screenWidth, int screenHeight);
