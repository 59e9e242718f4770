/*
 * Holds the state of the planet's surface in vertex colours, lets weapons burn it and keeps the
 * living and killed counts in step. GetMesh fills the local positions, world positions and colours
 * that the other methods index together. A damage pass changes the working colours, recounts the
 * population, writes the colours to the mesh and then notifies PlanetController. Shockwaves wait
 * in a list that update burns, grows and prunes each frame. World positions are a snapshot from
 * GetMesh, so impacts are measured against the shell's placement at that moment.
 */
#include "game/planet/Earth.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "game/planet/Clouds.h"
#include "game/planet/PlanetController.h"

namespace {

// Shockwaves slow down by this much speed per game second.
constexpr float kShockwaveDrag = 0.5f;

// Returns a zero vector for zero input instead of dividing by zero, which would spread NaN through
// the cosine tests.
glm::vec3 safeNormalize(const glm::vec3& v) {
    const float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec3(0.0f);
}

}  // namespace

// --- Creation and frame -----------------------------------------------------------------------------

void Earth::awake() {
    if (!_rend) _rend = gameObject().getComponent<wb::MeshRenderer>();
    if (!_meshFilter) _meshFilter = _rend;
    // Room for many overlapping blasts, so starting one never allocates in the middle of a fight.
    _shockwaves.reserve(64);
    // Both references must be settled first, because GetMesh hands the mesh back to the holder.
    if (wb::MeshRenderer* holder = _meshFilter.get(); holder && holder->mesh()) GetMesh(holder->mesh());
}

void Earth::update() {
    // With no wave running the pass would count nobody and set the population to zero, so it must
    // not run.
    if (_shockwaves.empty()) return;
    // Burning comes before growing, so a new wave's first pass uses its starting radius. A wave of
    // speed 2 loses 0.5 per second, so it lasts about 4 seconds and spreads about 4 units.
    ApplyShockwave();
    const float dt = wb::Time::deltaTime();
    for (Shockwave& wave : _shockwaves) {
        wave._damageRange += wave._damageSpeed * dt;
        wave._damageSpeed -= kShockwaveDrag * dt;
    }
    _shockwaves.erase(std::remove_if(_shockwaves.begin(), _shockwaves.end(),
                                     [](const Shockwave& w) { return w._damageSpeed <= 0.0f; }),
                      _shockwaves.end());
    _shockwaveCount = static_cast<std::int32_t>(_shockwaves.size());
}

// --- Setting the mesh -------------------------------------------------------------------------------

