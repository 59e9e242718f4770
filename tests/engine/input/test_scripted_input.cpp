// Scripted input: parsed in frame order and fed frame by frame through the ordinary Input feed.
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"

using namespace wb;

TEST(ScriptedInputTest, EventsArriveInFrameOrderThroughTheInputFeed) {
    std::vector<ScriptedEvent> events;
    std::string error;
    ASSERT_TRUE(ScriptedInput::parse(R"([{"frame": 4, "type": "up", "x": 0.25, "y": 0.5},
        {"frame": 1, "type": "down", "x": 0.25, "y": 0.5, "finger": 3},
        {"frame": 1, "type": "key", "x": 44, "y": 1}])",
                                     events, error))
        << error;
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, "down");  // sorted by frame, same-frame events in file order
    EXPECT_EQ(events[1].type, "key");
    EXPECT_EQ(events[2].frame, 4);

    Screen::setSize(400, 200);
    Input::reset();
    ScriptedInput script;
    script.setEvents(events);
    Input::newFrame();
    script.feedUpTo(0);
    EXPECT_EQ(Input::touchCount(), 0);
    Input::newFrame();
    script.feedUpTo(1);
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::getTouch(0).fingerId, 3);
    EXPECT_EQ(Input::getTouch(0).position, glm::vec2(100, 100));  // from the top left to pixels up
    EXPECT_TRUE(Input::getKeyDown(44));
    Input::newFrame();
    script.feedUpTo(1);  // fed once only
    EXPECT_FALSE(Input::getKeyDown(44));
    Input::reset();
}
