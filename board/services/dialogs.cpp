// dialogs.cpp: the modal dialog window, its layout and the wrapping of its message.
//
// The dialog draws into a second window at 30 frames per second through the board's frame
// driver, so the animation clocks of its icon keep running. Called on the user-interface thread.
#include "board/services/dialogs.hpp"

#include "board/records/app_state.hpp"
#include "board/services/frame.hpp"
#include "board/services/notifications.hpp"
#include "kit/color_picker.hpp"
#include "kit/input.hpp"
#include "kit/shapes.hpp"
#include "kit/text.hpp"
#include "kit/textures.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/RenderWindow.hpp>

#include <algorithm>

namespace {

// The window icon of the dialogs and the colour picker.
constexpr const char* dialogIconFile = "Virodi.Ico.dll";

// Bytes of the UTF-8 sequence that starts with `lead` (the text is valid UTF-8 here).
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead < 0xE0) return 2;
    if (lead < 0xF0) return 3;
    return 4;
}

FrameColor frameColor(sf::Color color) {
    return {color.r, color.g, color.b};
}

} // namespace

// -------------------------------------------------------------------------------------------------
// Layout and wrapping

sf::Vector2i dialogWindowSize(int screenWidth, int screenHeight) {
    return {2 * screenWidth / 5, screenHeight / 6};
}

DialogLayout dialogLayout(int screenWidth, int width, int height, int buttonCount) {
    const int count = std::max(1, buttonCount);
    DialogLayout layout;
    layout.width = width;
    layout.height = height;
    layout.iconX = static_cast<float>(width / 10);
    layout.iconY = static_cast<float>(height / 2);
    layout.iconSize = height / 5;
    layout.iconLineWidth = screenWidth / 200;
    layout.textSize = static_cast<unsigned>(std::max(0, screenWidth / 100));
    layout.textX = static_cast<float>(width) / 5.0f;
    layout.textY = static_cast<float>(height / 10) + static_cast<float>(height) / 9.0f;
    layout.lineSpacing = 1.35f * static_cast<float>(layout.textSize);
    // Four fifths of the width less the buttons' column; never narrower than 50.
    const float fourFifths = static_cast<float>(width) - static_cast<float>(width) / 5.0f;
    layout.wrapWidth = fourFifths - static_cast<float>(screenWidth / 7);
    if (layout.wrapWidth < 50.0f) layout.wrapWidth = fourFifths - 10.0f;
    layout.buttonHeight = height / 5;
    layout.buttonWidth = std::min((5 * width / 4) / count, screenWidth / 14);
    layout.buttonRadius = layout.buttonHeight / 3;
    layout.buttonTop = height - (7 * layout.buttonHeight) / 5;
    layout.buttonOutlineWidth = screenWidth / 500;
    return layout;
}

int dialogButtonLeft(const DialogLayout& layout, int index) {
    return layout.width - ((index + 1) * layout.buttonWidth * 6) / 5;
}

std::vector<std::string> wrapText(std::string_view text, unsigned size, float maxWidth) {
    std::vector<std::string> lines;
    if (text.empty()) return lines;
    // Text that is no valid UTF-8 is not split: it stays one line, as it came.
    if (utf8ToWide(text).empty()) return {std::string(text)};

    const float wide = static_cast<float>(size);
    const float narrow = 0.6f * wide;
    std::size_t lineStart = 0;
    float lineWidth = 0.0f;
    std::size_t at = 0;
    // The text ends at its first NUL, as it does when drawn.
    while (at < text.size() && text[at] != '\0') {
        const std::size_t length =
            std::min(sequenceLength(static_cast<unsigned char>(text[at])), text.size() - at);
        // Widths by UTF-16 unit: a character beyond the first plane is two units, kept
        // together so that neither line ends in half a character.
        const float width = length == 1 ? narrow : length == 4 ? 2.0f * wide : wide;
        if (at > lineStart && lineWidth + width > maxWidth) {
            lines.emplace_back(text.substr(lineStart, at - lineStart));
            lineStart = at;
            lineWidth = 0.0f;
        }
        lineWidth += width;
        at += length;
    }
    if (at > lineStart) lines.emplace_back(text.substr(lineStart, at - lineStart));
    if (lines.empty()) lines.emplace_back(text);
    return lines;
}

// -------------------------------------------------------------------------------------------------
// The dialog

