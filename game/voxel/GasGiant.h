// The gas giant: one voxel body of 31 x 31 x 31 density samples centred on its object, meshed with the
// shared chunk mesher, drawn at twice its natural size, with a temperature (blue) and a gas distortion
// (red) per sample in its vertex colours and, on the high graphics tier, a 32^3 volume texture of impact
// swirls ("ImpactTexture") that its material samples. Gas flows back: damaged samples regrow towards
// their starting density and every regrowing step shrinks the body a little, until at scale 0.7 regrowth
// stops and damage is permanent. The planet controller sees its mass follow its scale.
//
// Sections of GasGiant.cpp: set-up and spawn; filling; meshing and regrowth; the after-update pass;
// damage; the impact texture; rings, apocalypse debris and the explosion.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
// The seams the gas giant plugs into: the planet controller's body, the weapons' area and gauss targets.
#include "game/planet/PlanetInterfaces.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class Material;
class Mesh;
class MeshCollider;
class MeshRenderer;
class ParticleSystem;
class SphereCollider;
class Texture3D;
class Transform;
}  // namespace wb

/// The planet scene's gas giant component (see the file comment).
class GasGiant : public GasGiantBody, public GasGiantTarget, public GasGiantGaussTarget {
  public:
    /// Samples per axis.
    static constexpr int kSamples = 31;
    /// Samples in the body.
    static constexpr int kSampleCount = kSamples * kSamples * kSamples;
    /// Texels per axis of the impact texture.
    static constexpr int kTextureSize = 32;
    /// Texels of the impact texture.
    static constexpr int kTexelCount = kTextureSize * kTextureSize * kTextureSize;
    /// Physics layer of the gas giant.
    static constexpr int kLayer = 26;

    // ---- Designer data ----
    std::shared_ptr<wb::Material> _fallbackMaterial;  ///< kept for the designer; not read
    wb::Ref<wb::ParticleSystem> _gasImpactSmall;      ///< puff for brushes below 2
    wb::Ref<wb::ParticleSystem> _gasImpactMedium;     ///< puff for brushes from 2 to below 5
    wb::Ref<wb::ParticleSystem> _gasImpactLarge;      ///< puff for brushes of 5 or more
    std::vector<wb::Ref<wb::ParticleSystem>> _rings;  ///< the particle rings
    wb::Template _debris;                             ///< debris piece of the apocalypse
    std::vector<glm::vec3> _debrisSpawnPos;           ///< candidate apocalypse debris positions, world
    std::uint32_t _gasGiantLayer = 1u << kLayer;      ///< mask of the debris position test
    wb::Ref<wb::Transform> _hitPoint;                 ///< moved to each impact, facing the origin
    wb::Template _explosion;                          ///< the glowing cloud left when the body bursts
    wb::Ref<wb::GameObject> _ringObject;              ///< the ring of ringed giants (hidden when it bursts)
    std::vector<wb::Ref<wb::GameObject>> _bodyParts;  ///< drawn with the body (its haze), hidden with it

