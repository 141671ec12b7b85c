// color_picker.cpp: the colour picker window of the board and the settings program.
//
// The picker runs its own loop at 30 frames per second through the caller's frame driver and
// returns when a button, the window's close button or an exit request ends it.
#include "kit/color_picker.hpp"

#include "kit/image_effects.hpp"
#include "kit/input.hpp"
#include "kit/sfml_compat.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "kit/textures.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Window/Mouse.hpp>

#include <algorithm>
#include <cmath>

namespace {

// The spectrum image is drawn as if it were this many pixels wide, whatever its size.
constexpr float spectrumDrawnWidth = 512.0f;

// Truncates instead of rounding: 255 times 0.7 is 178.5 and gives 178. The product must stay
// within 0 to 255, because converting a float outside the byte's range is undefined; scaleColor
// clamps, this does not.
std::uint8_t scaledChannel(std::uint8_t channel, float factor) {
    return static_cast<std::uint8_t>(static_cast<float>(channel) * factor);
}

// Both ends count as inside, so a range from 0 to 416 covers 417 pixel positions.
bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

// What the picker keeps from one frame to the next. Mouse handling in pickColor writes it and the
// draw functions only read it.
struct PickerView {
    KitTexture spectrum;
    sf::Image spectrumPixels;
    // The colour at full brightness, as read from the spectrum or passed in. Brightness is applied
    // to this one and never to `current`, so dragging the slider down to black and up again brings
    // the colour back.
    sf::Color picked;
    int brightness = 100;
    // `picked` scaled by `brightness`. It has to be recomputed whenever either of them changes; it
    // fills the preview bar and is what a confirmed pick returns.
    sf::Color current;
    sf::Vector2i pickPoint;
    // Settings program: frames of crosshair left, drawn at min(255, value) while positive.
    int crosshairFade = 0;
};

// The arms are marginX long. The points that spectrumPick yields lie inside the square, so for
// them the arms reach at most one margin beyond its edge. Changes the shared line colour and width
// and does not restore them.
void drawCrosshair(const ColorPickerLayout& layout, sf::Vector2i point, std::uint8_t alpha,
                   sf::RenderTarget& target) {
    DrawStyle& style = kitState.style;
    style.lineColor = sf::Color(150, 150, 150, alpha);
    style.lineWidth = static_cast<float>(layout.screenWidth / 480);
    const auto px = static_cast<float>(point.x);
    const auto py = static_cast<float>(point.y);
    const auto reach = static_cast<float>(layout.marginX);
    drawLine(px - reach, py, px + reach, py, target);
    drawLine(px, py - reach, px, py + reach, target);
}

// Draws the gradient from `picked` and not from `current`, so the bar keeps its full range
// wherever the knob stands.
void drawBrightnessSlider(const ColorPickerLayout& layout, const PickerView& view, sf::RenderTarget& target) {
    const int sw = layout.screenWidth;
    const auto left = static_cast<float>(layout.side + sw / 20);
    const auto right = static_cast<float>(layout.side + sw / 20 + sw / 75);
    const auto top = static_cast<float>(layout.marginY);
    const auto bottom = static_cast<float>(layout.marginY + layout.side);
    const sf::Color bright = scaleColor(view.picked, 100);
    const sf::Color dark = scaleColor(view.picked, 0);
    sf::VertexArray gradient(sf::PrimitiveType::Triangles, 6);
    // Two triangles form the bar. Both top corners are bright and both bottom corners black, and
    // the blend between vertices makes the gradient; corners of one edge with different colours
    // would tilt it.
    gradient[0] = sf::Vertex{{left, top}, bright};
    gradient[1] = sf::Vertex{{right, top}, bright};
    gradient[2] = sf::Vertex{{left, bottom}, dark};
    gradient[3] = sf::Vertex{{right, top}, bright};
    gradient[4] = sf::Vertex{{right, bottom}, dark};
    gradient[5] = sf::Vertex{{left, bottom}, dark};
    target.draw(gradient, sf::RenderStates::Default);

    const auto knobX = static_cast<float>(layout.side + sw / 20 + sw / 150);
    // The inverse of sliderBrightness: 100 sits at the top edge, 0 at the bottom. With marginY 87
    // and side 378, brightness 50 gives 87 + 50 * 378 / 100 = 276.
    const auto knobY = static_cast<float>(layout.marginY + (100 - view.brightness) * layout.side / 100);
    kitState.style.fillColor = sf::Color(100, 100, 100, 255);
    fillCircle(knobX, knobY, static_cast<float>(sw / 150), target);
    kitState.style.fillColor = sf::Color(255, 255, 255, 255);
    fillCircle(knobX, knobY, static_cast<float>(sw / 250), target);
}

void drawValueBoxes(const ColorPickerLayout& layout, sf::Color current, sf::RenderTarget& target) {
    const int sw = layout.screenWidth;
    const int sh = layout.screenHeight;
    // Starts one sw / 100 gap right of the slider. The width below leaves about the same gap at
    // the window's right edge: for a 1920 pixel screen, a 640 pixel window and side 378, x is 518
    // and the width 103, ending at 621.
    const int x = sw / 20 + sw / 100 + sw / 75 + layout.side;
    const int boxWidth = layout.width - sw / 50 - sw / 20 - sw / 75 - layout.side;
    const int boxHeight = sh / 25;
    const char* names[3] = {"R：", "G：", "B："};
    const int values[3] = {current.r, current.g, current.b};
    DrawStyle& style = kitState.style;
    for (int j = 0; j < 3; ++j) {
        // Multiplies before dividing, so the 1.3 box heights between rows survive integer
        // arithmetic: a height of 43 puts the rows 0, 55 and 111 below marginY.
        const int y = layout.marginY + j * boxHeight * 13 / 10;
        style.fillColor = sf::Color(70, 70, 70, 255);
        fillRoundRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(boxWidth),
                      static_cast<float>(boxHeight), static_cast<float>(sh / 125), target);
        style.lineColor = current;
        style.lineWidth = static_cast<float>(sw / 480);
        // Raised by half the line width (sw / 960 against sw / 480), so that the underline's lower
        // edge meets the bottom of the box.
        const auto lineY = static_cast<float>(y + boxHeight - sw / 960);
        drawLine(static_cast<float>(x + sh / 250), lineY, static_cast<float>(x + boxWidth - sh / 250), lineY,
                 target);
        setTextAlign(TextAlign::Center, TextAlign::Center);
        // The clamp comes before the cast because a negative int would turn into a huge unsigned
        // text size.
        setTextColorAndSize(sf::Color(255, 255, 255, 255), static_cast<unsigned>(std::max(0, sw / 100)));
        drawText(static_cast<float>(x + boxWidth / 2), static_cast<float>(y + sh / 50),
                 names[j] + std::to_string(values[j]), target);
    }
}

