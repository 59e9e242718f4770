// Particles thrown off in the solar sandbox that carve the bodies they strike: every particle that
// lands on a body with a destructible interior bites a crater there, so matter torn off one body pits
// the next.
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/effects/ParticleCollisionListener.h"
#include "engine/effects/ParticleSystem.h"

/// On a particle effect whose particles collide with the bodies.
class EjectParticles : public wb::Component, public wb::ParticleCollisionListener {
  public:
    wb::Ref<wb::ParticleSystem> part;                         ///< its own particles (found at creation)
    std::vector<wb::ParticleCollisionEvent> collisionEvents;  ///< the strikes on the object last struck

    /// Radius of each crater, in the body's grid units.
    static constexpr float kCraterRadius = 6.0f;
    /// Strength of each crater.
    static constexpr float kCraterStrength = 10.0f;
    /// Craters one body takes from all streams together in one frame: each re-meshes the body, and a
    /// dense stream can strike it dozens of times a frame; the rest of that frame's strikes are spent.
    static constexpr int kMaxCratersPerBodyPerFrame = 2;

    /// Finds its particle system when none is given.
    void awake() override;
    /// For each strike of its particles on an object that carries a destructible interior, a crater
    /// at the strike's point.
    void onParticleCollision(wb::GameObject& other) override;
};
