// A scene stepped the way the main loop steps it, for the effects tests.
#pragma once

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/effects/EffectsSystem.h"
#include "tests/support/FrameStep.h"

namespace wb::test {

/// A fresh scene with its effects system; the clock is reset and the random source seeded.
struct EffectsScene {
    Scene scene{"effects"};
    EffectsSystem& fx;

    EffectsScene() : fx(scene.system<EffectsSystem>()) {
        Time::reset();
        Random::seed(20240611);
    }
    ~EffectsScene() { Time::reset(); }

    /// Runs n frames of dt real seconds each, in the main loop's order.
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            wbtest::stepFrame(scene, dt);
        }
    }
};

}  // namespace wb::test
