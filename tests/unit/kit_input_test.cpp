// kit_input_test.cpp: the event pump, the key names, the cool-down and the pointer tests.
//
// Single events are fed to applyInputEvent as built by hand; the pump itself runs on real
// windows of the test's private X server, with the mouse placed by warping the pointer.
#include "kit/input.hpp"
#include "kit/sfml_compat.hpp"

#include "kit/window.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Mouse.hpp>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// Kit windows, which open centred, so that the pointer placed within them stays on the screen.
sf::RenderWindow& testWindow() {
    // One window serves all the tests that call this. It is opened on the first call and again if
    // it has been closed, so its view, its size and the mouse position carry over from test to
    // test, and a test that depends on them has to set them itself.
    static sf::RenderWindow window;
    if (!window.isOpen())
        createKitWindow(window, 400, 300, "kit input test", sf::Style::Default, sf::ContextSettings());
    return window;
}

// Fields other than the kind keep InputEvent's defaults. The builders below start from here and
// fill in the one field their kind needs.
InputEvent plainEvent(InputEventKind kind) {
    InputEvent event;
    event.kind = kind;
    return event;
}

// The position stays at its default. A test in which the place of a press matters sets it
// afterwards, as the one on presses and releases does.
InputEvent buttonEvent(InputEventKind kind, PointerButton button) {
    InputEvent event = plainEvent(kind);
    event.button = button;
    return event;
}

InputEvent keyEvent(InputEventKind kind, sf::Keyboard::Key key) {
    InputEvent event = plainEvent(kind);
    event.key = key;
    return event;
}

InputEvent wheelEvent(float delta) {
    InputEvent event = plainEvent(InputEventKind::WheelScrolled);
    event.wheelDelta = delta;
    return event;
}

// Takes a whole code point, so that characters beyond ASCII such as 0x4e2d can be fed in as well.
InputEvent textEvent(char32_t character) {
    InputEvent event = plainEvent(InputEventKind::TextEntered);
    event.character = character;
    return event;
}

InputEvent resizedEvent(unsigned width, unsigned height) {
    InputEvent event = plainEvent(InputEventKind::Resized);
    event.size = sf::Vector2u(width, height);
    return event;
}

// True when the listed flags are down and the wheel, the contact count and the pointer are zero.
// pressX and pressY are not compared, so a press can still have left its place there. The key
// queue and the key flags lie outside the record and are checked by the tests themselves.
bool recordIsClear(const InputRecord& r) {
    return !r.moved && !r.leftPressed && !r.leftReleased && !r.rightPressed && !r.rightReleased &&
           !r.middlePressed && !r.middleReleased && !r.leftHeld && !r.rightHeld && !r.middleHeld &&
           r.wheel == 0 && r.touchCount == 0 && r.pointerX == 0 && r.pointerY == 0;
}

// The mouse is moved on SFML's connection to the X server and read on the platform layer's: a
// question on SFML's connection makes sure the server has moved it before the pump asks.
void placeMouse(sf::Vector2i position, const sf::RenderWindow& window) {
    sf::Mouse::setPosition(position, window);
    static_cast<void>(sf::Mouse::getPosition(window));
}

// Hands the events straight to applyInputEvent, all into the same record. Nothing is held back
// here: the rule of one press or release per frame is asked for separately, through
// waitsForNextFrame.
void apply(const std::vector<InputEvent>& events) {
    for (const InputEvent& event : events)
        applyInputEvent(event, testWindow());
}

