// input.cpp: the per-frame event pump, the key names and the pointer tests.
//
// pollInput is called once per frame by the frame drivers of the three programs; every screen
// then reads kitState.input and tests the pointer against its click rectangles. SFML's events
// are read in this file alone and turned into the kit's InputEvent, the one place where the
// event forms of SFML 2.5 (a union) and SFML 3 (a variant) meet.
#include "kit/input.hpp"

#include "kit/shapes.hpp"
#include "kit/window.hpp"
#include "platform/platform.hpp"

#include <SFML/Config.hpp>
#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Event.hpp>
#include <SFML/Window/Mouse.hpp>

#include <algorithm>
#include <cstdint>
#include <optional>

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
    {sf::Keyboard::Key::Escape, 0x1b},    {sf::Keyboard::Key::LControl, 0x11},
    {sf::Keyboard::Key::RControl, 0x11},  {sf::Keyboard::Key::LShift, 0x10},
    {sf::Keyboard::Key::RShift, 0x10},    {sf::Keyboard::Key::LAlt, 0x12},
    {sf::Keyboard::Key::RAlt, 0x12},      {sf::Keyboard::Key::Enter, 0x0d},
    {sf::Keyboard::Key::Backspace, 0x08}, {sf::Keyboard::Key::Tab, 0x09},
    {sf::Keyboard::Key::Space, 0x20},     {sf::Keyboard::Key::PageUp, 0x21},
    {sf::Keyboard::Key::PageDown, 0x22},  {sf::Keyboard::Key::End, 0x23},
    {sf::Keyboard::Key::Home, 0x24},      {sf::Keyboard::Key::Left, 0x25},
    {sf::Keyboard::Key::Up, 0x26},        {sf::Keyboard::Key::Right, 0x27},
    {sf::Keyboard::Key::Down, 0x28},      {sf::Keyboard::Key::Insert, 0x2d},
    {sf::Keyboard::Key::Delete, 0x2e},    {sf::Keyboard::Key::Pause, 0x13},
};

// Both SFML versions number their keys alike: the letters, digits, keypad digits and function
// keys each form one run.
bool keyInRun(sf::Keyboard::Key key, sf::Keyboard::Key first, sf::Keyboard::Key last) {
    return static_cast<int>(key) >= static_cast<int>(first) &&
           static_cast<int>(key) <= static_cast<int>(last);
}

int offsetInRun(sf::Keyboard::Key key, sf::Keyboard::Key first) {
    return static_cast<int>(key) - static_cast<int>(first);
}

// The Windows virtual-key code of the keys that have one in the queue's naming, or -1.
int virtualKeyCode(sf::Keyboard::Key key) {
    using K = sf::Keyboard::Key;
    if (keyInRun(key, K::A, K::Z)) return 0x41 + offsetInRun(key, K::A);
    if (keyInRun(key, K::Num0, K::Num9)) return 0x30 + offsetInRun(key, K::Num0);
    if (keyInRun(key, K::Numpad0, K::Numpad9)) return 0x60 + offsetInRun(key, K::Numpad0);
    if (keyInRun(key, K::F1, K::F15)) return 0x70 + offsetInRun(key, K::F1);
    for (const VirtualKey& named : namedKeys)
        if (named.key == key) return named.code;
    return -1;
}

// Keys whose typing reaches the queue through the text event only, so they get no name.
bool typedAsText(sf::Keyboard::Key key) {
    using K = sf::Keyboard::Key;
    if (keyInRun(key, K::A, K::Z) || keyInRun(key, K::Num0, K::Num9)) return true;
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
    const unsigned code = static_cast<unsigned>(virtualKey >= 0 ? virtualKey : static_cast<int>(key)) & 0xffu;
    constexpr char hexDigits[] = "0123456789abcdef";
    return {'0', 'x', hexDigits[code >> 4], hexDigits[code & 0xfu]};
}

// ---------------------------------------------------------------------------------------------
// The pump
// ---------------------------------------------------------------------------------------------

