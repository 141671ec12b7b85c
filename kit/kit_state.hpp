// kit_state.hpp: the kit's one process-wide record, shared by all three programs.
//
// The drawing style, the user-interface font with the one text object that draws every text,
// the window events as the pump reads them, the per-frame input record with its key queue, the
// pump's two globals (close request and input cool-down) and the scene of the board's window.
// Each program's own state record (AppState, SettingsState) holds the rest. Everything here
// belongs to the user-interface thread.
#pragma once

#include "kit/sfml_compat.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Font.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/Text.hpp>
#include <SFML/System/Vector2.hpp>
#include <SFML/Window/Keyboard.hpp>
#include <SFML/Window/Window.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One enumeration for both text axes. Horizontal takes Left, Right or Center; vertical takes
// Center, Top or Bottom. Any other value counts as Center on that axis.
enum class TextAlign : int { Left = 0, Right = 1, Center = 2, Top = 3, Bottom = 4 };

// Ends of lines and of thick arcs. Any other value draws no caps.
enum class LineCap : int { None = 0, Round = 1, Square = 2 };

// The current style that every draw call reads. Callers set it, then draw.
struct DrawStyle {
    sf::Color textColor = sf::Color(0, 0, 0, 255);
    TextAlign alignX = TextAlign::Left;
    TextAlign alignY = TextAlign::Top;

    sf::Color fillColor = sf::Color(0, 0, 0, 255);
    sf::Color lineColor = sf::Color(0, 0, 0, 255);
    float lineWidth = 1.0f;
    LineCap lineCap = LineCap::Round;

    // The settings and repair programs draw with whole-pixel line widths.
    bool wholePixelLineWidth = false;
    // The settings program's circle outline also fills the inside with the fill colour.
    bool filledCircleOutline = false;
    // The repair program's lines always end in round caps, whatever lineCap says.
    bool alwaysRoundCaps = false;
};

enum class InputEventKind {
    Other,
    Closed,
    Resized,
    ButtonPressed,
    ButtonReleased,
    MouseMoved,
    WheelScrolled,
    TextEntered,
    KeyPressed,
    KeyReleased,
};

enum class PointerButton { Left, Right, Middle, Other };

// One window event as the pump reads it from SFML, whichever SFML version that is. Only the
// fields of its kind are set.
struct InputEvent {
    InputEventKind kind = InputEventKind::Other;
    sf::Vector2u size;                           // Resized: the new size
    PointerButton button = PointerButton::Other; // ButtonPressed, ButtonReleased
    sf::Vector2i position;   // MouseMoved, ButtonPressed, ButtonReleased: in window pixels
    float wheelDelta = 0.0f; // WheelScrolled: notches, any wheel
    char32_t character = 0;  // TextEntered
    sf::Keyboard::Key key = sf::Keyboard::Key::Unknown; // KeyPressed, KeyReleased
};

// The per-frame input state, refilled by pollInput once per frame. The first touch contact
// counts as the left button and moves the pointer, as a mouse would.
struct InputRecord {
    bool moved = false;
    bool leftPressed = false;
    bool leftReleased = false;
    bool rightPressed = false;
    bool rightReleased = false;
    bool middlePressed = false;
    bool middleReleased = false;
    bool leftHeld = false;
    bool rightHeld = false;
    bool middleHeld = false;
    std::int32_t wheel = 0;
    std::int32_t touchCount = 0;
    std::int32_t pointerX = 0;
    std::int32_t pointerY = 0;
    // Where the frame's left press happened, while leftPressed is set: the press event's own
    // position, or where the first contact came down. A finger may move on before the frame
    // takes its touch, so a drag starts here and not at the frame's pointer.
    std::int32_t pressX = 0;
    std::int32_t pressY = 0;
    // A part of the main window came out from under another window: it needs drawing again even
    // where nothing else changed.
    bool windowUncovered = false;

    bool operator==(const InputRecord&) const = default;
};

// A contact that is down: where it was last reported, and for how many frames it has not been.
struct TouchContact {
    std::uint32_t id = 0;
    int x = 0;
    int y = 0;
    std::int32_t quietFrames = 0;
};

// The contacts that are down, kept across frames: the first of them acts as the left button
// until it lifts. A contact that comes down while others are still down stays a plain contact.
struct TouchContacts {
    std::vector<TouchContact> down;
    bool firstDown = false;
    std::uint32_t first = 0;
    // Whether the touch window had the focus in the previous frame.
    bool windowFocused = false;
    // The system emulates the left button from the first touch: from that touch on, until the
    // system's own state shows the button up, the button is the touch's, whose messages say
    // when it is down. So a touch whose end never came holds no button.
    bool buttonIsTouch = false;
};

