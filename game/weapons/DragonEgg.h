// The dragon egg: a small body that falls to the planet under its pull (pushed out of the gas giant's
// matter as a ball is) and grows until it vanishes.
#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class Collider;
class Material;
class Rigidbody;
}  // namespace wb

/// The dragon egg (a separate body, made through a template reference another object holds).
class DragonEgg : public WeaponBase {
  public:
    wb::Ref<wb::GameObject> _gasGiantObject;  ///< the gas giant whose volume the egg entered
    std::shared_ptr<wb::Material> _mat;       ///< the egg's material instance
    float _hp = 1.0f;                         ///< kept for the designer; not read
    bool _neigbourDestroy = false;            ///< kept for the designer; not read
    bool _touchingShield = false;             ///< kept for the designer; not read
    bool _repel = false;                      ///< inside the gas giant's matter: pushed outwards
    float _wait = 0.1f;                       ///< kept for the designer; not read
    wb::Ref<wb::Rigidbody> _rb;               ///< the egg's body

    /// Scale at which the egg is gone.
    static constexpr float kBurstScale = 3.0f;

    using WeaponBase::OnSpawn;
    /// Finds the body and gives the shell its own shimmer phase.
    void OnSpawn();

    /// Pull and growth.
    void fixedUpdate() override;
    /// Remembers the gas giant it entered.
    void onTriggerEnter(wb::Collider& other) override;
    /// Leaving the gas giant ends the push outwards.
    void onTriggerExit(wb::Collider& other) override;

  private:
    bool inGas_ = false;
};