// kitState is global and outlives each test, so SetUp puts back the parts that a test may have
// changed. State that it does not name, such as the touch algorithm or the style, has to be put
// back or set by the test that uses it.
class KitInput : public testing::Test {
protected:
    void SetUp() override {
        resetInput();
        // resetInput leaves a close request standing, so it has to be cleared by hand.
        kitState.exitRequested = false;
        kitState.inputCooldownFrames = 0;
        // The developer mode test points this at a local variable of its own. Left in place, the
        // pointer would dangle in the tests that follow.
        kitState.developerMode = nullptr;
        kitState.touchContacts = TouchContacts{};
        kitState.pointerFollowsTouch = false;
        // The shared window is the one that takes touch, as a program's main window does.
        kitState.touchWindow = nativeHandle(testWindow());
    }
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The event table
// ---------------------------------------------------------------------------------------------

TEST_F(KitInput, EachEventSetsItsOwnFlagOnly) {
    // The flags are pointers to members, so one loop can check and clear a different field for
    // each row. A row without `held`, a release or the move, expects no button to be held.
    struct Case {
        const char* name;
        InputEvent event;
        bool InputRecord::*flag;
        // A press also holds its button down for the frame.
        bool InputRecord::*held = nullptr;
    };
    const Case cases[] = {
        {"left press", buttonEvent(InputEventKind::ButtonPressed, PointerButton::Left),
         &InputRecord::leftPressed, &InputRecord::leftHeld},
        {"left release", buttonEvent(InputEventKind::ButtonReleased, PointerButton::Left),
         &InputRecord::leftReleased},
        {"right press", buttonEvent(InputEventKind::ButtonPressed, PointerButton::Right),
         &InputRecord::rightPressed, &InputRecord::rightHeld},
        {"right release", buttonEvent(InputEventKind::ButtonReleased, PointerButton::Right),
         &InputRecord::rightReleased},
        {"middle press", buttonEvent(InputEventKind::ButtonPressed, PointerButton::Middle),
         &InputRecord::middlePressed, &InputRecord::middleHeld},
        {"middle release", buttonEvent(InputEventKind::ButtonReleased, PointerButton::Middle),
         &InputRecord::middleReleased},
        {"move", plainEvent(InputEventKind::MouseMoved), &InputRecord::moved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInput();
        apply({c.event});
        EXPECT_TRUE(kitState.input.*c.flag);
        // The expected flag is taken down once it has been checked, and so is the held one below.
        // If the record is then clear, the event set nothing else.
        kitState.input.*c.flag = false;
        if (c.held) {
            EXPECT_TRUE(kitState.input.*c.held);
            kitState.input.*c.held = false;
        }
        EXPECT_TRUE(recordIsClear(kitState.input));
        EXPECT_TRUE(kitState.keyQueue.empty());
        EXPECT_FALSE(kitState.exitRequested);
    }
}

TEST_F(KitInput, EventsWithoutAnEffectLeaveEverythingAlone) {
    // The extra buttons and every event that the pump does not read (focus, the mouse entering
    // or leaving the window, joysticks, sensors).
    apply({buttonEvent(InputEventKind::ButtonPressed, PointerButton::Other),
           buttonEvent(InputEventKind::ButtonReleased, PointerButton::Other),
           plainEvent(InputEventKind::Other)});
    EXPECT_TRUE(recordIsClear(kitState.input));
    EXPECT_TRUE(kitState.keyQueue.empty());
    EXPECT_FALSE(kitState.keyDown);
    EXPECT_FALSE(kitState.exitRequested);
}

// Closing raises a flag in kitState, not in the record. The reset that begins a new frame
// therefore cannot lose the request before the program has looked at it.
TEST_F(KitInput, CloseRequestOutlivesTheRecordReset) {
    apply({plainEvent(InputEventKind::Closed)});
    EXPECT_TRUE(kitState.exitRequested);
    EXPECT_TRUE(recordIsClear(kitState.input));
    resetInput();
    EXPECT_TRUE(kitState.exitRequested);
}

TEST_F(KitInput, APressAndAReleaseTakeTheirOwnPositionAndHeldState) {
    // The pointer as read at the start of the frame, before the frame's events.
    kitState.pointer = sf::Vector2i(300, 200);
    // The pointer is kept twice, in kitState.pointer and in the record. Both start at 300,200, so
    // the checks below show that the press moves both to 40,50.
    kitState.input.pointerX = 300;
    kitState.input.pointerY = 200;
    InputEvent press = buttonEvent(InputEventKind::ButtonPressed, PointerButton::Left);
    press.position = sf::Vector2i(40, 50);
    apply({press});
    EXPECT_EQ(pointerPosition(testWindow()), sf::Vector2i(40, 50));
    EXPECT_EQ(kitState.input.pointerX, 40);
    EXPECT_EQ(kitState.input.pointerY, 50);
    // The press keeps a place of its own beside the pointer, because later motion in the same
    // frame may carry the pointer on.
    EXPECT_EQ(kitState.input.pressX, 40);
    EXPECT_EQ(kitState.input.pressY, 50);
    EXPECT_TRUE(kitState.input.leftHeld);

    // The next frame: the system says the button is still down, but its release came.
    resetInput();
    // Stands for a held state read from the system before the events were handled. The release
    // event has to override it, or the button would seem to stay down for one more frame.
    kitState.input.leftHeld = true;
    InputEvent release = buttonEvent(InputEventKind::ButtonReleased, PointerButton::Left);
    release.position = sf::Vector2i(90, 20);
    apply({release});
    EXPECT_EQ(pointerPosition(testWindow()), sf::Vector2i(90, 20));
    EXPECT_FALSE(kitState.input.leftHeld);
    EXPECT_TRUE(kitState.input.leftReleased);
}

// A record has room for one press or release at a time. A quick click is therefore spread over two
// frames, with the release waiting for the second, so that code looking once per frame sees both
// halves.
TEST_F(KitInput, AFrameTakesOnePressOrReleaseAndTheNextWaits) {
    const InputEvent leftPress = buttonEvent(InputEventKind::ButtonPressed, PointerButton::Left);
    const InputEvent leftRelease = buttonEvent(InputEventKind::ButtonReleased, PointerButton::Left);
    const InputEvent rightPress = buttonEvent(InputEventKind::ButtonPressed, PointerButton::Right);
    const InputEvent otherPress = buttonEvent(InputEventKind::ButtonPressed, PointerButton::Other);
    // `before` is what the frame has already taken, `next` the event in question, and `waits`
    // whether it has to be held back for the next frame.
    struct Case {
        const char* name;
        std::vector<InputEvent> before;
        InputEvent next;
        bool waits;
    };
    const Case cases[] = {
        {"a press in a fresh frame", {}, leftPress, false},
        {"a release in a fresh frame", {}, leftRelease, false},
        {"a release after the frame's press", {leftPress}, leftRelease, true},
        {"the next tap's press after a release", {leftRelease}, leftPress, true},
        {"another button's press", {leftPress}, rightPress, true},
        {"a move after a press", {leftPress}, plainEvent(InputEventKind::MouseMoved), false},
        {"a key after a press",
         {leftPress},
         keyEvent(InputEventKind::KeyPressed, sf::Keyboard::Key::A),
         false},
        {"a button without an effect", {leftPress}, otherPress, false},
        {"a press after moves and keys",
         {plainEvent(InputEventKind::MouseMoved), wheelEvent(1.0f)},
         leftPress,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetInput();
        apply(c.before);
        // The event is asked about but not applied. The answer depends on the record left by
        // `before`: with a left press in it, a right press waits too, while a move, a key or a
        // button without an effect goes through.
        EXPECT_EQ(waitsForNextFrame(c.next, kitState.input), c.waits);
    }
}

// The delta is multiplied by 120 and cut towards zero: 0.999 gives 119.88 and so 119, -0.01 gives
// -1.2 and so -1, and 0.004 gives 0.48 and so 0. Several deltas in one frame do not add up, the
// last one replaces the others: 2.0 then -0.5 leaves -60, not 180.
TEST_F(KitInput, WheelIsTheLastDeltaTimes120Truncated) {
    struct Case {
        std::vector<float> deltas;
        std::int32_t wheel;
    };
    const Case cases[] = {
        {{1.0f}, 120},   {{-1.0f}, -120},   {{0.5f}, 60},         {{-0.01f}, -1},       {{0.004f}, 0},
        {{0.999f}, 119}, {{-0.999f}, -119}, {{2.0f, -0.5f}, -60}, {{-3.0f, 1.0f}, 120},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.deltas));
        resetInput();
        // No reset between the deltas, so they count as scrolling within a single frame.
        for (float delta : c.deltas)
            apply({wheelEvent(delta)});
        EXPECT_EQ(kitState.input.wheel, c.wheel);
    }
}

// After a resize the view is as large as the window and centred on half its size, 320,180 for 640
// by 360. That puts view coordinate 0,0 at the top left corner and lets pointer positions and
// drawing share the same units.
TEST_F(KitInput, ResizeKeepsOneViewUnitPerPixel) {
    sf::RenderWindow& window = testWindow();
    apply({resizedEvent(640, 360)});
    EXPECT_EQ(window.getView().getSize(), sf::Vector2f(640.0f, 360.0f));
    EXPECT_EQ(window.getView().getCenter(), sf::Vector2f(320.0f, 180.0f));
    // The window itself was not resized, just told so by the event. The second event brings the
    // shared window's view back to its real 400 by 300.
    apply({resizedEvent(400, 300)});
    EXPECT_EQ(window.getView().getSize(), sf::Vector2f(400.0f, 300.0f));
}

// ---------------------------------------------------------------------------------------------
// The key queue
// ---------------------------------------------------------------------------------------------

TEST_F(KitInput, TypingALetterQueuesOnlyTheTextEvent) {
    // The key press raises keyDown but queues no name, since the text event brings the character.
    // Queuing both would make one stroke count twice. The release leaves keyDown up, so both flags
    // can be seen in the same frame.
    apply({keyEvent(InputEventKind::KeyPressed, sf::Keyboard::Key::A), textEvent('a'),
           keyEvent(InputEventKind::KeyReleased, sf::Keyboard::Key::A)});
    EXPECT_EQ(kitState.keyQueue, std::vector<std::string>{"a"});
    EXPECT_TRUE(kitState.keyDown);
    EXPECT_TRUE(kitState.keyUp);
}

// Press and release each add "0x0d", so a full stroke within one frame leaves two entries in the
// queue. Code that acts on every entry would act twice.
TEST_F(KitInput, EnterIsQueuedOnPressAndOnRelease) {
    apply({keyEvent(InputEventKind::KeyPressed, sf::Keyboard::Key::Enter)});
    EXPECT_TRUE(kitState.keyDown);
    EXPECT_FALSE(kitState.keyUp);
    apply({keyEvent(InputEventKind::KeyReleased, sf::Keyboard::Key::Enter)});
    EXPECT_EQ(kitState.keyQueue, (std::vector<std::string>{"0x0d", "0x0d"}));
    EXPECT_TRUE(kitState.keyUp);
}

// The range kept is 32 to 126, both ends included: the space and the tilde pass, 31 and 127 just
// miss. A carriage return is dropped as text because Enter is already queued by its key events.
TEST_F(KitInput, OnlyPrintableAsciiTextIsQueued) {
    apply(
        {textEvent(31), textEvent(' '), textEvent('~'), textEvent(127), textEvent(0x4e2d), textEvent('\r')});
    EXPECT_EQ(kitState.keyQueue, (std::vector<std::string>{" ", "~"}));
}

TEST_F(KitInput, KeysTypedAsTextQueueNoName) {
    // An empty `queued` means that the press alone adds nothing, because a text event is expected
    // to bring the character.
    struct Case {
        sf::Keyboard::Key key;
        std::vector<std::string> queued;
    };
    const Case cases[] = {
        {sf::Keyboard::Key::A, {}},
        {sf::Keyboard::Key::Z, {}},
        {sf::Keyboard::Key::Num0, {}},
        {sf::Keyboard::Key::Num9, {}},
        {sf::Keyboard::Key::LBracket, {}},
        {sf::Keyboard::Key::RBracket, {}},
        {sf::Keyboard::Key::Comma, {}},
        {sf::Keyboard::Key::Period, {}},
        {sf::Keyboard::Key::Slash, {}},
        {sf::Keyboard::Key::Equal, {}},
        {sf::Keyboard::Key::Hyphen, {}},
        {sf::Keyboard::Key::Space, {}},
        // Everything else is named, the numeric keypad's digits included.
        {sf::Keyboard::Key::Numpad7, {"0x67"}},
        {sf::Keyboard::Key::Semicolon, {"0x30"}},
        {sf::Keyboard::Key::Escape, {"0x1b"}},
        {sf::Keyboard::Key::RShift, {"0x10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        // The reset also empties the key queue. Without it the names of earlier rows would still
        // be there and the comparison would fail.
        resetInput();
        apply({keyEvent(InputEventKind::KeyPressed, c.key)});
        EXPECT_TRUE(kitState.keyDown);
        EXPECT_EQ(kitState.keyQueue, c.queued);
    }
}

// Uses plain TEST because keyName works from the key alone and needs no kitState. The result is
// always "0x" and two lower-case hex digits here.
TEST(KitKeyName, VirtualKeyCodesAndOtherwiseTheKeyCode) {
    using K = sf::Keyboard::Key;
    struct Case {
        K key;
        const char* name;
    };
    // Letters, digits, keypad digits and function keys run in sequence: A is 0x41, so M, twelve
    // further on, is 0x4d, and F15 is 0x70 plus 14, 0x7e. Left and right modifiers share a name. A
    // name does not always tell keys apart: Down has the virtual-key code 0x28, and LSystem falls
    // back to its own SFML code, also 0x28. Unknown is -1 in SFML and shows as the low byte, 0xff.
    const Case cases[] = {
        {K::Escape, "0x1b"},
        {K::LControl, "0x11"},
        {K::RControl, "0x11"},
        {K::LShift, "0x10"},
        {K::RShift, "0x10"},
        {K::LAlt, "0x12"},
        {K::RAlt, "0x12"},
        {K::Enter, "0x0d"},
        {K::Backspace, "0x08"},
        {K::Tab, "0x09"},
        {K::Space, "0x20"},
        {K::PageUp, "0x21"},
        {K::PageDown, "0x22"},
        {K::End, "0x23"},
        {K::Home, "0x24"},
        {K::Left, "0x25"},
        {K::Up, "0x26"},
        {K::Right, "0x27"},
        {K::Down, "0x28"},
        {K::Insert, "0x2d"},
        {K::Delete, "0x2e"},
        {K::Pause, "0x13"},
        {K::A, "0x41"},
        {K::M, "0x4d"},
        {K::Z, "0x5a"},
        {K::Num0, "0x30"},
        {K::Num9, "0x39"},
        {K::Numpad0, "0x60"},
        {K::Numpad9, "0x69"},
        {K::F1, "0x70"},
        {K::F10, "0x79"},
        {K::F15, "0x7e"},
        // Keys without a virtual-key code in the table carry their own key code.
        {K::LSystem, "0x28"},
        {K::Menu, "0x2d"},
        {K::Backslash, "0x35"},
        {K::Add, "0x43"},
        {K::Divide, "0x46"},
        {K::Unknown, "0xff"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(keyName(c.key), c.name) << "key code " << static_cast<int>(c.key);
}

// ---------------------------------------------------------------------------------------------
// The pump on a real window
// ---------------------------------------------------------------------------------------------

TEST_F(KitInput, PumpReadsTheMouseAndDrainsTheWindowsEvents) {
    // A window of its own, so that the real resize below leaves the shared one alone.
    sf::RenderWindow window;
    createKitWindow(window, 320, 200, "kit input resize", sf::Style::Default, sf::ContextSettings());
    placeMouse(sf::Vector2i(70, 40), window);
    pollInput(window);
    EXPECT_EQ(kitState.input.pointerX, 70);
    EXPECT_EQ(kitState.input.pointerY, 40);

    window.setSize(sf::Vector2u(500, 260));
    // A resize is asked of the X server and comes back as an event some time later, so the pump is
    // run until the view has followed. The wait is limited to 200 rounds of 5 ms, about a second.
    // If the event never comes, the checks below fail instead of the test hanging.
    for (int frame = 0; frame < 200 && window.getView().getSize().x != 500.0f; ++frame) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pollInput(window);
    }
    EXPECT_EQ(window.getView().getSize(), sf::Vector2f(500.0f, 260.0f));
    EXPECT_EQ(window.getView().getCenter(), sf::Vector2f(250.0f, 130.0f));
}

TEST_F(KitInput, CooldownSwallowsExactlyItsFramesThenInputFlows) {
    sf::RenderWindow& window = testWindow();
    placeMouse(sf::Vector2i(120, 80), window);
    kitState.inputCooldownFrames = 3;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // Stands for a key left over from before the frame. A swallowed frame has to drop it too,
        // or it would surface once the cool-down ends.
        kitState.keyQueue.push_back("0x1b");
        pollInput(window);
        // A swallowed frame does not even report the pointer: the mouse is at 120,80, yet the
        // record shows 0,0.
        EXPECT_TRUE(recordIsClear(kitState.input));
        EXPECT_TRUE(kitState.keyQueue.empty());
        // Each pump takes one frame off the count: 2, 1 and 0 after the three rounds.
        EXPECT_EQ(kitState.inputCooldownFrames, 2 - frame);
    }
    // Every frame starts from an empty record and queue, whatever the last one left.
    kitState.input.leftPressed = true;
    kitState.keyQueue.push_back("0x1b");
    pollInput(window);
    EXPECT_FALSE(kitState.input.leftPressed);
    EXPECT_TRUE(kitState.keyQueue.empty());
    EXPECT_EQ(kitState.input.pointerX, 120);
    EXPECT_EQ(kitState.input.pointerY, 80);
    // The count stops at zero and does not run on below it.
    EXPECT_EQ(kitState.inputCooldownFrames, 0);
}

// Between two frames the pointer's motion is taken and moves the frame's pointer; the next frame
// still reports the motion as its own.
TEST_F(KitInput, MotionBetweenFramesMovesThePointerForTheNextFrameToReport) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows shows no part of a window, so the board takes no motion between frames there";
#endif
    sf::RenderWindow& window = testWindow();
    placeMouse(sf::Vector2i(30, 20), window);
    pollInput(window);
    // The pointer rests at 30,20 through two frames before it is moved again, so the motion taken
    // below belongs to the second move.
    pollInput(window);
    placeMouse(sf::Vector2i(90, 60), window);
    // The new position comes back as the result and is already the frame's pointer, without
    // another run of the pump.
    EXPECT_EQ(takeMotionBetweenFrames(window), sf::Vector2i(90, 60));
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(90, 60));
    pollInput(window);
    EXPECT_TRUE(kitState.input.moved);
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(90, 60));
    // Motion taken early is not parked as a waiting event. That place is for a press or release
    // held back for a frame of its own.
    EXPECT_FALSE(kitState.waitingEvent.has_value());