namespace {

PointerButton pointerButton(sf::Mouse::Button button) {
    if (button == sf::Mouse::Button::Left) return PointerButton::Left;
    if (button == sf::Mouse::Button::Right) return PointerButton::Right;
    if (button == sf::Mouse::Button::Middle) return PointerButton::Middle;
    return PointerButton::Other;
}

#if SFML_VERSION_MAJOR >= 3

// Takes the window's next event, if one is queued, as the kit's record.
std::optional<InputEvent> nextInputEvent(sf::Window& window) {
    const std::optional<sf::Event> event = window.pollEvent();
    if (!event) return std::nullopt;
    InputEvent input;
    if (event->is<sf::Event::Closed>()) {
        input.kind = InputEventKind::Closed;
    } else if (const auto* resized = event->getIf<sf::Event::Resized>()) {
        input.kind = InputEventKind::Resized;
        input.size = resized->size;
    } else if (const auto* pressed = event->getIf<sf::Event::MouseButtonPressed>()) {
        input.kind = InputEventKind::ButtonPressed;
        input.button = pointerButton(pressed->button);
        input.position = pressed->position;
    } else if (const auto* released = event->getIf<sf::Event::MouseButtonReleased>()) {
        input.kind = InputEventKind::ButtonReleased;
        input.button = pointerButton(released->button);
        input.position = released->position;
    } else if (const auto* moved = event->getIf<sf::Event::MouseMoved>()) {
        input.kind = InputEventKind::MouseMoved;
        input.position = moved->position;
    } else if (const auto* wheel = event->getIf<sf::Event::MouseWheelScrolled>()) {
        input.kind = InputEventKind::WheelScrolled;
        input.wheelDelta = wheel->delta;
    } else if (const auto* text = event->getIf<sf::Event::TextEntered>()) {
        input.kind = InputEventKind::TextEntered;
        input.character = text->unicode;
    } else if (const auto* keyPressed = event->getIf<sf::Event::KeyPressed>()) {
        input.kind = InputEventKind::KeyPressed;
        input.key = keyPressed->code;
    } else if (const auto* keyReleased = event->getIf<sf::Event::KeyReleased>()) {
        input.kind = InputEventKind::KeyReleased;
        input.key = keyReleased->code;
    }
    return input;
}

#else

std::optional<InputEvent> nextInputEvent(sf::Window& window) {
    sf::Event event;
    if (!window.pollEvent(event)) return std::nullopt;
    InputEvent input;
    switch (event.type) {
    case sf::Event::Closed:
        input.kind = InputEventKind::Closed;
        break;
    case sf::Event::Resized:
        input.kind = InputEventKind::Resized;
        input.size = sf::Vector2u(event.size.width, event.size.height);
        break;
    case sf::Event::MouseButtonPressed:
        input.kind = InputEventKind::ButtonPressed;
        input.button = pointerButton(event.mouseButton.button);
        input.position = sf::Vector2i(event.mouseButton.x, event.mouseButton.y);
        break;
    case sf::Event::MouseButtonReleased:
        input.kind = InputEventKind::ButtonReleased;
        input.button = pointerButton(event.mouseButton.button);
        input.position = sf::Vector2i(event.mouseButton.x, event.mouseButton.y);
        break;
    case sf::Event::MouseMoved:
        input.kind = InputEventKind::MouseMoved;
        input.position = sf::Vector2i(event.mouseMove.x, event.mouseMove.y);
        break;
    case sf::Event::MouseWheelScrolled:
        input.kind = InputEventKind::WheelScrolled;
        input.wheelDelta = event.mouseWheelScroll.delta;
        break;
    case sf::Event::TextEntered:
        input.kind = InputEventKind::TextEntered;
        input.character = static_cast<char32_t>(event.text.unicode);
        break;
    case sf::Event::KeyPressed:
        input.kind = InputEventKind::KeyPressed;
        input.key = event.key.code;
        break;
    case sf::Event::KeyReleased:
        input.kind = InputEventKind::KeyReleased;
        input.key = event.key.code;
        break;
    default:
        break;
    }
    return input;
}

#endif

// The frame's pointer is where its button went down or up, not where the mouse was when the
// frame began: under load a frame's events are older than its start.
void takePointerFrom(const InputEvent& event) {
    kitState.pointerFollowsTouch = false;
    kitState.pointer = event.position;
    kitState.input.pointerX = event.position.x;
    kitState.input.pointerY = event.position.y;
}

// The next event of the window's frame: one that waited from the frame before, then the
// window's queue. A waiting event of another window is dropped: a modal screen took over.
std::optional<InputEvent> nextEventOfFrame(sf::Window& window, NativeWindow native) {
    if (kitState.waitingEvent) {
        std::optional<InputEvent> waiting;
        waiting.swap(kitState.waitingEvent);
        if (kitState.waitingEventWindow == native) return waiting;
    }
    return nextInputEvent(window);
}

} // namespace

