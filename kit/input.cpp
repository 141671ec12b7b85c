// input.cpp: the per-frame event pump, the key names and the pointer tests.
//
// pollInput is called once per frame by the frame drivers of the three programs; every screen
// then reads kitState.input and tests the pointer against its click rectangles. The SFML event
// types stay in this file, so a move to another SFML version changes the pump alone.
#include "kit/input.hpp"

#include "kit/shapes.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Mouse.hpp>

#include <algorithm>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Key names
// ---------------------------------------------------------------------------------------------

namespace {

struct VirtualKey {
    sf::Keyboard::Key key;
    int code;
};

// The Windows virtual-key codes of the named keys outside the letter, digit, keypad and
// function-key runs.
constexpr VirtualKey namedKeys[] = {
    {sf::Keyboard::Escape, 0x1b},   {sf::Keyboard::LControl, 0x11}, {sf::Keyboard::RControl, 0x11},
    {sf::Keyboard::LShift, 0x10},   {sf::Keyboard::RShift, 0x10},   {sf::Keyboard::LAlt, 0x12},
    {sf::Keyboard::RAlt, 0x12},     {sf::Keyboard::Enter, 0x0d},    {sf::Keyboard::Backspace, 0x08},
    {sf::Keyboard::Tab, 0x09},      {sf::Keyboard::Space, 0x20},    {sf::Keyboard::PageUp, 0x21},
    {sf::Keyboard::PageDown, 0x22}, {sf::Keyboard::End, 0x23},      {sf::Keyboard::Home, 0x24},
    {sf::Keyboard::Left, 0x25},     {sf::Keyboard::Up, 0x26},       {sf::Keyboard::Right, 0x27},
    {sf::Keyboard::Down, 0x28},     {sf::Keyboard::Insert, 0x2d},   {sf::Keyboard::Delete, 0x2e},
    {sf::Keyboard::Pause, 0x13},
};

// The Windows virtual-key code of the keys that have one in the queue's naming, or -1.
int virtualKeyCode(sf::Keyboard::Key key) {
    using K = sf::Keyboard;
    if (key >= K::A && key <= K::Z) return 0x41 + (key - K::A);
    if (key >= K::Num0 && key <= K::Num9) return 0x30 + (key - K::Num0);
    if (key >= K::Numpad0 && key <= K::Numpad9) return 0x60 + (key - K::Numpad0);
    if (key >= K::F1 && key <= K::F15) return 0x70 + (key - K::F1);
    for (const VirtualKey& named : namedKeys)
        if (named.key == key) return named.code;
    return -1;
}

// Keys whose typing reaches the queue through the text event only, so they get no name.
bool typedAsText(sf::Keyboard::Key key) {
    using K = sf::Keyboard;
    if (key >= K::A && key <= K::Z) return true;
    if (key >= K::Num0 && key <= K::Num9) return true;
    switch (key) {
    case K::LBracket:
    case K::RBracket:
    case K::Comma:
    case K::Period:
    case K::Slash:
    case K::Equal:
    case K::Hyphen:
    case K::Space:
        return true;
    default:
        return false;
    }
}

void queueKeyName(sf::Keyboard::Key key) {
    if (!typedAsText(key)) kitState.keyQueue.push_back(keyName(key));
}

void clearInputRecord() {
    kitState.input = InputRecord{};
    kitState.keyQueue.clear();
    kitState.keyDown = false;
    kitState.keyUp = false;
}

} // namespace

std::string keyName(sf::Keyboard::Key key) {
    // Keys without a virtual-key code are named by their SFML code; the unknown key (-1) keeps
    // the two-digit form through its low byte, "0xff".
    const int virtualKey = virtualKeyCode(key);
    const unsigned code = static_cast<unsigned>(virtualKey >= 0 ? virtualKey : key) & 0xffu;
    constexpr char hexDigits[] = "0123456789abcdef";
    return {'0', 'x', hexDigits[code >> 4], hexDigits[code & 0xfu]};
}

// ---------------------------------------------------------------------------------------------
// The pump
// ---------------------------------------------------------------------------------------------

void applyInputEvent(const sf::Event& event, sf::RenderWindow& window) {
    InputRecord& input = kitState.input;
    switch (event.type) {
    case sf::Event::Closed:
        kitState.exitRequested = true;
        break;
    case sf::Event::Resized: {
        // One view unit stays one pixel, whatever size the window takes.
        const sf::FloatRect visible(0.0f, 0.0f, static_cast<float>(event.size.width),
                                    static_cast<float>(event.size.height));
        window.setView(sf::View(visible));
        break;
    }
    case sf::Event::MouseButtonPressed:
        if (event.mouseButton.button == sf::Mouse::Left) input.leftPressed = true;
        if (event.mouseButton.button == sf::Mouse::Right) input.rightPressed = true;
        if (event.mouseButton.button == sf::Mouse::Middle) input.middlePressed = true;
        break;
    case sf::Event::MouseButtonReleased:
        if (event.mouseButton.button == sf::Mouse::Left) input.leftReleased = true;
        if (event.mouseButton.button == sf::Mouse::Right) input.rightReleased = true;
        if (event.mouseButton.button == sf::Mouse::Middle) input.middleReleased = true;
        break;
    case sf::Event::MouseMoved:
        input.moved = true;
        // The mouse takes the pointer back from the last touch.
        if (kitState.pointerFollowsTouch) {
            kitState.pointerFollowsTouch = false;
            kitState.pointer = sf::Vector2i(event.mouseMove.x, event.mouseMove.y);
            input.pointerX = event.mouseMove.x;
            input.pointerY = event.mouseMove.y;
        }
        break;
    case sf::Event::MouseWheelScrolled:
        input.wheel = static_cast<std::int32_t>(event.mouseWheelScroll.delta * 120.0f);
        break;
    case sf::Event::TextEntered:
        if (event.text.unicode >= 32 && event.text.unicode <= 126)
            kitState.keyQueue.emplace_back(1, static_cast<char>(event.text.unicode));
        break;
    case sf::Event::KeyPressed:
        kitState.keyDown = true;
        queueKeyName(event.key.code);
        break;
    case sf::Event::KeyReleased:
        kitState.keyUp = true;
        queueKeyName(event.key.code);
        break;
    default:
        break;
    }
}