    // The first contact's moves move the pointer that follows it, and stay queued for the frame.
    kitState.pointerFollowsTouch = true;
    kitState.touchContacts.firstDown = true;
    kitState.touchContacts.first = 4;
    // Contact 4 is the first and only one down, last seen at 10,10. Both waiting moves are its
    // own, and the later one decides: 150,95.
    kitState.touchContacts.down = {{4, 10, 10, 0}};
    kitState.waitingTouches = {{4, TouchPhase::Moved, 140, 90, 0.0f}, {4, TouchPhase::Moved, 150, 95, 0.0f}};
    EXPECT_EQ(takeMotionBetweenFrames(window), sf::Vector2i(150, 95));
    EXPECT_EQ(kitState.pointer, sf::Vector2i(150, 95));
    // The moves are read but not removed, so the next frame can still handle them in full.
    EXPECT_EQ(kitState.waitingTouches.size(), 2u);
    // Emptied by hand, because the queue is part of the global state and would otherwise hand
    // these moves to a later test.
    kitState.waitingTouches.clear();
}

// Anything but motion that waits leaves the pointer where the frame put it, for the next frame
// to take at once.
TEST_F(KitInput, AnythingButMotionBetweenFramesIsLeftForTheNextFrame) {
    sf::RenderWindow& window = testWindow();
    const NativeWindow native = nativeHandle(window);
    // `arrange` puts the one obstacle in place that should keep the waiting motion from being
    // taken.
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // The button and focus rows flip what the last pump noted in kitState.desktop. That note then
    // disagrees with the system, as it would if the button or the focus had changed since the
    // frame.
    const Case cases[] = {
        {"a press held back for its own frame",
         [native] {
             kitState.waitingEvent = buttonEvent(InputEventKind::ButtonPressed, PointerButton::Left);
             // The held event is tied to this window, the same one that is asked for motion below.
             kitState.waitingEventWindow = native;
         }},
        {"the cool-down after a modal screen", [] { kitState.inputCooldownFrames = 1; }},
        {"a button that went up before its event came",
         [] { kitState.desktop.keysDown ^= 1u << static_cast<unsigned>(AsyncKey::LeftButton); }},
        {"the focus", [] { kitState.desktop.windowFocused = !kitState.desktop.windowFocused; }},
        {"a contact that came down",
         [] {
             kitState.waitingTouches = {{7, TouchPhase::Began, 50, 50, 0.0f}};
         }},
        {"a second contact's move",
         [] {
             kitState.touchContacts.firstDown = true;
             kitState.touchContacts.first = 4;
             // Two contacts are down, 4 as the first and 5 beside it. The waiting move belongs to
             // contact 4 itself, and even so it is not taken while a second contact is down.
             kitState.touchContacts.down = {{4, 10, 10, 0}, {5, 60, 60, 0}};
             kitState.waitingTouches = {{4, TouchPhase::Moved, 12, 12, 0.0f}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        placeMouse(sf::Vector2i(40, 30), window);
        pollInput(window);
        placeMouse(sf::Vector2i(80, 50), window);
        // Has to come after the pump, which would otherwise use up what was arranged, the single
        // cool-down frame for one. Real motion to 80,50 is already waiting by now, so an empty
        // answer is due to the obstacle and not to a mouse at rest.
        c.arrange();
        EXPECT_FALSE(takeMotionBetweenFrames(window).has_value());
        EXPECT_EQ(pointerPosition(window), sf::Vector2i(40, 30));
        // Each row's obstacle is removed again, or the next row would be refused for the reason of
        // the one before.
        kitState.waitingEvent.reset();
        kitState.inputCooldownFrames = 0;
        kitState.waitingTouches.clear();
        kitState.touchContacts = TouchContacts{};
    }
    // Nor from a window that is not the program's main one.
    kitState.touchWindow = 0;
    EXPECT_FALSE(takeMotionBetweenFrames(window).has_value());
}

// ---------------------------------------------------------------------------------------------
// Pointer tests
// ---------------------------------------------------------------------------------------------

TEST_F(KitInput, PointerFollowsTouchWhileContactsAreReported) {
    sf::RenderWindow& window = testWindow();
    placeMouse(sf::Vector2i(30, 20), window);
    pollInput(window);
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(30, 20));
    // While contacts are counted, pointerPosition answers from the record's pointerX and pointerY.
    // With a count of zero it answers from kitState.pointer, as in the check above.
    kitState.input.touchCount = 2;
    kitState.input.pointerX = 200;
    kitState.input.pointerY = 150;
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(200, 150));
}

TEST_F(KitInput, PointerTestsReadTheFramesRecordNotTheSystem) {
    sf::RenderWindow& window = testWindow();
    placeMouse(sf::Vector2i(30, 20), window);
    pollInput(window);
    // The mouse moves after the pump ran: the whole frame still sees where it was.
    placeMouse(sf::Vector2i(200, 150), window);
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(30, 20));
    // The first rectangle spans 25 to 35 by 15 to 25 and holds the old position. The second lies
    // around the new one, 200,150, and must not be hit until the pump has run again.
    EXPECT_TRUE(pointerInRect(25, 15, 10, 10, window));
    EXPECT_FALSE(pointerInRect(195, 145, 10, 10, window));
    pollInput(window);
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(200, 150));
}