// A window's frames, drawn multisampled off screen and resolved into the window where they
// changed (kit/scene.hpp).
struct Scene {
    // The window whose frames it holds; none while no window has a scene.
    const sf::Window* window = nullptr;
    unsigned antialiasing = 0;
    // Made at the window's size when a frame first draws into it, and again when the size changes.
    // It is drawn upside down: a window's framebuffer holds its rows from the top, a render
    // texture's from the bottom, and the renderer places a pixel's samples by the rows as they are
    // held, so upside down the scene takes the very samples, and pixels, of a multisampled window.
    std::optional<sf::RenderTexture> texture;
    // The scene's samples resolved, upright, where they were last read or a frame was copied into
    // it (copyIntoFrame): the captures' source, and the frame that such a present shows (any other
    // frame's part is resolved straight into the window).
    std::optional<sf::RenderTexture> resolved;
    // A part of the window could not be shown once: the frames are shown whole from then on,
    // without resolving their part first.
    bool partsUnavailable = false;
    // Frames that need no smoothing (the splash's growth, the board's colour at a new size each
    // frame) are drawn into the window itself meanwhile, and the scene keeps its size.
    bool held = false;
    // The frame being drawn was copied into the resolved scene (copyIntoFrame): until it is
    // shown, only these areas of the scene's samples are resolved over it.
    bool frameCopied = false;
    std::vector<sf::IntRect> areasToResolve;
    // Read and drawn through by the copies between the resolved scene and a texture.
    unsigned copyFramebuffer = 0;
};

// A target drawn in part (limitShapesTo): the shapes that lie wholly outside the part are not
// issued at all, and texts load their glyphs with the drawing limit lifted.
struct ShapeLimit {
    const sf::RenderTarget* target = nullptr;
    // Target pixels from the top-left corner.
    sf::FloatRect area;
};

struct KitState {
    DrawStyle style;
    ShapeLimit shapeLimit;

    // Opened from the font file at start-up; until then texts draw nothing visible.
    sf::Font uiFont;
    // The font file's bytes, which the font reads from: the file itself is not held open, so an
    // update or a repair can replace it under a running program on every system.
    std::vector<char> uiFontBytes;
    sf::Text sharedText = makeText(uiFont, 30);
    // Without an opened font SFML still draws a speck per character, so texts are skipped.
    bool uiFontOpened = false;

    InputRecord input;
    // Keys typed this frame: one-character strings from text events and "0x.." key names.
    std::vector<std::string> keyQueue;
    bool keyDown = false;
    bool keyUp = false;

    // Set by the pump on a close request; modal screens clear it again when they end.
    bool exitRequested = false;
    // Frames that the pump still swallows whole after a modal screen closed.
    std::int32_t inputCooldownFrames = 0;

    // The pointer, the AsyncKeys and the focus of the pumped window at the start of the frame,
    // read once by the pump; the cool-down swallows input, not this.
    DesktopInput desktop;
    // The pointer in the pumped window: the mouse, or the first contact's last position from
    // its touch until the mouse moves again (a finger on the window moves no mouse pointer).
    sf::Vector2i pointer;
    bool pointerFollowsTouch = false;
    // A press or release that came after the frame had taken one, with the window it came to:
    // the pump applies it first in that window's next frame (another window's pump drops it).
    std::optional<InputEvent> waitingEvent;
    NativeWindow waitingEventWindow = 0;
    // Pointer motion taken between two frames (takeMotionBetweenFrames): the next frame reports
    // it as its own.
    bool movedBetweenFrames = false;

    // The window whose touch messages the pump reads: the first window it pumps.
    NativeWindow touchWindow = 0;
    // The frame's touch messages, oldest first; the programs' touch algorithms read them.
    std::vector<TouchMessage> touchMessages;
    // Messages held for the next frame: a finger that comes down after every contact of the
    // frame has lifted gets a frame of its own (waitsForNextTouch).
    std::vector<TouchMessage> waitingTouches;
    TouchContacts touchContacts;
    // The program's touch algorithm (the board's, or the settings and repair programs' in
    // kit/touch.hpp). The pump runs it on the frame's messages before the cool-down, so it
    // follows every contact, also those that lift in a frame the cool-down swallows.
    void (*touchAlgorithm)(const std::vector<TouchMessage>& messages, InputRecord& input) = nullptr;

    // The board's window's frames, where the graphics resolve a part of a multisampled
    // framebuffer into the window.
    Scene scene;

    // The program's developer-mode setting (DebugMode), where it has one: while it is on,
    // pointerInRect outlines every click rectangle.
    const bool* developerMode = nullptr;
};

extern KitState& kitState;
