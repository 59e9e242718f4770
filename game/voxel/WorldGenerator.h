// Turns a planet record into voxel terrain: lays out a grid of chunks centred on the origin, builds the
// temperature field that colours it, fills and meshes every chunk, and after each frame's updates
// re-meshes the chunks damage has marked (once each, however many hits they took). Also holds the
// protected box at the centre that damage may not touch, picks the debris template chunks throw, and fans
// the apocalypse out to every chunk.
#pragma once

#include "game/planet/PlanetInterfaces.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/render/Material.h"
#include "game/planet/PlanetObject.h"
#include "game/weapons/WeaponInterfaces.h"

class VoxelChunk;

namespace wb {
class Transform;
}

/// The temperature key -> cell index map. Keys always fill one box (the field's cells shifted by half its
/// size), so the lookup is arithmetic on that box rather than a hash.
class TemperatureMap {
  public:
    /// Forgets every key.
    void clear();
    /// Holds every key of a field of `cells` cells per axis (raw position minus half the cells).
    void assignBox(const glm::ivec3& cells);
    /// The index of key, or false (index left untouched) when the map does not hold it.
    bool tryGetValue(const glm::ivec3& key, int& index) const;
    /// Number of keys.
    std::size_t size() const;
    /// Cells per axis of the box the map holds ((0,0,0) when empty).
    const glm::ivec3& cells() const { return cells_; }

  private:
    glm::ivec3 cells_{0};
    glm::ivec3 half_{0};
};

/// The planet scene's voxel world generator component.
class WorldGenerator : public VoxelWorld {
  public:
    // WorldGeneratorUpdate (inherited): the after-update re-mesh pass runs only while it is set, by the
    // planet controller and by damage.
    /// Every chunk, in creation order (the gauss gun walks it). Entries read null once destroyed.
    static inline std::vector<wb::Ref<VoxelChunk>> _voxelChunks;
    /// The live chunks of _voxelChunks as the weapons' terrain targets, in the same order.
    static std::vector<TerrainTarget*> Terrain();

    // Designer data.
    glm::ivec3 _type1Chunks{1, 1, 1};  ///< chunk counts for voxelIndex 0 and 1
    glm::ivec3 _type2Chunks{1, 1, 1};  ///< chunk counts for voxelIndex 2 and 4
    glm::ivec3 _type3Chunks{1, 1, 1};  ///< chunk counts for voxelIndex 3
    wb::Ref<wb::Transform> _gridBox;   ///< visual of the protected grid box (may be empty)
    int _boundsSize = 16;              ///< chunk edge; must be 10
    wb::Template _debris;              ///< rock debris
    wb::Template _machineDebris;       ///< debris of the shielded machine world
    wb::Template _ghostDebris;         ///< debris of the planet without a shell

    // Built per planet.
    std::shared_ptr<wb::Material> _groundMaterial;  ///< surface material of every chunk
    TemperatureMap _temperatureDictionary;          ///< temperature key -> index into `_temperature`
    std::vector<float> _temperature;                ///< the temperature field, one value per cell
    std::vector<float> _temperaturePaint;           ///< same size as `_temperature`; zeroed with it
    // gridEnabled, gridSize (inherited): the protected grid box.
    int _voxelChunkCount = 0;        ///< chunks after the last build
    int _planetType = -1;            ///< voxelIndex of the planet last built
    glm::ivec3 _numChunks{0, 0, 0};  ///< chunk counts in use

    /// Sets the designer data the catalogue's shapes need: 10-unit chunks; 3x3x3 for the spheres (and the
    /// cube Earth, built on the Earth's grid), 5x4x5 for the flat disc and the torus, 3x4x3 for the three
    /// balls.
    void ApplyPlanetLayouts();

    void awake() override;
    void lateUpdate() override;

    /// Builds the terrain of a planet record (the planet controller zeroes the mass counters first).
    void CreatePlanet(const PlanetObject& planet) override;
    /// Lays out (or reuses) the chunk grid and the temperature field for a planet.
    void GenerateWorld(const PlanetObject& planet);
    /// Replaces the temperature arrays and map for the current layout and fills them; nothing when the planet
    /// has no core temperatures.
    void GenerateTemperatureArray(const PlanetObject& planet);
    /// Writes the planet's temperature values into the field (and the map when populateDictionary).
    void SetTemperature(const PlanetObject& planet, bool populateDictionary);
    /// A new chunk object "Chunk (x, y, z)" under the generator.
    VoxelChunk* CreateVoxelChunk(const glm::ivec3& coordinates);
    /// Centre of the chunk at grid coordinate coord, world units.
    glm::vec3 CentreFromCoord(const glm::ivec3& coord) const;
    /// Fills and meshes every chunk in list order.
    void UpdateAllChunks();
    /// Fills and meshes one chunk for the current planet type.
    void UpdateChunkMesh(VoxelChunk& chunk);
    /// The debris template for the current planet.
    const wb::Template& GetDebris() const;
    /// Every chunk throws its apocalypse debris.
    void VoxelApocalypse() override;
    /// Slider hooks: one extent of the protected box becomes twice the slider's value.
    void GridXUpdate(float slider);
    void GridYUpdate(float slider);
    void GridZUpdate(float slider);
    /// Switches the protected box (and its visual) on or off from `gridSize`.
    void GridAxisUpdate();

    /// Index into `_temperature` for a temperature key (0 when the map does not hold it).
    int TemperatureIndex(const glm::ivec3& key) const;
    /// The field's value at a temperature key; 0 while no field exists.
    float TemperatureAt(const glm::ivec3& key) const;
    /// The field's cell at a temperature key, or null while no field exists.
    float* TemperatureCell(const glm::ivec3& key);

    /// Chunks in list order that are still alive (skips destroyed entries).
    std::vector<VoxelChunk*> chunks() const;

  private:
    glm::ivec3 fieldCells() const;
};