void applyTouchMessages(const std::vector<TouchMessage>& messages) {
    InputRecord& input = kitState.input;
    TouchContacts& contacts = kitState.touchContacts;
    for (const TouchMessage& message : messages) {
        const auto known = std::find(contacts.down.begin(), contacts.down.end(), message.id);
        if (message.phase == TouchPhase::Ended) {
            if (known != contacts.down.end()) contacts.down.erase(known);
        } else if (known == contacts.down.end()) {
            // Only a contact on an empty screen becomes the first contact.
            if (contacts.down.empty() && message.phase == TouchPhase::Began) {
                contacts.firstDown = true;
                contacts.first = message.id;
                input.leftPressed = true;
            }
            contacts.down.push_back(message.id);
        }
        if (!contacts.firstDown || message.id != contacts.first) continue;
        input.moved = true;
        input.pointerX = message.x;
        input.pointerY = message.y;
        kitState.pointer = sf::Vector2i(message.x, message.y);
        kitState.pointerFollowsTouch = true;
        if (message.phase == TouchPhase::Ended) {
            contacts.firstDown = false;
            input.leftReleased = true;
        }
    }
    if (contacts.firstDown) input.leftHeld = true;
}

void pollInput(sf::RenderWindow& window) {
    clearInputRecord();
    const NativeWindow native = nativeHandle(window);
    if (kitState.touchWindow == 0) {
        kitState.touchWindow = native;
        enableTouchMessages(native);
    }

    // One question to the system per frame: the held state is the one at the start of the
    // frame, so a press and release that both happen within the frame show up only as the two
    // event flags.
    kitState.desktop = readDesktopInput(native);
    InputRecord& input = kitState.input;
    input.leftHeld = isDown(kitState.desktop, AsyncKey::LeftButton);
    input.rightHeld = isDown(kitState.desktop, AsyncKey::RightButton);
    input.middleHeld = isDown(kitState.desktop, AsyncKey::MiddleButton);
    // Touch moves the pointer of the touch window only; the others follow the mouse.
    if (!kitState.pointerFollowsTouch || native != kitState.touchWindow)
        kitState.pointer = sf::Vector2i(kitState.desktop.pointerX, kitState.desktop.pointerY);
    input.pointerX = kitState.pointer.x;
    input.pointerY = kitState.pointer.y;

    sf::Event event;
    while (window.pollEvent(event))
        applyInputEvent(event, window);

    // Touch after the mouse events: the first contact replaces the pointer position.
    kitState.touchMessages.clear();
    if (native == kitState.touchWindow) takeTouchMessages(native, kitState.touchMessages);
    applyTouchMessages(kitState.touchMessages);
    if (kitState.touchAlgorithm != nullptr) kitState.touchAlgorithm(kitState.touchMessages, input);

    // A modal screen that just closed leaves its last click behind; the frames right after it
    // see nothing at all, not even a button that is still held.
    if (kitState.inputCooldownFrames > 0) {
        --kitState.inputCooldownFrames;
        clearInputRecord();
        kitState.touchMessages.clear();
    }
}

// ---------------------------------------------------------------------------------------------
// Pointer tests
// ---------------------------------------------------------------------------------------------

sf::Vector2i pointerPosition(const sf::RenderWindow&) {
    const InputRecord& input = kitState.input;
    if (input.touchCount != 0) return {input.pointerX, input.pointerY};
    return kitState.pointer;
}

bool developerModeOn() {
    return kitState.developerMode != nullptr && *kitState.developerMode;
}

bool pointerInRect(float x, float y, float w, float h, sf::RenderWindow& window) {
    if (developerModeOn()) {
        // The outline leaves its colour and width in the style; callers set the style they
        // draw with before every draw.
        kitState.style.lineColor = sf::Color(255, 255, 100, 255);
        kitState.style.lineWidth = 2.0f;
        drawRectOutline(x, y, w, h, window);
    }
    const sf::Vector2i pointer = pointerPosition(window);
    const float px = static_cast<float>(pointer.x);
    const float py = static_cast<float>(pointer.y);
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

void resetInput() {
    clearInputRecord();
}
