// The base of every behaviour. The engine calls its hooks only while it is enabled and its object is
// active in the hierarchy (creation and destruction hooks aside), in the order the main loop gives.
#pragma once

#include <string>
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace wb {

class GameObject;
class Transform;
class Scene;
class Collider;
struct Collision;

/// Identifies a routine started on a component; 0 is none.
using RoutineId = unsigned long;

/// Base of every behaviour attached to a game object. Owned by its game object.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    /// The object this component is attached to.
    GameObject& gameObject() const { return *owner_; }
    /// The object's transform.
    Transform& transform() const;
    /// The scene the object lives in.
    Scene& scene() const;
    /// The object's name.
    const std::string& name() const;

    /// The component's own switch.
    bool enabled() const { return enabled_; }
    /// Switches the component on or off (runs onEnable/onDisable when the object is active).
    void setEnabled(bool on);
    /// True when enabled and the object is active in the hierarchy.
    bool isActiveAndEnabled() const;
    /// True once destroy() has been asked for (the component still exists until the frame ends).
    bool destroyPending() const { return destroyPending_; }

    /// Starts a routine owned by this component; it runs at once to its first wait. Returns its id.
    RoutineId startRoutine(Routine routine);
    /// Stops one routine of this component.
    void stopRoutine(RoutineId id);
    /// Stops every routine of this component.
    void stopAllRoutines();

    // Hooks. Override what the behaviour needs.
    /// Once, when first active (after its designer data is set).
    virtual void awake() {}
    /// Each time it becomes enabled and active.
    virtual void onEnable() {}
    /// Each time it stops being enabled and active.
    virtual void onDisable() {}
    /// Once, before its first frame or fixed hook.
    virtual void start() {}
    /// Every frame.
    virtual void update() {}
    /// Every frame, after all update hooks and routines.
    virtual void lateUpdate() {}
    /// Every fixed step, before the physics step.
    virtual void fixedUpdate() {}
    /// When it or its object is destroyed (only if it was ever awake).
    virtual void onDestroy() {}
    /// When the application is paused (true) or resumed (false).
    virtual void onApplicationPause(bool /*paused*/) {}
    /// When the application quits.
    virtual void onApplicationQuit() {}
    /// Contact hooks, with the contact's details.
    virtual void onCollisionEnter(const Collision& /*c*/) {}
    virtual void onCollisionStay(const Collision& /*c*/) {}
    virtual void onCollisionExit(const Collision& /*c*/) {}
    /// Trigger hooks, with the other collider.
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerExit(Collider& /*other*/) {}
    /// Engine components that register with a scene system move their registration here when their
    /// object moves to the persistent scene. Not a game hook.
    virtual void onSceneMoved(Scene& /*from*/, Scene& /*to*/) {}

    /// Bits telling which per-frame hooks a type overrides, so the scene calls only those.
    enum Hook : unsigned { kUpdate = 1, kLateUpdate = 2, kFixedUpdate = 4 };
    /// The hooks this component's type overrides.
    unsigned hooks() const { return hooks_; }

    /// The hooks type T overrides.
    template <class T>
    static constexpr unsigned hooksOf() {
        unsigned m = 0;
        if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kUpdate;
        if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>) m |= kLateUpdate;
        if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>) m |= kFixedUpdate;
        return m;
    }

  private:
    friend class GameObject;
    friend class Scene;

    GameObject* owner_ = nullptr;
    unsigned hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
    bool destroyPending_ = false;
    bool awaitingConstruction_ = false;
    bool removed_ = false;
};

}  // namespace wb