// The two buttons; true when one was pressed this frame, with `result` set by which.
bool drawButtons(const ColorPickerLayout& layout, const ColorPickerOptions& options, sf::Color passedIn,
                 const PickerView& view, sf::RenderTarget& target, sf::Color& result) {
    const int sw = layout.screenWidth;
    const int bw = layout.buttonWidth;
    const int bh = layout.buttonHeight;
    const auto y = static_cast<float>(layout.height - 7 * bh / 5);
    const auto radius = static_cast<float>(bh / 3);
    const sf::Color theme = options.themeColor;
    DrawStyle& style = kitState.style;
    const char* labels[2] = {"选取", "取消"};
    bool pressed = false;
    for (int i = 0; i < 2; ++i) {
        // Counts from the right edge, so "选取" (i = 0) is the rightmost button and "取消" stands to
        // its left. One step is 1.2 button widths: with a width of 137 in a 640 pixel window they
        // start at 476 and 312.
        const auto x = static_cast<float>(layout.width - (i + 1) * 6 * bw / 5);
        sf::Color textColor(255, 255, 255, 255);
        if (i == 0) {
            style.fillColor = sf::Color(scaledChannel(theme.r, 0.7f), scaledChannel(theme.g, 0.7f),
                                        scaledChannel(theme.b, 0.7f), options.pickButtonAlpha);
            fillRoundRect(x, y, static_cast<float>(bw), static_cast<float>(bh), radius, target);
        } else {
            const sf::Color grey = desaturateColor(theme, 0.6f);
            style.lineColor = sf::Color(grey.r / 2, grey.g / 2, grey.b / 2, grey.a);
            style.lineWidth = static_cast<float>(sw / 500);
            drawRoundRectOutline(x, y, static_cast<float>(bw), static_cast<float>(bh), radius, target);
            textColor = sf::Color(200, 200, 200, 255);
        }
        setTextAlign(TextAlign::Center, TextAlign::Center);
        setTextColorAndSize(textColor, static_cast<unsigned>(std::max(0, sw / 100)));
        drawText(x + static_cast<float>(bw / 2), y + static_cast<float>(bh / 2), labels[i], target);
        // Tests the same rectangle that was just drawn. `!pressed` lets only the first hit count,
        // and `result` stays as it was when neither button is hit.
        if (pointerInRect(x, y, static_cast<float>(bw), static_cast<float>(bh), target) &&
            kitState.input.leftPressed && !pressed) {
            pressed = true;
            // Copies the colour at the moment of the press, so a change to the view in the closing
            // frame no longer affects it.
            result = i == 0 ? view.current : passedIn;
        }
    }
    return pressed;
}

