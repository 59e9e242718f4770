// Pointer routing for the interface. Each frame the event system finds the topmost widget under each
// pointer (later siblings and higher canvases are on top), and sends it down, up, click and drag.
// A press that starts on a widget belongs to the interface for its whole life, so game code asks
// isPointerOverUI() before it treats a press as aimed at the world.
#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/SceneSystem.h"

namespace wb {

class GameObject;
class Graphic;

/// What a pointer handler is told.
struct PointerEvent {
    int pointerId = -1;        ///< -1 for the mouse, else the finger id
    glm::vec2 position{0.0f};  ///< canvas units of the receiving widget's canvas
    glm::vec2 delta{0.0f};     ///< canvas units moved since the last event
    glm::vec2 pressPosition{0.0f};
    GameObject* pressed = nullptr;  ///< the object that took the press
};

/// Implemented by components that react to the pointer. Handlers are found on the hit object or its
/// nearest ancestor that has one.
class PointerHandler {
  public:
    virtual ~PointerHandler() = default;
    virtual void onPointerDown(const PointerEvent&) {}
    virtual void onPointerUp(const PointerEvent&) {}
    virtual void onPointerClick(const PointerEvent&) {}
    virtual void onBeginDrag(const PointerEvent&) {}
    virtual void onDrag(const PointerEvent&) {}
    virtual void onEndDrag(const PointerEvent&) {}
    virtual void onPointerEnter(const PointerEvent&) {}
    virtual void onPointerExit(const PointerEvent&) {}
    /// Whether this handler takes drags (a drag that starts on a non-dragging button goes to the
    /// nearest ancestor that drags, like a scroll view).
    virtual bool handlesDrag() const { return false; }
    /// Whether this handler takes presses (buttons; a bare image blocks but takes nothing).
    virtual bool handlesPress() const { return true; }
};

/// Per-scene pointer routing. Made on demand; runs before the frame hooks read isPointerOverUI.
class EventSystem : public SceneSystem {
  public:
    explicit EventSystem(Scene& scene);
    ~EventSystem() override;

    /// Pixels a press may travel before it becomes a drag.
    float dragThreshold = 10.0f;

    /// True when the mouse (or, with touches, the first touch) is over an interface element, or
    /// holds a press that started on one.
    static bool isPointerOverUI();
    /// True when that pointer (-1 the mouse, else a finger id) is over, or pressed on, the interface.
    static bool isPointerOverUI(int pointerId);
    /// The topmost graphic under a screen point in pixels across every scene's canvases, or null.
    static Graphic* raycast(glm::vec2 screenPixels);
    /// The object that took the latest press, while it is held (null otherwise).
    static GameObject* currentSelectedGameObject();

    /// Routes this frame's pointers (the scene manager's first frame step calls it for every scene).
    void process();
    void frame(float dt) override;
    int order() const override { return -100; }

  private:
    struct Pointer {
        int id = -1;
        bool down = false;
        glm::vec2 pressPixels{0.0f}, lastPixels{0.0f};
        Ref<GameObject> pressed, dragging, hover;
        bool dragStarted = false;
        bool overUi = false;
    };
    static Pointer* pointer(int id);
    void route(Pointer& p, bool isDown, bool wentDown, bool wentUp, glm::vec2 pixels);
    // Pointers are routed once a frame for all scenes together: canvases of the active and the
    // persistent scene share one stack.
    static inline std::vector<Pointer> pointers_;
    static inline long processedFrame_ = -1;
};

/// Sends a pointer event to the first handler on obj or its ancestors that accepts it; returns it.
PointerHandler* findHandler(GameObject* obj, bool forDrag);

}  // namespace wb
