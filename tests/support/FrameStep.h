// One frame of a scene in the main loop's order, for tests and benchmarks that drive a scene of their
// own instead of the scene manager: the frame's clock, the fixed steps it owes (fixed hooks, the physics
// step, contact and trigger hooks), frame hooks, routines, after-update hooks, and the end of the frame
// (deferred destruction). Rendering is not part of it. wb::SceneManager::tick runs the same order over
// the active and the persistent scene.
#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace wbtest {

/// Runs one frame of scene, dt real seconds long (the time scale applies as in the game).
inline void stepFrame(wb::Scene& scene, float dt) {
    wb::Time::beginFrame(dt);
    while (wb::Time::beginFixedStep()) {
        scene.fixedStep();
        wb::Time::endFixedStep();
    }
    scene.update();
    scene.runRoutines();
    scene.lateUpdate();
    scene.endOfFrame();
}

/// Runs n frames of scene, each dt real seconds long.
inline void stepFrames(wb::Scene& scene, int n, float dt) {
    for (int i = 0; i < n; ++i)
        stepFrame(scene, dt);
}

}  // namespace wbtest