// Sets the window up as the desktop allows: on top, focused, with its icon, the translucent
// backdrop outside safe mode, centred on the screen.
void setUpPickerWindow(sf::RenderWindow& window, const ColorPickerOptions& options, ScreenSize screen) {
    // The size is read back from the window for centring, so the position follows the size it
    // really got and not the one asked for.
    const NativeWindow native = nativeHandle(window);
    setWindowAlwaysOnTop(native);
    window.requestFocus();
    if (!options.iconFile.empty()) setWindowIconFromFile(window, options.iconFile);
    if (!options.safeMode) setWindowBackdrop(native);
    const sf::Vector2u size = window.getSize();
    window.setPosition(
        {(screen.width - static_cast<int>(size.x)) / 2, (screen.height - static_cast<int>(size.y)) / 2});
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Colour model and geometry

sf::Color scaleColor(sf::Color color, int percent) {
    // Rounds to nearest with halves going up: 255 at 50 percent is 127.5 and gives 128.
    // Percentages above 100 brighten until a channel stops at 255, which can shift the hue.
    const double factor = std::max(0.0, percent / 100.0);
    auto scale = [factor](std::uint8_t channel) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(channel * factor), 0L, 255L));
    };
    return sf::Color(scale(color.r), scale(color.g), scale(color.b), color.a);
}

// Margins and buttons follow the screen, only `side` follows the window, so enlarging the window
// enlarges just the spectrum and the slider's length. A 640 by 540 window on a 1920 by 1080 screen
// gives side 378, margins 19 and 87, and buttons of 137 by 40.
ColorPickerLayout colorPickerLayout(int screenWidth, int screenHeight, int width, int height) {
    ColorPickerLayout layout;
    layout.screenWidth = screenWidth;
    layout.screenHeight = screenHeight;
    layout.width = width;
    layout.height = height;
    layout.side = static_cast<int>(0.7 * std::min(width, height));
    layout.marginX = screenWidth / 100;
    layout.marginY = screenHeight / 70 + screenHeight / 15;
    layout.buttonWidth = screenWidth / 14;
    layout.buttonHeight = screenHeight / 27;
    return layout;
}

