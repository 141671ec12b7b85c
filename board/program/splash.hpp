// splash.hpp: the launch splash and the growth of the launch window to the full screen.
//
// The splash shows 45 frames of text in a window of a ninth of the screen, then the window
// grows in 21 frames along e = 3x^3 - 2x^2, which first dips below zero so the window shrinks
// a little before it opens out. Between the frames the window takes its icon, the icons become
// textures (loadToolIcons) and the restored page's picture is drawn off screen
// (prepareBoardPicture). Called once by the start-up; the geometry is plain functions.
#pragma once

#include "board/program/startup_files.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr std::array<std::string_view, 8> splashFaces = {
    "(p > w < q)", "╰(*°。°*)╯", "( ^ _ ^ )/",          "ヽ(‘ . ’ )ゝ",
    "(‘ ω ’)",     "^ _ ^",      "Ciallo～(∠ ' ω< )⌒★", "(～￣▽￣)～"};

inline constexpr int splashTextFrames = 45;
inline constexpr int growthSteps = 20;
// The splash frames over which the restored page's frozen chunks are drawn into its picture,
// so that a frame's share stays small. With the frames before them (the window's icon, the icons
// five at a time, the ink's shader, the picture's target and its background) and the two that
// make the picture the board's, a page of a hundred chunks is done before the growth's larger
// frames.
inline constexpr std::size_t picturePreparationFrames = 50;
inline constexpr std::size_t iconsPerSplashFrame = 5;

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

// The splash's frames keep the pace of 60 a second from their first on, as a screen's refresh
// would. A frame is shown when its present ends, and the present begins ahead of the frame's time
// by as long as the last one took. The next frame is due a frame after the last one was due when
// that one was shown on time (up to `onTimeSlack` after it, a sleep's usual overrun), or a frame
// after it was shown when it came later. So the sleeps' overruns do not add up over the 66 frames,
// and no frame is cut short to make up for a late one. Times since any fixed moment.
inline constexpr std::int64_t splashFrameMicroseconds = 1000000 / 60;
inline constexpr std::int64_t onTimeSlackMicroseconds = 2000;
std::int64_t nextSplashFrameDue(std::int64_t lastDue, std::int64_t lastShown);

// Runs the splash and the growth, and between the frames the rest of the start-up from what it
// read: the window's icon, the icons' textures and the restored page's picture.
// Ends early when the window closes or a close was requested, leaving some of that undone.
void runSplash(sf::RenderWindow& window, int screenWidth, int screenHeight, StartupFiles& files);
