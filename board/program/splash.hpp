// splash.hpp: the launch splash and the growth of the launch window to the full screen.
//
// The splash shows 45 frames of text in a window of a ninth of the screen, then the window
// grows in 21 frames along e = 3x^3 - 2x^2, which first dips below zero so the window shrinks
// a little before it opens out. Between the frames the window takes its icon, the icons become
// textures (loadToolIcons), the scene is made at the full screen and the restored page's picture
// is drawn off screen (prepareBoardPicture). Called once by the start-up; the geometry is plain
// functions.
#pragma once

#include "board/program/startup_files.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Clock.hpp>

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
// five at a time, the ink's shader, the full-screen scene and the board's drawing met in it, the
// picture's target and its background) and the two that make the picture the board's, a page of
// a hundred chunks is done within the text's frames, which make up for a step that overran.
inline constexpr std::size_t picturePreparationFrames = 30;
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
// by as long as the last one took. After a frame of the growth, the next frame is due a frame
// after the last one was due when that one was shown on time (up to `onTimeSlack` after it, a
// sleep's usual overrun), or a frame after it was shown when it came later: the sleeps' overruns
// do not add up over the 66 frames, and no frame of the growth is cut short to make up for a late
// one. After a frame of the text (`textFollows`: the next one shows the same text), the next one
// is due a frame after the last one was due: frames that show nothing new make up for a late one
// (the scene's trial after the first frame, a step of the start-up that overran), and the text is
// on the screen for its 45 frames' time. Times since any fixed moment.
inline constexpr std::int64_t splashFrameMicroseconds = 1000000 / 60;
inline constexpr std::int64_t onTimeSlackMicroseconds = 2000;
std::int64_t nextSplashFrameDue(std::int64_t lastDue, std::int64_t lastShown, bool textFollows);

// What the splash shows and how far it has come.
struct SplashState {
    int screenWidth = 0;
    int screenHeight = 0;
    sf::Color board;
    sf::Color textColor;
    std::string_view face;
    // The frame last drawn, from 1; the growth's step of the next frame.
    int holdFrames = 0;
    int growStep = 0;
    // From the first frame's present on; the next frame's time on it, and how long the last
    // present took.
    sf::Clock pace;
    std::int64_t due = 0;
    std::int64_t presentTook = 0;
};

// The splash's colours and its face, chosen at random.
SplashState startSplash(int screenWidth, int screenHeight);
// A frame of the splash's text, in the launch window's size.
void drawSplashText(const SplashState& splash, sf::RenderTarget& target);
// Draws and shows the splash's first frame: the start-up shows it as soon as the window is open,
// before the window's scene is tried and the board initialised.
void showFirstSplashFrame(sf::RenderWindow& window, SplashState& splash);
// Runs the rest of the splash and the growth, and between the frames the rest of the start-up
// from what it read: the window's icon, the icons' textures and the restored page's picture.
// Ends early when the window closes or a close was requested, leaving some of that undone.
void runSplash(sf::RenderWindow& window, SplashState& splash, StartupFiles& files);