void Earth::GetMesh(std::shared_ptr<wb::Mesh> mesh) {
    _mesh = std::move(mesh);
    if (_mesh) {
        _vertColours = _mesh->colors();
        _verts = _mesh->vertices();
        // A mesh without colours is bare ground: nobody lives there and nothing is damaged.
        _vertColours.resize(_verts.size(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    } else {
        _vertColours.clear();
        _verts.clear();
    }
    _vertsLength = static_cast<std::int32_t>(_verts.size());
    if (wb::MeshRenderer* holder = _meshFilter.get()) holder->setMesh(_mesh);
    const glm::mat4 toWorld = transform().localToWorldMatrix();
    _vertsWorldPos.resize(_verts.size());
    for (std::size_t i = 0; i < _verts.size(); ++i)
        _vertsWorldPos[i] = glm::vec3(toWorld * glm::vec4(_verts[i], 1.0f));
    // The clouds follow last and are rebuilt whole on every mesh change, which keeps their vertex
    // numbers matched to the shell's.
    if (Clouds* layer = clouds.get()) layer->FollowShell(_mesh.get());
}

void Earth::SetChunk(std::shared_ptr<wb::Mesh> mesh, std::shared_ptr<wb::Material> material,
                     const PlanetObject& /*planet*/) {
    // The mesh goes first, because the population sum at the end reads the new colours.
    GetMesh(std::move(mesh));
    _shockwaves.clear();
    _shockwaveCount = 0;
    _deadVerts = 0.0f;
    if (material) {
        if (wb::MeshRenderer* renderer = _rend.get()) renderer->setSharedMaterial(std::move(material));
    }
    _killedPopulation = 0;
    _population = SumPopulation();
}

// Green is left alone, so people already killed do not come back: the survivors become the new
// living count and the killed count restarts at zero.
void Earth::SetChunkCustomReset() {
    _shockwaves.clear();
    _shockwaveCount = 0;
    _deadVerts = 0.0f;
    _killedPopulation = 0;
    for (glm::vec4& c : _vertColours) {
        c.r = 0.0f;
        c.b = 0.0f;
    }
    _population = SumPopulation();
    WriteColours();
}

void Earth::SetClouds(bool state) {
    if (Clouds* layer = clouds.get()) {
        layer->gameObject().setActive(state);
        if (state) {
            layer->CloudsReset();
            wb::Shader::setGlobalFloat("_CloudEdge", 0.9f);
        }
    }
    // This flag, not the layer's active state, decides whether damage passes touch the clouds.
    _cloudState = state;
}

// --- Damage passes ----------------------------------------------------------------------------------

bool Earth::CheckGridPos(const glm::vec3& pos) const {
    const VoxelWorld* generator = worldGenerator.get();
    if (!generator || !generator->gridEnabled) return false;
    // Scaling the position shrinks the protected box: with a grid size of 12 the half size is 6,
    // so protection ends at 5 units along each axis.
    const glm::vec3 p = 1.2f * pos;
    const glm::vec3 half = generator->gridSize * 0.5f;
    return std::abs(p.x) < half.x && std::abs(p.y) < half.y && std::abs(p.z) < half.z;
}

// Does not check the index, so callers must stay below SafeVertexCount. Any hit inside the range
// kills everyone at the vertex, but only the inner half of the radius adds destruction. With range
// 4 and distance 1, k is 0.75: red grows by 0.15 and blue by 0.75. At distance 3, k is 0.25 and
// red grows by 0.05 while blue stays.
void Earth::UpdateVerts(std::int32_t index, float distance, float range) {
    glm::vec4& c = _vertColours[static_cast<std::size_t>(index)];
    if (c.b >= 1.0f || distance >= range || CheckGridPos(_vertsWorldPos[static_cast<std::size_t>(index)]))
        return;
    const float k = 1.0f - distance / range;
    c.r += wb::clampf(k, 0.0f, 2.0f) / 5.0f;
    c.g = 0.0f;
    if (distance < range / 2.0f) c.b = wb::clampf(c.b + k, 0.0f, 1.0f);
}

// Dividing by 1.25 puts the limit at 80% of the full mass: a planet that began at 1000 collapses
// below 800.
bool Earth::MassCollapsed() {
    return PlanetController::_planetMass < PlanetController::_fullMass / 1.25f;
}

// Gives null while the clouds are off, so each pass needs only one test.
Clouds* Earth::ActiveClouds() const {
    return _cloudState ? clouds.get() : nullptr;
}

void Earth::ApplyDamage(float /*damageAmount*/, float damageRange, const glm::vec3& impactPos,
                        bool /*updateVerts*/) {
    // An empty shell is refused as well, since 0 >= 0. The passes for area and gauss damage read
    // this measure but do not refresh it; the shockwave pass does.
    if (_deadVerts >= static_cast<float>(_vertsLength)) return;
    Clouds* layer = ActiveClouds();
    if (layer) layer->SetImpactPoint(impactPos);
    const bool collapsed = MassCollapsed();
    const std::int32_t count = SafeVertexCount();
    // Summed in 64 bits and capped before narrowing, so a large shell cannot overflow the 32-bit
    // count.
    std::int64_t n = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        glm::vec4& c = _vertColours[static_cast<std::size_t>(i)];
        if (c.b >= 1.0f) continue;
        const float d = glm::length(_vertsWorldPos[static_cast<std::size_t>(i)] - impactPos);
        UpdateVerts(i, d, damageRange);
        // Clouds are blown away even where the grid box protects the ground, because that test
        // sits inside the shell's own UpdateVerts.
        if (layer) layer->UpdateVerts(damageRange, i, d);
        if (collapsed) c.g = 0.0f;
        // Counted after the burn, so the sum holds survivors only.
        n += VertexPopulation(c);
    }
    if (layer) layer->UpdateColours();
    UpdatePopulation(
        static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max())));
    WriteColours();
    PlanetController::PopulationCount();
}

