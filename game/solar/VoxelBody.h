// The destructible interior of a rocky, gaseous, debris or asteroid body: an 11 × 11 × 11 density grid
// around the body's centre, filled with a ball, meshed by the shared marching-cubes mesher (the one the
// chunks and the gas giant use, with its welding) and carved when the body is hit, heated or touched.
// The mesh is both what is drawn and the body's collider, so contacts follow the craters. The body's
// surface shell glows around each crater. Once fewer than 30 % of the solid samples of the first build
// remain, the body is destroyed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/solar/SolarInterfaces.h"
#include "game/voxel/ChunkMesher.h"

namespace wb {
class AudioClip;
class Mesh;
class MeshCollider;
class MeshRenderer;
class ParticleSystem;
}  // namespace wb

class Body;

/// Beside Body on every ordinary body.
class VoxelBody : public BodyTerrain {
  public:
    static constexpr int kSamples = 11;  ///< grid points per axis

    wb::Template _impactParticlesTemplate;              ///< the impact effect; a copy is made as a child
    wb::Ref<wb::ParticleSystem> _impactParticles;       ///< played at each crater another object makes
    wb::Ref<wb::MeshRenderer> _shell;                   ///< the surface shell (its own mesh copy)
    std::shared_ptr<const wb::AudioClip> _impactSound;  ///< played with each crater another object makes
    std::shared_ptr<wb::Mesh> _mesh;                    ///< the interior mesh
    wb::Ref<Body> _body;                                ///< owner
    wb::Ref<wb::MeshRenderer> _meshRenderer;            ///< draws the interior
    wb::Ref<wb::MeshCollider> _meshCollider;            ///< the interior's collider (found at creation)
    glm::vec3 _chunkPos{5.0f};                          ///< centre of the grid in grid units
    std::vector<glm::vec3> _shellVerts;                 ///< shell vertices (local); the shell mesh's colours
                                                        ///< carry the crater glow in red
    /// Densities, [x][y][z] (stored x-major, as the mesher reads them); above 0.5 is empty.
    float _terrainMap[kSamples][kSamples][kSamples] = {};
    float _terrainSurface = 0.5f;  ///< iso level
    int _size = 10;                ///< cubes per axis
    int _defaultMass = 0;          ///< solid samples at the first build
    int _currentMass = 0;          ///< solid samples now

    /// Carves a crater at a world position (radius in grid units, lerp strength), glows the shell,
    /// and re-meshes when a sample changed (destroying the body below 30 % of its first mass).
    void RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude,
                       wb::GameObject* cause) override;
    /// Refills the ball and re-meshes.
    void PopulateChunk();

    void awake() override;

    /// The points the collider's hull is made of: in each of 26 directions round the centre, the mesh
    /// vertex farthest out (so a side bitten away pulls the hull in), at most 26 points.
    static void HullPoints(const std::vector<glm::vec3>& vertices, std::vector<glm::vec3>& out);

  private:
    void Fill();
    // Marches the grid into the shared mesher (the mesh is untouched until Build copies it in).
    void March();
    void Mesh();
    void Build();
    float appliedTemperature_ = 0.0f;
    // Glows the shell around a crater, in the shell mesh's colours.
    void GlowShell(const glm::vec3& h, float reach);
    struct ShellAxes;
    std::shared_ptr<const ShellAxes> shellAxes_;
    static std::shared_ptr<const ShellAxes> sharedShellAxes(
        const std::vector<glm::vec3>& vertices);  // the shell's vertices by axis, for the glow
    std::vector<glm::vec3> hull_;
    // The last build as the mesher recorded it, and the samples carved since (bit z of [x * 11 + y]): a
    // crater re-meshes only the cubes around it.
    ChunkMesher<kSamples>::Record record_;
    std::array<std::uint32_t, kSamples * kSamples> carved_{};
    std::vector<std::uint32_t> hullTriangles_;
};
