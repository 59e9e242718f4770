// A planet's ring of dust, kept beside the planet rather than under it: it follows the planet every
// frame and step, and lets its dust drift away (stops emitting, once) when the planet is gone or when
// anything flies into it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class Collider;
class ParticleSystem;
class Transform;
}  // namespace wb

/// On a ring effect that follows a planet.
class PlanetRing : public wb::Component {
  public:
    wb::Ref<wb::Transform> _ringFollow;      ///< the planet to follow
    wb::Ref<wb::ParticleSystem> _particles;  ///< the ring's dust (found at creation)
    bool _playing = true;                    ///< still emitting

    /// Stops the dust, once.
    void StopRing();

    void awake() override;
    void update() override;
    void fixedUpdate() override;
    void onTriggerEnter(wb::Collider& other) override;

  private:
    void Follow();
};
