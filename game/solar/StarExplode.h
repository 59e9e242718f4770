// The shockwave of an exploding star: a sphere that grows at 100 units a second to 800 units, pushing
// the particles of the scene outward with it; on the star layer every body it reaches destroys itself.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace wb {
class ParticleForceField;
class SphereCollider;
}  // namespace wb

/// On an explosion object, with a sphere trigger and a particle force field.
class StarExplode : public wb::Component {
  public:
    /// Growth of the shockwave, units per second.
    static constexpr float kGrowth = 100.0f;
    /// Radius at which the shockwave stops, units.
    static constexpr float kMaxRadius = 800.0f;

    wb::Ref<wb::SphereCollider> _trigger;    ///< the growing sphere (found at creation)
    wb::Ref<wb::ParticleForceField> _field;  ///< follows the sphere (found at creation)
    float radius = 0.0f;                     ///< current radius of the sphere, units
    bool finished = false;                   ///< reached its full size: trigger off, field at rest

    void awake() override;
    void update() override;
};
