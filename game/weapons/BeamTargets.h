// What the beam weapons strike beyond the weapon base's targets: the voxel asteroid (carved by the beams'
// ticks and tunnelled by the gauss gun), the planet-scene star (worn down by beam ticks) and the gas
// giant's gauss tunnel. The subsystems that own these derive their components from the interfaces here,
// so a beam finds them on the object it hit; until they exist nothing is found and nothing is faked.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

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
