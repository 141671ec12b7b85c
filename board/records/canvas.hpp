// canvas.hpp: the records of the canvas that AppState holds: the pages and undo, the board's
// picture and its preparation, the frame's pointer, the pen, the erasers, moving, the
// straightened lines and the touch contacts. Each has fixed initial values, so a record is
// reset whole by assigning a new one (the preparation, which holds a render texture, excepted).
#pragma once

#include "board/records/ink.hpp"
#include "board/records/tools.hpp"
#include "kit/textures.hpp"
#include "platform/platform.hpp"

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/System/Vector2.hpp>

#include <SFML/Graphics/Texture.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// The pages, the undo snapshots and the virtual board's stash.
struct PageBook {
    // Never empty; reach the shown page through currentPage().
    std::vector<Page> pages = {Page{}};
    std::int32_t current = 0;
    // Number of pages - 1; at most 1000.
    std::int32_t lastIndex = 0;
    // Undo snapshots, oldest first; emptied by every page change.
    std::vector<Page> undoHistory;
    // The page as it was when the virtual board opened, and the index of that page.
    Page virtualStash;
    std::int32_t virtualStashPage = 0;
    // False while the virtual board is open.
    bool normalBoard = true;
    // Counted up each time the virtual board opens and stamped into every new segment.
    std::int32_t layerGeneration = 0;
    // Alpha of the page-change flash; 0 when idle.
    std::int32_t pageFlash = 0;
};

// The canvas's view of this frame's pointer, read at the start of the canvas frame.
struct CanvasInput {
    // Set by the panels while the pointer is over them; the canvas tools ignore the pointer then.
    bool pointerOverUi = false;
    // This frame's touch contacts and pointer position.
    std::int32_t touchCount = 0;
    sf::Vector2i pointer = sf::Vector2i(0, 0);
};

// The pen between samples.
struct PenState {
    // The stroke being drawn, frozen into the page when it ends.
    std::vector<Segment> liveStroke;
    // Screen points of the previous sample and of the stroke's start; at or below -1 means none.
    sf::Vector2f lastSample = sf::Vector2f(-1.0f, -1.0f);
    sf::Vector2f strokeStart = sf::Vector2f(-1.0f, -1.0f);
    // The next sample starts a stroke and records an undo snapshot.
    bool strokeStarting = true;
    // 15 on every stored sample, counted down per released frame; the picture waits for it.
    std::int32_t settleFrames = 0;
    // While above 0 the pen ignores the pointer (moving, two to five fingers, a palm); with no
    // contact down the lock ends.
    std::int32_t lockFrames = 0;
    // Screen points taken between the last frame and the next, drawn on from the last sample: not
    // part of the stroke, which takes the next frame's own sample as a frame always does.
    std::vector<sf::Vector2f> takenBetweenFrames;
};

// The square and the lasso eraser between frames.
struct EraserState {
    // The square eraser's next removal records an undo snapshot; set again while it is up.
    bool strokeStarting = true;
    // Screen points of the lasso being drawn (one per frame) and its first point.
    std::vector<sf::Vector2i> lassoPoints;
    sf::Vector2i lassoFirst = sf::Vector2i(0, 0);
};

// Moving the page: the drift, the edge push and the offset reset.
struct MoveState {
    // Screen pixels per frame; the scroll buttons write it too.
    std::int32_t driftX = 0;
    std::int32_t driftY = 0;
    // The edge push recorded while writing near an edge, started after release.
    std::int32_t pendingPushX = 0;
    std::int32_t pendingPushY = 0;
    // The pointer of the previous dragging frame; (0, 0) when not dragging.
    sf::Vector2i previousPointer = sf::Vector2i(0, 0);
    // Dragging frames since the pointer last moved: fingers that rest before they lift leave
    // the page where it is.
    std::int32_t stillFrames = 0;
    // Two to five fingers held the page in the previous frame.
    bool fingersHeld = false;
    // Frame of the offset-reset animation, which runs while it is at most offsetResetFrames.
    std::int32_t resetFrame = 999;
    std::int32_t resetFromX = 0;
    std::int32_t resetFromY = 0;
    // Frames since the wheel or a pinch last changed the zoom, counted up to zoomRestFrames.
    std::int32_t framesSinceZoom = 999;
};

// The offset reset runs while its frame is at most this, so it takes this many frames plus one.
inline constexpr std::int32_t offsetResetFrames = 60;
// The zoom rests once it has not changed for this many frames: until then the board's picture
// shows scaled, then the walk draws the ink at the new zoom.
inline constexpr std::int32_t zoomRestFrames = 10;

