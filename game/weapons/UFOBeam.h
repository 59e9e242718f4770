// The saucer's beam: a burst of particles that blasts a crater with a shockwave where it first strikes
// (only the shield, when it strikes a shield).
#pragma once

#include <memory>

#include "engine/core/Template.h"
#include "engine/effects/ParticleCollisionListener.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class GameObject;
}  // namespace wb

/// On the saucer's beam particle system; strikes once per saucer.
class UFOBeam : public WeaponBase, public wb::ParticleCollisionListener {
  public:
    std::shared_ptr<const wb::AudioClip> _destroySound;  ///< the blast
    wb::Template _beamBlast;                             ///< the blast effect at the strike
    bool _firstCollide = false;                          ///< the beam has already struck

    /// The first strike: the blast effect, then the crater (or the shield hit) and the sound.
    void onParticleCollision(wb::GameObject& other) override;
};
