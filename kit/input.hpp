// input.hpp: the per-frame event pump and the pointer tests.
//
// pollInput refills kitState.input and the key queue once per frame from the window's
// events; the frame drivers of the three programs call it. The screens read the record and
// test the pointer against their click rectangles.
#pragma once

#include "kit/kit_state.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Keyboard.hpp>

#include <optional>
#include <string>
#include <vector>

// The first window it pumps also gets its touch messages (the board's, the settings program's
// and the repair program's main windows).
void pollInput(sf::RenderWindow& window);
// The effect of one window event on the input record (the pump calls it per event). A press
// or release also sets its button's held state and puts the pointer at its own position; a
// left press is kept as the frame's press position.
void applyInputEvent(const InputEvent& event, sf::RenderWindow& window);
// Whether the frame's record shows a press or release of a pointer button already.
bool buttonChangedThisFrame(const InputRecord& input);
// A frame takes one press or release of the pointer's buttons: the next one waits for the
// next frame (the pump keeps it, and everything after it, in the window's queue).
bool waitsForNextFrame(const InputEvent& event, const InputRecord& input);
// The effect of the frame's touch messages on the record: the first contact presses, holds
// and releases the left button and moves the pointer; where it came down is the frame's press
// position (the pump calls it after the events).
void applyTouchMessages(const std::vector<TouchMessage>& messages);
// A frame takes its touch messages up to the first contact that comes down after all contacts
// have lifted in that frame: that one and what follows it move into `waiting` for the next
// frame, as a second press of the mouse does, so a quick lift and touch is a release and then
// a press, never a stroke that goes on or two fingers at once.
void waitsForNextTouch(const TouchContacts& contacts, std::vector<TouchMessage>& messages,
                       std::vector<TouchMessage>& waiting);
// X reports a contact only when it changes, and the end of one may never come to the window (it
// lost the focus, was hidden, or the device went away): a contact not heard of for this many
// frames, and every contact when the window loses the focus, ends as if it had lifted where it
// was last seen.
inline constexpr std::int32_t lostContactFrames = 300;
// Appends those ends to the frame's messages (the pump calls it before the touch algorithms,
// which take them as any lift).
void endLostContacts(TouchContacts& contacts, bool windowFocused, std::vector<TouchMessage>& messages);
// The key's name in the queue: "0x" and two lowercase hexadecimal digits.
std::string keyName(sf::Keyboard::Key key);

// Between two frames of the touch window (the program's main window): takes the pointer motion
// and the first contact's moves that wait, and moves the frame's pointer to where they brought
// it. Anything else that waits (a press, a release, a key, any other event or touch message, a
// changed button or key, the focus) stays for the next frame, which is then due at once: no
// position then.
std::optional<sf::Vector2i> takeMotionBetweenFrames(sf::RenderWindow& window);

// The touch position while the record reports contacts, else the pointer read at the start of
// the frame (the window is the one the pump read it for).
sf::Vector2i pointerPosition(const sf::RenderTarget& target);
// Whether the program's developer-mode setting is on (kitState.developerMode).
bool developerModeOn();
// Edges included; in developer mode the rectangle is outlined as well.
bool pointerInRect(float x, float y, float w, float h, sf::RenderTarget& target);
void resetInput();
