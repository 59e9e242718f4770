// Small things the weapon files share: a target component on a struck object, the game controller's
// layer masks, and restarting a shared impact effect.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "game/core/GameController.h"

namespace weapons {

/// The component T on obj itself; null when obj is null or has none.
template <class T>
T* findOn(wb::GameObject* obj) {
    return obj ? obj->getComponent<T>() : nullptr;
}

/// The component T on obj or its nearest ancestor that has one; null when obj is null or none has.
template <class T>
T* findInParent(wb::GameObject* obj) {
    return obj ? obj->getComponentInParent<T>() : nullptr;
}

/// The game controller's planet-body layer mask; 0 while there is no game controller.
inline std::uint32_t bodyMask() {
    const GameController* game = GameController::Control.get();
    return game ? game->_bodyMask : 0u;
}

/// The game controller's bouncing-ball layer mask; 0 while there is no game controller.
inline std::uint32_t ballMask() {
    const GameController* game = GameController::Control.get();
    return game ? game->_ballMask : 0u;
}

/// Restarts a shared effect at a new impact point; particles of earlier impacts live on. Nothing for null.
inline void replayAt(wb::ParticleSystem* particles, const glm::vec3& at) {
    if (!particles) return;
    particles->transform().setPosition(at);
    particles->stop(true, wb::ParticleStopBehavior::StopEmitting);
    particles->play();
}

}  // namespace weapons
