// The destructible interior of a rocky, gaseous, debris or asteroid body: an 11 × 11 × 11 density grid
// around the body's centre, filled with a ball, meshed with the shared marching-cubes tables and
// carved when the body is hit, heated or touched. The body's surface shell glows around each crater.
// Once fewer than 30 % of the solid samples of the first build remain, the body is destroyed.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "game/solar/SolarInterfaces.h"

namespace wb {
class AudioClip;
class Mesh;
class MeshRenderer;
class ParticleSystem;
}  // namespace wb

class Body;

/// Beside Body on every ordinary body.
class VoxelBody : public BodyTerrain {
  public:
    static constexpr int kSamples = 11;  ///< grid points per axis

    wb::Ref<wb::ParticleSystem> _impactParticles;       ///< played at each crater another object makes
    wb::Ref<wb::MeshRenderer> _shell;                   ///< the surface shell (its own mesh copy)
    std::shared_ptr<const wb::AudioClip> _impactSound;  ///< played with each crater another object makes
    std::shared_ptr<wb::Mesh> _mesh;                    ///< the interior mesh
    wb::Ref<Body> _body;                                ///< owner
    wb::Ref<wb::MeshRenderer> _meshRenderer;            ///< draws the interior
    glm::vec3 _chunkPos{5.0f};                          ///< centre of the grid in grid units
    std::vector<glm::vec3> _shellVerts;                 ///< shell vertices (local)
    std::vector<glm::vec4> _shellColours;               ///< shell vertex colours; red = crater glow
    std::vector<glm::vec3> _vertices;                   ///< mesh build buffers
    std::vector<std::uint32_t> _triangles;
    std::vector<glm::vec4> _vertColour;
    float _terrainMap[kSamples][kSamples][kSamples] = {};  ///< densities, [x][y][z]; above 0.5 is empty
    float _terrainSurface = 0.5f;                          ///< iso level
    int _size = 10;                                        ///< cubes per axis
    int _defaultMass = 0;                                  ///< solid samples at the first build
    int _currentMass = 0;                                  ///< solid samples now

    /// Carves a crater at a world position (radius in grid units, lerp strength), glows the shell,
    /// and re-meshes when a sample changed (destroying the body below 30 % of its first mass).
    void RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude,
                       wb::GameObject* cause) override;
    /// Refills the ball and re-meshes.
    void PopulateChunk();

    void awake() override;

  private:
    void Fill();
    void Mesh();
    void Build();
    void CreateTriangle(int x, int y, int z, int edge, const float cube[8]);
    float appliedTemperature_ = 0.0f;
    struct KeyHash {
        std::size_t operator()(const glm::vec3& v) const;
    };
    std::unordered_map<glm::vec3, std::uint32_t, KeyHash> _verticesDictionary;
};
