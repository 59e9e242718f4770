// Sections: launch; the grid and its mesh; each frame and contacts; chipping; the planet.
#include "game/voxel/VoxelAsteroid.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/effects/ParticleSystem.h"
#include "engine/physics/Collision.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/GameController.h"
#include "game/planet/PlanetController.h"

namespace {

constexpr int kN = VoxelAsteroid::kSamples;

// z runs fastest: (1, 2, 3) lands at 121 + 22 + 3 = 146. March gets the raw array, so this order
// has to be the one it reads.
int index(int x, int y, int z) {
    return x * kN * kN + y * kN + z;
}

// Without a controller no layer bit is set.
std::uint32_t bodyMask() {
    return GameController::Control ? GameController::Control->_bodyMask : 0u;
}

bool isGas(const PlanetRef& planet) {
    return planet && (planet->planetType == PlanetObject::PlanetType::Gas ||
                      planet->planetType == PlanetObject::PlanetType::GasRing);
}

}  // namespace

ChunkMesher<VoxelAsteroid::kSamples>& VoxelAsteroid::mesher() {
    // One mesher for every rock: its scratch stays warm, and its output is copied out at once.
    static ChunkMesher<kSamples> shared;
    return shared;
}

// ---- Launch ----

void VoxelAsteroid::OnSpawn(const glm::vec3& hitPos, WeaponList& weaponSettings) {
    _hitPos = hitPos;
    if (isGas(PlanetController::_currentPlanetStatic) && _earthMat)
        if (wb::MeshRenderer* shell = _shell.get()) shell->setSharedMaterial(_earthMat);

    transform().lookAt(hitPos);
    // The start point drops 4 units along the rock's own down axis, which is only meaningful after
    // the first lookAt. The move spoils that aim, so the rock is aimed again below before its
    // forward axis becomes the flight direction.
    transform().setPosition(transform().position() - transform().up() * 4.0f);
    for (const OverlapHit& hit :
         WeaponLinks::OverlapSphere(transform().position(), 4.0f, 1u << _voxelAsteroidLayer)) {
        if (!hit.gameObject || hit.gameObject == &gameObject()) continue;
        // Another rock is still leaving the launch point: this one gives its pause-limit slot back.
        --weaponSettings.PausedWeapons;
        // Leaving here skips FillGrid, so a fresh copy keeps an empty _terrainMap and both carving
        // methods ignore it. Latest keeps pointing at the earlier rock.
        _destroy = true;
        RemoveObject();
        return;
    }

    transform().lookAt(hitPos);
    _coord = transform().position();
    if (wb::MeshRenderer* shell = _shell.get()) {
        if (const std::shared_ptr<wb::Mesh>& mesh = shell->mesh()) {
            // The shell's own copy: its burn marks belong to this rock alone.
            auto own = std::make_shared<wb::Mesh>();
            own->setVertices(mesh->vertices());
            own->setNormals(mesh->normals());
            own->setUVs(mesh->uvs());
            own->setTriangles(mesh->allTriangles(), 0);
            _shellVerts = mesh->vertices();
            _shellColours = mesh->colors();
            // Vertices that came without a colour start unburnt, and the colour array ends up as
            // long as the vertex array.
            _shellColours.resize(_shellVerts.size(), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
            own->setColors(_shellColours);
            shell->setMesh(own);
        }
    }
    if (!_rb) _rb = gameObject().getComponent<wb::Rigidbody>();
    if (!_meshRenderer) _meshRenderer = gameObject().getComponent<wb::MeshRenderer>();
    _meshFilter = _meshRenderer;
    if (!_meshCollider) _meshCollider = gameObject().getComponent<wb::MeshCollider>();
    // Made and attached once; CreateMeshData refills this same mesh after each chip, so the
    // renderer needs no new assignment.
    if (!_mesh) {
        _mesh = std::make_shared<wb::Mesh>();
        _mesh->setIndexFormat(wb::IndexFormat::UInt32);
        if (wb::MeshRenderer* r = _meshRenderer.get()) r->setMesh(_mesh);
    }

    // Ten cells use the grid's eleven samples. Half of this, 5, is subtracted from grid
    // coordinates when meshing and carving, so it must agree with kSamples and _chunkPos: sample
    // (5, 5, 5) then sits on the object's origin, which keeps the rock inside its shell.
    _size = 10;
    _terrainMap.assign(kSampleCount, 0.0f);
    _velocity = transform().forward() * 4.0f;
    if (wb::Rigidbody* rb = _rb.get()) {
        rb->setPosition(transform().position());
        rb->setRotation(transform().rotation());
        rb->setAngularVelocity(wb::Random::insideUnitSphere());
        rb->setVelocity(_velocity);
    }
    FillGrid();
    CreateMeshData();
    Latest = wb::Ref<VoxelAsteroid>(this);
}

// ---- The grid and its mesh ----

void VoxelAsteroid::FillGrid() {
    _terrainMap.resize(kSampleCount);
    for (int x = 0; x < kN; ++x)
        for (int y = 0; y < kN; ++y)
            for (int z = 0; z < kN; ++z) {
                const float d = glm::distance(glm::vec3(x, y, z), _chunkPos);
                // The surface lies where d - 4.5 reaches 0.5, at d = 5. The slope is already at -1
                // when d is 3.5, and the core is held there so that a partial brush can still open
                // it: at strength 0.8 a core of -1 becomes 0.6, which is air, while -4.5 would
                // only rise to -0.1.
                _terrainMap[static_cast<std::size_t>(index(x, y, z))] = d < 3.5f ? -1.0f : d - 4.5f;
            }
}

// Rebuilds the drawn mesh and the collider from the same vertices, so they keep matching. The
// results are copied out of the mesher because the next rock to march reuses it.
void VoxelAsteroid::CreateMeshData() {
    static const std::vector<std::uint8_t> alive(kSampleCount, 1);
    ChunkMesher<kSamples>& m = mesher();
    const float half = static_cast<float>(_size / 2);
    m.March(_terrainMap.data(), alive.data(), glm::vec3(-half), _terrainSurface);
    _vertsCount = m.vertexCount();
    _vertices.assign(m.vertices(), m.vertices() + m.vertexCount());
    _triangles.assign(m.indices(), m.indices() + m.indexCount());
    _vertColour.assign(_vertices.size(), glm::vec4(0.0f));
    if (_vertsCount > 10) {
        if (_mesh) {
            _mesh->clear();
            _mesh->setVertices(_vertices);
            _mesh->setTriangles(_triangles, 0);
            _mesh->setColors(_vertColour);
            _mesh->recalculateNormals();
            _normals = _mesh->normals();
        }
        if (wb::MeshCollider* collider = _meshCollider.get()) collider->setMesh(_vertices, _triangles);
    } else {
        // The old mesh is left in place but hidden, and its collider is switched off. Nothing here
        // switches them on again, so this state is final; update() then counts down to the
        // removal.
        if (wb::MeshRenderer* r = _meshRenderer.get()) r->setEnabled(false);
        if (wb::MeshRenderer* shell = _shell.get()) shell->setEnabled(false);
        if (wb::MeshCollider* collider = _meshCollider.get()) collider->setEnabled(false);
        _destroy = true;
    }
    _chunkDamaged = false;
}

int VoxelAsteroid::SolidCount() const {
    int n = 0;
    // The test is strict: a sample at exactly 0.5, such as (0, 5, 5) in a new grid, does not count
    // as solid.
    for (float v : _terrainMap)
        n += v < _terrainSurface ? 1 : 0;
    return n;
}

// ---- Each frame and contacts ----

void VoxelAsteroid::update() {
    const float dt = wb::Time::deltaTime();
    // Growth is proportional to speed, roughly a tenth per second: from 4 units per second it
    // reaches about 10.9 after ten seconds.
    _velocity += _velocity * dt / 10.0f;
    // This replaces the body's own velocity every frame, so a lasting push has to go into
    // _velocity, as Nudge does.
    if (wb::Rigidbody* rb = _rb.get()) rb->setVelocity(_velocity);
    _coord = transform().position();
    // The rock's own strata and glow are laid around its centre.
    if (wb::MeshRenderer* r = _meshRenderer.get())
        if (wb::Material* m = r->material()) m->setVector("_PlanetCenter", glm::vec4(_coord, 0.0f));
    if (glm::length(_coord) > kLeaveDistance) _destroy = true;
    if (_destroy) {
        // The rock keeps flying during the countdown, and the object stays until _wait runs out.
        _wait -= dt;
        if (_wait <= 0.0f) RemoveObject();
    }
}

void VoxelAsteroid::lateUpdate() {
    _collision = false;
}

void VoxelAsteroid::onCollisionEnter(const wb::Collision& c) {
    // A finished rock no longer reacts to contacts. Otherwise only the first contact point is
    // used, and a striker without an object counts as layer 0.
    if (c.contacts.empty() || _destroy) return;
    RemoveTerrain(c.contacts.front().point, 2.0f, 5.0f, c.gameObject ? c.gameObject->layer() : 0);
}

// ---- Chipping ----

void VoxelAsteroid::Nudge(const glm::vec3& pos) {
    const glm::vec3 away = transform().position() - pos;
    const float len = glm::length(away);
    // The push is a fixed 0.1 units per second whatever the distance, so ten hits from one side
    // add 1. A hit at the exact centre has no direction and is skipped.
    if (len > 1e-6f) _velocity += away / len / 10.0f;
}

void VoxelAsteroid::ChippedShell() {
    if (wb::MeshRenderer* shell = _shell.get())
        if (const std::shared_ptr<wb::Mesh>& mesh = shell->mesh()) mesh->setColors(_shellColours);
}

void VoxelAsteroid::RemoveTerrain(const glm::vec3& pos, float brushSize, float amplitude,
                                  std::int32_t layer) {
    // An empty grid means OnSpawn has not completed. Stopping here also keeps ChippedShell from
    // writing colours before the shell has its own mesh.
    if (_terrainMap.empty() || brushSize <= 0.0f) return;
    Nudge(pos);
    // The brush is measured in rock space, so its size scales with the object.
    const glm::vec3 q = transform().inverseTransformPoint(pos);
    const float half = static_cast<float>(_size / 2);
    bool changed = false;
    for (int x = 0; x < kN; ++x)
        for (int y = 0; y < kN; ++y)
            for (int z = 0; z < kN; ++z) {
                const glm::vec3 local = glm::vec3(x, y, z) - half;
                const float d = glm::distance(local, q);
                if (d >= brushSize) continue;
                float& v = _terrainMap[static_cast<std::size_t>(index(x, y, z))];
                // Blends the sample towards 1 (air) and never makes air solid. With brush 2 and
                // amplitude 5, samples up to 1.6 from the contact become 1; at 1.8 the strength is
                // 0.5, so a core value of -1 rises to 0 and stays solid.
                const float next =
                    v + (1.0f - v) * std::clamp((1.0f - d / brushSize) * amplitude, 0.0f, 1.0f);
                if (next != v) changed = true;
                v = next;
            }
    for (std::size_t i = 0; i < _shellVerts.size() && i < _shellColours.size(); ++i) {
        const float d = glm::distance(_shellVerts[i], q);
        // Burns reach twice as far as the brush and add up over hits: with brush 2, a vertex 2
        // units away gains 0.5 red.
        if (d < 2.0f * brushSize)
            _shellColours[i].r = std::clamp(_shellColours[i].r + 1.0f - d / (2.0f * brushSize), 0.0f, 1.0f);
    }
    ChippedShell();
    if (changed) {
        CreateMeshData();
        PlaySound(_impactSound);
    }
    if (layer == _bodyLayer || layer == _gasGiant) {
        // Counted after this chip has been cut, and only on the first strike.
        if (_solidAtImpact < 0) _solidAtImpact = SolidCount();
        if (wb::ParticleSystem* dust = _particles.get()) {
            dust->transform().setPosition(pos);
            // Twice the position lies straight out from the world origin, so the dust faces away
            // from the planet's centre.
            dust->transform().lookAt(pos * 2.0f);
            dust->play();
        }
        // Runs even if this chip has just finished the rock, so its last blow still carves the
        // planet.
        DamagePlanet(pos);
    }
}

void VoxelAsteroid::RemoveTerrainGauss(const glm::vec3& pos, const glm::vec3& gaussPoint, float maxDistance) {
    if (_terrainMap.empty()) return;
    Nudge(pos);
    const glm::vec3 toPos = pos - gaussPoint;
    // With both points together there is no line to follow, and normalizing would divide by zero.
    if (glm::length(toPos) < 1e-6f) return;
    const glm::vec3 line = glm::normalize(toPos);
    // Gives -1 for a point straight ahead of the gun and rises as the point leaves the line, so
    // the thresholds below describe thin cones widening from gaussPoint. A point on the gun itself
    // gives 0 and is not cut.
    auto along = [&](const glm::vec3& w) {
        const glm::vec3 back = gaussPoint - w;
        const float len = glm::length(back);
        return len > 1e-6f ? glm::dot(back / len, line) : 0.0f;
    };
    const float half = static_cast<float>(_size / 2);
    bool changed = false;
    for (int x = 0; x < kN; ++x)
        for (int y = 0; y < kN; ++y)
            for (int z = 0; z < kN; ++z) {
                const glm::vec3 w = transform().transformPoint(glm::vec3(x, y, z) - half);
                if (glm::distance(w, pos) >= maxDistance) continue;
                const float c = along(w);
                float& v = _terrainMap[static_cast<std::size_t>(index(x, y, z))];
                const float old = v;
                // At 100 units from the gun this core is about 0.45 units in radius and becomes
                // about 1. The next band, out to about 0.63, gets just over 0.5, which puts the
                // new surface close to those samples. Taking the maximum keeps existing air from
                // being filled.
                if (c < -0.99999f)
                    v = std::max(v, c + 2.0f);
                else if (c < -0.99998f)
                    v = std::max(v, c + 1.5f);
                if (v != old) changed = true;
            }
    for (std::size_t i = 0; i < _shellVerts.size() && i < _shellColours.size(); ++i) {
        const glm::vec3 w = transform().transformPoint(_shellVerts[i]);
        if (glm::distance(w, pos) >= maxDistance) continue;
        const float c = along(w);
        // The scorched cones are wider than the tunnel, about 0.71 and 1 unit at that distance, so
        // a burnt rim shows around the hole.
        if (c < -0.999975f)
            _shellColours[i].r = 1.0f;
        else if (c < -0.99995f)
            _shellColours[i].r += 0.7f;
    }
    ChippedShell();
    if (changed) {
        CreateMeshData();
        PlaySound(_impactSound);
    }
}

void VoxelAsteroid::ApplyForce(const glm::vec3& forcePos) {
    if (wb::Rigidbody* rb = _rb.get()) rb->addForce((transform().position() - forcePos) * 5.0f);
}

// ---- The planet ----

void VoxelAsteroid::DamagePlanet(const glm::vec3& hitPos) {
    for (const OverlapHit& hit : WeaponLinks::OverlapSphere(hitPos, _damageRange, bodyMask())) {
        wb::GameObject* obj = hit.gameObject;
        // Only trigger colliders count, and pieces already waiting for destruction are passed
        // over.
        if (!hit.isTrigger || !obj || obj->destroyPending()) continue;
        if (obj->layer() == _gasGiant) {
            if (auto* gas = obj->getComponent<GasGiantTarget>())
                gas->RemoveTerrain(hitPos, _damageRange, _amplitude, _spawnDebris, _paintImpacts);
        } else if (auto* chunk = obj->getComponent<TerrainTarget>()) {
            chunk->RemoveTerrainDensity(hitPos, _damageRange, _amplitude, _spawnDebris, _paintImpacts);
        }
    }
    PlanetShell* shell = PlanetController::_planetShell.get();
    // The shell is damaged apart from the overlap results, even if no chunk was found. With a
    // range of 3 and an intensity of 3 it gets 7.5 and 1.5.
    if (shell && shell->gameObject().activeInHierarchy())
        if (auto* earth = dynamic_cast<EarthShellTarget*>(shell))
            earth->ApplyDamage(_damageIntensity * 0.5f, _damageRange * 2.5f, hitPos, _holdToFire);
    DetonateBall(hitPos);
}
