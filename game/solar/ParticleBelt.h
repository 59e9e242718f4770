// A belt of dust whose grains collide with the bodies: every grain that strikes a body carves a small
// crater where it hits, so a body flung through the belt comes out pitted.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleCollisionListener.h"
#include "engine/effects/ParticleSystem.h"

/// On a particle effect whose particles collide.
class ParticleBelt : public wb::Component, public wb::ParticleCollisionListener {
  public:
    wb::Ref<wb::ParticleSystem> part;                         ///< the belt's particles (found at creation)
    std::vector<wb::ParticleCollisionEvent> collisionEvents;  ///< the last strikes on one object
    int bodyLayer = 10;                                       ///< the layer whose objects are carved

    void awake() override;
    /// Carves a crater at each strike on an object of the body layer: radius 1 / its scale, intensity 10.
    void onParticleCollision(wb::GameObject& other) override;
};
