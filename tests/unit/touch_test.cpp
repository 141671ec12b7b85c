// touch_test.cpp: the board's touch algorithm and the settings and repair programs' one, fed
// with synthetic touch messages frame by frame.
#include "board/canvas/touch.hpp"
#include "kit/touch.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

TouchMessage message(TouchPhase phase, std::uint32_t id, int x, int y, float height = 0.0f) {
    TouchMessage m;
    m.id = id;
    m.phase = phase;
    m.x = x;
    m.y = y;
    m.contactHeight = height;
    return m;
}

TouchMessage began(std::uint32_t id, int x, int y, float height = 0.0f) {
    return message(TouchPhase::Began, id, x, y, height);
}
TouchMessage moved(std::uint32_t id, int x, int y) {
    return message(TouchPhase::Moved, id, x, y);
}
TouchMessage ended(std::uint32_t id, int x, int y) {
    return message(TouchPhase::Ended, id, x, y);
}

// One frame of each program: a fresh record, as the pump leaves it, then the frame's messages.
InputRecord boardFrame(const std::vector<TouchMessage>& messages, BoardTouch& touch) {
    InputRecord input;
    applyBoardTouch(messages, touch, input);
    return input;
}

InputRecord fingerFrame(const std::vector<TouchMessage>& messages, FingerTouch& touch) {
    InputRecord input;
    applyFingerTouch(messages, touch, input);
    return input;
}

} // namespace

TEST(BoardTouch, SmallestIdentifierLeadsReadAsSigned) {
    BoardTouch touch;
    // 0xfffffffe is -2 as Windows compares contact identifiers.
    const InputRecord input =
        boardFrame({began(7, 300, 40), began(0xfffffffe, 10, 20), began(3, 99, 99)}, touch);
    EXPECT_EQ(input.touchCount, 3);
    EXPECT_EQ(input.pointerX, 10);
    EXPECT_EQ(input.pointerY, 20);
}

TEST(BoardTouch, OneFingerFromDownToUp) {
    BoardTouch touch;
    // A contact reporting twice in a frame makes two scans: the last one decides.
    InputRecord input = boardFrame({began(1, 50, 60), moved(1, 52, 61)}, touch);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 52);
    EXPECT_EQ(input.pointerY, 61);

    // A frame without messages still reports the resting finger where it rests.
    input = boardFrame({}, touch);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 52);

    // The scan a contact lifts in no longer counts it, so the stroke ends in that frame (the
    // pump has put the pointer at the lift); then it is gone.
    input = boardFrame({ended(1, 53, 61)}, touch);
    EXPECT_EQ(input.touchCount, 0);
    EXPECT_TRUE(touch.down.empty());

    // With nothing down, a frame without messages reports no contact.
    input = boardFrame({}, touch);
    EXPECT_EQ(input.touchCount, 0);
    EXPECT_EQ(input.pointerX, 0);

    // Its identifier may come back for a new contact.
    input = boardFrame({began(1, 400, 300)}, touch);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 400);
}

TEST(BoardTouch, ContactsKeepTheirPlaceAcrossFrames) {
    BoardTouch touch;
    boardFrame({began(5, 500, 500), began(9, 900, 100)}, touch);
    // Only contact 9 moves: the scan still holds both, and 5 leads.
    InputRecord input = boardFrame({moved(9, 900, 101)}, touch);
    EXPECT_EQ(input.touchCount, 2);
    EXPECT_EQ(input.pointerX, 500);
    // Contact 5 lifts: the leader becomes 9.
    boardFrame({ended(5, 500, 500)}, touch);
    input = boardFrame({moved(9, 910, 100)}, touch);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 910);
}

TEST(BoardTouch, PalmReportsTenContacts) {
    struct Case {
        float height;
        std::int32_t count;
    };
    for (const Case& c : {Case{30.0f, 10}, Case{80.0f, 10}, Case{29.9f, 1}, Case{0.0f, 1}}) {
        BoardTouch touch;
        const InputRecord input = boardFrame({began(4, 200, 300, c.height)}, touch);
        EXPECT_EQ(input.touchCount, c.count) << c.height;
        EXPECT_EQ(input.pointerX, 200);
    }
    // One tall contact among several marks the whole scan.
    BoardTouch touch;
    EXPECT_EQ(boardFrame({began(1, 0, 0), began(2, 5, 5, 45.0f)}, touch).touchCount, 10);
}

