// The weapons room's interfaces: the services the weapons use but do not own (the physics sphere
// query, the terrain list), the targets a blast or a beam strikes (terrain, gas giant, shields, shield
// power sources, debris, the Earth shell, bouncing balls, voxel asteroids, the star), the HUD's open
// panel, the Shoot-mode player craft and the creatures whose shots are not counted. The room that owns
// a target derives its component from the matching interface here (or inherits the static's home), so
// the weapon code calls it directly; a target nobody implements is simply not found.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Object.h"

namespace wb {
class GameObject;
}

class TerrainTarget;

/// One collider a sphere query found.
struct OverlapHit {
    wb::GameObject* gameObject = nullptr;  ///< the collider's object (its layer picks the route)
    bool isTrigger = false;                ///< trigger volume (voxel chunks, the gas giant) or solid
};

/// Services the weapons use but do not own.
struct WeaponLinks {
    /// Every collider within radius of centre on the layer mask (bit i = layer i), in the order found.
    /// The physics layer fills this in; empty finds nothing.
    static inline std::function<std::vector<OverlapHit>(const glm::vec3& centre, float radius,
                                                        std::uint32_t mask)>
        overlapSphere;

    /// Runs the query, or finds nothing while no physics is installed.
    static std::vector<OverlapHit> OverlapSphere(const glm::vec3& centre, float radius, std::uint32_t mask) {
        return overlapSphere ? overlapSphere(centre, radius, mask) : std::vector<OverlapHit>{};
    }

    /// Every live piece of the planet's terrain, in the world's order (the gauss gun tunnels through all
    /// of them). The terrain fills this in when its first chunk is made; empty finds none.
    static inline std::function<std::vector<TerrainTarget*>()> terrain;

    /// The terrain pieces, or none while no terrain is installed.
    static std::vector<TerrainTarget*> Terrain() {
        return terrain ? terrain() : std::vector<TerrainTarget*>{};
    }
};

/// A piece of voxel terrain (the voxel chunk implements it).
class TerrainTarget {
  public:
    virtual ~TerrainTarget() = default;
    /// Digs (amplitude > 0, also heats), cools (amplitude < 0) or only marks (0) the samples within
    /// brushSize of pos; returns how many samples turned from solid to air.
    virtual float RemoveTerrainDensity(const glm::vec3& pos, float brushSize, float amplitude,
                                       bool spawnDebris, bool impact) = 0;
    /// RemoveTerrainDensity, true when it removed anything.
    virtual bool RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude, bool spawnDebris,
                               bool impact) = 0;
    /// The gauss gun's tunnel along the half-line from gaussPoint through pos, within maxDistance of pos.
    virtual bool RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance,
                                    float brushSize, float amplitude, bool spawnDebris, bool impact) = 0;
};

/// The gas giant's terrain (the gas giant component implements it).
class GasGiantTarget {
  public:
    virtual ~GasGiantTarget() = default;
    /// Removes gas within brushSize of pos; true when anything was removed.
    virtual bool RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude, bool spawnDebris,
                               bool impact) = 0;
};

/// A shield (the shield component implements it).
class ShieldTarget {
  public:
    virtual ~ShieldTarget() = default;
    /// An impact at pos of the given size (world units).
    virtual void ShieldImpact(const glm::vec3& pos, float size) = 0;
};

/// A weapon's damage figures, read by what a weapon body runs into without knowing weapons (the
/// shields and their power sources); the weapon base implements it.
class WeaponDamage {
  public:
    virtual ~WeaponDamage() = default;
    /// The weapon's damage radius, world units.
    virtual float DamageRange() const = 0;
    /// The weapon's hit-point damage.
    virtual float HpDamage() const = 0;
};

/// A shield power source (the power source component implements it).
class PowerSourceTarget {
  public:
    virtual ~PowerSourceTarget() = default;
    /// Takes hit-point damage.
    virtual void Damage(float amount) = 0;
};

/// A debris piece that damage pushes (the debris piece implements it).
class DebrisTarget {
  public:
    virtual ~DebrisTarget() = default;
    /// Pushes the piece away from hitPos.
    virtual void ApplyForce(const glm::vec3& hitPos, float intensity, float range, float amplitude) = 0;
};

/// The Earth surface shell's damage (the Earth component implements it beside PlanetShell).
class EarthShellTarget {
  public:
    virtual ~EarthShellTarget() = default;
    /// Starts a shockwave at pos growing at damageSpeed up to damageRange.
    virtual void NewShockwave(float damageSpeed, float damageRange, const glm::vec3& pos) = 0;
    /// Scorches and kills within range of pos.
    virtual void ApplyDamage(float intensity, float range, const glm::vec3& pos, bool holdToFire) = 0;
};

/// A bouncing ball that area damage wears down (the ball classes implement it).
class BallTarget {
  public:
    virtual ~BallTarget() = default;
    /// Damages the ball on ball (its own object) by damage.
    virtual void Damage(wb::GameObject& ball, float damage) = 0;
};

/// Marks the creatures (space worm, tentacles) whose shots are not counted as weapons fired.
class SummonedCreature {
  public:
    virtual ~SummonedCreature() = default;
};

/// Home of the HUD's open-panel index (the planet HUD inherits it, so `_panelIndex` is one value).
struct HudPanelIndex {
    /// Open panel; 0 = none. While not 0 the weapon controller does not fire.
    static inline std::int32_t _panelIndex = 0;
};

/// Home of the Shoot-mode craft (the player fighter inherits it, so `fighter` is one value).
struct PlayerFighterSlot {
    /// The live craft, or empty. The craft sets it itself when it is created.
    static inline wb::Ref<wb::GameObject> fighter;
};

/// A voxel asteroid's rock (the voxel asteroid component implements it).
class VoxelAsteroidTarget {
  public:
    virtual ~VoxelAsteroidTarget() = default;
    /// Chips the rock within brushSize of pos; layer is the striker's layer (beams pass 11).
    virtual void RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude,
                               std::int32_t layer) = 0;
    /// The gauss gun's tunnel along the half-line from gaussPoint through pos, within maxDistance of pos.
    virtual void RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance) = 0;
};

/// The planet-scene star (its component implements it).
class StarTarget {
  public:
    virtual ~StarTarget() = default;
    /// One beam hit: the star loses a frame's worth of health.
    virtual void RemoveHealth() = 0;
};

/// The gas giant's side of a gauss shot (the gas giant component implements it beside GasGiantTarget).
class GasGiantGaussTarget {
  public:
    virtual ~GasGiantGaussTarget() = default;
    /// Tunnels along the half-line from gaussPoint through pos within maxDistance of pos; true when done.
    virtual bool RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance,
                                    float brushSize, float amplitude, bool spawnDebris, bool impact) = 0;
};
