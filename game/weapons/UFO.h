// The saucer: warps in at the spawn point, drops to 3 m above the tapped point, fires one beam that
// blasts a crater with a shockwave, hovers for 2 s, climbs away for 2 s and warps out. Anything that
// touches it (an interceptor, debris) shoots it down, and that counts as a ship destroyed.
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class AudioClip;
class ParticleSystem;
struct Collision;
}  // namespace wb

/// Spawned copy; lies on the saucer layer (21), where the Earth's missile platforms look for it.
class UFO : public WeaponBase {
  public:
    wb::Template _ufoExplode;           ///< shown where the saucer is shot down
    wb::Ref<wb::ParticleSystem> _beam;  ///< the beam (its object carries a UFOBeam)
    wb::Template _warpIn;               ///< kept for the designer; the model's own burst shows it
    wb::Template _warpOut;              ///< left behind when the saucer warps out
    std::shared_ptr<const wb::AudioClip> _shootSound;    ///< the beam firing
    std::shared_ptr<const wb::AudioClip> _warpInSound;   ///< arrival
    std::shared_ptr<const wb::AudioClip> _warpOutSound;  ///< departure
    std::shared_ptr<const wb::AudioClip> _destroySound;  ///< shot down
    bool _beamFired = false;                             ///< the beam has been fired
    float _waitToMove = 2.0f;                            ///< seconds left to hover after firing

    /// Layer of saucers.
    static constexpr int kSaucerLayer = 21;

    /// Rises 1 m; gives its pause slot back and leaves when another ship already hovers there,
    /// otherwise keeps hitPos, faces the planet and plays the arrival.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Descends, fires, hovers, climbs and warps out (see UFO.cpp).
    void fixedUpdate() override;
    /// Shot down by whatever touched it.
    void onCollisionEnter(const wb::Collision& c) override;

    /// Fires the beam once.
    void FireBeam();
    /// Leaves the warp-out effect and removes the saucer.
    void WarpOut();

    /// Saucers that warped out since the game started (the runner's probes read it).
    static inline int WarpedOut = 0;
    /// Beams saucers fired since the game started.
    static inline int BeamsFired = 0;

    /// Counts one attacker ship destroyed in the lifetime totals and the statistics.
    static void CountShipDestroyed();

  private:
    bool gone_ = false;  // warped out or shot down; removal waits for the frame's end
};
