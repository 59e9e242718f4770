/*
 * Keeps touch, mouse and key state in one static object that the feeding calls write and the
 * reading calls query. Press and release flags, wheel movement and touch deltas gather until
 * newFrame() clears them, so newFrame() has to run before a frame's events are fed. The first
 * finger down also drives mouse button 0 until it lifts. Nothing here locks, so feeding and
 * reading must not overlap across threads.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <unordered_set>

namespace wb {
namespace {

struct State {
    std::vector<Touch> touches;
    glm::vec2 mouse{0.0f};
    glm::vec2 mouseAtFrameStart{0.0f};
    float wheel = 0;
    std::array<bool, 3> held{};
    std::array<bool, 3> down{};
    std::array<bool, 3> up{};
    std::unordered_set<int> keys, keysDown, keysUp;
    bool mouseSeen = false;
    int mouseFinger = -1;  // the touch driving the primary button
};

State& s() {
    static State st;
    return st;
}

// Skips finished touches, so an id that lifts and lands again within one frame gets a second
// entry. The pointer leads into the vector and is good only until touches are added or erased.
Touch* findTouch(int id) {
    for (auto& t : s().touches)
        if (t.fingerId == id && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

}  // namespace

int Input::touchCount() {
    return static_cast<int>(s().touches.size());
}

const Touch& Input::getTouch(int i) {
    static const Touch none{};
    auto& t = s().touches;
    if (i < 0 || i >= static_cast<int>(t.size())) return none;
    return t[static_cast<std::size_t>(i)];
}

glm::vec2 Input::mousePosition() {
    return s().mouse;
}
glm::vec2 Input::mouseDelta() {
    return s().mouse - s().mouseAtFrameStart;
}
float Input::mouseScrollDelta() {
    return s().wheel;
}

bool Input::getMouseButton(int b) {
    return b >= 0 && b < 3 && s().held[static_cast<std::size_t>(b)];
}
bool Input::getMouseButtonDown(int b) {
    return b >= 0 && b < 3 && s().down[static_cast<std::size_t>(b)];
}
bool Input::getMouseButtonUp(int b) {
    return b >= 0 && b < 3 && s().up[static_cast<std::size_t>(b)];
}
bool Input::getKey(int sc) {
    return s().keys.count(sc) > 0;
}
bool Input::getKeyDown(int sc) {
    return s().keysDown.count(sc) > 0;
}
bool Input::getKeyUp(int sc) {
    return s().keysUp.count(sc) > 0;
}
bool Input::mousePresent() {
    return s().mouseSeen;
}

void Input::newFrame() {
    State& st = s();
    // Finished touches are dropped here, not in touchUp(), so game code can see the end phase for
    // the rest of that frame.
    std::erase_if(st.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (auto& t : st.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = glm::vec2(0.0f);
    }
    st.down.fill(false);
    st.up.fill(false);
    st.keysDown.clear();
    st.keysUp.clear();
    st.wheel = 0;
    st.mouseAtFrameStart = st.mouse;
}

void Input::touchDown(int id, glm::vec2 p) {
    State& st = s();
    if (findTouch(id)) return;
    st.touches.push_back(Touch{id, p, glm::vec2(0.0f), TouchPhase::Began});
    if (st.mouseFinger < 0) {
        // The first finger is the primary pointer.
        st.mouseFinger = id;
        st.mouse = p;
        // Moving the frame's start as well keeps mouseDelta() at zero when a finger lands far from
        // the last pointer position.
        st.mouseAtFrameStart = p;
        st.held[0] = true;
        st.down[0] = true;
    }
}

void Input::touchMove(int id, glm::vec2 p) {
    State& st = s();
    Touch* t = findTouch(id);
    if (!t) return;
    // Several moves in a frame add up: x going 10, 14, 19 leaves a delta of 9.
    t->deltaPosition += p - t->position;
    t->position = p;
    // A touch that lands and moves in the same frame stays Began, so its start is not missed.
    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
    if (id == st.mouseFinger) st.mouse = p;
}

void Input::touchUp(int id, glm::vec2 p, bool cancelled) {
    State& st = s();
    Touch* t = findTouch(id);
    if (!t) return;
    t->deltaPosition += p - t->position;
    t->position = p;
    t->phase = cancelled ? TouchPhase::Canceled : TouchPhase::Ended;
    if (id == st.mouseFinger) {
        st.mouse = p;
        st.held[0] = false;
        st.up[0] = true;
        // A second finger still down does not take over; the next touchDown() with a new finger
        // does.
        st.mouseFinger = -1;
    }
}

void Input::mouseMove(glm::vec2 p) {
    State& st = s();
    st.mouseSeen = true;
    if (st.mouseFinger < 0) st.mouse = p;
}

void Input::mouseButton(int b, bool isDown, glm::vec2 p) {
    if (b < 0 || b >= 3) return;
    State& st = s();
    st.mouseSeen = true;
    if (st.mouseFinger >= 0 && b == 0) return;  // a finger owns the primary button
    st.mouse = p;
    auto i = static_cast<std::size_t>(b);
    // Flags are set only on a change, so a repeated down is one press. Down and up within one
    // frame leave both flags set and held false.
    if (isDown && !st.held[i]) st.down[i] = true;
    if (!isDown && st.held[i]) st.up[i] = true;
    st.held[i] = isDown;
}

void Input::mouseWheel(float d) {
    s().wheel += d;
}

void Input::key(int sc, bool isDown) {
    State& st = s();
    if (isDown) {
        // insert() reports whether the key was new, so repeated down events do not raise keysDown
        // again.
        if (st.keys.insert(sc).second) st.keysDown.insert(sc);
    } else if (st.keys.erase(sc)) {
        st.keysUp.insert(sc);
    }
}

// Held buttons and keys vanish without raising their up flags. Only mouseSeen survives.
void Input::reset() {
    State& st = s();
    bool seen = st.mouseSeen;
    st = State{};
    st.mouseSeen = seen;
}

}  // namespace wb
