// One 10-unit cube of a voxel planet: 11 x 11 x 11 density samples (low is rock, high is air, 0.5 is the
// surface), the marching-cubes mesh built from them with temperature and impact glow in its vertex
// colours, the colliders damage queries and the secret-shape checks find, and the damage operations
// weapons call. Sections of VoxelChunk.cpp: set-up, filling (the six planet shapes), meshing, impact glow,
// damage, debris.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class MeshRenderer;
}

class WorldGenerator;

/// The physics side of a chunk: a trigger box that damage queries find and a collider shaped like the
/// chunk's mesh. The physics layer provides it through `VoxelChunk::makeColliders`.
class ChunkColliders {
  public:
    virtual ~ChunkColliders() = default;
    /// Places the trigger box (edge `size`, world units) at `centre`.
    virtual void setTriggerBox(const glm::vec3& centre, float size) = 0;
    /// Replaces the mesh collider's triangles (positions in the chunk's frame, three indices a triangle).
    virtual void setMesh(const std::vector<glm::vec3>& vertices,
                         const std::vector<std::uint32_t>& indices) = 0;
};

/// A voxel chunk component; created by the world generator on its own object (see WorldGenerator).
class VoxelChunk : public wb::Component, public TerrainTarget {
  public:
    /// Samples per axis (edge of 10 units plus one).
    static constexpr int kSamples = 11;
    /// Samples in a chunk.
    static constexpr int kSampleCount = kSamples * kSamples * kSamples;
    /// Impact-glow slots per chunk.
    static constexpr int kImpactSlots = 25;
    /// Physics layer of chunks (the body layer).
    static constexpr int kLayer = 10;

    /// Adds the chunk's colliders to its object; set by the physics layer. Empty: no colliders.
    static inline std::function<std::unique_ptr<ChunkColliders>(wb::GameObject&)> makeColliders;

    /// Makes the chunk; the first one points WeaponLinks::terrain at the world generator's chunk list.
    VoxelChunk();
    ~VoxelChunk() override;

    // ---- Set-up, called by the world generator ----
    /// Allocates every per-chunk array, adds mesh, renderer and colliders, sets the body layer. `size` must
    /// be 10 (logged and treated as 10 otherwise).
    void Spawn(int size, WorldGenerator* worldGenerator);
    /// Sets the surface material of the renderer.
    void SetAppearance(std::shared_ptr<wb::Material> material);
    /// Fills the densities from the shape `planetType` (0 sphere .. 5 cube) around the origin with the
    /// chunk's centre at `chunkPos`, adds the solid samples to the planet's mass and meshes.
    void PopulateChunk(const glm::vec3& chunkPos, int planetType);
    /// Rebuilds mesh, colours and collider from the densities; does nothing while the chunk is inactive.
    void CreateMeshData();
    /// Throws up to eight burning pieces, one per octant with more than 10 solid samples.
    void ApocalypseDebris();