// The test is closed on all sides: x to x + w and y to y + h. The rectangle 10,10 of 20 by 30
// holds 30,40 but neither 31,20 nor 20,41. Coordinates keep their fractions: with a left edge of
// 10.5, pointer 10 is outside, not rounded in.
TEST_F(KitInput, PointerInRectIncludesTheEdges) {
    struct Case {
        int px, py;
        float x, y, w, h;
        bool inside;
    };
    const Case cases[] = {
        {10, 10, 10, 10, 20, 30, true},   {30, 40, 10, 10, 20, 30, true},  {20, 25, 10, 10, 20, 30, true},
        {9, 20, 10, 10, 20, 30, false},   {31, 20, 10, 10, 20, 30, false}, {20, 41, 10, 10, 20, 30, false},
        {50, 60, 50, 60, 0, 0, true},     {51, 60, 50, 60, 0, 0, false},   {50, 59, 50, 60, 0, 0, false},
        {10, 10, 10.5f, 10, 5, 5, false}, {15, 10, 10.5f, 10, 5, 5, true},
    };
    sf::RenderWindow& window = testWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pointer " << c.px << "," << c.py << " rect " << c.x << "," << c.y
                                        << " " << c.w << "x" << c.h);
        // A contact count of one makes the pointer come from the record, so each row can place it
        // freely, without moving the mouse.
        kitState.input.touchCount = 1;
        kitState.input.pointerX = c.px;
        kitState.input.pointerY = c.py;
        EXPECT_EQ(pointerInRect(c.x, c.y, c.w, c.h, window), c.inside);
    }
}