void Earth::ApplyDamageGauss(const glm::vec3& impactPos, const glm::vec3& gaussPoint, float maxDistance) {
    if (_deadVerts >= static_cast<float>(_vertsLength)) return;
    Clouds* layer = ActiveClouds();
    if (layer) layer->SetImpactPoint(impactPos);
    // A zero-length line has no direction: every cosine below is then 0 and nothing is hit.
    const glm::vec3 dir = safeNormalize(impactPos - gaussPoint);
    const bool collapsed = MassCollapsed();
    const std::int32_t count = SafeVertexCount();
    std::int64_t n = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        glm::vec4& c = _vertColours[static_cast<std::size_t>(i)];
        const glm::vec3& p = _vertsWorldPos[static_cast<std::size_t>(i)];
        if (glm::length(impactPos - p) < maxDistance && !CheckGridPos(p)) {
            const float cosine = glm::dot(safeNormalize(gaussPoint - p), dir);
            // The three bands are narrow cones around the line, of about 0.26, 0.41 and 0.57
            // degrees. At 100 units from the gauss point they are roughly 0.45, 0.71 and 1 unit in
            // radius. The tightest test must come first, because a vertex in the core passes all
            // three.
            if (cosine < -0.99999f) {
                c.r = 1.0f;
                c.b = 1.0f;
                c.g = 0.0f;
                if (layer) layer->UpdateVertsGauss(i, 1.0f);
            } else if (cosine < -0.999975f) {
                // Blue is not clamped here and can pass 1, so code that sums destruction has to
                // clamp it.
                c.b += 0.75f;
                c.r += 0.3f;
                c.g = 0.0f;
                if (layer) layer->UpdateVertsGauss(i, 0.9f);
            } else if (cosine < -0.99995f) {
                c.b += 0.5f;
                c.r += 0.1f;
                c.g = 0.0f;
                if (layer) layer->UpdateVertsGauss(i, 0.5f);
            }
        }
        // Outside the distance and grid tests, so after a collapse one shot empties every vertex,
        // not just those on the line.
        if (collapsed) c.g = 0.0f;
        n += VertexPopulation(c);
    }
    if (layer) layer->UpdateColours();
    UpdatePopulation(
        static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max())));
    WriteColours();
    PlanetController::PopulationCount();
}

// --- Shockwaves -------------------------------------------------------------------------------------

void Earth::NewShockwave(float damageSpeed, float damageRange, const glm::vec3& impactPos) {
    if (_deadVerts >= static_cast<float>(_vertsLength)) return;
    // The added 0.5 gives a wave with zero damage range a radius to burn with on its first pass.
    _shockwaves.push_back(Shockwave{impactPos, damageRange + 0.5f, damageSpeed});
    _shockwaveCount = static_cast<std::int32_t>(_shockwaves.size());
}

void Earth::ApplyShockwave() {
    Clouds* layer = ActiveClouds();
    const bool collapsed = MassCollapsed();
    const std::int32_t count = SafeVertexCount();
    std::int64_t n = 0;
    for (std::size_t w = 0; w < _shockwaves.size(); ++w) {
        const Shockwave& wave = _shockwaves[w];
        // Set again for every wave, because the cloud push is measured from the latest impact
        // point.
        if (layer) layer->SetImpactPoint(wave._damagePos);
        for (std::int32_t i = 0; i < count; ++i) {
            glm::vec4& c = _vertColours[static_cast<std::size_t>(i)];
            if (c.b >= 1.0f) continue;
            const float d = glm::length(_vertsWorldPos[static_cast<std::size_t>(i)] - wave._damagePos);
            UpdateVerts(i, d, wave._damageRange);
            if (layer) layer->UpdateVertsShockwave(wave._damageRange, i, d);
            if (collapsed) c.g = 0.0f;
            // Overlapping waves each burn, but the people are counted once.
            if (w == 0) n += VertexPopulation(c);
        }
    }
    // Measured once over the whole shell after every wave has burnt, so destroyed vertices count, a
    // vertex counts at most once, and a gauss-deepened crater cannot stand in for the rest of the shell.
    _deadVerts = 0.0f;
    for (const glm::vec4& c : _vertColours)
        _deadVerts += wb::clamp01(c.b);
    if (layer) layer->UpdateColours();
    UpdatePopulation(
        static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max())));
    WriteColours();
    PlanetController::PopulationCount();
}

