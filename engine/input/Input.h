// Pointer and keyboard state for one frame. Positions are pixels with the origin at the bottom left of
// the screen and y pointing up. Touches and the mouse never double count: the window's touch events
// become touches, and the first touch also drives the mouse's primary button, so game code written
// for the mouse works with a finger. Scripted input (tests, replays, the headless runner) goes through
// the same feed as the window's events.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

namespace wb {

/// Stage of a touch in this frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// One finger on the screen.
struct Touch {
    int fingerId = 0;            ///< stable id while the finger is down
    glm::vec2 position{0.0f};    ///< pixels, bottom-left origin
    glm::vec2 deltaPosition{0};  ///< movement since the last frame, pixels
    TouchPhase phase = TouchPhase::Began;
};

/// Frame input state, read by game code from anywhere.
class Input {
  public:
    // Reading.
    /// Number of touches this frame (including ones that ended this frame).
    static int touchCount();
    /// Touch i (0-based, in the order the fingers went down).
    static const Touch& getTouch(int i);
    /// Mouse (or first touch) position in pixels.
    static glm::vec2 mousePosition();
    /// Pointer movement this frame in pixels.
    static glm::vec2 mouseDelta();
    /// Wheel movement this frame (positive = away from the user).
    static float mouseScrollDelta();
    /// True while button b (0 left, 1 right, 2 middle) is held.
    static bool getMouseButton(int b);
    /// True in the frame button b went down.
    static bool getMouseButtonDown(int b);
    /// True in the frame button b went up.
    static bool getMouseButtonUp(int b);
    /// True while the key with this SDL scancode is held.
    static bool getKey(int scancode);
    /// True in the frame the key went down.
    static bool getKeyDown(int scancode);
    /// True in the frame the key went up.
    static bool getKeyUp(int scancode);
    /// True when the pointer is a real mouse (desktop) rather than a touch screen.
    static bool mousePresent();

    // Feeding. The app and the script player call these; the frame boundary comes from newFrame().
    /// Starts a frame: ended touches go, moved ones become stationary, per-frame flags clear.
    static void newFrame();
    /// A finger went down.
    static void touchDown(int fingerId, glm::vec2 position);
    /// A finger moved.
    static void touchMove(int fingerId, glm::vec2 position);
    /// A finger lifted (or was cancelled).
    static void touchUp(int fingerId, glm::vec2 position, bool cancelled = false);
    /// The mouse moved to a position.
    static void mouseMove(glm::vec2 position);
    /// A mouse button changed.
    static void mouseButton(int button, bool down, glm::vec2 position);
    /// The wheel turned.
    static void mouseWheel(float delta);
    /// A key changed.
    static void key(int scancode, bool down);
    /// Forgets everything held (focus lost, scene reset, tests).
    static void reset();
};

}  // namespace wb
