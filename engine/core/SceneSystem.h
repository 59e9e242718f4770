// A per-scene service (physics world, renderer, interface canvas) that the main loop drives alongside
// the component hooks. A scene makes one of each kind on demand.
#pragma once

namespace wb {

class Scene;

/// Base of per-scene services. Owned by its scene; destroyed after the scene's objects.
class SceneSystem {
  public:
    explicit SceneSystem(Scene& scene) : scene_(&scene) {}
    virtual ~SceneSystem() = default;
    SceneSystem(const SceneSystem&) = delete;
    SceneSystem& operator=(const SceneSystem&) = delete;

    /// The owning scene.
    Scene& scene() const { return *scene_; }

    /// Each fixed step, after the fixed hooks (the physics step and its contact hooks live here).
    virtual void fixedStep(float /*dt*/) {}
    /// Each frame, after the update hooks.
    virtual void frame(float /*dt*/) {}
    /// Each frame, after the late-update hooks.
    virtual void lateFrame(float /*dt*/) {}
    /// Drawing, once a frame after the simulation.
    virtual void render() {}
    /// Systems run in ascending order within each phase.
    virtual int order() const { return 0; }

  private:
    Scene* scene_;
};

}  // namespace wb