bool buttonChangedThisFrame(const InputRecord& input) {
    return input.leftPressed || input.leftReleased || input.rightPressed || input.rightReleased ||
           input.middlePressed || input.middleReleased;
}

bool waitsForNextFrame(const InputEvent& event, const InputRecord& input) {
    const bool buttonChange =
        (event.kind == InputEventKind::ButtonPressed || event.kind == InputEventKind::ButtonReleased) &&
        event.button != PointerButton::Other;
    return buttonChange && buttonChangedThisFrame(input);
}

void applyInputEvent(const InputEvent& event, sf::RenderWindow& window) {
    InputRecord& input = kitState.input;
    switch (event.kind) {
    case InputEventKind::Closed:
        kitState.exitRequested = true;
        break;
    case InputEventKind::Resized: {
        // One view unit stays one pixel, whatever size the window takes.
        const sf::Vector2f size(static_cast<float>(event.size.x), static_cast<float>(event.size.y));
        window.setView(sf::View(sf::FloatRect({0.0f, 0.0f}, size)));
        break;
    }
    case InputEventKind::ButtonPressed:
    case InputEventKind::ButtonReleased: {
        if (event.button == PointerButton::Other) break;
        // The button's own event is newer than the state read at the start of the frame.
        const bool down = event.kind == InputEventKind::ButtonPressed;
        bool& pressed = event.button == PointerButton::Left    ? input.leftPressed
                        : event.button == PointerButton::Right ? input.rightPressed
                                                               : input.middlePressed;
        bool& released = event.button == PointerButton::Left    ? input.leftReleased
                         : event.button == PointerButton::Right ? input.rightReleased
                                                                : input.middleReleased;
        bool& held = event.button == PointerButton::Left    ? input.leftHeld
                     : event.button == PointerButton::Right ? input.rightHeld
                                                            : input.middleHeld;
        (down ? pressed : released) = true;
        held = down;
        if (down && event.button == PointerButton::Left) {
            input.pressX = event.position.x;
            input.pressY = event.position.y;
        }
        takePointerFrom(event);
        break;
    }
    case InputEventKind::MouseMoved:
        input.moved = true;
        // The mouse takes the pointer back from the last touch.
        if (kitState.pointerFollowsTouch) {
            kitState.pointerFollowsTouch = false;
            kitState.pointer = event.position;
            input.pointerX = event.position.x;
            input.pointerY = event.position.y;
        }
        break;
    case InputEventKind::WheelScrolled:
        input.wheel = static_cast<std::int32_t>(event.wheelDelta * 120.0f);
        break;
    case InputEventKind::TextEntered:
        if (event.character >= 32 && event.character <= 126)
            kitState.keyQueue.emplace_back(1, static_cast<char>(event.character));
        break;
    case InputEventKind::KeyPressed:
        kitState.keyDown = true;
        queueKeyName(event.key);
        break;
    case InputEventKind::KeyReleased:
        kitState.keyUp = true;
        queueKeyName(event.key);
        break;
    case InputEventKind::Other:
        break;
    }
}

