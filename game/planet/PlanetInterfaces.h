// The planet room's interfaces: what the planet controller drives but does not own (the surface shell,
// the voxel world, the gas giant, a world shield, the planet creator, the HUD's create panel, the
// bouncing balls, the physics box probe). The rooms that own those derive their
// components from the matching base here, so the controller calls them directly. Statics that belong
// to another room's class (the camera's zoom band, the weapon controller's celestial flag, the
// generator's re-mesh switch) live in small bases here that the owning class inherits, so
// `CameraController::ZoomValue` and `PlanetSceneZoom::ZoomValue` are one value.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "game/core/ProgressSink.h"
#include "game/planet/PlanetObject.h"

namespace wb {
class Material;
class Mesh;
}  // namespace wb

/// The surface shell over a voxel planet, with its population (the Earth component derives from it).
class PlanetShell : public wb::Component {
  public:
    /// Living population in millions.
    std::int32_t _population = 0;
    /// Population killed since the last reset, in millions.
    std::int32_t _killedPopulation = 0;

    /// Takes a planet's shell mesh (may be null) and surface material (may be null).
    virtual void SetChunk(std::shared_ptr<wb::Mesh> mesh, std::shared_ptr<wb::Material> material,
                          const PlanetObject& planet) = 0;
    /// Rebuilds the custom planet's shell keeping its painted colours.
    virtual void SetChunkCustomReset() = 0;
    /// True when the shell holds a mesh to keep (a custom-planet reset needs one).
    virtual bool HasShellMesh() const { return true; }
    /// Forgets the killed population.
    virtual void ResetKilledPopCount() = 0;
    /// Shows or hides the cloud layer.
    virtual void SetClouds(bool state) = 0;
    /// One frame of the population fading during the apocalypse.
    virtual void ApolcaypseEvent() = 0;
    /// One frame of the population dying off once nobody is left alive.
    virtual void WipePopulation() = 0;
    /// Index of the shell vertex nearest to a world position.
    virtual std::int32_t GetClosestPop(const glm::vec3& pos) = 0;
    /// Population value 0..1 of a shell vertex; 0 for an index out of range.
    virtual float GetPopValue(std::int32_t index) = 0;
};

/// The chunked voxel world builder (the world generator derives from it).
class VoxelWorld : public wb::Component {
  public:
    /// The after-update re-mesh pass runs only while this is set; the planet controller sets it.
    static inline bool WorldGeneratorUpdate = false;
    /// The protected grid box is in force (the secret-shape checks and the shell spare what is inside).
    bool gridEnabled = true;
    /// Full extents of the protected box, world units.
    glm::vec3 gridSize{2.0f, 2.0f, 2.0f};

    /// Builds the terrain of a planet record.
    virtual void CreatePlanet(const PlanetObject& planet) = 0;
    /// Every chunk throws its apocalypse debris.
    virtual void VoxelApocalypse() = 0;
};

/// The gas giant (its component derives from it).
class GasGiantBody : public wb::Component {
  public:
    /// Builds the gas giant at a size with its material (may be null).
    virtual void Spawn(int size, std::shared_ptr<wb::Material> material) = 0;
    /// Throws the gas giant's apocalypse debris.
    virtual void ApocalypseDebris() = 0;
    /// The planet was declared destroyed: the gas giant bursts (once until it is spawned again).
    virtual void Explode() {}
};

/// A world shield the planet controller switches (the shield component derives from it).
class WorldShield : public wb::Component {
  public:
    /// Raises the shield.
    virtual void ActivateShield() = 0;
    /// Lowers the shield.
    virtual void DeactivateShield() = 0;
    /// Takes the shield down for good.
    virtual void DisableShield() = 0;
};

/// The planet creator, on the shell's object (its component derives from it).
class PlanetCreatorLink : public wb::Component {
  public:
    /// The player switched the ring on.
    bool ringEnabled = false;
    /// Restores the creator's state for a newly set planet.
    virtual void ResetPlanet() = 0;
};

/// The HUD's create button and panel (the planet HUD derives from it).
class CreateUiLink : public wb::Component {
  public:
    /// true hides the create button and panel (every planet but the custom one); false shows them.
    virtual void ForceSetCreateUIState(bool state) = 0;
};

/// A bouncing ball, which the apocalypse removes (the ball classes implement it).
class ApocalypseBall {
  public:
    virtual ~ApocalypseBall() = default;
    /// Removes the ball the way its weapon base removes it.
    virtual void Destroy() = 0;
};

/// Home of the planet camera's zoom band scale (the camera controller inherits it).
struct PlanetSceneZoom {
    /// Scale of the zoom band; 1 whenever a planet is set.
    static inline float ZoomValue = 1.0f;
};

/// Home of the weapon controller's celestial-only flag (the weapon controller inherits it).
struct CelestialOnlyFlag {
    /// Only the celestial weapon has been used on the current planet.
    static inline bool _celestialOnly = true;
};

/// Counts non-trigger colliders on a layer mask inside an axis-aligned box (centre, half extents);
/// negative when it cannot look.
using BoxOverlapCount =
    std::function<int(const glm::vec3& centre, const glm::vec3& halfExtents, std::uint32_t mask)>;
