// The surface shell over a voxel planet: a designer mesh whose vertex colours carry the state of the
// ground (red scorch, green population density, blue destruction, alpha terrain level), the damage that
// weapons do to it (an area, a spreading shockwave, the gauss line), and the population it holds.
//
// Sections of Earth.cpp: creation and frame; setting the mesh; damage passes; shockwaves; population;
// queries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/core/Object.h"
#include "game/planet/PlanetInterfaces.h"
#include "game/weapons/WeaponInterfaces.h"

namespace wb {
class Material;
class Mesh;
class MeshRenderer;
}  // namespace wb
class Clouds;

/// The Earth surface shell component (on the shell object, beside its MeshRenderer).
class Earth : public PlanetShell, public EarthShellTarget {
  public:
    /// One spreading ring of damage.
    struct Shockwave {
        glm::vec3 _damagePos{0.0f};  ///< centre, world units
        float _damageRange = 0.0f;   ///< current radius, world units
        float _damageSpeed = 0.0f;   ///< growth of the radius per game second; it slows by 0.5 per second
    };

    // Designer data and working state, in the designer's order.
    /// Source of the protected grid box (may be empty: nothing is protected).
    wb::Ref<VoxelWorld> worldGenerator;
    /// The shell's renderer (found at creation).
    wb::Ref<wb::MeshRenderer> _rend;
    /// The shell's mesh holder; the engine's renderer holds the mesh, so this is the same component.
    wb::Ref<wb::MeshRenderer> _meshFilter;
    /// Vertex positions in the shell's own space.
    std::vector<glm::vec3> _verts;
    /// Vertex positions in world space, taken when the mesh was set.
    std::vector<glm::vec3> _vertsWorldPos;
    /// Working copy of the vertex colours (r scorch, g population, b destruction, a terrain level).
    std::vector<glm::vec4> _vertColours;
    /// Number of vertices.
    std::int32_t _vertsLength = 0;
    /// The cloud layer (may be empty).
    wb::Ref<Clouds> clouds;
    /// Kept from the designer data; nothing reads it.
    float _impactAmount = -0.02f;
    /// Running shockwaves, in the order they started.
    std::vector<Shockwave> _shockwaves;
    /// Number of running shockwaves.
    std::int32_t _shockwaveCount = 0;
    /// Destruction measure (sum of every vertex's destruction, each counted up to 1); while it is at
    /// least `_vertsLength`, new damage and shockwaves are refused.
    float _deadVerts = 0.0f;
    /// The cloud layer is on.
    bool _cloudState = false;

    /// Finds the renderer and takes whatever mesh it already holds.
    void awake() override;
    /// Advances the running shockwaves by one frame.
    void update() override;

    // --- Damage ---
    /// Area damage of radius damageRange at impactPos (world); damageAmount and updateVerts are ignored.
    void ApplyDamage(float damageAmount, float damageRange, const glm::vec3& impactPos,
                     bool updateVerts) override;
    /// Starts a ring of damage at impactPos whose radius starts at damageRange + 0.5 and grows at
    /// damageSpeed.
    void NewShockwave(float damageSpeed, float damageRange, const glm::vec3& impactPos) override;
    /// Damage along the half-line from gaussPoint through impactPos, within maxDistance of impactPos.
    void ApplyDamageGauss(const glm::vec3& impactPos, const glm::vec3& gaussPoint, float maxDistance);
    /// One shockwave pass over the shell (every running shockwave once), then the population recount.
    void ApplyShockwave();

    // --- Planet controller ---
    /// One frame of the population fading during the apocalypse (a full vertex empties in 5 s).
    void ApolcaypseEvent() override;
    /// Every vertex loses its population; it all goes to the killed count.
    void WipePopulation() override;
    /// Takes a new shell mesh (null empties the shell) and material (null keeps the current one).
    void SetChunk(std::shared_ptr<wb::Mesh> mesh, std::shared_ptr<wb::Material> material,
                  const PlanetObject& planet) override;
    /// Heals the current shell (scorch and destruction cleared), keeping population and terrain.
    void SetChunkCustomReset() override;
    /// True when the shell holds a mesh.
    bool HasShellMesh() const override { return static_cast<bool>(_mesh); }
    /// Takes a mesh's vertices and colours as the shell's (null empties the shell).
    void GetMesh(std::shared_ptr<wb::Mesh> mesh);
    /// Switches the cloud layer; switching it on clears its holes and sets "_CloudEdge" to 0.9.
    void SetClouds(bool state) override;

    // --- Queries and accessors ---
    /// Index of the vertex nearest to pos (world); the first of equally near ones; 0 below two vertices.
    std::int32_t GetClosestPop(const glm::vec3& pos) override;
    /// Green (population 0..1) of a vertex; 0 for an index out of range.
    float GetPopValue(std::int32_t index) override;
    /// Living population in millions.
    std::int32_t GetPopCount() const { return _population; }
    /// Population killed since the last reset, in millions.
    std::int32_t GetKilledPopCount() const { return _killedPopulation; }
    /// Forgets the killed population.
    void ResetKilledPopCount() override { _killedPopulation = 0; }
    /// Overwrites the living population (millions).
    void SetPopCount(std::int32_t population) { _population = population; }
    /// The population becomes tempPop; the killed count grows by what was lost.
    void UpdatePopulation(std::int32_t tempPop);
    /// True when the protected grid box is in force and 1.2 * pos lies strictly inside it.
    bool CheckGridPos(const glm::vec3& pos) const;
    /// Number of destroyed vertices (destruction 1 or more); the destruction probe reads it.
    std::int32_t DestroyedVertexCount() const;
    /// The shell's mesh (null when it has none).
    const std::shared_ptr<wb::Mesh>& mesh() const { return _mesh; }

  private:
    // Scorches, kills and destroys one vertex at distance d from an impact of radius R.
    void UpdateVerts(std::int32_t index, float distance, float range);
    // People living at a vertex, in millions.
    static std::int32_t VertexPopulation(const glm::vec4& colour);
    // True when the planet has lost enough voxel mass that every visited vertex dies.
    static bool MassCollapsed();
    // Writes the working colours to the mesh.
    void WriteColours();
    // Sum of every vertex's population, in millions.
    std::int32_t SumPopulation() const;
    Clouds* ActiveClouds() const;
    // Vertices every per-vertex array has.
    std::int32_t SafeVertexCount() const;

    std::shared_ptr<wb::Mesh> _mesh;
};