SpectrumPick spectrumPick(const ColorPickerLayout& layout, sf::Vector2i pointer, sf::Vector2u textureSize) {
    SpectrumPick pick;
    const int s = layout.side;
    const int mx = layout.marginX;
    const int my = layout.marginY;
    // The margin around the square lets a drag slightly past the edge still reach the outermost
    // colours. With side 378 and margins 19 and 87 the area spans x 0 to 416 and y 68 to 484.
    pick.inside = within(pointer.x, 0, s + 2 * mx) && within(pointer.y, my - mx, my + s + mx);
    // Leaves before the division by `s` and before `size - 1` could wrap round for an empty image.
    // A degenerate layout or image is reported as not inside, with point and texel left at zero.
    if (!pick.inside || s <= 0 || textureSize.x == 0 || textureSize.y == 0) {
        pick.inside = pick.inside && s > 0 && textureSize.x > 0 && textureSize.y > 0;
        return pick;
    }
    pick.point = {std::clamp(pointer.x, mx, mx + s), std::clamp(pointer.y, my, my + s)};
    auto texel = [s](int offset, unsigned size) {
        // The far edge needs the limit below: offset 378 of side 378 in a 512 pixel image gives
        // index 512, one past the end, and becomes 511. Offset 189 gives 256.
        const auto index = static_cast<unsigned>(std::floor(static_cast<double>(offset) / s * size));
        return std::min(index, size - 1);
    };
    pick.texel = {texel(pick.point.x - mx, textureSize.x), texel(pick.point.y - my, textureSize.y)};
    return pick;
}

bool onBrightnessSlider(const ColorPickerLayout& layout, sf::Vector2i pointer) {
    const int sw = layout.screenWidth;
    const int x = layout.side + sw / 20;
    // Starts one marginX above the bar and ends about as far below it, so both extremes are easy
    // to hit; sliderBrightness clamps those positions to 100 and 0.
    const int y = layout.screenHeight / 70 + layout.screenHeight / 15 - layout.marginX;
    return within(pointer.x, x, x + sw / 75) && within(pointer.y, y, y + layout.side + sw / 50);
}

int sliderBrightness(const ColorPickerLayout& layout, int pointerY) {
    if (layout.side <= 0) return 100;
    const int y = std::clamp(pointerY, layout.marginY, layout.marginY + layout.side);
    // Integer division truncates toward zero, so the value rounds up: with side 378, one pixel
    // below the top is still 100, one above the bottom is 1, and only the bottom edge or lower
    // gives 0.
    return (layout.marginY - y) * 100 / layout.side + 100;
}

// -------------------------------------------------------------------------------------------------
// The picker