void waitsForNextTouch(const TouchContacts& contacts, std::vector<TouchMessage>& messages,
                       std::vector<TouchMessage>& waiting) {
    std::vector<std::uint32_t> down;
    for (const TouchContact& contact : contacts.down)
        down.push_back(contact.id);
    bool lifted = false;
    for (auto message = messages.begin(); message != messages.end(); ++message) {
        if (message->phase == TouchPhase::Ended) {
            if (std::erase(down, message->id) > 0) lifted = true;
        } else if (message->phase == TouchPhase::Began) {
            if (down.empty() && lifted) {
                waiting.insert(waiting.begin(), message, messages.end());
                messages.erase(message, messages.end());
                return;
            }
            down.push_back(message->id);
        }
    }
}

void endLostContacts(TouchContacts& contacts, bool windowFocused, std::vector<TouchMessage>& messages) {
    const bool focusLost = contacts.windowFocused && !windowFocused;
    contacts.windowFocused = windowFocused;
    for (TouchContact& contact : contacts.down) {
        const bool heard = std::any_of(messages.begin(), messages.end(),
                                       [&](const TouchMessage& message) { return message.id == contact.id; });
        contact.quietFrames = heard ? 0 : contact.quietFrames + 1;
        if (heard || (!focusLost && contact.quietFrames < lostContactFrames)) continue;
        TouchMessage end;
        end.id = contact.id;
        end.phase = TouchPhase::Ended;
        end.x = contact.x;
        end.y = contact.y;
        messages.push_back(end);
    }
}

