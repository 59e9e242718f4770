// The planet killer: parks 6 m short of the tapped point, turns on the planet, opens its blades and
// spins its charger up while its beam burns the planet (more than 8 hits on the body set off the
// apocalypse), then spins down, turns its back on the planet and warps out. It has no contact handling:
// nothing shoots it down.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "game/weapons/WeaponBase.h"

namespace wb {
class Animator;
class AudioClip;
class AudioSource;
class ParticleSystem;
class Transform;
}  // namespace wb

/// Spawned copy; runs its state machine in the physics steps.
class PlanetKiller : public WeaponBase {
  public:
    /// The steps of a visit.
    enum class PlanetKillerState : std::int32_t { Arrive = 0, Charge = 1, Cooldown = 2, Turn = 3, Leave = 4 };

    // Designer data and state, in the game's order.
    wb::Ref<wb::Transform> _charger;                   ///< the rotating charger node
    wb::Ref<wb::ParticleSystem> _particles;            ///< the beam (its object carries a PlanetKillerBeam)
    wb::Ref<wb::ParticleSystem> _warpOutParticles;     ///< the departure streak
    wb::Ref<wb::ParticleSystem> _explodeParticles;     ///< kept for the designer; not used
    std::shared_ptr<const wb::AudioClip> _chargeFire;  ///< the charge, played once on the ship's source
    std::shared_ptr<const wb::AudioClip> _warpSound;   ///< the warp out
    std::vector<wb::Ref<wb::ParticleSystem>> _colourParticles;  ///< tinted with the weapon colour
    wb::Ref<wb::Animator> _animator;                            ///< found at spawn; bool "OpenBlades"
    glm::quat _chargerPos{1, 0, 0, 0};                          ///< the charger's rest orientation
    PlanetKillerState _state = PlanetKillerState::Arrive;       ///< current step
    wb::Ref<wb::AudioSource> _audiosource;                      ///< found at spawn
    bool _startParticles = true;                                ///< the beam has not been started yet
    float _stateWait = 0.0f;                                    ///< seconds of the current wait
    float _warpOut = 0.0f;                                      ///< the growing step of the departure, m
    bool _playCharge = true;                                    ///< the charge sound has not played yet
    float _chargerSpeed = 0.0f;  ///< degrees per step of the charger spin, and the charge clock
    float _firePeriod = 0.0f;    ///< set when charging starts; not read

    /// Tints, finds its source and animator, sets the parking point 6 m short of hitPos and arrives.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// One step of the state machine (see PlanetKiller.cpp).
    void fixedUpdate() override;
    /// Also follows slow motion with its charge source.
    void onEnable() override;
    /// Undoes onEnable.
    void onDisable() override;

    /// Turns on the planet; once aligned, opens the blades and charges.
    void FireBeam();
    /// One charging step: the charger spins faster, the blades open, the beam runs.
    void OpenBlades();
    /// The departure step: faster and faster along the forward axis.
    void WarpOut();

    /// Planet killers that warped out since the game started (the runner's probes read it).
    static inline int Departed = 0;

    /// Charger speed past which the charge ends.
    static constexpr float kChargeEnd = 8.5f;

  private:
    void spinCharger();
    wb::EventToken pitchToken_ = 0;
    bool removed_ = false;
};