    // ---- Damage, called by weapons ----
    /// Digs (amplitude > 0, also heats), cools (amplitude < 0) or only marks (0) the samples within brushSize
    /// of pos; returns how many samples this call turned from solid to air.
    float RemoveTerrainDensity(const glm::vec3& pos, float brushSize, float amplitude, bool spawnDebris,
                               bool impact) override;
    /// RemoveTerrainDensity, true when it removed anything.
    bool RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude, bool spawnDebris,
                       bool impact) override;
    /// Cuts a tunnel one sample thin along the half-line from gaussPoint through pos, within maxDistance of
    /// pos; the last four arguments are accepted and unused. Always true.
    bool RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance,
                            float brushSize, float amplitude, bool spawnDebris, bool impact) override;
    /// True when pos lies strictly inside the generator's protected grid box (and the box is on).
    bool CheckGridPos(const glm::vec3& pos) const;
    /// Stores an impact glow at pos (radius brushSize, strength amplitude) in one of the 25 slots.
    void Impact(const glm::vec3& pos, float brushSize, float amplitude);
    /// Recolours every vertex from its temperature and the glow slots and hands the colours to the mesh.
    void PaintImpacts();

    /// One step of the glow fade, after the frame's updates: paused while the chunk is marked for
    /// re-meshing. The generator runs it for every chunk just before its re-mesh pass.
    void FadeImpacts();

    // ---- State (fields keep the game's names) ----
    std::array<glm::vec3, kImpactSlots> _impactPos{};   ///< positions of the glow slots
    std::array<float, kImpactSlots> _impactAmount{};    ///< glow strength per slot (0 = none)
    std::array<float, kImpactSlots> _impactDistance{};  ///< glow radius per slot
    glm::ivec3 _coord{0};                               ///< grid coordinate
    std::shared_ptr<wb::Mesh> _mesh;                    ///< the chunk's mesh (16-bit indices)
    std::shared_ptr<wb::Material> _material;            ///< surface material
    wb::Ref<WorldGenerator> _worldGenerator;            ///< owner: temperature field, grid box, debris
    bool _chunkActive = false;   ///< takes part in meshing; false after a build when `_mass` <= 0
    bool _chunkDamaged = false;  ///< cleared by every build
    bool _updateChunk = false;   ///< must be re-meshed by the generator after this frame's updates
    float _mass = 0.0f;          ///< solid samples when last filled
    wb::Ref<wb::MeshRenderer> _meshRenderer;        ///< draws `_mesh`
    std::unique_ptr<ChunkColliders> _meshCollider;  ///< trigger box and mesh collider (null without physics)
    glm::vec3 _chunkPos{0.0f};                      ///< centre of the chunk, world units
    glm::vec3 _chunkCentre{0.0f};           ///< minimum corner of the chunk (sample 0,0,0), world units
    std::vector<glm::vec4> _vertColour;     ///< per vertex: red = glow, green = 0, blue = temperature
    std::vector<glm::vec3> _vertices;       ///< mesh vertices, world units
    std::vector<glm::vec3> _normals;        ///< the mesher's normals, one per vertex (the density gradient)
    std::vector<std::uint32_t> _triangles;  ///< three vertex indices per triangle
    std::array<float, 8> _cube{};           ///< densities of the cube being marched
    std::vector<float> _density;            ///< the 1331 density samples, index x*121 + y*11 + z
    std::vector<std::uint8_t> _voxelAlive;  ///< set at fill time; dead samples are never damaged or meshed
    float _terrainSurface = 0.5f;           ///< iso level
    int _vertsCount = 0;                    ///< vertices created since the last clear
    int _cubeCorners = 8;                   ///< corners per cube
    int _size = 0;                          ///< chunk edge
    float _sphereScale = 14.5f;             ///< radius term of the sphere shapes
    float _wait = 0.0f;                     ///< countdown of the glow fade, game seconds
    float _temp = 0.0f;                     ///< net change this chunk made to the temperature field

    /// Number of mesh builds so far (lets tests and profiling check the once-a-frame rule).
    int buildCount() const { return buildCount_; }
    /// Debris pieces this chunk has created so far.
    int debrisSpawned() const { return debrisSpawned_; }
    /// Temperature colour stored for each vertex at creation (blue before painting).
    const std::vector<float>& vertexTemperatures() const { return _vertTemperature; }

  private:
    // Filling: each writes the density of one sample.
    void PopulateTerrain(int planetType);
    void PopulateDefault(int index, const glm::vec3& local, const glm::vec3& world, const glm::vec3& centre);
    void PopulateHollow(int index, const glm::vec3& local, const glm::vec3& world, const glm::vec3& centre);
    void PopulateFlatEarth(int index, const glm::vec3& local, const glm::vec3& world,
                           const glm::vec3& centre);
    void PopulateSnowman(int index, const glm::vec3& local, const glm::vec3& world, const glm::vec3& centre);
    void PopulateDonutEarth(int index, const glm::vec3& local, const glm::vec3& world,
                            const glm::vec3& centre);
    void PopulateCubeEarth(int index, const glm::vec3& local, const glm::vec3& world,
                           const glm::vec3& centre);

    // Meshing.
    void ClearMeshData();
    // Marches the chunk with the shared mesher (ChunkMesher) and reads each new vertex's temperature.
    void MarchChunk(const WorldGenerator* gen);
    void SampleTerrain(int x, int y, int z);
    static int GetCubeConfiguration(const std::array<float, 8>& cube);
    void BuildMesh();

    // Debris.
    void SpawnDebris(int amount, const glm::vec3& pos, const glm::vec3& massCentre, float averageTemp,
                     float range);
    void DebrisPoints(int index, int octant, const glm::ivec3& pos);
    bool PlaceDebris(const glm::vec3& position, float temperature, int scale, float force,
                     const glm::vec3& explosionPos, float radius);

    // Temperature key of a local position: shares a cell between the last cube of a chunk and the first of
    // the next, so colours match across seams.
    glm::ivec3 TemperatureKey(const glm::ivec3& local) const;

    std::vector<float> _vertTemperature;  // blue of each vertex, kept for repainting

    // Per-octant sums of an apocalypse.
    std::vector<glm::vec3> spawnPos;
    std::vector<int> spawnPoints;
    std::vector<float> temperature;

    int buildCount_ = 0;
    int debrisSpawned_ = 0;
};