// The same rule as above, this time with the position read from the real mouse. Without width and
// height, the rectangle shrinks to the single point 150,90.
TEST_F(KitInput, ZeroSizeRectHitsOnlyTheExactMousePosition) {
    sf::RenderWindow& window = testWindow();
    placeMouse(sf::Vector2i(150, 90), window);
    pollInput(window);
    EXPECT_TRUE(pointerInRect(150, 90, 0, 0, window));
    EXPECT_FALSE(pointerInRect(151, 90, 0, 0, window));
    EXPECT_FALSE(pointerInRect(150, 89, 0, 0, window));
}

TEST_F(KitInput, DeveloperModeOutlinesTheClickRect) {
    sf::RenderWindow& window = testWindow();
    // Sets one view unit per pixel, whatever view an earlier test left, so that the pixels read
    // below match the rectangle's coordinates.
    window.setView(sf::View(sf::FloatRect({0, 0}, {400, 300})));
    const sf::Color yellow(255, 255, 100, 255);
    bool developerSetting = false;
    // kitState keeps the address, not the value. Changing the variable in the loop therefore takes
    // effect at once, but the variable has to outlive every pointer test made while it is set.
    kitState.developerMode = &developerSetting;
    for (bool outline : {false, true}) {
        SCOPED_TRACE(outline);
        developerSetting = outline;
        kitState.style.lineColor = sf::Color::Red;
        kitState.style.lineWidth = 5.0f;
        window.clear(sf::Color::Black);
        // The outline is drawn as a side effect of the hit test, so the answer does not matter
        // here.
        pointerInRect(40, 50, 100, 60, window);
        sf::Texture capture;
        ASSERT_TRUE(createTexture(capture, 400, 300));
        // Copies what has been drawn so far. The window is not displayed first, since the contents
        // of its back buffer are not certain after that.
        capture.update(window);
        const sf::Image image = capture.copyToImage();
        // The outline lies just outside the rectangle, two pixels wide.
        EXPECT_EQ(pixelAt(image, 39, 80), outline ? yellow : sf::Color::Black);
        EXPECT_EQ(pixelAt(image, 38, 80), outline ? yellow : sf::Color::Black);
        // The left edge is at 40 and the outline covers 38 and 39, so 37 is the first pixel beyond
        // it. Row 80 lies between the top edge at 50 and the bottom at 110. Pixel 90,80 below
        // shows that the inside is not filled.
        EXPECT_EQ(pixelAt(image, 37, 80), sf::Color::Black);
        EXPECT_EQ(pixelAt(image, 90, 80), sf::Color::Black);
        // The outline's colour and width stay in the style.
        EXPECT_EQ(kitState.style.lineColor, outline ? yellow : sf::Color::Red);
        // With developer mode on, a pointer test changes the line style for whatever is drawn
        // next: width 5 becomes 2. Drawing code has to set its own colour and width after such a
        // test.
        EXPECT_EQ(kitState.style.lineWidth, outline ? 2.0f : 5.0f);
    }
}