// The highlight of one corrected line, in board coordinates; its alpha counts down to 0.
struct FadeLine {
    sf::Color color = sf::Color(0, 0, 0, 0);
    std::int32_t ax = 0;
    std::int32_t ay = 0;
    std::int32_t bx = 0;
    std::int32_t by = 0;
    // The alpha the last frame drew it with, for ink drawn over it between frames.
    std::uint8_t drawnAlpha = 0;
};

// The shortest corrected line at screen scale 1, in board units.
inline constexpr float fixLineBaseLength = 200.0f;

// Straight-line correction: the highlights of the lines straightened lately, fading out.
struct LineCorrection {
    std::vector<FadeLine> fadeLines;
    // The shortest straightened line in board units: 200 x screenScale, set once at start-up.
    float minLength = fixLineBaseLength;
};

// The board's touch state, kept across frames.
struct BoardTouch {
    // The contacts down, each with its last report, ordered by identifier read as signed.
    std::map<std::int32_t, TouchMessage> down;
    // Largest distance between two contacts of the previous scan; 0 when it had fewer than two.
    float lastPinchSpan = 0.0f;
    // The middle of the last scan's contacts in window pixels, about which two to five of them
    // zoom the page, and the identifiers of those contacts.
    std::int32_t centreX = 0;
    std::int32_t centreY = 0;
    std::vector<std::int32_t> scanIds;
    // How far the centre has moved since the canvas last took it, over scans of the same two to
    // five contacts only: a finger that comes or goes moves the centre but not the hand.
    std::int32_t panX = 0;
    std::int32_t panY = 0;
};

// The view the board's picture of its frozen ink was captured at: the page's index (-1 for
// none), its offset and its zoom.
struct BoardPictureView {
    std::int32_t page = -1;
    std::int32_t offX = 0;
    std::int32_t offY = 0;
    std::int32_t zoom = 100;
};

// The background and the frozen chunks of the shown page at its offset and zoom, captured from
// the window, which a frame shows instead of walking the chunks.
struct BoardPicture {
    // Made at the first capture: a texture needs the graphics context, which a process-wide
    // record must not open before the program has checked for a display.
    std::optional<KitTexture> cache;
    // The frozen ink changed (or the zoom, or the page) since the picture was captured: the
    // next frame draws it through the walk. A page that only moved, or lost ink to the
    // eraser, keeps its picture: shifted, with what changed drawn anew over it.
    bool outOfDate = false;
    // Where the picture was captured.
    BoardPictureView view;
    // Where the picture no longer shows the ink, in its own screen coordinates (its view at the
    // capture): the eraser's work and the frozen chunks it dropped from the shown ones. Drawn
    // anew in every frame until the next capture, which the eraser puts off while it goes on.
    std::vector<sf::IntRect> stale;
    // Chunks the eraser dropped in this frame: still drawn in it, stale from the next one on.
    std::vector<sf::IntRect> dropping;
    // The last drawn frame's canvas (the page's background, the frozen chunks and the active
    // one), resolved, where that frame moved the page: the next frame that only moves it
    // shows it moved, with the areas it cannot show drawn anew, instead of drawing the
    // picture into every sample of the scene. Kept for one frame; `canvasKept` says that the
    // last drawn frame kept it.
    std::optional<sf::Texture> canvas;
    bool canvasKept = false;
    BoardPictureView canvasView;
    // The page's chunks when it was kept, and the active chunk's length.
    std::vector<ChunkRef> canvasChunks;
    std::size_t canvasActiveSegments = 0;
    // Chunks that the eraser dropped from the shown ones in the frame that kept the canvas,
    // which it still drew: the next frame draws their areas (its own coordinates) anew.
    std::vector<sf::IntRect> canvasDropped;
};

// The board's picture in the making, off screen, while the splash shows: the restored page's
// frozen chunks drawn a few in each splash frame, so that the main loop's first frame shows them
// from the picture instead of drawing every segment at once.
struct PicturePreparation {
    std::optional<sf::RenderTexture> target;
    // The page's chunks as they were when the drawing began, and the next one to draw.
    std::vector<ChunkRef> chunks;
    std::size_t nextChunk = 1;
    BoardPictureView view;
    bool begun = false;
    // The target holds the page's background, ready for the chunks.
    bool cleared = false;
};

// A page's picture of the screen as the board holds it.
struct HeldScreenPicture {
    // The pixels, until the save has written the picture's file (the PDF export shares them).
    std::shared_ptr<const ScreenPicture> pixels;
    // Made while the page is shown or beside the shown one.
    std::optional<sf::Texture> texture;
    // Its file did not read: the page shows the board's colour, and the file is not tried again.
    bool unreadable = false;
};

// The pictures of the pages that show the screen under their ink, by page index: only those
// near the shown page, and those not yet saved (board/canvas/page_background.hpp).
struct ScreenPictures {
    std::map<std::int32_t, HeldScreenPicture> held;
};
