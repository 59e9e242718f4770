// A small rock sprayed by the Asteroid tool: taken from a pool, it falls through the system's gravity
// (summed once a frame) and bursts on the first thing it hits or a body's trigger it enters.
#pragma once

#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/core/Poolable.h"

namespace wb {
class AudioClip;
class Rigidbody;
}  // namespace wb

/// A sprayed rock; a Poolable, so the pool makes and reuses it.
class AsteroidBelt : public Core::Utilities::Poolable {
  public:
    std::shared_ptr<const wb::AudioClip> _explosionSound;  ///< played when it bursts in a body's trigger
    wb::Template _explosionEffect;                         ///< spawned where it bursts
    glm::vec3 _velocity{0.0f};                             ///< units/s
    wb::Ref<wb::Rigidbody> _rb;                            ///< its physics body

    /// Rocks alive now.
    static int Alive();

    /// Fresh from the pool: random size 0.3..0.6, random turn, a drift of up to 2 units/s.
    void OnSpawn();
    /// Bursts: effect at the rock, back to its pool.
    void Burst(bool withSound);

    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onCollisionEnter(const wb::Collision& collision) override;
    void onTriggerEnter(wb::Collider& other) override;

  private:
    bool alive_ = false;
};
