// The voxel asteroid: a destructible rock. A small 11^3 density grid, meshed by the shared marching-cubes
// mesher, wrapped in a thin shell whose vertex colours carry burn marks. It flies at the tapped point
// with growing speed; every contact chips the rock (emptying the grid around the contact and burning the
// shell) and, when it strikes the planet, also carves the planet. Beams and the gauss gun carve it on its
// way, the black hole pushes it, and when too little of it is left it vanishes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Color.h"
#include "engine/core/Object.h"
#include "game/voxel/ChunkMesher.h"
#include "game/weapons/WeaponBase.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class AudioClip;
class Material;
class Mesh;
class MeshCollider;
class MeshRenderer;
class ParticleSystem;
class Rigidbody;
struct Collision;
}  // namespace wb

/// The voxel asteroid (spawned copy on the voxel-asteroid layer).
class VoxelAsteroid : public WeaponBase, public VoxelAsteroidTarget {
  public:
    /// Samples per axis of the rock's grid.
    static constexpr int kSamples = 11;
    /// Samples in the grid.
    static constexpr int kSampleCount = kSamples * kSamples * kSamples;

    // Designer data and state, in the game's order.
    wb::Ref<wb::ParticleSystem> _particles;             ///< impact dust, moved to each planet impact
    wb::Ref<wb::MeshRenderer> _shell;                   ///< the outer shell; its vertex colours carry burns
    std::shared_ptr<wb::Material> _earthMat;            ///< shell material on gas-giant planets
    std::shared_ptr<const wb::AudioClip> _impactSound;  ///< played when the rock is chipped
    glm::vec3 _coord{0.0f};                             ///< the rock's position, refreshed each frame
    bool _chunkActive = false;                          ///< kept for the designer; not read
    bool _chunkDamaged = false;                         ///< cleared after each mesh build
    bool _updateChunk = false;                          ///< kept for the designer; not read
    wb::Ref<wb::MeshRenderer> _meshRenderer;            ///< draws the rock (and holds its mesh)
    wb::Ref<wb::MeshRenderer> _meshFilter;              ///< the mesh holder (the renderer here)
    wb::Ref<wb::MeshCollider> _meshCollider;            ///< collides the rock
    glm::vec3 _chunkPos{5.0f, 5.0f, 5.0f};              ///< centre of the rock's ball in grid coordinates
    std::vector<glm::vec3> _shellVerts;                 ///< the shell's vertices, rock space
    std::vector<glm::vec4> _shellColours;               ///< the shell's colours; red = burn
    std::shared_ptr<wb::Mesh> _mesh;                    ///< the rock mesh (32-bit indices)
    std::vector<glm::vec4> _vertColour;                 ///< mesh-building buffers
    std::vector<glm::vec3> _vertices;                   ///< mesh-building buffers
    std::vector<glm::vec3> _normals;                    ///< mesh-building buffers
    std::vector<std::uint32_t> _triangles;              ///< mesh-building buffers
    glm::vec3 _velocity{0.0f};                          ///< the rock's driven velocity
    wb::Ref<wb::Rigidbody> _rb;                         ///< found at spawn
    std::array<float, 8> _cube{};                       ///< corner values of the last cell
    std::vector<float> _terrainMap;                     ///< density, index x*121 + y*11 + z; above 0.5 is air
    float _terrainSurface = 0.5f;                       ///< iso level
    std::int32_t _vertsCount = 0;                       ///< vertices of the last build
    std::int32_t _cubeCorners = 8;                      ///< corners per cell
    std::int32_t _size = 10;                            ///< cells per axis
    bool _destroy = false;                              ///< finished: counts down _wait
    bool _collision = false;                            ///< cleared after every frame; nothing sets it
    float _wait = 8.0f;                                 ///< seconds between _destroy and removal

    /// Farther than this from the planet centre the rock is finished, units.
    static constexpr float kLeaveDistance = 250.0f;

    /// Aims at hitPos, refuses a launch onto another rock, fills and meshes the grid and starts flying.
    void OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) override;
    /// Chips the rock at a world point; layer is the striker's (the planet's layers also carve it).
    void RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude, std::int32_t layer) override;
    /// The gauss gun's tunnel through the rock.
    void RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance) override;
    /// Pushes the rock away from forcePos.
    void ApplyForce(const glm::vec3& forcePos);
    /// Carves the planet where the rock struck it.
    void DamagePlanet(const glm::vec3& hitPos);

    /// Fills the grid with a solid ball of radius 5 around _chunkPos.
    void FillGrid();
    /// Meshes the grid; with 10 vertices or fewer the rock vanishes and is finished.
    void CreateMeshData();

    /// Acceleration, the leave test and the countdown once finished.
    void update() override;
    /// Clears _collision.
    void lateUpdate() override;
    /// Every contact chips the rock.
    void onCollisionEnter(const wb::Collision& c) override;

    /// Grid samples still solid (below the iso level).
    int SolidCount() const;
    /// SolidCount when the rock first struck the planet; -1 until then.
    int _solidAtImpact = -1;

    /// The live rock most recently spawned, or empty (reports and tests).
    static inline wb::Ref<VoxelAsteroid> Latest;

  private:
    void Nudge(const glm::vec3& pos);
    void ChippedShell();
    ChunkMesher<kSamples>& mesher();
};
