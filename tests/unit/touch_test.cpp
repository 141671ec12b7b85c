// touch_test.cpp: the board's touch algorithm and the settings and repair programs' one, fed
// with synthetic contacts frame by frame.
#include "board/canvas/touch.hpp"
#include "kit/touch.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

TouchContact contact(std::int32_t id, std::int32_t x, std::int32_t y) {
    TouchContact c;
    c.id = id;
    c.x = x;
    c.y = y;
    return c;
}

TouchContact tallContact(std::int32_t id, std::int32_t x, std::int32_t y, float height) {
    TouchContact c = contact(id, x, y);
    c.hasContactHeight = true;
    c.contactHeight = height;
    return c;
}

// One frame of the board: a fresh record, then the frame's messages in order.
InputRecord boardFrame(const std::vector<std::vector<TouchContact>>& messages, float& lastPinchSpan) {
    InputRecord input;
    for (const auto& message : messages)
        applyBoardTouchMessage(message, lastPinchSpan, input);
    return input;
}

TouchEvent touchEvent(TouchPhase phase, unsigned finger, float x, float y) {
    TouchEvent event;
    event.phase = phase;
    event.finger = finger;
    event.x = x;
    event.y = y;
    return event;
}

InputRecord fingerFrame(const std::vector<TouchEvent>& events, FingerTouch& touch) {
    InputRecord input;
    for (const TouchEvent& event : events)
        applyFingerTouchEvent(event, touch, input);
    return input;
}

} // namespace

TEST(BoardTouch, SmallestIdentifierLeadsWhateverTheOrder) {
    float span = 0.0f;
    const InputRecord input =
        boardFrame({{contact(7, 300, 40), contact(-2, 10, 20), contact(3, 99, 99)}}, span);
    EXPECT_EQ(input.touchCount, 3);
    EXPECT_EQ(input.pointerX, 10);
    EXPECT_EQ(input.pointerY, 20);
}

TEST(BoardTouch, OneFingerWritesAndTheLastMessageOfTheFrameDecides) {
    float span = 0.0f;
    InputRecord input = boardFrame({{contact(1, 50, 60)}, {contact(1, 52, 61)}}, span);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 52);
    EXPECT_EQ(input.pointerY, 61);
    EXPECT_EQ(span, 0.0f);

    // Two messages where the second drops to one contact: the count follows the last one.
    input = boardFrame({{contact(1, 50, 60), contact(2, 150, 60)}, {contact(2, 150, 60)}}, span);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 150);
    EXPECT_EQ(span, 0.0f);
}

TEST(BoardTouch, PalmReportsTenContacts) {
    struct Case {
        bool hasHeight;
        float height;
        std::int32_t count;
    };
    for (const Case& c : {Case{true, 30.0f, 10}, Case{true, 29.9f, 1}, Case{false, 80.0f, 1}}) {
        TouchContact touch = tallContact(4, 200, 300, c.height);
        touch.hasContactHeight = c.hasHeight;
        float span = 0.0f;
        const InputRecord input = boardFrame({{touch}}, span);
        EXPECT_EQ(input.touchCount, c.count) << c.height << " " << c.hasHeight;
        EXPECT_EQ(input.pointerX, 200);
    }
    // One tall contact among several marks the whole message.
    float span = 0.0f;
    EXPECT_EQ(boardFrame({{contact(1, 0, 0), tallContact(2, 5, 5, 45.0f)}}, span).touchCount, 10);
}

TEST(BoardTouch, PinchGivesPixelsAndNoContactsBeyondTheDeadZone) {
    float span = 0.0f;
    // The first two-finger message only learns the span.
    InputRecord input = boardFrame({{contact(1, 100, 100), contact(2, 200, 100)}}, span);
    EXPECT_EQ(input.touchCount, 2);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_FLOAT_EQ(span, 100.0f);

    // Apart by 24 pixels: a zoom of 24 and no contacts, so the frame moves nothing.
    input = boardFrame({{contact(1, 88, 100), contact(2, 212, 100)}}, span);
    EXPECT_EQ(input.wheel, 24);
    EXPECT_EQ(input.touchCount, 0);
    EXPECT_EQ(input.pointerX, 88);

    // Within one pixel: no zoom, the contacts count and the board is dragged.
    input = boardFrame({{contact(1, 98, 110), contact(2, 223, 110)}}, span);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_EQ(input.touchCount, 2);

    // Closing by 1.996 pixels (125 to 123.004) truncates toward zero.
    input = boardFrame({{contact(1, 98, 110), contact(2, 221, 111)}}, span);
    EXPECT_EQ(input.wheel, -1);
    EXPECT_EQ(input.touchCount, 0);

    // The largest distance of any two counts, not that of the first two.
    input = boardFrame({{contact(1, 0, 0), contact(2, 0, 10), contact(3, 0, 300)}}, span);
    EXPECT_FLOAT_EQ(span, 300.0f);

    // Lifting to one contact forgets the span, so the next pinch starts afresh.
    boardFrame({{contact(1, 0, 0)}}, span);
    EXPECT_EQ(span, 0.0f);
    input = boardFrame({{contact(1, 0, 0), contact(2, 400, 0)}}, span);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_EQ(input.touchCount, 2);
}

