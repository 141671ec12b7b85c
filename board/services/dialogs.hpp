// dialogs.hpp: the board's modal dialogs, small windows of their own that ask a question or
// report an error that stops an action, and the estimated line wrapping of their messages.
//
// showDialog blocks the user-interface thread until a button, Enter or the window's close
// button ends it; the main loop does not run meanwhile. Called by the virtual board when it is
// left and by the colour picker when its spectrum is missing; the board's colour picker, which
// shows that error, is opened from here too.
#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>
#include <string_view>
#include <vector>

// Sounds: the desktop's default beep, its exclamation or its critical stop.
inline constexpr int dialogSoundDefault = 1;
inline constexpr int dialogSoundExclamation = 2;
inline constexpr int dialogSoundHand = 3;

struct DialogSpec {
    std::string message;
    std::string title;
    // A status icon type (0 error, 1 warning, 2 information, 3 success, 4 question, 5 to 7
    // busy marks); any other value shows no icon.
    int iconType = -1;
    // One of the dialogSound values; any other value keeps the dialog silent.
    int sound = 0;
    sf::Color borderColor = sf::Color(0, 0, 0, 255);
    // The title bar, and the fill of the first button.
    sf::Color captionColor = sf::Color(0, 0, 0, 255);
    // The outline of every other button.
    sf::Color outlineColor = sf::Color(0, 0, 0, 255);
    // Index 0 first. Button 0 is the default: Enter and closing the window choose it, so it
    // holds the safe or confirming answer. An empty list shows one "确定" button.
    std::vector<std::string> buttonLabels;
};

// Where everything of a dialog lies, from the screen's width and the dialog window's size.
struct DialogLayout {
    int width = 0;
    int height = 0;
    float iconX = 0.0f;
    float iconY = 0.0f;
    int iconSize = 0;
    int iconLineWidth = 0;
    unsigned textSize = 0;
    float textX = 0.0f;
    float textY = 0.0f;
    float lineSpacing = 0.0f;
    float wrapWidth = 0.0f;
    int buttonWidth = 0;
    int buttonHeight = 0;
    int buttonRadius = 0;
    int buttonTop = 0;
    int buttonOutlineWidth = 0;
};

// The dialog window's size on a screen: two fifths of its width, a sixth of its height.
sf::Vector2i dialogWindowSize(int screenWidth, int screenHeight);
DialogLayout dialogLayout(int screenWidth, int width, int height, int buttonCount);
// Buttons run from right to left, button 0 rightmost, a fifth of a width apart.
int dialogButtonLeft(const DialogLayout& layout, int index);

// Splits a UTF-8 text into lines by an estimated width: every character counts `size`, ASCII
// ones 0.6 * `size`. A line ends before the character that would take it beyond `maxWidth`;
// a character wider than that stands on a line of its own. Words are not kept together.
std::vector<std::string> wrapText(std::string_view text, unsigned size, float maxWidth);

// Shows the dialog and returns the index of the chosen button; 0 when the window was closed
// or the program was asked to end meanwhile (that request is cleared again).
int showDialog(DialogSpec dialog);

// The colour picker as the board opens it from the pen's options: an error dialog when the
// spectrum is missing, the crosshair remembered across openings, touch or mouse.
sf::Color pickBoardColor(sf::Color color);