void applyTouchMessages(const std::vector<TouchMessage>& messages) {
    InputRecord& input = kitState.input;
    TouchContacts& contacts = kitState.touchContacts;
    for (const TouchMessage& message : messages) {
        auto known = std::find_if(contacts.down.begin(), contacts.down.end(),
                                  [&](const TouchContact& contact) { return contact.id == message.id; });
        if (message.phase == TouchPhase::Ended) {
            if (known != contacts.down.end()) contacts.down.erase(known);
        } else if (known == contacts.down.end()) {
            // Only a contact on an empty screen becomes the first contact.
            if (contacts.down.empty() && message.phase == TouchPhase::Began) {
                contacts.firstDown = true;
                contacts.buttonIsTouch = true;
                contacts.first = message.id;
                input.leftPressed = true;
                input.pressX = message.x;
                input.pressY = message.y;
            }
            contacts.down.push_back({message.id, message.x, message.y, 0});
        } else {
            known->x = message.x;
            known->y = message.y;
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

std::optional<sf::Vector2i> takeMotionBetweenFrames(sf::RenderWindow& window) {
    const NativeWindow native = nativeHandle(window);
    // A press held back for its own frame, or a cool-down that swallows the next frames: the
    // next frame decides.
    if (native != kitState.touchWindow || kitState.waitingEvent || kitState.inputCooldownFrames > 0)
        return std::nullopt;
    while (std::optional<InputEvent> event = nextInputEvent(window)) {
        // The mouse that takes the pointer back from a touch is the frame's to apply.
        if (event->kind != InputEventKind::MouseMoved || kitState.pointerFollowsTouch) {
            kitState.waitingEvent = event;
            kitState.waitingEventWindow = native;
            return std::nullopt;
        }
        kitState.movedBetweenFrames = true;
    }
    // The frame's pump takes the waiting messages first, those held back by the last frame (a
    // contact that comes down) among them.
    takeTouchMessages(native, kitState.waitingTouches);
    const TouchContacts& contacts = kitState.touchContacts;
    std::optional<sf::Vector2i> touched;
    for (const TouchMessage& message : kitState.waitingTouches) {
        if (message.phase != TouchPhase::Moved || !contacts.firstDown || contacts.down.size() != 1 ||
            message.id != contacts.first)
            return std::nullopt;
        touched = sf::Vector2i(message.x, message.y);
    }
    // The button's or a key's event may not have come yet: their state has.
    const DesktopInput desktop = readDesktopInput(native);
    if (desktop.keysDown != kitState.desktop.keysDown ||
        desktop.windowFocused != kitState.desktop.windowFocused)
        return std::nullopt;
    if (!kitState.pointerFollowsTouch)
        kitState.pointer = sf::Vector2i(desktop.pointerX, desktop.pointerY);
    else if (touched)
        kitState.pointer = *touched;
    kitState.input.pointerX = kitState.pointer.x;
    kitState.input.pointerY = kitState.pointer.y;
    return kitState.pointer;
}

void pollInput(sf::RenderWindow& window) {
    clearInputRecord();
    if (kitState.movedBetweenFrames) kitState.input.moved = true;
    kitState.movedBetweenFrames = false;
    const NativeWindow native = nativeHandle(window);
    if (kitState.touchWindow == 0) {
        kitState.touchWindow = native;
        enableTouchMessages(native);
    }

    // One question to the system per frame: the held state and the pointer at the start of
    // the frame, which the frame's press or release, if it has one, replaces by its own.
    kitState.desktop = readDesktopInput(native);
    InputRecord& input = kitState.input;
    const bool leftDown = isDown(kitState.desktop, AsyncKey::LeftButton);
    if (!leftDown) kitState.touchContacts.buttonIsTouch = false;
    input.leftHeld = leftDown && !kitState.touchContacts.buttonIsTouch;
    input.rightHeld = isDown(kitState.desktop, AsyncKey::RightButton);
    input.middleHeld = isDown(kitState.desktop, AsyncKey::MiddleButton);
    // Touch moves the pointer of the touch window only; the others follow the mouse.
    if (!kitState.pointerFollowsTouch || native != kitState.touchWindow)
        kitState.pointer = sf::Vector2i(kitState.desktop.pointerX, kitState.desktop.pointerY);
    input.pointerX = kitState.pointer.x;
    input.pointerY = kitState.pointer.y;

    // One press or release a frame: a second one, and what follows it, waits for the next
    // frame, so that quick taps piled up in one frame each come at their own position.
    while (const std::optional<InputEvent> event = nextEventOfFrame(window, native)) {
        if (waitsForNextFrame(*event, input)) {
            kitState.waitingEvent = event;
            kitState.waitingEventWindow = native;
            break;
        }
        applyInputEvent(*event, window);
    }

    // Touch after the mouse events: the first contact replaces the pointer position.
    kitState.touchMessages.clear();
    if (native == kitState.touchWindow) {
        input.windowUncovered = takeWindowUncovered(native);
        kitState.touchMessages.swap(kitState.waitingTouches);
        takeTouchMessages(native, kitState.touchMessages);
        waitsForNextTouch(kitState.touchContacts, kitState.touchMessages, kitState.waitingTouches);
        endLostContacts(kitState.touchContacts, kitState.desktop.windowFocused, kitState.touchMessages);
    }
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

sf::Vector2i pointerPosition(const sf::RenderTarget&) {
    const InputRecord& input = kitState.input;
    if (input.touchCount != 0) return {input.pointerX, input.pointerY};
    return kitState.pointer;
}

bool developerModeOn() {
    return kitState.developerMode != nullptr && *kitState.developerMode;
}

bool pointerInRect(float x, float y, float w, float h, sf::RenderTarget& target) {
    if (developerModeOn()) {
        // The outline leaves its colour and width in the style; callers set the style they
        // draw with before every draw.
        kitState.style.lineColor = sf::Color(255, 255, 100, 255);
        kitState.style.lineWidth = 2.0f;
        drawRectOutline(x, y, w, h, target);
    }
    const sf::Vector2i pointer = pointerPosition(target);
    const float px = static_cast<float>(pointer.x);
    const float py = static_cast<float>(pointer.y);
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

void resetInput() {
    clearInputRecord();
}
