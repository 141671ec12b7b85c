// color_picker.hpp: the colour picker, a modal window in which the user picks a colour from the
// spectrum image "Virodi.Color.dll", darkens it with a brightness slider and confirms it.
//
// One component for the board (the pen's options strip) and the settings program (the theme
// colour); where the two programs differ, ColorPickerOptions says how. The geometry and the
// pick and slider rules are plain functions so the tests can check them without a window.
#pragma once

#include "platform/platform.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RenderWindow.hpp>

#include <cstdint>
#include <functional>
#include <string>

// The spectrum image in the working directory: a plain image, not an asset pack.
inline constexpr const char* spectrumFile = "Virodi.Color.dll";

struct ColorPickerOptions {
    // The calling program's frame driver; the picker calls it once per frame at 30.
    std::function<void(int frameLimit, sf::RenderWindow& window)> runFrame;
    // Called when the spectrum does not load, before the colour passed in is returned (the
    // board shows an error dialog; the settings program passes nothing and stays silent).
    std::function<void()> spectrumMissing;
    // The window icon, or empty for none; a file that does not load is ignored.
    std::string iconFile;
    // Fills the whole window under everything else.
    sf::Color backdrop = sf::Color(30, 30, 30, 160);
    // Board: the crosshair always shows at the pick point. Settings: hidden until the first
    // pick, then fading out over about 75 frames.
    bool fadingCrosshair = false;
    // Board: the touch point while touching, else the mouse. Settings: the mouse only.
    bool touchPointer = true;
    // Where the crosshair starts and where each pick is kept across openings; without one
    // the crosshair starts at (0, 0) every time.
    sf::Vector2i* pickPoint = nullptr;
    // "选取" is filled with the theme colour's red, green and blue times 0.7 and this alpha.
    sf::Color themeColor = sf::Color(160, 200, 255, 255);
    std::uint8_t pickButtonAlpha = 255;
    // Safe mode: no translucent backdrop.
    bool safeMode = false;
    // The program's main window, which gets the focus back when the picker closes; 0: none.
    NativeWindow owner = 0;
};

// Red, green and blue times percent / 100 (negative counts as 0), rounded and clamped to
// 0..255; alpha stays.
sf::Color scaleColor(sf::Color color, int percent);

// Layout units from the screen size and the picker window's client size.
struct ColorPickerLayout {
    int screenWidth = 0;
    int screenHeight = 0;
    int width = 0;
    int height = 0;
    // Side of the spectrum square and its top-left corner (mx, my).
    int side = 0;
    int marginX = 0;
    int marginY = 0;
    int buttonWidth = 0;
    int buttonHeight = 0;
};
ColorPickerLayout colorPickerLayout(int screenWidth, int screenHeight, int width, int height);

// The pick of a pointer position: whether it lies in the spectrum's catch area (the square
// and a margin around it), the pick point clamped into the square and the texel it reads.
struct SpectrumPick {
    bool inside = false;
    sf::Vector2i point;
    sf::Vector2u texel;
};
SpectrumPick spectrumPick(const ColorPickerLayout& layout, sf::Vector2i pointer, sf::Vector2u textureSize);
// Whether the pointer lies on the brightness slider, and the brightness (0 to 100) it sets.
bool onBrightnessSlider(const ColorPickerLayout& layout, sf::Vector2i pointer);
int sliderBrightness(const ColorPickerLayout& layout, int pointerY);

// Modal; returns the chosen colour, or the colour passed in when the user cancels, closes the
// window, the program is asked to end, or the spectrum does not load.
sf::Color pickColor(sf::Color color, const ColorPickerOptions& options);