TEST(BoardTouch, PinchGivesPixelsBeyondTheDeadZoneAndKeepsItsContacts) {
    BoardTouch touch;
    // The first scan with two contacts only learns the span.
    InputRecord input = boardFrame({began(1, 100, 100), began(2, 200, 100)}, touch);
    EXPECT_EQ(input.touchCount, 2);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_FLOAT_EQ(touch.lastPinchSpan, 100.0f);

    // Apart by 24 pixels in one scan: a zoom of 24, and the contacts still count, so the frame
    // zooms about their centre.
    input = boardFrame({moved(1, 88, 100), moved(2, 212, 100)}, touch);
    EXPECT_EQ(input.wheel, 24);
    EXPECT_EQ(input.touchCount, 2);
    EXPECT_EQ(touch.centreX, 150);

    // Within one pixel: no zoom, and the board is dragged.
    input = boardFrame({moved(1, 98, 110), moved(2, 223, 110)}, touch);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_EQ(input.touchCount, 2);
    EXPECT_EQ(input.pointerX, 98);

    // Resting fingers stay two contacts of an unchanged span: no zoom, and the pen stays locked.
    input = boardFrame({}, touch);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_EQ(input.touchCount, 2);

    // From 125 to 123.004 (1.996 closer) truncates toward zero.
    input = boardFrame({moved(2, 221, 111)}, touch);
    EXPECT_EQ(input.wheel, -1);

    // Every scan of a frame adds its change, each truncated (19.996 and 20): X reports one
    // contact a message, so a frame may hold many scans.
    input = boardFrame({moved(1, 88, 110), moved(2, 231, 110), moved(1, 78, 110), moved(2, 241, 110)}, touch);
    EXPECT_EQ(input.wheel, 39);

    // The largest distance of any two counts, not that of the first two.
    boardFrame({began(3, 98, 500)}, touch);
    EXPECT_NEAR(touch.lastPinchSpan, std::hypot(143.0f, 390.0f), 0.01);

    // Lifting to one contact forgets the span, so the next pinch starts afresh.
    boardFrame({ended(2, 241, 110), ended(3, 98, 500)}, touch);
    boardFrame({moved(1, 98, 110)}, touch);
    EXPECT_EQ(touch.lastPinchSpan, 0.0f);
    input = boardFrame({began(4, 600, 110)}, touch);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_EQ(input.touchCount, 2);
}

TEST(BoardTouch, TheCentreMovesTheHandOnlyWhileTheSameContactsAreDown) {
    BoardTouch touch;
    boardFrame({began(1, 100, 100), began(2, 300, 100)}, touch);
    EXPECT_EQ(touch.centreX, 200);
    EXPECT_EQ(touch.panX, 0);
    // Both move by (+10, -4) in two scans of one frame.
    boardFrame({moved(1, 105, 98), moved(2, 305, 98), moved(1, 110, 96), moved(2, 310, 96)}, touch);
    EXPECT_EQ(touch.panX, 10);
    EXPECT_EQ(touch.panY, -4);
    // A third finger lands and a first one lifts: the centre jumps, the hand did not move.
    touch.panX = touch.panY = 0;
    boardFrame({began(3, 700, 400)}, touch);
    boardFrame({ended(1, 110, 96)}, touch);
    EXPECT_EQ(touch.panX, 0);
    EXPECT_EQ(touch.panY, 0);
    boardFrame({moved(2, 320, 96), moved(3, 710, 400)}, touch);
    EXPECT_EQ(touch.panX, 10);
    EXPECT_EQ(touch.panY, 0);
    // One lifts and the finger left goes on alone, in that frame and the next: no hand moves.
    touch.panX = touch.panY = 0;
    boardFrame({ended(3, 710, 400), moved(2, 340, 120)}, touch);
    boardFrame({moved(2, 360, 140)}, touch);
    EXPECT_EQ(touch.panX, 0);
    EXPECT_EQ(touch.panY, 0);
}

TEST(FingerTouch, PointerIsTheAverageOfTheFingersDown) {
    FingerTouch touch;
    InputRecord input = fingerFrame({began(0, 100, 100)}, touch);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 100);

    input = fingerFrame({began(1, 201, 50)}, touch);
    EXPECT_EQ(input.touchCount, 2);
    EXPECT_EQ(input.pointerX, 150); // 150.5 truncated
    EXPECT_EQ(input.pointerY, 75);

    // Lifting a finger points at the ones left; lifting the last leaves the pointer alone.
    input = fingerFrame({ended(0, 100, 100)}, touch);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 201);
    input = fingerFrame({ended(1, 201, 50)}, touch);
    EXPECT_EQ(input.touchCount, 0);
    EXPECT_EQ(input.pointerX, 0);
    EXPECT_TRUE(touch.fingers.empty());
}

TEST(FingerTouch, PinchTimes120BeyondTenPixels) {
    struct Case {
        int apart;
        std::int32_t wheel;
    };
    for (const Case& c : {Case{8, 0}, Case{10, 0}, Case{12, 1440}, Case{-12, -1440}}) {
        FingerTouch touch;
        fingerFrame({began(0, 100, 100), began(1, 200, 100)}, touch);
        // Fingers coming down learn no span: the first move does.
        EXPECT_EQ(touch.lastPinchSpan, 0.0f);
        InputRecord input = fingerFrame({moved(1, 200, 100)}, touch);
        EXPECT_EQ(input.wheel, 0);
        input = fingerFrame({moved(1, 200 + c.apart, 100)}, touch);
        EXPECT_EQ(input.wheel, c.wheel) << c.apart;
        // The contacts keep counting while pinching.
        EXPECT_EQ(input.touchCount, 2);
    }
}

TEST(FingerTouch, SpanIsForgottenBelowTwoFingers) {
    FingerTouch touch;
    fingerFrame({began(0, 0, 0), began(1, 100, 0), moved(1, 100, 0)}, touch);
    EXPECT_FLOAT_EQ(touch.lastPinchSpan, 100.0f);
    fingerFrame({ended(0, 0, 0)}, touch);
    EXPECT_EQ(touch.lastPinchSpan, 0.0f);
    // A new second finger far away does not count as a pinch on its first move.
    const InputRecord input = fingerFrame({began(2, 500, 0), moved(2, 505, 0)}, touch);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_EQ(input.touchCount, 2);
    EXPECT_EQ(input.pointerX, 302);
}