sf::Color pickColor(sf::Color color, const ColorPickerOptions& options) {
    // The spectrum is loaded before the window is created, so a failed load returns without a
    // window ever appearing.
    PickerView view;
    if (!loadTexture(view.spectrum, spectrumFile)) {
        if (options.spectrumMissing) options.spectrumMissing();
        return color;
    }
    // Read back once; every pick reads from this copy.
    view.spectrumPixels = view.spectrum.texture.copyToImage();
    // Brightness starts at 100 relative to the colour passed in, even a dark one; the slider can
    // only darken it from there until a new pick replaces it.
    view.picked = color;
    view.current = scaleColor(color, 100);
    // Restores only the crosshair's place. The colour still comes from the argument and is not
    // read again from the image at that point.
    if (options.pickPoint != nullptr) view.pickPoint = *options.pickPoint;

    const ScreenSize screen = screenSize();
    sf::RenderWindow window;
    createKitWindow(window, screen.width / 3, screen.height / 2, "选择颜色",
                    sf::Style::Titlebar | sf::Style::Resize | sf::Style::Close, sf::ContextSettings());
    setUpPickerWindow(window, options, screen);
    const sf::Vector2u minimumSize = window.getSize();

    sf::Color result = color;
    bool buttonPressed = false;
    while (true) {
        // Must be set by the caller: calling an empty std::function throws. It runs first, before
        // the input state is read further down.
        options.runFrame(30, window);
        window.clear(sf::Color(0, 0, 0, 0));
        // The window may grow but not shrink below its first size.
        const sf::Vector2u size = keepMinimumSize(window, minimumSize);
        // Rebuilt in each frame because the user can resize the window; drawing and hit tests
        // share this one layout and so agree.
        const ColorPickerLayout layout = colorPickerLayout(
            screen.width, screen.height, static_cast<int>(size.x), static_cast<int>(size.y));
        DrawStyle& style = kitState.style;
        style.fillColor = options.backdrop;
        fillRect(0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y), window);

        // Makes the drawn spectrum as wide as the square that spectrumPick measures: side 378
        // gives a scale of about 0.74.
        const float scale = static_cast<float>(layout.side) / spectrumDrawnWidth;
        drawTextureScaled(view.spectrum, static_cast<float>(layout.marginX),
                          static_cast<float>(layout.marginY), scale, scale, window, 0.0f, 0.0f);

        // Reacts to the button being held, not just pressed, so the colour and the brightness
        // follow a drag.
        if (kitState.input.leftHeld) {
            const sf::Vector2i pointer =
                options.touchPointer ? pointerPosition(window) : sf::Mouse::getPosition(window);
            const SpectrumPick pick = spectrumPick(layout, pointer, view.spectrumPixels.getSize());
            if (pick.inside) {
                view.picked = pixelAt(view.spectrumPixels, pick.texel.x, pick.texel.y);
                view.pickPoint = pick.point;
                if (options.pickPoint != nullptr) *options.pickPoint = pick.point;
                // A new pick keeps the brightness already set on the slider.
                view.current = scaleColor(view.picked, view.brightness);
                // Loses 15 per frame, starting in this one. The alpha is capped at 255, so the
                // crosshair stays opaque for 58 frames (1110 down to 255) and then fades over 16
                // more (240 down to 15).
                view.crosshairFade = 1125;
            }
            if (onBrightnessSlider(layout, pointer)) {
                view.brightness = sliderBrightness(layout, pointer.y);
                view.current = scaleColor(view.picked, view.brightness);
            }
        }

        if (!options.fadingCrosshair) {
            drawCrosshair(layout, view.pickPoint, 255, window);
        } else if (view.crosshairFade > 0) {
            view.crosshairFade -= 15;
            if (view.crosshairFade > 0)
                drawCrosshair(layout, view.pickPoint,
                              static_cast<std::uint8_t>(std::min(255, view.crosshairFade)), window);
        }

        style.fillColor = view.current;
        fillRect(static_cast<float>(layout.side + screen.width / 50), static_cast<float>(layout.marginY),
                 static_cast<float>(screen.width / 50), static_cast<float>(layout.side), window);
        drawBrightnessSlider(layout, view, window);

        // Tested before `buttonPressed`, so closing the window or an exit request in the closing
        // frame discards even a confirmed pick.
        if (!window.isOpen() || kitState.exitRequested) {
            result = color;
            break;
        }
        // A button pressed in the previous frame ends the picker now, after one more frame.
        if (buttonPressed) break;
        if (!kitState.desktop.windowFocused) window.requestFocus();

        // Takes effect in the next pass of the loop, which runs and draws one more frame before it
        // breaks.
        buttonPressed = drawButtons(layout, options, color, view, window, result);
        drawValueBoxes(layout, view.current, window);
    }

    // The flag is shared with the calling program and is cleared however the loop ended, so an
    // exit request made during the picker ends the picker only.
    kitState.exitRequested = false;
    resetInput();
    kitState.inputCooldownFrames = 10;
    window.close();
    // Comes after the close, so the picker, which was set to stay on top, is gone when the owner
    // is brought forward.
    if (options.owner != 0) bringWindowToFront(options.owner);
    return result;
}