// --- Population -------------------------------------------------------------------------------------

std::int32_t Earth::VertexPopulation(const glm::vec4& colour) {
    // Each vertex is cut to a whole number: green 0.257 counts as 25, and anything below 0.01
    // counts as nobody.
    const float people = std::trunc(100.0f * colour.g);
    // A painted value far outside 0..1 must not overflow the count.
    return static_cast<std::int32_t>(wb::clampf(people, -1.0e6f, 1.0e6f));
}

std::int32_t Earth::SumPopulation() const {
    std::int64_t n = 0;
    for (const glm::vec4& c : _vertColours)
        n += VertexPopulation(c);
    return static_cast<std::int32_t>(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max()));
}

void Earth::UpdatePopulation(std::int32_t tempPop) {
    // Must run before the living count is replaced. With 700 living, 50 killed and 600 left,
    // killed becomes 700 + 50 - 600 = 150, so living plus killed stays 750.
    _killedPopulation = _population + _killedPopulation - tempPop;
    _population = tempPop;
}

void Earth::ApolcaypseEvent() {
    // The same amount is taken from every vertex, so sparse ones empty sooner: green 0.4 is gone
    // after 2 seconds of game time.
    const float fade = wb::Time::deltaTime() / 5.0f;
    for (glm::vec4& c : _vertColours)
        c.g = wb::clamp01(c.g - fade);
    const std::int32_t n = SumPopulation();
    WriteColours();
    UpdatePopulation(n);
}

void Earth::WipePopulation() {
    for (glm::vec4& c : _vertColours)
        c.g = 0.0f;
    // No recount is needed with every green at zero; the whole living count moves to the killed
    // count.
    UpdatePopulation(0);
    WriteColours();
}

void Earth::WriteColours() {
    // The mesh refuses a colour list of another length; a replaced working copy of the wrong size is
    // simply not shown.
    if (_mesh && static_cast<std::size_t>(_mesh->vertexCount()) == _vertColours.size())
        _mesh->setColors(_vertColours);
}

std::int32_t Earth::SafeVertexCount() const {
    // The creator may replace the colour list; a pass never reads past any of the three arrays.
    const std::size_t n = std::min(
        {static_cast<std::size_t>(std::max(_vertsLength, 0)), _vertColours.size(), _vertsWorldPos.size()});
    return static_cast<std::int32_t>(n);
}

// --- Queries ----------------------------------------------------------------------------------------

std::int32_t Earth::GetClosestPop(const glm::vec3& pos) {
    const std::int32_t count = SafeVertexCount();
    // Index 0 is also the answer for an empty shell; GetPopValue then returns 0 for it, so the
    // pair can be chained.
    if (count < 2) return 0;
    std::int32_t best = 0;
    float bestDistance = glm::length(_vertsWorldPos[0] - pos);
    for (std::int32_t i = 1; i < count; ++i) {
        const float d = glm::length(_vertsWorldPos[static_cast<std::size_t>(i)] - pos);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

float Earth::GetPopValue(std::int32_t index) {
    if (index < 0 || index >= SafeVertexCount()) return 0.0f;
    return _vertColours[static_cast<std::size_t>(index)].g;
}

std::int32_t Earth::DestroyedVertexCount() const {
    // Counts whole vertices only, unlike _deadVerts: two vertices at blue 0.5 add 1 to that
    // measure but nothing here.
    return static_cast<std::int32_t>(std::count_if(_vertColours.begin(), _vertColours.end(),
                                                   [](const glm::vec4& c) { return c.b >= 1.0f; }));
}