// ---------------------------------------------------------------------------------------------
// Touch messages
// ---------------------------------------------------------------------------------------------

namespace {

TouchMessage touch(TouchPhase phase, std::uint32_t id, int x, int y) {
    TouchMessage message;
    message.phase = phase;
    message.id = id;
    message.x = x;
    message.y = y;
    return message;
}

constexpr TouchPhase began = TouchPhase::Began;
constexpr TouchPhase moved = TouchPhase::Moved;
constexpr TouchPhase ended = TouchPhase::Ended;

} // namespace

TEST_F(KitInput, FirstContactIsTheLeftButtonAndMovesThePointer) {
    // `press`: where the frame's press happened, for the frames that have one.
    struct Frame {
        std::vector<TouchMessage> messages;
        bool pressed, held, released;
        sf::Vector2i pointer;
        sf::Vector2i press;
    };
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    };
    // Fills the press place in frames without a press, where it is not compared.
    const sf::Vector2i none;
    // The first contact is one that comes down while no other is. In the fifth case contact 1
    // lifts while 2 stays down, so neither 2 nor the new 5 takes over the button. Once both have
    // lifted, number 2 comes down again and is the first. A tap within one frame is pressed and
    // released but not held, with the press at 10,20 and the pointer at 12,22.
    const Case cases[] = {
        {"tap within one frame",
         {{{touch(began, 7, 10, 20), touch(ended, 7, 12, 22)}, true, false, true, {12, 22}, {10, 20}}}},
        {"press, hold and drag, lift",
         {{{touch(began, 3, 50, 60)}, true, true, false, {50, 60}, {50, 60}},
          {{touch(moved, 3, 55, 66)}, false, true, false, {55, 66}, none},
          {{}, false, true, false, {55, 66}, none},
          {{touch(ended, 3, 56, 67)}, false, false, true, {56, 67}, none}}},
        {"a finger that moves on in the frame of its press keeps the press where it came down",
         {{{touch(began, 3, 50, 60), touch(moved, 3, 58, 90), touch(moved, 3, 61, 120)},
           true,
           true,
           false,
           {61, 120},
           {50, 60}}}},
        {"a second finger neither presses nor moves the pointer",
         {{{touch(began, 1, 10, 10)}, true, true, false, {10, 10}, {10, 10}},
          {{touch(began, 2, 200, 200), touch(moved, 2, 210, 210)}, false, true, false, {10, 10}, none},
          {{touch(ended, 2, 210, 210)}, false, true, false, {10, 10}, none},
          {{touch(ended, 1, 11, 11)}, false, false, true, {11, 11}, none}}},
        {"a contact that comes down beside another never becomes the first",
         {{{touch(began, 1, 10, 10), touch(began, 2, 90, 90)}, true, true, false, {10, 10}, {10, 10}},
          {{touch(ended, 1, 12, 12)}, false, false, true, {12, 12}, none},
          {{touch(began, 5, 40, 40), touch(moved, 2, 300, 300)}, false, false, false, {12, 12}, none},
          {{touch(ended, 2, 300, 300), touch(ended, 5, 40, 40)}, false, false, false, {12, 12}, none},
          {{touch(began, 2, 5, 6)}, true, true, false, {5, 6}, {5, 6}}}},
        {"an end or move of an unknown contact does nothing",
         {{{touch(ended, 9, 10, 10), touch(moved, 8, 20, 20)}, false, false, false, {0, 0}, none}}},
    };
    sf::RenderWindow& window = testWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kitState.touchContacts = TouchContacts{};
        kitState.pointer = sf::Vector2i(0, 0);
        int frameNumber = 0;
        for (const Frame& frame : c.frames) {
            SCOPED_TRACE(frameNumber++);
            // Clears the record but not the contacts. A frame without messages still shows the
            // button held, because applyTouchMessages derives that from the contact that is down.
            resetInput();
            applyTouchMessages(frame.messages);
            EXPECT_EQ(kitState.input.leftPressed, frame.pressed);
            EXPECT_EQ(kitState.input.leftHeld, frame.held);
            EXPECT_EQ(kitState.input.leftReleased, frame.released);
            EXPECT_EQ(pointerPosition(window), frame.pointer);
            if (frame.pressed) {
                EXPECT_EQ(sf::Vector2i(kitState.input.pressX, kitState.input.pressY), frame.press);
            }
            // The contact count is the touch algorithms' business, not the button rule's.
            EXPECT_EQ(kitState.input.touchCount, 0);
        }
    }
}