TEST(FingerTouch, PointerIsTheAverageOfTheFingersDown) {
    FingerTouch touch;
    InputRecord input = fingerFrame({touchEvent(TouchPhase::Began, 0, 100.0f, 100.0f)}, touch);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 100);

    input = fingerFrame({touchEvent(TouchPhase::Began, 1, 201.0f, 50.0f)}, touch);
    EXPECT_EQ(input.touchCount, 2);
    EXPECT_EQ(input.pointerX, 150); // 150.5 truncated
    EXPECT_EQ(input.pointerY, 75);

    // Lifting a finger points at the ones left; lifting the last leaves the pointer as it was.
    input = fingerFrame({touchEvent(TouchPhase::Ended, 0, 0.0f, 0.0f)}, touch);
    EXPECT_EQ(input.touchCount, 1);
    EXPECT_EQ(input.pointerX, 201);
    input = fingerFrame({touchEvent(TouchPhase::Ended, 1, 0.0f, 0.0f)}, touch);
    EXPECT_EQ(input.touchCount, 0);
    EXPECT_EQ(input.pointerX, 0);
    EXPECT_TRUE(touch.fingers.empty());
}

TEST(FingerTouch, PinchTimes120BeyondTenPixels) {
    struct Case {
        float apart;
        std::int32_t wheel;
    };
    for (const Case& c : {Case{8.0f, 0}, Case{10.0f, 0}, Case{12.0f, 1440}, Case{-12.0f, -1440}}) {
        FingerTouch touch;
        fingerFrame({touchEvent(TouchPhase::Began, 0, 100.0f, 100.0f),
                     touchEvent(TouchPhase::Began, 1, 200.0f, 100.0f)},
                    touch);
        // Beginning fingers learn no span: the first move does.
        EXPECT_EQ(touch.lastPinchSpan, 0.0f);
        InputRecord input = fingerFrame({touchEvent(TouchPhase::Moved, 1, 200.0f, 100.0f)}, touch);
        EXPECT_EQ(input.wheel, 0);
        input = fingerFrame({touchEvent(TouchPhase::Moved, 1, 200.0f + c.apart, 100.0f)}, touch);
        EXPECT_EQ(input.wheel, c.wheel) << c.apart;
        // The contacts keep counting while pinching.
        EXPECT_EQ(input.touchCount, 2);
    }
}

TEST(FingerTouch, SpanIsForgottenBelowTwoFingers) {
    FingerTouch touch;
    fingerFrame({touchEvent(TouchPhase::Began, 0, 0.0f, 0.0f), touchEvent(TouchPhase::Began, 1, 100.0f, 0.0f),
                 touchEvent(TouchPhase::Moved, 1, 100.0f, 0.0f)},
                touch);
    EXPECT_FLOAT_EQ(touch.lastPinchSpan, 100.0f);
    fingerFrame({touchEvent(TouchPhase::Ended, 0, 0.0f, 0.0f)}, touch);
    EXPECT_EQ(touch.lastPinchSpan, 0.0f);
    // A new second finger far away does not count as a pinch on its first move.
    const InputRecord input = fingerFrame(
        {touchEvent(TouchPhase::Began, 2, 500.0f, 0.0f), touchEvent(TouchPhase::Moved, 2, 505.0f, 0.0f)},
        touch);
    EXPECT_EQ(input.wheel, 0);
    EXPECT_EQ(input.touchCount, 2);
    EXPECT_EQ(input.pointerX, 302);
}