    // ---- State (the game's names) ----
    glm::ivec3 _coord{0};                        ///< not read
    std::shared_ptr<wb::Mesh> _mesh;             ///< the body's mesh (16-bit indices while they fit)
    std::shared_ptr<wb::Material> _material;     ///< set by SetAppearance
    bool _chunkActive = false;                   ///< set when filled
    bool _chunkDamaged = false;                  ///< the body must be re-meshed and regrown
    wb::Ref<wb::MeshRenderer> _meshRenderer;     ///< draws `_mesh`
    wb::Ref<wb::MeshCollider> _meshCollider;     ///< the solid surface rays and projectiles strike
    wb::Ref<wb::SphereCollider> _triggerSphere;  ///< what damage queries find
    glm::vec3 _chunkPos{0.0f};                   ///< local position of sample (0, 0, 0)
    std::vector<glm::vec4> _vertColour;          ///< per vertex: red = distortion, blue = temperature
    std::vector<glm::vec3> _vertices;            ///< mesh vertices, object units
    std::vector<glm::vec3> _normals;             ///< one per vertex, the mesher's gradient normals
    std::vector<std::uint32_t> _triangles;       ///< three vertex indices per triangle
    std::array<float, 8> _cube{};                ///< densities of the last cube marched
    std::vector<float> _temperature;             ///< per sample, the blue vertex channel
    std::vector<float> _gasDistortion;           ///< per sample, the red vertex channel
    std::vector<float> _density;                 ///< current densities, index x*961 + y*31 + z
    std::vector<float> _defaultDensity;          ///< densities after filling; regrowth target
    std::vector<std::uint8_t> _voxelAlive;       ///< set at fill; dead samples are never meshed or damaged
    float _terrainSurface = 0.5f;                ///< iso level
    int _vertsCount = 0;                         ///< vertices of the last build
    int _cubeCorners = 8;                        ///< corners per cube
    int _size = 30;                              ///< grid edge
    float _sphereScale = 14.5f;                  ///< radius term of the sphere
    float _mass = 0.0f;                          ///< solid samples x scale at fill, less damage since
    float _deltaTime = 0.0f;                     ///< frame time of the last regrowth step
    float _textureTime = 0.0f;                   ///< game seconds the impact texture keeps easing
    bool waitFrame = false;                      ///< alternates: damage re-meshes every second frame
    bool stopRegen = false;                      ///< regrowth has stopped (the planet is small)
    bool firstSpawn = true;                      ///< the one-time set-up of Spawn has not run
    bool forceUpdate = false;                    ///< re-mesh on the next pass regardless of alternation
    std::shared_ptr<wb::Texture3D> texture;      ///< the impact texture (high tier with a device)
    std::vector<glm::vec4> coloursArray;         ///< target colours of the impact texture
    std::vector<glm::vec4> coloursArray2;        ///< shown colours, eased towards coloursArray
    float textureUpdate = 0.0f;                  ///< decreased by each texture update
    float _currentTemp = 0.0f;                   ///< not read

    // ---- The planet controller's side ----
    /// Builds (first time) and refills the body at a size (30) with its material.
    void Spawn(int size, std::shared_ptr<wb::Material> material) override;
    /// Throws burning debris at every designer position the gas still reaches.
    void ApocalypseDebris() override;
    /// The planet was declared dead: the body bursts into a glowing cloud once (until the next Spawn).
    void Explode() override;

    // ---- Damage, called by weapons ----
    /// Area damage at a world position; true when any sample was touched. The last two are unused.
    bool RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude, bool spawnDebris,
                       bool impact) override;
    /// The gauss gun's line from gaussPoint through pos; always true. The last four are unused.
    bool RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance,
                            float brushSize, float amplitude, bool spawnDebris, bool impact) override;
    /// Density at centre-relative integer coordinates, each -15..15; air (10) outside the grid.
    float SampleTerrainOffset(int x, int y, int z) const;

    /// The renderer takes a material.
    void SetAppearance(std::shared_ptr<wb::Material> material);
    /// Ring particle emission 66 x amount per second; 0 or less stops the rings.
    void UpdateRing(float amount);

    /// Re-meshes (and regrows) after the frame's updates while damage is pending.
    void lateUpdate() override;

    /// Meshes the body and takes one regrowth step (unless regrowth has stopped).
    void CreateMeshData();
    /// Paints an impact swirl into the texture's target colours around p (texel units).
    void Damage3DTexture(const glm::vec3& p, float range);
    /// Eases the shown colours one step and uploads them.
    void UpdateTexture();

    /// Mesh builds so far.
    int buildCount() const { return buildCount_; }
    /// Impact texture uploads so far.
    int textureUploads() const { return textureUploads_; }
    /// Times the body has burst since it was built.
    int explosions() const { return explosions_; }
    /// True when the high graphics tier is on (the impact texture is used).
    static bool HighTier();

  private:
    void FirstSpawn();
    void PopulateChunk(const glm::vec3& chunkPos);
    void PopulateTerrain();
    void ClearMeshData();
    void BuildMesh();
    void Create3DTexture();
    void PlayPuff(const glm::vec3& pos, float brushSize);
    void SetDistortion(int x, int y, int z, float value);
    void ShowBody(bool on);

    int buildCount_ = 0;
    int textureUploads_ = 0;
    int explosions_ = 0;
    bool exploded_ = false;
    wb::Ref<wb::GameObject> _cloud;
};
