/*
 * Feeds raw touch, mouse, key and wheel events into Input and reads the resulting state back,
 * within a frame and across frames. Input is static state shared by the tests, so each one calls
 * reset() first. newFrame() is the border at which press edges, deltas and ended touches expire.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

using namespace wb;

TEST(InputTest, FirstTouchDrivesThePrimaryButtonOnce) {
    Input::reset();
    Input::newFrame();
    // 7 is the finger's id, while getTouch() takes an index into the current touches.
    Input::touchDown(7, {100, 100});
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Began);
    EXPECT_TRUE(Input::getMouseButtonDown(0));
    EXPECT_TRUE(Input::getMouseButton(0));
    Input::touchDown(8, {300, 100});  // a second finger does not press the button again
    Input::newFrame();
    EXPECT_FALSE(Input::getMouseButtonDown(0));
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Stationary);
    Input::touchMove(7, {110, 95});
    EXPECT_EQ(Input::getTouch(0).phase, TouchPhase::Moved);
    // The delta is the new position less the old: (110, 95) - (100, 100).
    EXPECT_EQ(Input::getTouch(0).deltaPosition, glm::vec2(10, -5));
    EXPECT_EQ(Input::mouseDelta(), glm::vec2(10, -5));
    // A real mouse cannot steal the button while a finger owns it.
    Input::mouseButton(0, false, {0, 0});
    EXPECT_TRUE(Input::getMouseButton(0));
    Input::newFrame();
    Input::touchUp(7, {110, 95});
    EXPECT_TRUE(Input::getMouseButtonUp(0));
    EXPECT_FALSE(Input::getMouseButton(0));
    EXPECT_EQ(Input::touchCount(), 2) << "an ended touch is still seen in its last frame";
    Input::newFrame();
    EXPECT_EQ(Input::touchCount(), 1);
    // Once finger 7 is dropped, finger 8 moves down to index 0.
    EXPECT_EQ(Input::getTouch(0).fingerId, 8);
}

TEST(InputTest, MouseButtonsKeysAndWheelAreFrameEdges) {
    Input::reset();
    Input::newFrame();
    Input::mouseButton(1, true, {5, 5});
    Input::key(44, true);
    Input::key(44, true);  // a repeat is not a second press
    Input::mouseWheel(1.5f);
    EXPECT_TRUE(Input::getMouseButtonDown(1));
    EXPECT_TRUE(Input::getKeyDown(44));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 1.5f);
    Input::newFrame();
    EXPECT_FALSE(Input::getMouseButtonDown(1));
    EXPECT_TRUE(Input::getMouseButton(1));
    EXPECT_TRUE(Input::getKey(44));
    EXPECT_FALSE(Input::getKeyDown(44));
    EXPECT_FLOAT_EQ(Input::mouseScrollDelta(), 0.0f);
    // The key was still held from the frame before, so this release produces the up edge.
    Input::key(44, false);
    EXPECT_TRUE(Input::getKeyUp(44));
    EXPECT_TRUE(Input::mousePresent());
}