TEST_F(KitInput, TouchKeepsThePointerUntilTheMouseMoves) {
    sf::RenderWindow& window = testWindow();
    placeMouse(sf::Vector2i(70, 40), window);
    // Run before the touch, so that the mouse's own move is already taken and no later frame
    // mistakes it for a new one.
    pollInput(window);
    applyTouchMessages({touch(began, 1, 200, 100)});

    // The finger stays down through frames without messages; the mouse has not moved.
    pollInput(window);
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(200, 100));
    EXPECT_EQ(kitState.input.pointerX, 200);
    EXPECT_TRUE(kitState.input.leftHeld);
    EXPECT_TRUE(pointerInRect(190, 90, 20, 20, window));

    applyTouchMessages({touch(ended, 1, 210, 110)});
    pollInput(window);
    EXPECT_FALSE(kitState.input.leftHeld);
    // Lifting the finger does not give the pointer back to the mouse, which still rests at 70,40.
    // It stays at the place of the lift until a mouse move arrives.
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(210, 110));

    InputEvent mouseMove = plainEvent(InputEventKind::MouseMoved);
    mouseMove.position = sf::Vector2i(71, 41);
    apply({mouseMove});
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(71, 41));
    EXPECT_EQ(kitState.input.pointerX, 71);
}

// The messages are still followed in a swallowed frame although the record stays empty. If they
// were skipped, a finger lifted during the cool-down would count as down afterwards, and the next
// one could not become the first contact.
TEST_F(KitInput, CooldownSwallowsTouchButKeepsTrackOfTheContacts) {
    sf::RenderWindow& window = testWindow();
    applyTouchMessages({touch(began, 4, 30, 30)});
    kitState.inputCooldownFrames = 1;
    pollInput(window);
    EXPECT_TRUE(recordIsClear(kitState.input));
    EXPECT_TRUE(kitState.touchMessages.empty());
    // The contact that went down before the cool-down still lifts as the first contact.
    resetInput();
    applyTouchMessages({touch(ended, 4, 31, 31)});
    EXPECT_TRUE(kitState.input.leftReleased);
    EXPECT_FALSE(kitState.touchContacts.firstDown);
}

