// The base of every weapon, attacker, projectile and debris piece: the weapon contract (Fire, StopFiring,
// SetPower, OnSpawn), the shared area damage that carves the planet and hits everything else in a sphere,
// ball detonation, and removal. It also carries the conventions every weapon follows: spawned copies
// leave on a planet reset, looping sounds follow slow motion, one-shot sounds vary their pitch.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/core/Poolable.h"
#include "game/weapons/WeaponCustomisationType.h"
#include "game/weapons/WeaponInterfaces.h"
#include "game/weapons/WeaponList.h"

namespace wb {
class AudioClip;
class AudioSource;
}  // namespace wb

/// Base component of all weapons.
class WeaponBase : public wb::Component, public WeaponDamage {
  public:
    /// Debris sizes; no operation of the base takes it.
    enum class DebrisType : std::int32_t { None = 0, Small = 1, Large = 2 };

    // Designer data and state, in the game's order.
    WeaponCustomisationType _weaponCustomisationType = WeaponCustomisationType::Disabled;  ///< HUD window
    float _ballDamage = 0.5f;       ///< damage to each ball DetonateBall reaches
    float _hpDamage = 5.0f;         ///< hit-point damage (power sources and the like)
    float _damageIntensity = 5.0f;  ///< strength of terrain and surface damage
    float _damageRange = 10.0f;     ///< damage radius, world units; also DetonateBall's radius
    float _amplitude = 1.0f;        ///< amplitude of terrain removal and debris force
    bool _holdToFire = false;       ///< fired in place every frame while held
    bool _gauss = false;            ///< fired in place once per tap
    bool _paintImpacts = true;      ///< terrain removal paints impact marks
    bool _spawnDebris = true;       ///< terrain removal throws debris
    wb::Template _impactEffect;     ///< impact effect template
    bool _firing = false;           ///< a hold-to-fire weapon's beam is on
    float _voxelRange = 15.0f;      ///< kept for the designer; no operation reads it
    wb::Ref<Core::Utilities::Poolable> _thisPoolable;  ///< this object's pool handle, found at creation
    glm::vec3 _hitPos{0.0f};                           ///< target point given at spawn
    bool _destroyed = false;                           ///< already exploded or hit
    wb::Ref<wb::GameObject> _target;  ///< what the latest shot was aimed at (SpawnWeapon sets it), or empty
    std::int32_t _bodyLayer = 10;     ///< planet bodies
    std::int32_t _explodeBall = 15;   ///< bouncing balls
    std::int32_t _starLayer = 16;     ///< the planet-scene star
    std::int32_t _shieldLayer = 17;   ///< shields
    std::int32_t _voxelAsteroidLayer = 18;  ///< voxel asteroids
    std::int32_t _powerSource = 19;         ///< shield power sources
    std::int32_t _debris = 22;              ///< debris pieces
    std::int32_t _gasGiant = 26;            ///< the gas giant

    /// Looping sources that follow the slow-motion pitch while enabled (families fill it in).
    std::vector<wb::Ref<wb::AudioSource>> _loopingSources;
    /// This weapon's own pitch: looping sources play at the slow-motion pitch divided by it.
    float _audioPitch = 1.0f;

    // The weapon contract, in slot order.
    /// Fires an in-place weapon at hitPos; true when the shot counts (hold weapons: on damage ticks).
    virtual bool Fire(const glm::vec3& hitPos, WeaponList& weaponSettings);
    /// Stops a hold-to-fire weapon.
    virtual void StopFiring();
    /// Kept for the contract; nothing calls it.
    virtual void SetPower(float range, float intensity, wb::Color beamColour, float size, float audioPitch,
                          float damage);
    /// Starts a spawned copy towards hitPos: stores it and turns to face the planet centre.
    virtual void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings);

    /// Area damage at hitPos (see the file comment); true when terrain was removed. hitShield skips to
    /// the ball detonation; checkShield lets the first shield in the sphere take the whole hit.
    bool DamageArea(const glm::vec3& hitPos, float intensity, float range, bool shockwave, bool hitShield,
                    bool checkShield);
    /// True when layer is the shield layer.
    bool HitShield(std::int32_t layer) const;
    /// Damages every ball within _damageRange of detonatePos, this weapon's own object aside.
    void DetonateBall(const glm::vec3& detonatePos);
    /// Destroys this weapon's object (at the end of the frame).
    void Destroy();
    /// Returns this object to its pool (pooled projectiles use it instead of Destroy).
    void Unspawn();
    /// Destroys this weapon's object; the one subscribed to the planet reset.
    void RemoveObject();
    /// Sets every looping source's pitch to scale / _audioPitch.
    void ChangeAudioPitch(float scale);

    /// _damageRange, for the shields a weapon body runs into.
    float DamageRange() const override { return _damageRange; }
    /// _hpDamage, for the power sources a weapon body runs into.
    float HpDamage() const override { return _hpDamage; }

    /// True for weapons fired in place (hold to fire or gauss); they stay through planet resets.
    bool firedInPlace() const { return _holdToFire || _gauss; }

    /// Finds the pool handle. Derived classes that override it call it first.
    void awake() override;
    /// Subscribes to the planet reset (spawned weapons) and slow motion (looping sources).
    void onEnable() override;
    /// Undoes onEnable.
    void onDisable() override;

  protected:
    /// How one area blast treats the targets its sphere finds (see BlastTargets).
    struct AreaBlast {
        float brush = 0.0f;       ///< radius carved from the terrain and the gas giant, world units
        float shieldSize = 0.0f;  ///< size of the impact on a shield caught in the sphere
        bool gasDebris = false;   ///< the gas giant throws debris
        bool gasImpact = false;   ///< the gas giant paints impact marks
    };
    /// What BlastTargets did.
    struct BlastResult {
        bool absorbed = false;        ///< a shield took the whole blast (checkShield); nothing else was hit
        bool removedTerrain = false;  ///< terrain or gas was removed
    };
    /// The area damage shared by every blast: queries the bodies within range of hitPos; with
    /// checkShield the first shield among them takes the whole hit (an impact of size range) and
    /// nothing else is touched; otherwise each one is routed by layer: terrain and the gas giant are
    /// carved with the blast's brush (terrain with this weapon's debris and impact switches), shields
    /// take an impact, power sources 10 hit points, debris a push of intensity over range. The shell
    /// and the balls are left to the caller.
    BlastResult BlastTargets(const glm::vec3& hitPos, float intensity, float range, bool checkShield,
                             const AreaBlast& blast);
    /// Plays a one-shot clip through the game controller at a pitch near the slow-motion pitch.
    void PlaySound(const std::shared_ptr<const wb::AudioClip>& clip) const;

  private:
    wb::EventToken resetToken_ = 0;
    wb::EventToken slowMoToken_ = 0;
};