int showDialog(DialogSpec dialog) {
    if (dialog.buttonLabels.empty()) dialog.buttonLabels.emplace_back("确定");
    const int buttonCount = static_cast<int>(dialog.buttonLabels.size());

    // The sound plays while the window opens.
    if (dialog.sound == dialogSoundDefault) playSystemSound(SystemSound::Default);
    if (dialog.sound == dialogSoundExclamation) playSystemSound(SystemSound::Exclamation);
    if (dialog.sound == dialogSoundHand) playSystemSound(SystemSound::Hand);

    const ScreenSize screen = screenSize();
    const sf::Vector2i size = dialogWindowSize(screen.width, screen.height);
    sf::RenderWindow window;
    createKitWindow(window, size.x, size.y, dialog.title, sf::Style::Close, sf::ContextSettings());
    const NativeWindow native = nativeHandle(window);
    setWindowFrameColors(native, frameColor(dialog.borderColor), frameColor(dialog.captionColor));
    setWindowAlwaysOnTop(native);
    // Without its icon file the dialog keeps the desktop's default icon.
    setWindowIconFromFile(window, dialogIconFile);
    if (windowExists(native)) setWindowBackdrop(native);
    const sf::Vector2u windowSize = window.getSize();
    const int w = static_cast<int>(windowSize.x);
    const int h = static_cast<int>(windowSize.y);
    window.setPosition({(screen.width - w) / 2, (screen.height - h) / 2});

    const DialogLayout layout = dialogLayout(screen.width, w, h, buttonCount);
    const std::vector<std::string> lines = wrapText(dialog.message, layout.textSize, layout.wrapWidth);
    const sf::Color white(255, 255, 255, 255);
    DrawStyle& style = kitState.style;

    int choice = -1;
    while (window.isOpen() && !kitState.exitRequested && choice < 0) {
        runFrame(30, window);
        // Transparent, so that a backdrop shows through where the desktop lays one.
        window.clear(sf::Color(0, 0, 0, 0));
        if (!app.settings.safeMode) {
            style.fillColor =
                app.settings.whiteBoard ? sf::Color(240, 240, 240, 100) : sf::Color(20, 20, 20, 210);
            fillRect(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h), window);
        }
        // Opaque black asks for the icon type's own colour.
        drawStatusIcon(layout.iconX, layout.iconY, layout.iconSize, layout.iconLineWidth, dialog.iconType,
                       window, sf::Color(0, 0, 0, 255));

        setTextSize(layout.textSize);
        setTextAlign(TextAlign::Left, TextAlign::Top);
        for (std::size_t i = 0; i < lines.size(); ++i)
            drawTextColored(layout.textX, layout.textY + static_cast<float>(i) * layout.lineSpacing, lines[i],
                            white, window);

        if (!kitState.desktop.windowFocused) window.requestFocus();
        if (windowMinimised(native)) bringWindowToFront(native);

        const auto bw = static_cast<float>(layout.buttonWidth);
        const auto bh = static_cast<float>(layout.buttonHeight);
        const auto top = static_cast<float>(layout.buttonTop);
        const auto radius = static_cast<float>(layout.buttonRadius);
        for (int i = 0; i < buttonCount; ++i) {
            const auto left = static_cast<float>(dialogButtonLeft(layout, i));
            if (i == 0) {
                style.fillColor = dialog.captionColor;
                fillRoundRect(left, top, bw, bh, radius, window);
            } else {
                style.lineColor = dialog.outlineColor;
                style.lineWidth = static_cast<float>(layout.buttonOutlineWidth);
                drawRoundRectOutline(left, top, bw, bh, radius, window);
            }
            setTextSize(layout.textSize);
            setTextAlign(TextAlign::Center, TextAlign::Center);
            drawTextColored(left + bw / 2.0f, top + bh / 2.0f,
                            dialog.buttonLabels[static_cast<std::size_t>(i)], white, window);
            // In developer mode the test outlines the button's area.
            if (pointerInRect(left, top, bw, bh, window) && kitState.input.leftPressed) {
                choice = i;
                break;
            }
        }
        // Enter answers with the default button, whatever was clicked in the same frame.
        if (isDown(kitState.desktop, AsyncKey::Enter)) choice = 0;
    }

    window.close();
    // The board was the active window before; where the desktop does not hand the focus back
    // by itself (X11 without a window manager), the board would draw nothing until clicked.
    if (app.nativeWindow != 0) bringWindowToFront(app.nativeWindow);
    kitState.exitRequested = false;
    // The press or key that ended the dialog must not reach the board.
    resetInput();
    kitState.keyQueue.clear();
    kitState.inputCooldownFrames = 10;
    return choice < 0 ? 0 : choice;
}

// -------------------------------------------------------------------------------------------------
// The board's colour picker

sf::Color pickBoardColor(sf::Color color) {
    ColorPickerOptions options;
    options.runFrame = runFrame;
    options.spectrumMissing = [] {
        DialogSpec dialog;
        dialog.message = "初始化控件错误";
        dialog.title = "错误";
        dialog.iconType = 0;
        dialog.sound = dialogSoundExclamation;
        dialog.borderColor = sf::Color(255, 100, 100, 255);
        dialog.captionColor = sf::Color(255, 100, 100, 255);
        dialog.outlineColor = sf::Color(50, 50, 50, 255);
        dialog.buttonLabels = {"确定"};
        showDialog(dialog);
    };
    options.iconFile = dialogIconFile;
    options.backdrop = sf::Color(30, 30, 30, 160);
    options.touchPointer = true;
    options.pickPoint = &app.colorPickPoint;
    options.themeColor = app.settings.mainColor;
    options.pickButtonAlpha = app.settings.mainColor.a;
    options.safeMode = app.settings.safeMode;
    options.owner = app.nativeWindow;
    return pickColor(color, options);
}