// Taking the lift and the new press together would put the end of one touch and the start of
// another into the same frame. The list is cut at the first new contact that comes down after the
// last one lifted, and everything from there on waits.
TEST_F(KitInput, AFingerThatComesDownAfterEveryContactLiftedWaitsForTheNextFrame) {
    struct Case {
        const char* name;
        // `down` holds the contacts from before the messages, and `taken` is how many messages
        // stay in this frame. In the first case contact 1 lifts and leaves none, so one message is
        // taken and the two of contact 2 wait. In the second, contact 3 is still down and nothing
        // waits.
        std::vector<std::uint32_t> down;
        std::vector<TouchMessage> messages;
        std::size_t taken;
    };
    const std::vector<Case> cases = {
        {"a lift, then a new finger",
         {1},
         {touch(ended, 1, 5, 5), touch(began, 2, 9, 9), touch(moved, 2, 9, 8)},
         1},
        {"a lift while another stays down", {1, 3}, {touch(ended, 1, 5, 5), touch(began, 2, 9, 9)}, 2},
        {"a second finger without a lift", {1}, {touch(began, 2, 9, 9), touch(moved, 1, 6, 6)}, 2},
        {"a tap within the frame",
         {},
         {touch(began, 4, 1, 1), touch(ended, 4, 1, 1), touch(began, 5, 2, 2)},
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TouchContacts contacts;
        for (std::uint32_t id : c.down)
            contacts.down.push_back({id, 0, 0, 0});
        // A copy, because waitsForNextTouch shortens the list it is given and the row is needed
        // whole for the comparison.
        std::vector<TouchMessage> messages = c.messages;
        std::vector<TouchMessage> waiting;
        waitsForNextTouch(contacts, messages, waiting);
        ASSERT_EQ(messages.size(), c.taken);
        ASSERT_EQ(waiting.size(), c.messages.size() - c.taken);
        // The waiting messages keep their order, so the next frame sees the new finger come down
        // before it moves.
        for (std::size_t i = 0; i < waiting.size(); ++i)
            EXPECT_EQ(waiting[i].id, c.messages[c.taken + i].id);
    }
}

TEST_F(KitInput, AContactNotHeardOfForLongOrOnAFocusLossEndsWhereItWasLastSeen) {
    TouchContacts contacts;
    contacts.windowFocused = true;
    contacts.down = {{3, 100, 200, 0}, {4, 300, 400, 0}};
    std::vector<TouchMessage> messages;
    // Contact 4 keeps moving; 3 rests until it counts as lost.
    for (std::int32_t frame = 1; frame < lostContactFrames; ++frame) {
        messages = {touch(moved, 4, 300, 400)};
        endLostContacts(contacts, true, messages);
        ASSERT_EQ(messages.size(), 1u) << "frame " << frame;
    }
    messages = {touch(moved, 4, 300, 400)};
    endLostContacts(contacts, true, messages);
    ASSERT_EQ(messages.size(), 2u);
    // The end made up for contact 3 comes after the frame's own message and carries the last known
    // place, 100,200.
    EXPECT_EQ(messages[1].id, 3u);
    EXPECT_EQ(messages[1].phase, TouchPhase::Ended);
    EXPECT_EQ(messages[1].x, 100);
    EXPECT_EQ(messages[1].y, 200);

    // Losing the focus ends every contact at once, also one reported in that frame; a window
    // that stays without the focus keeps the contacts that come down on it.
    contacts.down = {{4, 300, 400, 0}};
    messages.clear();
    // The contacts remember the focus from the call before, true here, so false now counts as
    // losing it.
    endLostContacts(contacts, false, messages);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, 4u);
    contacts.down = {{6, 10, 10, 0}};
    messages.clear();
    // The focus was already gone in the call before, so this is no loss and contact 6 stays.
    // Otherwise a window without the focus could never be touched for longer than a frame.
    endLostContacts(contacts, false, messages);
    EXPECT_TRUE(messages.empty());
}

TEST_F(KitInput, ALostFirstContactReleasesTheButton) {
    sf::RenderWindow& window = testWindow();
    applyTouchMessages({touch(began, 7, 50, 60)});
    // Matches the focus passed in below, so that the silence alone ends the contact.
    kitState.touchContacts.windowFocused = true;
    for (std::int32_t frame = 0; frame < lostContactFrames; ++frame) {
        resetInput();
        std::vector<TouchMessage> messages;
        endLostContacts(kitState.touchContacts, true, messages);
        // The made-up end goes the same way as a real lift, which is how the button comes up and
        // the contact leaves the list. It falls in the last round of the loop, so the release can
        // still be read after it.
        applyTouchMessages(messages);
    }
    EXPECT_TRUE(kitState.input.leftReleased);
    EXPECT_FALSE(kitState.input.leftHeld);
    EXPECT_TRUE(kitState.touchContacts.down.empty());
    EXPECT_EQ(pointerPosition(window), sf::Vector2i(50, 60));
}

namespace {

// Kept outside the function because the pump calls the algorithm and the test has no other way to
// count its runs. The test sets it to zero before it starts.
int touchAlgorithmRuns = 0;

// Ignores the messages and writes a contact count of 3, a mark that shows whether the result
// reached the record.
void countingTouchAlgorithm(const std::vector<TouchMessage>&, InputRecord& input) {
    ++touchAlgorithmRuns;
    input.touchCount = 3;
}

} // namespace

TEST_F(KitInput, ProgramsTouchAlgorithmRunsEveryFrameAndTheCooldownSwallowsItsResult) {
    sf::RenderWindow& window = testWindow();
    touchAlgorithmRuns = 0;
    kitState.touchAlgorithm = countingTouchAlgorithm;
    // The algorithm still runs in a swallowed frame, so it sees every contact lift.
    kitState.inputCooldownFrames = 1;
    pollInput(window);
    EXPECT_EQ(touchAlgorithmRuns, 1);
    // The algorithm ran and wrote its 3, but the cool-down cleared the record after it, so the
    // program sees nothing of that frame.
    EXPECT_TRUE(recordIsClear(kitState.input));
    pollInput(window);
    EXPECT_EQ(touchAlgorithmRuns, 2);
    EXPECT_EQ(kitState.input.touchCount, 3);
    // SetUp does not clear this. Left in place, the algorithm would run in the pumps of later
    // tests and set their contact count to 3.
    kitState.touchAlgorithm = nullptr;
}
